#include "text.h"

#include <cstdio>

#include "app/scramble.h"

namespace packer {
namespace {

// Unicode code points of code page 437 bytes 128-255.
constexpr uint16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::string where(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

}  // namespace

bool toCodePage437(const std::string& utf8, Bytes& text, std::string& error) {
  text.clear();
  int line = 1, column = 1;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t lead = static_cast<uint8_t>(utf8[i]);
    uint32_t code;
    size_t length;
    if (lead < 0x80) {
      code = lead, length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1Fu, length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0Fu, length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07u, length = 4;
    } else {
      error = where(line, column) + "malformed UTF-8";
      return false;
    }
    if (i + length > utf8.size()) {
      error = where(line, column) + "malformed UTF-8";
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      uint8_t next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        error = where(line, column) + "malformed UTF-8";
        return false;
      }
      code = (code << 6) | (next & 0x3Fu);
    }
    i += length;

    if (code == '\r' && i < utf8.size() && utf8[i] == '\n') continue;  // the "\n" ends the line
    if (code == '\n') {
      text.push_back(13);
      ++line, column = 1;
      continue;
    }
    if (code >= 32 && code < 127) {
      text.push_back(static_cast<uint8_t>(code));
    } else {
      int byte = -1;
      for (int k = 0; k < 128; ++k) {
        if (kUpperHalf[k] == code) byte = 128 + k;
      }
      if (byte < 0) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
        error = where(line, column) + "character " + name +
                " is a control character or not in code page 437";
        return false;
      }
      text.push_back(static_cast<uint8_t>(byte));
    }
    ++column;
  }
  while (!text.empty() && text.back() == 13) text.pop_back();
  return true;
}

bool buildTextBlock(const std::string& utf8, const TextRules& rules, uint32_t blockLength,
                    Bytes& block, std::string& error) {
  Bytes text;
  if (!toCodePage437(utf8, text, error)) return false;
  if (rules.terminator) {
    for (uint8_t byte : text) {
      if (byte == *rules.terminator) {
        error = "the text holds byte " + std::to_string(*rules.terminator) +
                ", which ends the text";
        return false;
      }
    }
  }
  size_t used = text.size() + (rules.terminator ? 1 : 0);
  if (used > blockLength) {
    error = "the text takes " + std::to_string(used) + " bytes, the block holds " +
            std::to_string(blockLength);
    return false;
  }
  Bytes plain = text;
  if (rules.terminator) plain.push_back(*rules.terminator);
  plain.resize(blockLength, rules.pad);

  // Lines as the reader sees them: the padding is part of the last line
  // unless the text has a terminator.
  const Bytes& shown = rules.terminator ? text : plain;
  uint32_t lines = 1, column = 0;
  for (uint8_t byte : shown) {
    if (byte == 13) {
      ++lines, column = 0;
      continue;
    }
    ++column;
    if (rules.maxColumns != 0 && column > rules.maxColumns) {
      error = "line " + std::to_string(lines) + " is longer than " +
              std::to_string(rules.maxColumns) + " characters" +
              (rules.terminator ? "" : " (the padding to the block's length included)");
      return false;
    }
  }
  if (rules.maxLines != 0 && lines > rules.maxLines) {
    error = std::to_string(lines) + " lines, at most " + std::to_string(rules.maxLines) + " fit";
    return false;
  }

  block.resize(blockLength);
  for (uint32_t i = 0; i < blockLength; ++i) block[i] = scrambleByte(plain[i], i);
  return true;
}

}  // namespace packer
