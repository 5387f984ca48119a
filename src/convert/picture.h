// A picture as the converter reads it from any file: grey levels 0 (black)
// to 255 (white), row by row. Colour is taken to its luminance and alpha
// over white when the file is read, so everything after works on grey.
//
// The readers never hold a large picture: they hand it on a row at a time,
// as they decode it, to a RowSink (the fitting step), so a photo of any size
// is converted in a small, fixed amount of memory.
#pragma once
#include <cstddef>
#include <vector>

#include "convert/byte_source.h"
#include "platform/outcome.h"

// The grey of a colour: its luminance, with the weights of ITU-R BT.601 that
// netpbm's ppmtopgm uses.
inline double luminance(double red, double green, double blue) {
  return 0.299 * red + 0.587 * green + 0.114 * blue;
}

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<float> grey;  // width * height levels, row y at y * width
  // The samples that hold the picture, [x0, x1) x [y0, y1); after a fit
  // that keeps the aspect ratio the rest is padding, which no threshold may
  // weigh.
  int contentX0 = 0, contentY0 = 0, contentX1 = 1 << 30, contentY1 = 1 << 30;
  float at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

// Where a reader's rows go: begin once with the size, then every row from
// the top, each width levels.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void begin(int width, int height) = 0;
  virtual void row(int y, const float* grey) = 0;
};

// Keeps every row: the whole picture, for small ones (GROBs at their own
// size, tests).
class WholePictureSink final : public RowSink {
 public:
  explicit WholePictureSink(GreyPicture& picture) : picture_(picture) {}
  void begin(int width, int height) override;
  void row(int y, const float* grey) override;

 private:
  GreyPicture& picture_;
};

// The kinds of file the converter reads, told by their first bytes.
enum class PictureKind { unknown, png, pnm, pcx, grobText, grobBinary };

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes);
// The kind of what the source holds, from its first bytes, none used up.
PictureKind peekPictureKind(ByteSource& source);

// Reads any kind the converter knows into the sink. A failure says what is
// wrong, for a message naming the file; the sink may have had some rows.
Outcome<> readPicture(ByteSource& source, RowSink& sink);
// The whole picture, from memory. On failure the picture is left empty.
Outcome<> readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture);

// One reader per kind, each from the front of the source.
Outcome<> readPng(ByteSource& source, RowSink& sink);
Outcome<> readPnm(ByteSource& source, RowSink& sink);
Outcome<> readPcx(ByteSource& source, RowSink& sink);
// GROBs, ASCII or binary, of any size.
Outcome<> readGrob(ByteSource& source, RowSink& sink);

