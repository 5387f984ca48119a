/*
 * Pure text formatting for the user's one-line messages; no state outlives a call.
 */
#include "link/link.h"

namespace calclink {

std::string waitLine(const Wait& wait) {
  std::string line = "waiting for the calculator: " + std::to_string(wait.secondsLeft) + " s";
  if (wait.retry > 0)
    line += ", retry " + std::to_string(wait.retry) + " of " + std::to_string(wait.retryLimit);
  return line;
}

std::string printableLine(const std::string& text, size_t max) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '\\') {
      // Doubled, so that a backslash in the text can't pass for the start of an escape.
      out += "\\\\";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    if (out.size() > max) break;
  }
  // With max 10, a longer line keeps 7 characters before the dots, 10 in all.
  if (out.size() > max) out = out.substr(0, max > 3 ? max - 3 : 0) + "...";
  return out;
}

}  // namespace calclink
