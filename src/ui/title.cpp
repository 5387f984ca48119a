/*
 * Decodes the title line and the exit text, both stored scrambled, with scrambleByte and each
 * byte's position. The title is scrambled at compile time and rebuilt on demand; the exit text is
 * read from the resource file and printed byte by byte, its carriage returns driving the colour
 * changes.
 */
#include "ui/title.h"

#include <array>
#include <cstdint>
#include <vector>

#include "editor/resource.h"
#include "editor/scramble.h"
#include "platform/console.h"

namespace {

// The plain line only exists while compiling: the program holds the
// scrambled bytes alone, so the title cannot be changed with a text editor.
consteval std::array<uint8_t, kTitleLength> scrambleTitle(const char (&plain)[kTitleLength + 1]) {
  // The parameter's array type makes a title of any length but kTitleLength fail to compile.
  std::array<uint8_t, kTitleLength> out{};
  for (int i = 0; i < kTitleLength; ++i)
    out[i] = scrambleByte(static_cast<uint8_t>(plain[i]), static_cast<uint32_t>(i));
  return out;
}

constexpr std::array<uint8_t, kTitleLength> kScrambledTitle =
    scrambleTitle("Telmix v1.0 - GROB editor for the HP48 - (c) 2026 Telmix team.");

constexpr uint8_t kCarriageReturn = 13;

// Lines 1-4 colour 3, line 5 colour 12, lines 6-18 colour 15, the rest 7.
int colourAfterLineBreaks(int breaks, int current) {
  switch (breaks) {
    case 4: return 12;
    case 5: return 15;
    case 18: return 7;
    default: return current;
  }
}

}  // namespace

std::string buildTitle() {
  std::string title;
  title.reserve(kTitleLength);
  // Relies on scrambleByte undoing itself when given the same index again.
  for (int i = 0; i < kTitleLength; ++i)
    title.push_back(static_cast<char>(scrambleByte(kScrambledTitle[i], static_cast<uint32_t>(i))));
  return title;
}

void showExitText() {
  const std::vector<uint8_t> block =
      readResourceBlock(resource::kExitTextOffset, resource::kExitTextLength);
  int colour = 3;
  int breaks = 0;
  console::setTextColour(colour);
  for (uint32_t i = 0; i < block.size(); ++i) {
    // The index counts every byte of the block, carriage returns included.
    const uint8_t c = scrambleByte(block[i], i);
    if (c == kCarriageReturn) {
      console::newLine();
      const int next = colourAfterLineBreaks(++breaks, colour);
      if (next != colour) console::setTextColour(colour = next);
    } else {
      console::writeChar(c);
    }
  }
  console::newLine();
  console::flush();
}
