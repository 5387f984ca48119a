// Standard output as the console library gives it: text colour and background
// (0..15), clear screen, characters in code page 437. Converted to UTF-8;
// colours become ANSI sequences only when standard output is a terminal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

void setTextColour(int colour);
void setTextBackground(int colour);
void clearScreen();
void writeChar(uint8_t cp437);
void writeText(std::string_view cp437);
void writeLine(std::string_view cp437);  // text and a line break
void newLine();
void flush();

// Every character written so far, as UTF-8 and without colours (tests).
const std::string& transcript();
void clearTranscript();
// Forces colour sequences on or off (tests); by default a terminal decides.
void setAnsi(bool on);

// Code page 437 byte to UTF-8, and back (0 when the character has no byte).
std::string utf8Of(uint8_t cp437);
uint8_t cp437Of(char32_t codePoint);

}  // namespace console
