// Scripts of user input for the headless host: one step a line, '#' starts a
// comment. The format is documented in tests/scenarios/README.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace headless {

struct Step {
  enum Kind {
    move, press, release, click, key, wait, shot, picture, expectExit,
    expectPixel, expectCell, expectDisplay, expectOutput, expectOnlyOutput, expectKeys, machine,
    close, motion, expectPicture, drop,
  };
  Kind kind = wait;
  int line = 0;         // line of the script, for messages
  int x = 0, y = 0;     // move; expect-pixel / expect-cell position; motion mickeys
  int value = 0;        // button bit, wait ms, expected colour / cell value / key count
  std::vector<uint8_t> bytes;  // key: bytes for the keyboard buffer
  std::string text;     // file name, expected output (the rest of the line)
  std::vector<std::string> files;  // drop: the files dropped together, in order
};

// Parses a whole script into its steps; a bad line fails with a message
// naming it.
Outcome<std::vector<Step>> parseScript(const std::string& text);
// Bytes that one key name puts into the keyboard buffer ("A", "F1", "code:27").
bool keyBytes(const std::string& name, std::vector<uint8_t>& bytes);

}  // namespace headless
