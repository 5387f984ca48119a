// Shared helpers of the resource packer: byte buffers, files and the way a
// failure is reported (a message; no exceptions).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

using Bytes = std::vector<uint8_t>;

// True when the file could be read whole into text.
bool readTextFile(const std::string& path, std::string& text);
bool fileExists(const std::string& path);

// The lines of a text without their line ends ("\n" or "\r\n").
std::vector<std::string> splitLines(const std::string& text);

// Splits a line at blanks.
std::vector<std::string> splitWords(const std::string& line);

// A decimal or 0x-prefixed hexadecimal number; false when the word is not one
// or its value is above limit.
bool parseNumber(const std::string& word, uint32_t limit, uint32_t& value);

// "line N: ", the start of a message about line N of an asset.
std::string at(int line);
// A blank line or a comment (";" first) of an asset.
bool isIgnored(const std::string& line);

}  // namespace packer
