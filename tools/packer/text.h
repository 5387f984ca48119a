// The texts of the resource file: written as UTF-8, stored in code page 437
// with byte 13 at every line end, scrambled with the program's key.
#pragma once
#include <optional>
#include <string>

#include "common.h"

namespace packer {

// Code page 437 for a UTF-8 text; line ends ("\n", "\r\n") become 13 and
// line ends at the very end are dropped. Fails on a character that code page
// 437 lacks, a control character, or malformed UTF-8.
bool toCodePage437(const std::string& utf8, Bytes& text, std::string& error);

struct TextRules {
  std::optional<uint8_t> terminator;  // appended after the text; may not occur in it
  uint8_t pad = 0;                    // fills the block after the text
  uint32_t maxColumns = 0;            // longest line, padding included (0: no limit)
  uint32_t maxLines = 0;              // 0: no limit
  // The last line of every page of pageLines lines takes at most
  // lastLineColumns characters (0: no such limit).
  uint32_t pageLines = 0;
  uint32_t lastLineColumns = 0;
};

// The scrambled block: the text, its terminator and padding, each byte
// scrambled by its position in the block.
bool buildTextBlock(const std::string& utf8, const TextRules& rules, uint32_t blockLength,
                    Bytes& block, std::string& error);

}  // namespace packer
