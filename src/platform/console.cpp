#include "platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace console {
namespace {

// Code page 437, bytes 128..255, as Unicode code points.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// DOS colour numbers to ANSI colour numbers (the low three bits).
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Console {
  int foreground = 7;
  int background = 0;
  int ansi = -1;        // -1: decided by isatty on first use
  bool coloured = false;  // a colour sequence was sent and must be reset at exit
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
  if (!out.coloured) std::atexit(resetAtExit);
  out.coloured = true;
  const int f = out.foreground & 15, b = out.background & 7;
  std::printf("\x1b[%d;%dm", (f >= 8 ? 90 : 30) + kAnsiOrder[f & 7], 40 + kAnsiOrder[b]);
}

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
  appendUtf8(s, cp437 < 128 ? char32_t{cp437} : kHigh[cp437 - 128]);
  return s;
}

uint8_t cp437Of(char32_t codePoint) {
  if (codePoint < 128) return static_cast<uint8_t>(codePoint);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == codePoint) return static_cast<uint8_t>(128 + i);
  return 0;
}

void setTextColour(int colour) {
  if (out.foreground != (colour & 15)) out.pendingColour = true;
  out.foreground = colour & 15;
}

void setTextBackground(int colour) {
  if (out.background != (colour & 7)) out.pendingColour = true;
  out.background = colour & 7;
}

void clearScreen() {
  if (ansiOn()) {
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
