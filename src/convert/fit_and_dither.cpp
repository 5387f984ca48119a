#include "convert/fit_and_dither.h"

#include <algorithm>
#include <cmath>

namespace {

// The weights by which the source samples [0, sourceSize) make each of the
// target samples when [offset, offset + span) of the target covers the whole
// source: box filtering, exact for a scale of 1.
AxisWeights axisWeights(int sourceSize, int targetSize, double offset, double span) {
  AxisWeights axis;
  axis.first.assign(targetSize, 0);
  axis.weights.assign(targetSize, {});
  const double scale = sourceSize / span;  // source samples per target sample
  for (int t = 0; t < targetSize; ++t) {
    const double from = (t - offset) * scale, to = (t + 1 - offset) * scale;
    const double lo = std::max(0.0, from), hi = std::min<double>(sourceSize, to);
    if (hi <= lo) continue;  // padding: stays paper
    const int s0 = static_cast<int>(std::floor(lo));
    const int s1 = std::min(sourceSize - 1, static_cast<int>(std::ceil(hi)) - 1);
    axis.first[t] = s0;
    for (int s = s0; s <= s1; ++s) {
      const double cover = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
      axis.weights[t].push_back(cover / (to - from));
    }
  }
  return axis;
}

}  // namespace

PictureFitter::PictureFitter(int width, int height, FitMode mode) : width_(width), height_(height), mode_(mode) {}

void PictureFitter::begin(int sourceWidth, int sourceHeight) {
  double spanX = width_, spanY = height_;
  if (mode_ != FitMode::stretch) {
    const double sx = static_cast<double>(width_) / sourceWidth;
    const double sy = static_cast<double>(height_) / sourceHeight;
    const double scale = mode_ == FitMode::fit ? std::min(sx, sy) : std::max(sx, sy);
    // Whole pixels for the span and the margin, so that the edges are crisp.
    spanX = std::max(1.0, std::round(sourceWidth * scale));
    spanY = std::max(1.0, std::round(sourceHeight * scale));
  }
  const double left = std::floor((width_ - spanX) / 2), top = std::floor((height_ - spanY) / 2);
  ax_ = axisWeights(sourceWidth, width_, left, spanX);
  ay_ = axisWeights(sourceHeight, height_, top, spanY);
  fitted_ = GreyPicture{};
  fitted_.width = width_;
  fitted_.height = height_;
  fitted_.contentX0 = static_cast<int>(std::max(0.0, left));
  fitted_.contentY0 = static_cast<int>(std::max(0.0, top));
  fitted_.contentX1 = static_cast<int>(std::min<double>(width_, left + spanX));
  fitted_.contentY1 = static_cast<int>(std::min<double>(height_, top + spanY));
  fitted_.grey.assign(static_cast<size_t>(width_) * height_, 255.0f);
  sums_.assign(static_cast<size_t>(width_) * height_, 0.0);
  weights_.assign(height_, 0.0);
  across_.assign(width_, 255.0);
  // Each column's weights summed once, in the order the sums take them.
  acrossWeights_.assign(width_, 0.0);
  for (int t = 0; t < width_; ++t)
    for (double w : ax_.weights[t]) acrossWeights_[t] += w;
}

// Columns first, on the row as it comes, then the row's share of every
// target row it covers; the sums are made in the order of the rows, as a
// whole-picture pass would make them.
void PictureFitter::row(int y, const float* grey) {
  bool needed = false;
  for (int t = 0; t < height_ && !needed; ++t)
    needed = y >= ay_.first[t] && static_cast<size_t>(y - ay_.first[t]) < ay_.weights[t].size();
  if (!needed) return;  // cropped away
  // Two columns at a time, each sum in its own order, so that the two
  // chains of additions run side by side.
  auto column = [&](int t) {
    const std::vector<double>& w = ax_.weights[t];
    if (w.empty()) return;  // padding: stays paper
    const float* from = grey + ax_.first[t];
    double sum = 0;
    for (size_t k = 0; k < w.size(); ++k) sum += w[k] * from[k];
    across_[t] = sum / acrossWeights_[t];
  };
  int t = 0;
  for (; t + 1 < width_; t += 2) {
    const std::vector<double>&w0 = ax_.weights[t], &w1 = ax_.weights[t + 1];
    if (w0.empty() || w1.empty()) {
      column(t);
      column(t + 1);
      continue;
    }
    const float *f0 = grey + ax_.first[t], *f1 = grey + ax_.first[t + 1];
    const size_t both = std::min(w0.size(), w1.size());
    double s0 = 0, s1 = 0;
    for (size_t k = 0; k < both; ++k) {
      s0 += w0[k] * f0[k];
      s1 += w1[k] * f1[k];
    }
    for (size_t k = both; k < w0.size(); ++k) s0 += w0[k] * f0[k];
    for (size_t k = both; k < w1.size(); ++k) s1 += w1[k] * f1[k];
    across_[t] = s0 / acrossWeights_[t];
    across_[t + 1] = s1 / acrossWeights_[t + 1];
  }
  if (t < width_) column(t);
  for (int t = 0; t < height_; ++t) {
    if (y < ay_.first[t] || static_cast<size_t>(y - ay_.first[t]) >= ay_.weights[t].size()) continue;
    const double w = ay_.weights[t][y - ay_.first[t]];
    double* sum = &sums_[static_cast<size_t>(t) * width_];
    for (int x = 0; x < width_; ++x) sum[x] += w * across_[x];
    weights_[t] += w;
  }
}

GreyPicture PictureFitter::fitted() const {
  GreyPicture result = fitted_;
  for (int t = 0; t < height_; ++t) {
    if (ay_.weights[t].empty()) continue;
    for (int x = 0; x < width_; ++x) {
      const size_t i = static_cast<size_t>(t) * width_ + x;
      result.grey[i] = static_cast<float>(sums_[i] / weights_[t]);
    }
  }
  return result;
}

GreyPicture fitPicture(const GreyPicture& source, int width, int height, FitMode mode) {
  PictureFitter fitter(width, height, mode);
  fitter.begin(source.width, source.height);
  for (int y = 0; y < source.height; ++y) fitter.row(y, &source.grey[static_cast<size_t>(y) * source.width]);
  return fitter.fitted();
}

namespace {

// Otsu's threshold of the levels levelAt(x, y) gives over the picture's
// content.
template <typename LevelAt>
int otsuOf(const GreyPicture& picture, LevelAt levelAt) {
  double histogram[256] = {};
  double total = 0;
  const int x1 = std::min(picture.width, picture.contentX1), y1 = std::min(picture.height, picture.contentY1);
  for (int y = picture.contentY0; y < y1; ++y)
    for (int x = picture.contentX0; x < x1; ++x) {
      histogram[std::clamp(static_cast<int>(std::lround(levelAt(x, y))), 0, 255)]++;
      ++total;
    }
  double sumAll = 0;
  for (int i = 0; i < 256; ++i) sumAll += i * histogram[i];
  double below = 0, sumBelow = 0, best = -1;
  int threshold = kMidGrey;
  for (int t = 0; t < 255; ++t) {
    below += histogram[t];
    sumBelow += t * histogram[t];
    const double above = total - below;
    if (below == 0 || above == 0) continue;
    const double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / above;
    const double between = below * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
    if (between > best) {
      best = between;
      threshold = t + 1;  // levels 0..t are the dark class
    }
  }
  return threshold;  // one level only: the middle, so white is paper and black ink
}

}  // namespace

int otsuThreshold(const GreyPicture& picture) {
  return otsuOf(picture, [&](int x, int y) { return picture.at(x, y); });
}

void greyToGrob(const GreyPicture& fitted, const MonoOptions& options, GrobImage& image) {
  MonoPicture mono;
  greyToMono(fitted, options, mono);
  image = grobImageOf(mono);
}

// The levels are taken as they are needed, gamma first, so that only the two
// rows Floyd-Steinberg spreads its error over are held, whatever the size.
void greyToMono(const GreyPicture& fitted, const MonoOptions& options, MonoPicture& image) {
  const int w = fitted.width, h = fitted.height;
  image.width = w;
  image.height = h;
  image.ink.assign(static_cast<size_t>(w) * h, 0);
  const bool gamma = options.gamma > 0 && options.gamma != 1.0;
  auto level = [&](int x, int y) {
    const double v = fitted.grey[static_cast<size_t>(y) * w + x];
    return gamma ? 255.0 * std::pow(std::clamp(v, 0.0, 255.0) / 255.0, 1.0 / options.gamma) : v;
  };
  auto put = [&](int x, int y, bool ink) { image.ink[static_cast<size_t>(y) * w + x] = (ink != options.invert) ? 1 : 0; };

  if (options.dither == DitherMode::ordered) {
    // Bayer's 8 x 8 matrix, each size made from the half size and the 2 x 2 one.
    static const int kBase[2][2] = {{0, 2}, {3, 1}};
    int bayer[8][8] = {{0}};
    for (int n = 1; n < 8; n *= 2)
      for (int y = 2 * n - 1; y >= 0; --y)
        for (int x = 2 * n - 1; x >= 0; --x)
          bayer[y][x] = 4 * bayer[y % n][x % n] + kBase[y / n][x / n];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) put(x, y, level(x, y) < (bayer[y % 8][x % 8] + 0.5) * 255.0 / 64.0);
    return;
  }
  if (options.dither == DitherMode::floyd) {
    // Serpentine: even rows left to right, odd rows back, the error spread
    // ahead in the direction of travel.
    std::vector<double> row(w), next(w);
    for (int x = 0; x < w; ++x) row[x] = level(x, 0);
    for (int y = 0; y < h; ++y) {
      if (y + 1 < h)
        for (int x = 0; x < w; ++x) next[x] = level(x, y + 1);
      const bool forward = y % 2 == 0;
      for (int i = 0; i < w; ++i) {
        const int x = forward ? i : w - 1 - i, dx = forward ? 1 : -1;
        const double v = row[x];
        const bool ink = v < kMidGrey;
        put(x, y, ink);
        const double err = v - (ink ? 0.0 : 255.0);
        auto spread = [&](std::vector<double>& into, int xx, double part) {
          if (xx >= 0 && xx < w) into[xx] += err * part;
        };
        spread(row, x + dx, 7.0 / 16);
        if (y + 1 < h) {
          spread(next, x - dx, 3.0 / 16);
          spread(next, x, 5.0 / 16);
          spread(next, x + dx, 1.0 / 16);
        }
      }
      row.swap(next);
    }
    return;
  }
  int threshold = options.threshold;
  if (threshold < 0) threshold = otsuOf(fitted, [&](int x, int y) { return static_cast<float>(level(x, y)); });
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(x, y, level(x, y) < threshold);
}
