// What telmix-convert does, for the program and for the editor's own
// "telmix FILE": read any picture, fit it, make it ink and paper.
#pragma once
#include <string>

#include "convert/fit_and_dither.h"
#include "convert/write_picture.h"
#include "platform/outcome.h"

// The build passes the version of project() in CMakeLists.txt, the one place
// it is written; the package takes the same.
constexpr const char* kTelmixVersion = TELMIX_VERSION;

// The sides --size takes.
constexpr int kMaxOutputSide = 2048;

struct ConvertRequest {
  std::string input, output;  // "-": standard input, standard output
  OutputKind kind = OutputKind::unknown;  // unknown: from the output's extension
  FitMode fit = FitMode::fit;
  MonoOptions mono;
  bool force = false;
  bool orient = true;  // false: --no-orient, a photo's pixels as stored
  // The size made; 0 x 0: a GROB keeps its own, any other picture becomes
  // the editor's 131 x 64.
  int width = 0, height = 0;
};

// Reads the file and makes the 131 x 64 picture from it; a 131 x 64 GROB
// comes through unchanged. Only a regular file is read: a FIFO or a device
// could keep the editor waiting, so it is refused at once, and "-" is a file
// of that name, not standard input. A failure names the file and the fault.
Outcome<> pictureFromFile(const std::string& path, FitMode fit, const MonoOptions& mono, GrobImage& image);

// What telmix-convert does with its request; a failure names the file (or
// standard input or output) and the fault, or the option missing.
Outcome<> convertFile(const ConvertRequest& request);
