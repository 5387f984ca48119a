// TIFF through libtiff: strips or tiles, any photometric its RGBA reader
// knows (grey, palette, RGB, YCbCr, CMYK, CIE L*a*b*), a strip (or a row of
// tiles) at a time. libtiff reads wherever the file's offsets point, through
// the source's readAt, and is held to kMaxTiffAllocation for any one buffer.
#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/orient.h"
#include "convert/picture.h"

namespace {

constexpr tmsize_t kMaxTiffAllocation = tmsize_t{64} << 20;

// One object in readTiff serves both as libtiff's client handle and as its error handler's data,
// so it has to outlive the TIFFClose there.
struct TiffInput {
  ByteSource* source = nullptr;
  uint64_t at = 0;
  uint64_t size = 0;
  std::string message;
};

TiffInput& inputOf(thandle_t handle) { return *static_cast<TiffInput*>(handle); }

tmsize_t onRead(thandle_t handle, void* into, tmsize_t count) {
  TiffInput& in = inputOf(handle);
  if (count <= 0) return 0;
  // readAt takes an absolute offset, so the position is kept here and moves only by the bytes
  // delivered. A failed read becomes -1; a short one is passed on as it is.
  const Outcome<size_t> read = in.source->readAt(in.at, static_cast<unsigned char*>(into), static_cast<size_t>(count));
  if (!read) return -1;
  in.at += read.value();
  return static_cast<tmsize_t>(read.value());
}

tmsize_t onWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t onSeek(thandle_t handle, toff_t offset, int whence) {
  TiffInput& in = inputOf(handle);
  const uint64_t base = whence == SEEK_CUR ? in.at : whence == SEEK_END ? in.size : 0;
  // The offset is unsigned, so a step back arrives as a huge number and the sum wraps to the right
  // place: from 100, an offset of 2^64 - 4 gives 96.
  in.at = base + offset;
  return in.at;
}

int onClose(thandle_t) { return 0; }
toff_t onSize(thandle_t handle) { return inputOf(handle).size; }
// 0 means the file is not mapped, which leaves libtiff to fetch its data through onRead and
// onSeek.
int onMap(thandle_t, void**, toff_t*) { return 0; }
void onUnmap(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* data, const char*, const char* format, va_list args) {
  auto* in = static_cast<TiffInput*>(data);
  // Only the first message is kept, cut to 159 characters; the failures made below quote it.
  if (in->message.empty()) {
    char text[160];
    std::vsnprintf(text, sizeof text, format, args);
    in->message = text;
  }
  return 1;  // handled: nothing on standard error
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Rows come a strip (or a row of tiles) at a time, as the file keeps them.
uint32_t rowsAtOnce(TIFF* tif, uint32_t height) {
  uint32_t rows = 0;
  if (TIFFIsTiled(tif)) TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
  else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
  // libtiff's default for a missing rows-per-strip is 2^32 - 1, the whole picture in one strip,
  // hence the cut to height. A 0 must not come out either: readRows steps by this number and would
  // never end.
  return rows == 0 || rows > height ? height : rows;
}

Outcome<> readRows(TIFF* tif, TIFFRGBAImage& image, OrientingSink& sink, TiffInput& in) {
  const uint32_t width = image.width, height = image.height;
  const uint32_t chunk = rowsAtOnce(tif, height);
  // Four bytes a raster pixel, multiplied in 64 bits: at a width of 4096, 4096 rows make exactly
  // 64 MiB and pass, 4097 are refused.
  if (static_cast<uint64_t>(chunk) * width * 4 > static_cast<uint64_t>(kMaxTiffAllocation))
    return failure("a TIFF whose strips are too large to convert");
  std::vector<uint32_t> raster(static_cast<size_t>(chunk) * width);
  std::vector<unsigned char> rgba(4 * static_cast<size_t>(width));
  std::vector<float> grey(width);
  sink.begin(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; y += chunk) {
    const uint32_t rows = std::min(chunk, height - y);
    image.row_offset = static_cast<int>(y);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, raster.data(), width, rows))
      return failure("a damaged TIFF (" + (in.message.empty() ? std::string("its data") : in.message) + ")");
    for (uint32_t k = 0; k < rows; ++k) {
      const uint32_t* row = &raster[static_cast<size_t>(k) * width];
      for (uint32_t x = 0; x < width; ++x) {
        unsigned char* out = &rgba[4 * static_cast<size_t>(x)];
        out[0] = TIFFGetR(row[x]), out[1] = TIFFGetG(row[x]), out[2] = TIFFGetB(row[x]), out[3] = TIFFGetA(row[x]);
      }
      greyOfPixels(rgba.data(), 4, static_cast<int>(width), grey.data());
      sink.row(static_cast<int>(y + k), grey.data());
    }
  }
  return {};
}

Outcome<> readImage(TIFF* tif, RowSink& sink, const ReadOptions& options, TiffInput& in) {
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tif, why)) return failure(std::string("a TIFF of a kind not read (") + why + ")");
  TIFFRGBAImage image{};
  // The 0 turns libtiff's stop-on-error off, so it may carry on past a strip it cannot decode
  // instead of giving up the picture.
  if (!TIFFRGBAImageBegin(&image, tif, 0, why)) return failure(std::string("a damaged TIFF (") + why + ")");
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  // The rows as stored; the orientation is the sink's to apply.
  image.req_orientation = ORIENTATION_TOPLEFT;
  // libtiff flips the raster when the stored and the requested orientation differ. With both
  // top-left, raster row 0 is the chunk's top row, as readRows counts on, and no turn is applied
  // twice.
  image.orientation = ORIENTATION_TOPLEFT;
  OrientingSink turned(sink, options.orient ? orientation : kOrientationAsStored);
  Outcome<> read = {};
  if (static_cast<size_t>(image.width) * image.height > kMaxPicturePixels || image.width == 0 || image.height == 0)
    read = failure("a TIFF of an unusable size");
  else
    read = readRows(tif, image, turned, in);
  TIFFRGBAImageEnd(&image);
  // The image is released on both routes, but the sink is finished only when every row has reached
  // it.
  if (read) turned.finish();
  return read;
}

}  // namespace

Outcome<> readTiff(ByteSource& source, RowSink& sink, const ReadOptions& options) {
  TiffInput in;
  in.source = &source;
  const Outcome<size_t> size = source.size();
  if (!size) return size.failure();
  in.size = size.value();
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(opts, onError, &in);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, onWarning, &in);
  TIFF* tif = TIFFClientOpenExt("picture", "rm", &in, onRead, onWrite, onSeek, onClose, onSize, onMap, onUnmap, opts);
  TIFFOpenOptionsFree(opts);
  if (tif == nullptr) return failure("not a readable TIFF (" + (in.message.empty() ? std::string("its header") : in.message) + ")");
  const Outcome<> read = readImage(tif, sink, options, in);
  TIFFClose(tif);
  return read;
}
