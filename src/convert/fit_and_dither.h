// Turning any grey picture into the calculator's monochrome one (131 x 64,
// or any size asked for): fit it to the size, then decide ink and paper (dark
// is ink).
#pragma once
#include "convert/picture.h"
#include "exchange/grob_object.h"
#include "image/grob_image.h"

enum class FitMode { fit, fill, stretch };
enum class DitherMode { none, floyd, ordered };

// Half way from black to white: below it is ink where no threshold is
// chosen (a dither's decision, a picture of one level).
constexpr int kMidGrey = 128;

struct MonoOptions {
  int threshold = -1;  // 0..255: a level below it is ink; -1 chooses one by Otsu's method
  DitherMode dither = DitherMode::none;
  bool invert = false;
  double gamma = 1.0;  // levels become 255 * (v / 255) ^ (1 / gamma) before the decision
};

// The picture fitted to width x height: fit keeps the aspect ratio and pads
// with paper (white), fill keeps it and crops the middle, stretch ignores
// it. Each new pixel is the area average of what it covers, so thin lines
// survive a shrink.
GreyPicture fitPicture(const GreyPicture& source, int width, int height, FitMode mode);

// The same fit as rows come from a reader: only the row at hand and the
// sums of the target picture are kept, whatever the source's size.
struct AxisWeights {
  std::vector<int> first;                    // first source sample of each target sample
  std::vector<std::vector<double>> weights;  // and the weights from there on
};
class PictureFitter final : public RowSink {
 public:
  PictureFitter(int width, int height, FitMode mode);
  void begin(int sourceWidth, int sourceHeight) override;
  void row(int y, const float* grey) override;
  // After the last row.
  GreyPicture fitted() const;

 private:
  int width_, height_;
  FitMode mode_;
  AxisWeights ax_, ay_;
  GreyPicture fitted_;           // the size and the content rectangle
  std::vector<double> sums_;     // width x height weighted sums
  std::vector<double> weights_;  // the weights summed, a target row each
  std::vector<double> across_;   // the row at hand, fitted across
  std::vector<double> acrossWeights_;  // a target column's weights summed
};

// The level that best splits the picture's histogram in two (Otsu), as a
// threshold: levels below it are ink.
int otsuThreshold(const GreyPicture& picture);

// Ink (1) and paper (0) of a fitted picture, of any size.
void greyToMono(const GreyPicture& fitted, const MonoOptions& options, MonoPicture& image);
// The same for a picture already at 131 x 64.
void greyToGrob(const GreyPicture& fitted, const MonoOptions& options, GrobImage& image);
