// The steps of a script written in a test. A script that does not parse is a
// fault of the test itself, and the loop it was meant for would wait for input
// that never comes: the test program ends at once, with the parser's message.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/script.h"

inline std::vector<headless::Step> scriptSteps(const std::string& text) {
  Outcome<std::vector<headless::Step>> steps = headless::parseScript(text);
  if (!steps) {
    std::fprintf(stderr, "a test's script does not parse: %s\n--- script ---\n%s\n", steps.reason().c_str(),
                 text.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  return std::move(steps.value());
}
