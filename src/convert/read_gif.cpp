// GIF through giflib: the first frame only, on the logical screen; what the
// frame leaves uncovered and its transparent colour are paper. Rows are
// decoded and handed on one at a time; an interlaced frame, whose rows come
// in four passes, is kept whole first (one byte a pixel, up to
// kMaxInterlacedPixels).
#include <gif_lib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/picture.h"

namespace {

constexpr const char* kDamaged = "a truncated or damaged GIF";
constexpr int kGraphicsControl = 0xF9;
constexpr int kTransparentFlag = 0x01;
constexpr int kNoTransparency = -1;
constexpr size_t kMaxInterlacedPixels = size_t{32} << 20;

int onRead(GifFileType* gif, GifByteType* into, int count) {
  auto* source = static_cast<ByteSource*>(gif->UserData);
  return static_cast<int>(source->read(into, static_cast<size_t>(count)));
}

// The records before the first frame: its transparent colour, if it has one.
// False when the file ends (or is damaged) first.
bool findFirstFrame(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (record == TERMINATE_RECORD_TYPE) return false;
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == kGraphicsControl && block != nullptr && block[0] >= 4)
      transparent = (block[1] & kTransparentFlag) != 0 ? block[4] : kNoTransparency;
    while (block != nullptr)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
}

// The frame's rows on the screen, one after the other.
struct Frame {
  int screenWidth, screenHeight, left, top, width, height, transparent;
  const ColorMapObject* colours;
  std::vector<float> grey;
  std::vector<unsigned char> rgb;

  void paperRow() { std::fill(grey.begin(), grey.end(), 255.0f); }
  void frameRow(const GifPixelType* indices) {
    paperRow();
    const int shown = std::min(width, screenWidth - left);
    for (int x = 0; x < shown; ++x) {
      const int i = indices[x];
      const bool paper = i == transparent || i >= colours->ColorCount;
      const GifColorType c = paper ? GifColorType{255, 255, 255} : colours->Colors[i];
      rgb[3 * x] = c.Red, rgb[3 * x + 1] = c.Green, rgb[3 * x + 2] = c.Blue;
    }
    if (shown > 0) greyOfPixels(rgb.data(), 3, shown, grey.data() + left);
  }
};

// Every row of the screen: paper above and below the frame.
Outcome<> giveRows(GifFileType* gif, Frame& f, RowSink& sink) {
  const bool interlaced = gif->Image.Interlace;
  std::vector<GifPixelType> line(static_cast<size_t>(f.width)), whole;
  if (interlaced) {
    if (static_cast<size_t>(f.width) * f.height > kMaxInterlacedPixels) return failure("an interlaced GIF too large to convert");
    whole.resize(static_cast<size_t>(f.width) * f.height);
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < f.height; y += kStep[pass])
        if (DGifGetLine(gif, &whole[static_cast<size_t>(y) * f.width], f.width) == GIF_ERROR) return failure(kDamaged);
  }
  sink.begin(f.screenWidth, f.screenHeight);
  for (int y = 0; y < f.screenHeight; ++y) {
    const int k = y - f.top;
    if (k < 0 || k >= f.height) {
      f.paperRow();
    } else if (interlaced) {
      f.frameRow(&whole[static_cast<size_t>(k) * f.width]);
    } else {
      if (DGifGetLine(gif, line.data(), f.width) == GIF_ERROR) return failure(kDamaged);
      f.frameRow(line.data());
    }
    sink.row(y, f.grey.data());
  }
  return {};
}

Outcome<> readFirstFrame(GifFileType* gif, RowSink& sink) {
  int transparent = kNoTransparency;
  if (!findFirstFrame(gif, transparent)) return failure(kDamaged);
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* colours = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
  if (colours == nullptr || colours->ColorCount <= 0) return failure("a GIF without colours");
  if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0) return failure("a GIF with a bad size");
  // A screen smaller than its frame (as some writers leave it) is the frame's.
  const long width = std::max<long>(gif->SWidth, static_cast<long>(d.Left) + d.Width);
  const long height = std::max<long>(gif->SHeight, static_cast<long>(d.Top) + d.Height);
  if (static_cast<size_t>(width) * height > kMaxPicturePixels) return failure("a GIF of an unusable size");
  Frame f{static_cast<int>(width), static_cast<int>(height), d.Left, d.Top, d.Width, d.Height, transparent, colours,
          std::vector<float>(static_cast<size_t>(width)), std::vector<unsigned char>(3 * static_cast<size_t>(d.Width))};
  return giveRows(gif, f, sink);
}

}  // namespace

Outcome<> readGif(ByteSource& source, RowSink& sink) {
  int error = 0;
  GifFileType* gif = DGifOpen(&source, onRead, &error);
  const char* why = GifErrorString(error);
  if (gif == nullptr) return failure(std::string("not a readable GIF (") + (why != nullptr ? why : "unknown error") + ")");
  const Outcome<> read = readFirstFrame(gif, sink);
  DGifCloseFile(gif, &error);
  return read;
}
