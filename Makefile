# Two entry points: `make run` builds and starts the editor, `make test`
# builds with sanitizers and runs every test. Both install what is missing.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build build-test bench install clean fuzz build-fuzz soak deb mutants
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

# Installs telmix, telmix-convert, telmix-link and telmix-play with their data, desktop
# entry, icon and manual pages under PREFIX.
install: build
	cmake --install build --prefix $(PREFIX)

# The Debian package build-deb/telmix_VERSION_ARCH.deb (CPack, from the install
# rules with prefix /usr), built with Debian's hardening flags and checked by
# lintian and appstreamcli.
deb: deps
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DTELMIX_TESTS=OFF -DTELMIX_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
	cmake --build build-deb -j $(JOBS)
	rm -f build-deb/telmix_*.deb
	cd build-deb && cpack -G DEB
	bash packaging/check-deb.sh build-deb/telmix_*.deb

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTELMIX_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bash bench/run-all.sh build-bench

# The libFuzzer drivers, built with clang, ASan and UBSan in build-fuzz/, each
# run for FUZZ_RUNS inputs.
FUZZ_RUNS ?= 1000000
build-fuzz:
	@bash tools/install-deps.sh fuzz
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELMIX_SANITIZE=ON \
	  -DTELMIX_FUZZ=ON -DTELMIX_TESTS=OFF -DTELMIX_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz: build-fuzz
	bash tests/fuzz/run-fuzz.sh build-fuzz $(FUZZ_RUNS)

# A longer random user (SOAK_STEPS, SOAK_SEED) in the sanitized build.
SOAK_STEPS ?= 1000000
SOAK_SEED ?= $(shell date +%s)
soak: build-test
	build-test/telmix-soak $(SOAK_SEED) $(SOAK_STEPS)

# Plants each fault of tests/mutants/faults/*.sh in a scratch copy of the tree,
# one at a time, and runs the whole suite on it: every fault must be caught.
MUTANTS_JOBS ?= 8
mutants: deps
	MUTANTS_JOBS=$(MUTANTS_JOBS) bash tests/mutants/run-mutants.sh

clean:
	rm -rf build build-test build-bench build-fuzz build-deb
