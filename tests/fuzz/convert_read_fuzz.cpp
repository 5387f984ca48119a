// The converter's readers over any bytes, every kind (JPEG, PNG, WebP, GIF,
// BMP, TIFF, HEIC and AVIF, PBM/PGM/PPM, PCX, ASCII and binary GROBs) on
// through the orientation, the fitting and every ink decision. A
// reader gives its size once, then each row once from the top, levels 0 to
// 255 only; it reads a file as it reads the same bytes in memory; the fit
// and the dithering keep to the size asked for. The converter's GROB reader
// takes what the exchange's parsers take, with the same words for a fault
// and the same pixels.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/convert.h"

namespace {

// Checks the rows as they come and hands them on to the fit.
class CheckingSink final : public RowSink {
 public:
  explicit CheckingSink(RowSink& next) : next_(next) {}
  void begin(int width, int height) override {
    if (begun_ || width < 1 || height < 1 || static_cast<size_t>(width) * height > kMaxPicturePixels) std::abort();
    begun_ = true;
    width_ = width, height_ = height;
    next_.begin(width, height);
  }
  void row(int y, const float* grey) override {
    if (!begun_ || y != rows_) std::abort();
    for (int x = 0; x < width_; ++x) {
      if (!(grey[x] >= 0.0f && grey[x] <= 255.0f)) std::abort();
      checksum_ = checksum_ * 31 + static_cast<uint64_t>(grey[x] * 16);
    }
    ++rows_;
    next_.row(y, grey);
  }
  bool complete() const { return begun_ && rows_ == height_; }
  uint64_t checksum() const { return checksum_; }

 private:
  RowSink& next_;
  bool begun_ = false;
  int width_ = 0, height_ = 0, rows_ = 0;
  uint64_t checksum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fit and the size from the length, so every seed tries more than one.
  const FitMode mode = size % 3 == 0 ? FitMode::fit : size % 3 == 1 ? FitMode::fill : FitMode::stretch;
  const int width = size % 2 == 0 ? kGrobWidth : 1 + static_cast<int>(size % 97);
  const int height = size % 2 == 0 ? kGrobHeight : 1 + static_cast<int>(size % 83);

  // Shrunk while decoded where a reader can, and turned as the file says,
  // but for one length in five, which keeps the stored pixels.
  ReadOptions options;
  options.fitWidth = width, options.fitHeight = height;
  options.orient = size % 5 != 0;

  PictureFitter fitter(width, height, mode);
  CheckingSink checking(fitter);
  ByteSource memory(data, size);
  const Outcome<> read = readPicture(memory, checking, options);
  const bool ok = read.ok();
  const std::string& error = read.reason();
  if (ok != checking.complete() || (!ok && error.empty())) std::abort();

  // The same bytes from a file: the same answer and the same rows.
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  if (std::fwrite(data, 1, size, file) != size || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return 0;
  }
  PictureFitter again(width, height, mode);
  CheckingSink checkingAgain(again);
  {
    ByteSource fromFile(file);
    const Outcome<> again = readPicture(fromFile, checkingAgain, options);
    if (again.ok() != ok || again.reason() != error || checkingAgain.checksum() != checking.checksum()) std::abort();
  }
  std::fclose(file);

  const GrobForm form = grobFormOf(data, size);
  if (form != GrobForm::none) {
    MonoPicture mono;
    const Outcome<> parsed = form == GrobForm::text ? parseGrobText(data, size, mono) : parseGrobBinary(data, size, mono);
    if (parsed.ok() != ok || (!ok && parsed.reason() != error)) std::abort();
    if (ok) {
      GreyPicture whole;
      if (!readPictureBytes(std::vector<unsigned char>(data, data + size), whole)) std::abort();
      if (whole.width != mono.width || whole.height != mono.height) std::abort();
      for (size_t i = 0; i < mono.ink.size(); ++i)
        if (whole.grey[i] != (mono.ink[i] ? 0.0f : 255.0f)) std::abort();
    }
  }
  if (!ok) return 0;

  const GreyPicture fitted = fitter.fitted();
  if (fitted.width != width || fitted.height != height) std::abort();
  for (float v : fitted.grey)
    if (!(v >= 0.0f && v <= 255.0f)) std::abort();
  for (DitherMode dither : {DitherMode::none, DitherMode::floyd, DitherMode::ordered}) {
    MonoOptions options;
    options.dither = dither;
    options.gamma = dither == DitherMode::ordered ? 2.2 : 1.0;
    MonoPicture mono;
    greyToMono(fitted, options, mono);
    if (mono.width != width || mono.height != height || mono.ink.size() != static_cast<size_t>(width) * height)
      std::abort();
    for (uint8_t v : mono.ink)
      if (v > 1) std::abort();
  }
  return 0;
}
