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

// The grey of a colour, the one every reader uses: the luma of ITU-R BT.601,
// weighed on the levels as the file stores them (sRGB's encoded values), as
// netpbm's ppmtopgm weighs them and as a JPEG or a WebP keeps its own luma.
// The levels stay in the file's near-uniform steps of lightness, the steps
// the threshold and the dither work in; a grey colour is its own grey.
inline double luminance(double red, double green, double blue) {
  return 0.299 * red + 0.587 * green + 0.114 * blue;
}

// The levels of `width` pixels of 8-bit samples, `channels` to a pixel: grey;
// grey and alpha; red, green, blue; or those and alpha. Colour is taken to
// its luminance and alpha laid over white (paper).
void greyOfPixels(const unsigned char* samples, int channels, int width, float* grey);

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
enum class PictureKind { unknown, png, pnm, pcx, grobText, grobBinary, jpeg, webp, gif, bmp, tiff, heif };

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes);
// The kind of what the source holds, from its first bytes, none used up.
PictureKind peekPictureKind(ByteSource& source);

// What a reader is asked besides the bytes.
struct ReadOptions {
  // Photos are turned the right way up as their EXIF orientation (or the
  // format's own) says; false keeps the pixels as stored.
  bool orient = true;
  // A reader whose library shrinks while it decodes (JPEG, WebP) may give a
  // picture as small as twice this on each side, and no smaller; 0 x 0: the
  // picture at its own size.
  int fitWidth = 0, fitHeight = 0;
};

// Reads any kind the converter knows into the sink. A failure says what is
// wrong, for a message naming the file; the sink may have had some rows.
Outcome<> readPicture(ByteSource& source, RowSink& sink, const ReadOptions& options = {});
// The whole picture, from memory. On failure the picture is left empty.
Outcome<> readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture);

// One reader per kind, each from the front of the source.
Outcome<> readPng(ByteSource& source, RowSink& sink);
Outcome<> readPnm(ByteSource& source, RowSink& sink);
Outcome<> readPcx(ByteSource& source, RowSink& sink);
// GROBs, ASCII or binary, of any size.
Outcome<> readGrob(ByteSource& source, RowSink& sink);
// Photos and the web's pictures, each on its own library but BMP.
Outcome<> readJpeg(ByteSource& source, RowSink& sink, const ReadOptions& options);
Outcome<> readWebp(ByteSource& source, RowSink& sink, const ReadOptions& options);
Outcome<> readGif(ByteSource& source, RowSink& sink);
Outcome<> readBmp(ByteSource& source, RowSink& sink);
Outcome<> readTiff(ByteSource& source, RowSink& sink, const ReadOptions& options);
Outcome<> readHeif(ByteSource& source, RowSink& sink, const ReadOptions& options);

