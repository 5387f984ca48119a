// WebP through libwebp's incremental decoder: the file is handed over a block
// at a time and rows are passed on as soon as they are decoded, shrunk by
// libwebp itself to twice the fit. A picture whose EXIF may turn it waits
// for its last chunk, where EXIF lies.
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert/orient.h"
#include "convert/picture.h"

namespace {

constexpr size_t kBlock = 65536;
constexpr size_t kHeaderPeek = 4096;
constexpr size_t kRiffHeader = 12;   // "RIFF", size, "WEBP"
constexpr size_t kChunkHeader = 8;   // fourcc, size
constexpr size_t kFlagsAt = kRiffHeader + kChunkHeader;  // VP8X's flags
constexpr unsigned char kExifFlag = 0x08;
// The lossless decoder keeps the whole picture, four bytes a pixel.
constexpr size_t kMaxLosslessPixels = size_t{8} << 20;
constexpr int kLossless = 2;  // WebPBitstreamFeatures::format

// The orientation in the file's EXIF chunk, if it has one.
int orientationOfChunks(const std::vector<unsigned char>& file) {
  size_t at = kRiffHeader;
  while (at + kChunkHeader <= file.size()) {
    const unsigned char* h = file.data() + at;
    const size_t size = h[4] | h[5] << 8 | h[6] << 16 | static_cast<size_t>(h[7]) << 24;
    if (size > file.size() - at - kChunkHeader) break;
    if (std::memcmp(h, "EXIF", 4) == 0) return exifOrientation(h + kChunkHeader, size);
    at += kChunkHeader + size + (size & 1);
  }
  return kOrientationAsStored;
}

// The output size: shrunk to twice the fit on one side and at least that on
// the other, each side rounded to the nearest, so the picture keeps its
// aspect as closely as whole pixels allow.
void chooseScale(const WebPBitstreamFeatures& f, const ReadOptions& options, WebPDecoderConfig& config) {
  if (options.fitWidth <= 0 || options.fitHeight <= 0) return;
  const double factor = std::max(2.0 * options.fitWidth / f.width, 2.0 * options.fitHeight / f.height);
  if (factor > 0.5) return;  // little to gain, and libwebp's rescaler would blur it
  config.options.use_scaling = 1;
  config.options.scaled_width = std::max(2 * options.fitWidth, static_cast<int>(std::lround(f.width * factor)));
  config.options.scaled_height = std::max(2 * options.fitHeight, static_cast<int>(std::lround(f.height * factor)));
}

struct WebpRows {
  WebPIDecoder* decoder;
  OrientingSink& sink;
  bool begun = false;
  int given = 0;
  std::vector<float> grey;
  // The rows decoded so far and not yet handed on; all of them at the end.
  void give(bool all) {
    int last = 0, width = 0, height = 0, stride = 0;
    const uint8_t* rgba = WebPIDecGetRGB(decoder, &last, &width, &height, &stride);
    if (rgba == nullptr) return;
    if (!begun) {
      grey.resize(static_cast<size_t>(width));
      sink.begin(width, height);
      begun = true;
    }
    if (all) last = height;
    for (; given < last; ++given) {
      greyOfPixels(rgba + static_cast<ptrdiff_t>(given) * stride, 4, width, grey.data());
      sink.row(given, grey.data());
    }
  }
};

Outcome<> decodeBlocks(ByteSource& source, WebPIDecoder* decoder, bool keepFile, OrientingSink& sink,
                       std::vector<unsigned char>& file) {
  WebpRows rows{decoder, sink, false, 0, {}};
  std::vector<unsigned char> block(kBlock);
  for (;;) {
    const size_t n = source.read(block.data(), block.size());
    if (n == 0) return failure("a truncated WebP");
    if (keepFile) file.insert(file.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(n));
    const VP8StatusCode status = WebPIAppend(decoder, block.data(), n);
    if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED) return failure("a damaged WebP");
    if (!keepFile) rows.give(false);
    if (status == VP8_STATUS_OK) break;
  }
  if (keepFile) {
    // EXIF follows the picture: the rest of the file, for its last chunk.
    for (size_t n; (n = source.read(block.data(), block.size())) > 0;)
      file.insert(file.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(n));
    sink.setOrientation(orientationOfChunks(file));
  }
  rows.give(true);
  return {};
}

}  // namespace

Outcome<> readWebp(ByteSource& source, RowSink& sink, const ReadOptions& options) {
  std::vector<unsigned char> head(kHeaderPeek);
  head.resize(source.peek(head.data(), head.size()));
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(head.data(), head.size(), &config.input) != VP8_STATUS_OK)
    return failure("not a readable WebP");
  const WebPBitstreamFeatures& f = config.input;
  if (f.has_animation) return failure("an animated WebP, which telmix-convert does not read");
  const size_t pixels = static_cast<size_t>(f.width) * f.height;
  if (pixels > kMaxPicturePixels) return failure("a WebP of an unusable size");
  if (f.format == kLossless && pixels > kMaxLosslessPixels) return failure("a lossless WebP too large to convert");
  chooseScale(f, options, config);
  config.output.colorspace = MODE_RGBA;
  const bool extended = head.size() > kFlagsAt && std::memcmp(head.data() + kRiffHeader, "VP8X", 4) == 0;
  const bool mayTurn = options.orient && extended && (head[kFlagsAt] & kExifFlag) != 0;
  WebPIDecoder* decoder = WebPIDecode(nullptr, 0, &config);
  if (decoder == nullptr) return failure("not a readable WebP");
  OrientingSink turned(sink);
  std::vector<unsigned char> file;
  const Outcome<> read = decodeBlocks(source, decoder, mayTurn, turned, file);
  if (read) turned.finish();
  WebPIDelete(decoder);
  WebPFreeDecBuffer(&config.output);
  return read;
}
