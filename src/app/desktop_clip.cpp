/*
 * Copying takes the clip or the work picture as a MonoPicture, renders it once as text and once as
 * PNG, and offers both together. Pasting goes the other way: the bytes are sorted by kind, then
 * parsed as GROB text or run through the converter, and the result lands in the clip. Each step
 * hands its failure up as an Outcome, so the clip is written only once a whole picture has been
 * made.
 */
#include "app/desktop_clip.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "convert/fit_and_dither.h"
#include "convert/picture.h"
#include "convert/write_picture.h"
#include "editor/editor_state.h"
#include "exchange/grob_text.h"
#include "image/grob_image.h"
#include "tools/clipboard.h"

namespace {

bool fitsTheEditor(int width, int height) { return width <= kGrobWidth && height <= kGrobHeight; }

// The converter's fitting, but only for a picture larger than the editor's:
// a smaller one keeps its size, as it would keep it in the clipboard.
class ClipFittingSink final : public RowSink {
 public:
  // Must come before any row, since it makes the fitter that row uses. A 40 x 30 picture gets a 40
  // x 30 fitter; a 200 x 50 one is too wide, so its fitter is made for 131 x 64.
  void begin(int width, int height) override {
    const bool keep = fitsTheEditor(width, height);
    fitter_ =
        std::make_unique<PictureFitter>(keep ? width : kGrobWidth, keep ? height : kGrobHeight, FitMode::fit);
    fitter_->begin(width, height);
  }
  void row(int y, const float* grey) override { fitter_->row(y, grey); }
  // After the last row; null when no rows came.
  const PictureFitter* fitter() const { return fitter_.get(); }

 private:
  std::unique_ptr<PictureFitter> fitter_;
};

Outcome<MonoPicture> convertedPicture(const std::vector<unsigned char>& bytes) {
  ByteSource source(bytes.data(), bytes.size());
  ClipFittingSink sink;
  if (Outcome<> read = readPicture(source, sink); !read) return read.failure();
  // A read can succeed without begin having been called; this test keeps the null fitter from
  // being used below.
  if (!sink.fitter()) return failure("the desktop's clipboard holds an empty picture");
  MonoPicture picture;
  greyToMono(sink.fitter()->fitted(), MonoOptions{}, picture);
  return picture;
}

// A GROB text pasted from a post or a file may start with blank lines.
std::vector<unsigned char> withoutLeadingSpace(const std::vector<unsigned char>& bytes) {
  // Skips control bytes as well as blanks; input of nothing else gives an empty vector.
  const auto start = std::find_if(bytes.begin(), bytes.end(), [](unsigned char c) { return c > ' '; });
  return {start, bytes.end()};
}

}  // namespace

MonoPicture pictureToCopy() {
  MonoPicture picture;
  // The extents are last indexes, not sizes: 9 and 4 mean a clip of 10 x 5. Both at zero stand for
  // an empty clipboard.
  const bool empty = clipExtentX == 0 && clipExtentY == 0;
  const GrobImage& from = empty ? workImage : clipImage;
  picture.width = empty ? kGrobWidth : clipExtentX + 1;
  picture.height = empty ? kGrobHeight : clipExtentY + 1;
  picture.ink.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.ink[static_cast<size_t>(y) * picture.width + x] = from.at(x, y) ? 1 : 0;
  return picture;
}

std::string clipGrobText(const MonoPicture& picture) {
  const std::vector<unsigned char> file = grobTextBytes(picture);
  std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  // When "GROB" is missing, find gives npos; the min turns that into the whole length, so the text
  // becomes empty instead of the prefix running past its end.
  text.remove_prefix(std::min(text.find("GROB"), text.size()));  // the "%%HP:" line
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return std::string(text);
}

Outcome<platform::DesktopOffer> desktopOfferOf(const MonoPicture& picture) {
  platform::DesktopOffer offer;
  offer.text = clipGrobText(picture);
  if (Outcome<> made = pngBytes(picture, offer.png); !made) return made.failure();
  return offer;
}

Outcome<MonoPicture> pictureOfDesktop(const platform::DesktopContent& content) {
  const std::vector<unsigned char> bytes = content.image ? content.bytes : withoutLeadingSpace(content.bytes);
  const PictureKind kind = pictureKindOf(bytes);
  if (!content.image && kind != PictureKind::grobText)
    return failure("the desktop's clipboard holds no GROB text");
  if (kind == PictureKind::unknown) return failure("the desktop's picture is of a kind not read here");
  if (kind == PictureKind::grobText) {
    MonoPicture grob;
    if (Outcome<> parsed = parseGrobText(bytes.data(), bytes.size(), grob); !parsed) return parsed.failure();
    // A larger GROB falls through and is read again from its bytes by the converter, which fits
    // it.
    if (fitsTheEditor(grob.width, grob.height)) return grob;
  }
  return convertedPicture(bytes);
}

Outcome<> copyToDesktop() {
  Outcome<platform::DesktopOffer> offer = desktopOfferOf(pictureToCopy());
  if (!offer) return offer.failure();
  return platform::offerToDesktop(std::move(offer.value()));
}

Outcome<std::string> pasteFromDesktop() {
  const Outcome<platform::DesktopContent> content = platform::takeFromDesktop();
  if (!content) return content.failure();
  const Outcome<MonoPicture> picture = pictureOfDesktop(content.value());
  if (!picture) return picture.failure();
  // Starts cleared, so cells beyond a smaller picture stay 0. pictureOfDesktop keeps the sides
  // within the image, which at(x, y) relies on here.
  GrobImage image{};
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x)
      image.at(x, y) = picture->ink[static_cast<size_t>(y) * picture->width + x];
  takeIntoClip(image, picture->width, picture->height);
  return "Clipboard: " + std::to_string(picture->width) + " x " + std::to_string(picture->height) +
         " from the desktop's clipboard";
}
