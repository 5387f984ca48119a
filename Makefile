# Two entry points: `make run` builds and starts the editor, `make test`
# builds with sanitizers and runs every test. Both install what is missing.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build build-test bench install clean
PREFIX ?= /usr/local

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELMIX_TESTS=OFF -DTELMIX_BENCH=OFF
	cmake --build build -j $(JOBS)

run: build
	cd build && ./telmix

build-test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTELMIX_SANITIZE=ON
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

# Installs telmix, telmix-convert and telmix-play with their data, desktop
# entry, icon and manual pages under PREFIX.
install: build
	cmake --install build --prefix $(PREFIX)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTELMIX_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bash bench/run-all.sh build-bench

clean:
	rm -rf build build-test build-bench
