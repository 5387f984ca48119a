// Turning a photo the right way up: the eight orientations of EXIF (and of
// TIFF's own tag), 1 as stored, 2 to 8 mirrored and turned as a photo viewer
// turns them.
#pragma once
#include <cstddef>
#include <vector>

#include "convert/picture.h"

// EXIF's values; anything else is taken as stored.
constexpr int kOrientationAsStored = 1;
constexpr int kOrientationMirrored = 2;  // left and right swapped
constexpr int kOrientationLast = 8;

// The orientation in an EXIF block (starting "Exif\0\0", as a JPEG's APP1 or
// a WebP's EXIF chunk holds it, or at its TIFF header), or 1 when it has none.
int exifOrientation(const unsigned char* data, size_t size);

// Hands rows on the right way up. As stored and mirrored pass row by row;
// the others keep the picture (shrunk by a whole factor when it is larger
// than kMaxOrientPixels, so that memory stays bounded) and give it at
// finish(), after the reader's last row.
class OrientingSink final : public RowSink {
 public:
  explicit OrientingSink(RowSink& next, int orientation = kOrientationAsStored);
  // For a reader that learns the orientation after it is made; before begin.
  void setOrientation(int orientation);
  void begin(int width, int height) override;
  void row(int y, const float* grey) override;
  void finish();

 private:
  bool kept() const { return orientation_ > kOrientationMirrored; }
  RowSink& next_;
  int orientation_;
  int width_ = 0, height_ = 0;
  std::vector<float> line_;  // a mirrored row
  GreyPicture whole_;        // the stored picture, or the shrunk one
  int shrink_ = 1;           // the whole factor by which whole_ is shrunk
  std::vector<double> sums_; // the shrunk row being summed
};

// The largest picture kept whole while it waits to be turned: 32 MB.
constexpr size_t kMaxOrientPixels = size_t{8} << 20;
