// The calculator exchange: encoding and decoding the GROB digits, and a whole
// send (exportGrob (true)) through a pseudo-terminal, set to 9600 baud, whose
// far end reads as fast as it can. The send is given as a ratio of the
// line-time limit: 2188 bytes of 10 bits at 9600 baud plus 9 pauses of 350 ms,
// 2188 x 10 / 9600 s + 9 x 0.35 s = 5.43 s. A pseudo-terminal has no line
// time of its own, so a ratio well below 1 means the program adds little.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/startup.h"
#include "bench_editor.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "exchange/grob_file.h"
#include "exchange/grob_text.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/serial.h"

namespace {

void prepareEditor() {
  if (!prepareBenchEditor()) return;
  // A sparser picture than the shared one.
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x * 3 + y) % 5 == 0);
}

void BM_EncodeGrobDigits(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) benchmark::DoNotOptimize(encodeGrobDigits());
}
BENCHMARK(BM_EncodeGrobDigits)->Unit(benchmark::kMicrosecond);

void BM_DecodeGrobDigits(benchmark::State& state) {
  prepareEditor();
  const GrobDigits digits = encodeGrobDigits();
  for (auto _ : state) decodeGrobDigits(digits.data());
}
BENCHMARK(BM_DecodeGrobDigits)->Unit(benchmark::kMicrosecond);

void BM_SendThroughPseudoTerminal(benchmark::State& state) {
  prepareEditor();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  ::setenv("TELMIX_COM2", ::ptsname(master), 1);
  comPortNumber = 2;
  std::atomic<bool> stop{false};
  long received = 0;
  std::thread calculator([&] {
    uint8_t buffer[512];
    while (!stop) {
      pollfd pfd{master, POLLIN, 0};
      if (::poll(&pfd, 1, 50) > 0) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) received += n;
      }
    }
  });
  constexpr double kLineLimitSeconds = 2188.0 * 10 / 9600 + 9 * 0.35;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!exportGrob(true)) state.SkipWithError("the send failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  for (int i = 0; i < 100 && received < 2188L * static_cast<long>(state.iterations()); ++i) ::usleep(10000);
  stop = true;
  calculator.join();
  serial::closeAll();
  ::close(master);
  state.counters["ratio_to_line_limit"] = seconds / static_cast<double>(state.iterations()) / kLineLimitSeconds;
  state.counters["bytes_received"] = static_cast<double>(received);
}
BENCHMARK(BM_SendThroughPseudoTerminal)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
