// The scenario script parser over any text: no crash, and every step it
// accepts is one the host can play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Outcome<std::vector<headless::Step>> steps = headless::parseScript(text);
  if (!steps) {
    if (steps.reason().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const headless::Step& step : steps.value()) {
    // A key is one or two bytes (a character, or 0 and a scan code), or a
    // character beyond ASCII typed as the keyboard types it.
    const bool keyless = step.bytes.empty() && step.text.empty();
    if (step.kind == headless::Step::key && (keyless || step.bytes.size() > 2)) std::abort();
    if (step.kind == headless::Step::wait && step.value < 0) std::abort();
  }
  return 0;
}
