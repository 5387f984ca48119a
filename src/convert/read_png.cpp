// PNG through libpng, a row at a time: any bit depth and colour type comes
// out as 8-bit samples (libpng's own transforms), grey or colour, with alpha
// when it has any, and every row is made grey as every reader makes it.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "convert/picture.h"

namespace {

struct PngRead {
  ByteSource* source = nullptr;
  RowSink* sink = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_byte* rowBytes = nullptr;  // kMaxChannels * width: grey or colour, and alpha
  int channels = 1;              // of the rows as the transforms make them
  float* rowGrey = nullptr;      // width levels
  png_byte* passBytes = nullptr; // kMaxChannels * width, for the passes
  std::FILE* passes = nullptr;
  bool headerRead = false;
  bool noSpool = false;  // a pass could not be written to the temporary file
  char message[128] = "";
};

void onError(png_structp png, png_const_charp text) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  std::strncpy(read->message, text, sizeof read->message - 1);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep into, size_t count) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (read->source->read(into, count) != count) png_error(png, "the file ends too soon");
}

constexpr size_t kMaxChannels = 4;  // red, green, blue, alpha

void giveRow(PngRead& r, png_uint_32 width, png_uint_32 y) {
  greyOfPixels(r.rowBytes, r.channels, static_cast<int>(width), r.rowGrey);
  r.sink->row(static_cast<int>(y), r.rowGrey);
}

constexpr int kPasses = 7;  // Adam7's
constexpr const char* kNoRoomForPasses = "a PNG whose passes find no room in a temporary file";

// The transforms that make any PNG 8-bit samples: a palette becomes its
// colours, a few bits a sample become 8, 16 become 8 (rounded), tRNS becomes
// alpha. The levels are taken as the file stores them, as every kind's are.
void setUpSamples(PngRead& r) {
  if (png_get_color_type(r.png, r.info) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  png_set_expand_gray_1_2_4_to_8(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(r.png);
  if (png_get_bit_depth(r.png, r.info) == 16) png_set_scale_16(r.png);
  png_read_update_info(r.png, r.info);
  r.channels = png_get_channels(r.png, r.info);
}

// Each pass's rows, at their own width, one after the other in r.passes;
// start[p] is where pass p begins. A write that fails is remembered and the
// reading goes on, so that libpng still judges the rest of the file.
void spoolPasses(PngRead& r, png_uint_32 width, png_uint_32 height, long (&start)[kPasses]) {
  long at = 0;
  for (int p = 0; p < kPasses; ++p) {
    start[p] = at;
    const png_uint_32 cols = PNG_PASS_COLS(width, p), rows = PNG_PASS_ROWS(height, p);
    if (cols == 0 || rows == 0) continue;
    for (png_uint_32 k = 0; k < rows; ++k) {
      png_read_row(r.png, r.passBytes, nullptr);
      if (std::fwrite(r.passBytes, r.channels, cols, r.passes) != cols) r.noSpool = true;
      at += r.channels * static_cast<long>(cols);
    }
  }
}

// Row y gathered from the passes that hold its pixels.
bool gatherRow(PngRead& r, png_uint_32 width, png_uint_32 height, const long (&start)[kPasses], png_uint_32 y) {
  for (int p = 0; p < kPasses; ++p) {
    const png_uint_32 cols = PNG_PASS_COLS(width, p), rows = PNG_PASS_ROWS(height, p);
    if (cols == 0 || rows == 0 || !PNG_ROW_IN_INTERLACE_PASS(y, p)) continue;
    const long k = static_cast<long>((y - PNG_PASS_START_ROW(p)) >> PNG_PASS_ROW_SHIFT(p));
    if (std::fseek(r.passes, start[p] + r.channels * k * static_cast<long>(cols), SEEK_SET) != 0 ||
        std::fread(r.passBytes, r.channels, cols, r.passes) != cols)
      return false;
    for (png_uint_32 i = 0; i < cols; ++i) {
      const png_uint_32 x = PNG_COL_FROM_PASS_COL(i, p);
      for (int c = 0; c < r.channels; ++c) r.rowBytes[r.channels * x + c] = r.passBytes[r.channels * i + c];
    }
  }
  return true;
}

// An interlaced file gives its rows only after its last pass: the passes
// wait in a temporary file, and each row is gathered from them.
Outcome<> readInterlaced(PngRead& r, png_uint_32 width, png_uint_32 height) {
  r.passes = std::tmpfile();
  r.passBytes = static_cast<png_byte*>(png_malloc(r.png, kMaxChannels * static_cast<size_t>(width)));
  if (r.passes == nullptr) return failure(kNoRoomForPasses);
  long start[kPasses] = {0};
  spoolPasses(r, width, height, start);
  if (r.noSpool || std::fflush(r.passes) != 0) return failure(kNoRoomForPasses);
  for (png_uint_32 y = 0; y < height; ++y) {
    if (!gatherRow(r, width, height, start, y)) return failure(kNoRoomForPasses);
    giveRow(r, width, y);
  }
  return {};
}

// Everything libpng may leave by its error jump; no object here, nor in
// the steps it calls, has a destructor to skip.
Outcome<> decode(PngRead& r) {
  if (setjmp(png_jmpbuf(r.png))) {
    if (r.noSpool) return failure(kNoRoomForPasses);
    if (!r.headerRead) return failure(std::string("not a readable PNG (") + r.message + ")");
    return failure(std::string("a damaged or truncated PNG (") + r.message + ")");
  }
  png_set_benign_errors(r.png, 1);
  png_read_info(r.png, r.info);
  const png_uint_32 width = png_get_image_width(r.png, r.info), height = png_get_image_height(r.png, r.info);
  if (static_cast<size_t>(width) * height > kMaxPicturePixels) return failure("a PNG of an unusable size");
  r.headerRead = true;
  setUpSamples(r);
  r.rowBytes = static_cast<png_byte*>(png_malloc(r.png, kMaxChannels * static_cast<size_t>(width)));
  r.rowGrey = static_cast<float*>(png_malloc(r.png, sizeof(float) * width));
  r.sink->begin(static_cast<int>(width), static_cast<int>(height));
  if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE) return readInterlaced(r, width, height);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(r.png, r.rowBytes, nullptr);
    giveRow(r, width, y);
  }
  return {};
}

}  // namespace

Outcome<> readPng(ByteSource& source, RowSink& sink) {
  PngRead r;
  r.source = &source;
  r.sink = &sink;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
  if (r.png != nullptr) r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) {
    png_destroy_read_struct(&r.png, nullptr, nullptr);
    return failure("not a readable PNG (no memory)");
  }
  png_set_read_fn(r.png, &r, onRead);
  const Outcome<> read = decode(r);
  if (r.passes != nullptr) std::fclose(r.passes);
  png_free(r.png, r.rowBytes);
  png_free(r.png, r.rowGrey);
  png_free(r.png, r.passBytes);
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  return read;
}
