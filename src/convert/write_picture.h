// Writing the converted picture: the editor's GROB file (and the same ASCII
// GROB at any other size), the calculators' binary GROB objects, PNG and
// PBM. A file is written beside its target under a temporary name and
// renamed over it only when complete, so a failure never leaves a
// half-written file; a device, a FIFO or standard output is written straight
// through.
#pragma once
#include <string>
#include <vector>

#include "exchange/grob_object.h"
#include "image/grob_image.h"
#include "platform/outcome.h"

enum class OutputKind { unknown, grob, png, pbm, binary, binary49 };

// From a name's extension (.grb, .grob, .txt; .png; .pbm; .hp), or from a
// --to word (those, binary, binary49).
OutputKind outputKindOfName(const std::string& path);
OutputKind outputKindOfWord(const std::string& word);

// The ROM letters after "HPHP48-" and "HPHP49-" in the objects written.
constexpr char kBinary48Letter = 'R';
constexpr char kBinary49Letter = 'C';

std::vector<unsigned char> grobFileBytes(const GrobImage& image);
std::vector<unsigned char> pbmBytes(const GrobImage& image);
Outcome<> pngBytes(const GrobImage& image, std::vector<unsigned char>& bytes);
// Any size; a 131 x 64 picture as grobFileBytes, pbmBytes and pngBytes give it.
std::vector<unsigned char> grobTextBytes(const MonoPicture& picture);
std::vector<unsigned char> pbmBytes(const MonoPicture& picture);
Outcome<> pngBytes(const MonoPicture& picture, std::vector<unsigned char>& bytes);
// The bytes of the kind asked for; fails when the PNG could not be made.
Outcome<> outputBytes(OutputKind kind, const MonoPicture& picture, std::vector<unsigned char>& bytes);

// Writes bytes to path through a temporary file in the same folder.
Outcome<> writeFileWhole(const std::string& path, const std::vector<unsigned char>& bytes);
// Whether path names something that is there but is neither a regular file
// nor a folder: a device, a FIFO, a terminal.
bool isDeviceOrFifo(const std::string& path);
// Whether path is written straight through: "-" (standard output), anything
// that is not a regular file or a folder (a device, a FIFO, a terminal), and
// the names under /dev and /proc (/dev/stdout leads to whatever the standard
// output is, a file included).
bool writesStraightThrough(const std::string& path);
// Writes bytes to path (or standard output for "-") as they are; a failure
// gives the system's reason when a write or the flush fails.
Outcome<> writeStraight(const std::string& path, const std::vector<unsigned char>& bytes);
