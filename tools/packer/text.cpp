/*
 * Converts a UTF-8 text to single bytes, checks it against the limits of its block and scrambles
 * it. buildTextBlock keeps a fixed order: conversion, terminator and size, padding, line limits,
 * and scrambling last, because the line checks need the plain bytes. Each failure returns before
 * the block is written.
 */
#include "text.h"

#include <cstdio>

#include "editor/scramble.h"
#include "platform/cp437.h"

namespace packer {
namespace {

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
    // Comes before the loop over the following bytes, which would otherwise read past the end of a
    // text cut off inside a character.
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
      // Each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3Fu);
    }
    // From here on i is the start of the next character, which the "\r\n" test relies on; line and
    // column still belong to the current one.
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
      // The place in the table gives the byte: 0xE9 is found at k = 2 and becomes 130. Code 127
      // and the control characters also come this way.
      for (int k = 0; k < 128; ++k) {
        if (cp437::kUpperHalf[k] == code) byte = 128 + k;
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
    // A terminator inside the text would end it early for the reader.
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
  // The size check above means this only lengthens the text and never cuts it.
  plain.resize(blockLength, rules.pad);

  // Lines as the reader sees them: the padding is part of the last line
  // unless the text has a terminator.
  const Bytes& shown = rules.terminator ? text : plain;
  // Counting starts at 1, so an empty text has one line. Without a terminator, a pad byte of 13
  // would count as further lines.
  uint32_t lines = 1, column = 0;
  for (uint8_t byte : shown) {
    if (byte == 13) {
      ++lines, column = 0;
      continue;
    }
    ++column;
    if (rules.pageLines != 0 && lines % rules.pageLines == 0 && column > rules.lastLineColumns) {
      error = "line " + std::to_string(lines) + ", the last of its page, is longer than " +
              std::to_string(rules.lastLineColumns) + " characters";
      return false;
    }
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
  // The position counts from the start of the block and runs on through terminator and padding, so
  // the same character gets a different position wherever the text shifts.
  for (uint32_t i = 0; i < blockLength; ++i) block[i] = scrambleByte(plain[i], i);
  return true;
}

}  // namespace packer
