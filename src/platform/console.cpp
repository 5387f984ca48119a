/*
 * Writes code page 437 text to standard output as UTF-8 and keeps a copy without colours in a
 * transcript. A colour change is only noted; its sequence goes out with the next character or
 * screen clearing, so several changes in a row cost one sequence. All of this state sits in the
 * single record out.
 */
#include "platform/console.h"

#include "platform/cp437.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace console {
namespace {

// DOS colour numbers to ANSI colour numbers (the low three bits).
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Console {
  int foreground = 7;
  int background = 0;
  int ansi = -1;        // -1: decided by isatty on first use
  bool coloured = false;  // a colour sequence was sent and must be reset at exit
  // A colour sequence is due before the next character; true at the start, so the first one sets
  // the default colours.
  bool pendingColour = true;
  std::string transcript;
};

Console out;  // standard output as the console library drives it

void resetAtExit() {
  if (out.coloured) {
    std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
  }
}

bool ansiOn() {
  if (out.ansi < 0) out.ansi = isatty(STDOUT_FILENO) ? 1 : 0;
  return out.ansi == 1;
}

void sendColour() {
  if (!out.pendingColour || !ansiOn()) return;
  out.pendingColour = false;
  // coloured is not cleared again, so the exit handler is registered once.
  if (!out.coloured) std::atexit(resetAtExit);
  out.coloured = true;
  const int f = out.foreground & 15, b = out.background & 7;
  // Colours 8 to 15 take the bright range from 90: foreground 12 on background 1 gives 91 and 44.
  std::printf("\x1b[%d;%dm", (f >= 8 ? 90 : 30) + kAnsiOrder[f & 7], 40 + kAnsiOrder[b]);
}

// Handles code points up to FFFFh, having no four-byte form: U+2588 becomes E2 96 88.
void appendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string utf8Of(uint8_t cp437) {
  std::string s;
  appendUtf8(s, cp437 < 128 ? char32_t{cp437} : cp437::kUpperHalf[cp437 - 128]);
  return s;
}

// U+0000 also gives 0, so a result of 0 does not by itself mean that the character has no byte.
uint8_t cp437Of(char32_t codePoint) {
  if (codePoint < 128) return static_cast<uint8_t>(codePoint);
  for (int i = 0; i < 128; ++i)
    if (cp437::kUpperHalf[i] == codePoint) return static_cast<uint8_t>(128 + i);
  return 0;
}

void setTextColour(int colour) {
  if (out.foreground != (colour & 15)) out.pendingColour = true;
  out.foreground = colour & 15;
}

void setTextBackground(int colour) {
  // The background keeps three bits, so 9 is stored as 1.
  if (out.background != (colour & 7)) out.pendingColour = true;
  out.background = colour & 7;
}

void clearScreen() {
  if (ansiOn()) {
    // The colour goes out before the erase, because terminals commonly fill the cleared screen
    // with the current background.
    out.pendingColour = true;
    sendColour();
    std::fputs("\x1b[2J\x1b[H", stdout);
  }
}

void writeChar(uint8_t cp437) {
  sendColour();
  const std::string s = utf8Of(cp437);
  std::fputs(s.c_str(), stdout);
  out.transcript += s;
}

void writeText(std::string_view cp437) {
  for (unsigned char c : cp437) writeChar(c);
}

void newLine() {
  std::fputc('\n', stdout);
  out.transcript += '\n';
}

void writeLine(std::string_view cp437) {
  writeText(cp437);
  newLine();
}

void flush() { std::fflush(stdout); }

const std::string& transcript() { return out.transcript; }
void clearTranscript() { out.transcript.clear(); }
void setAnsi(bool on) {
  out.ansi = on ? 1 : 0;
  out.pendingColour = true;
}

}  // namespace console
