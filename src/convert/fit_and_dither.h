// Turning any grey picture into the calculator's 131 x 64 monochrome one:
// fit it to the size, then decide ink and paper (dark is ink).
#pragma once
#include "convert/picture.h"
#include "image/grob_image.h"

enum class FitMode { fit, fill, stretch };
enum class DitherMode { none, floyd, ordered };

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

// The level that best splits the picture's histogram in two (Otsu), as a
// threshold: levels below it are ink.
int otsuThreshold(const GreyPicture& picture);

// Ink (1) and paper (0) of a picture already at 131 x 64.
void greyToGrob(const GreyPicture& fitted, const MonoOptions& options, GrobImage& image);
