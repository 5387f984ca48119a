/*
 * Reads whole files into strings, cuts them into lines and words, and turns words into
 * range-checked numbers. A caller goes from readTextFile to splitLines, then line by line to
 * splitWords and parseNumber. The functions share no state and report failure through a bool, so
 * the caller words the message itself.
 */
#include "common.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace packer {

bool readTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  text = buffer.str();
  return true;
}

bool fileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      // A "\r" goes only when it stands right before the "\n"; one in the middle of a line stays
      // in it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line needs no line end: "a\nb" and "a\nb\n" both give two lines, and an empty text
  // gives none.
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool parseNumber(const std::string& word, uint32_t limit, uint32_t& value) {
  size_t start = 0;
  uint32_t base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    start = 2;
    base = 16;
  }
  if (start >= word.size()) return false;
  uint64_t result = 0;
  for (size_t i = start; i < word.size(); ++i) {
    char c = word[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    if (digit >= base) return false;
    result = result * base + digit;
    // Testing after each digit keeps result within 32 bits, so the next multiplication cannot
    // overflow 64 bits however long the word is.
    if (result > limit) return false;
  }
  value = static_cast<uint32_t>(result);
  return true;
}

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

bool isIgnored(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == ';';
}

}  // namespace packer
