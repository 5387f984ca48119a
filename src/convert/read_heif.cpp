// HEIC (HEVC) and AVIF (AV1) through libheif: the primary picture, turned
// by the format's own rotation and mirroring unless asked not to. libheif
// decodes a picture whole, so the file is read into memory (up to
// kMaxHeifFileBytes) and the size is checked before anything is decoded.
#include <libheif/heif.h>

#include <string>
#include <vector>

#include "convert/picture.h"

namespace {

constexpr size_t kMaxHeifFileBytes = size_t{64} << 20;
// Decoded whole, three or four bytes a pixel beside the codec's planes.
constexpr size_t kMaxHeifPixels = size_t{24} << 20;
// A limit on each side only: 16384 x 16384 would be over 268 million pixels, so kMaxHeifPixels
// still has to bound the area.
constexpr int kMaxHeifSide = 16384;

Outcome<> damaged(const heif_error& error) {
  return failure(std::string("a damaged or unreadable HEIF (") + (error.message != nullptr ? error.message : "") + ")");
}

// Once the handle is held, a fault is stored in read instead of returned, so that every path
// reaches the releases at the end.
Outcome<> decodePrimary(heif_context* context, RowSink& sink, const ReadOptions& options) {
  heif_image_handle* handle = nullptr;
  if (heif_error e = heif_context_get_primary_image_handle(context, &handle); e.code != heif_error_Ok) return damaged(e);
  const int width = heif_image_handle_get_width(handle), height = heif_image_handle_get_height(handle);
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  Outcome<> read = {};
  heif_image* image = nullptr;
  if (width <= 0 || height <= 0 || static_cast<size_t>(width) * height > kMaxHeifPixels) {
    read = failure("a HEIF of an unusable size");
  } else {
    heif_decoding_options* decoding = heif_decoding_options_alloc();
    // The flag is the inverse of the option: orient set gives 0, and libheif then applies the
    // file's rotation and mirroring.
    decoding->ignore_transformations = options.orient ? 0 : 1;
    const heif_error e = heif_decode_image(handle, &image, heif_colorspace_RGB,
                                           alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, decoding);
    heif_decoding_options_free(decoding);
    if (e.code != heif_error_Ok) read = damaged(e);
  }
  if (read) {
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    // The sides are asked of the decoded image, not taken from the handle: with the
    // transformations ignored, a quarter turn left out would swap them.
    const int w = heif_image_get_width(image, heif_channel_interleaved);
    const int h = heif_image_get_height(image, heif_channel_interleaved);
    if (plane == nullptr || w <= 0 || h <= 0) {
      read = failure("a damaged or unreadable HEIF (no picture)");
    } else {
      std::vector<float> grey(static_cast<size_t>(w));
      sink.begin(w, h);
      for (int y = 0; y < h; ++y) {
        // Rows lie stride bytes apart, which may be more than w times 3 or 4, as libheif may pad
        // them. With four channels greyOfPixels blends the pixel onto white by its alpha.
        greyOfPixels(plane + static_cast<ptrdiff_t>(y) * stride, alpha ? 4 : 3, w, grey.data());
        sink.row(y, grey.data());
      }
    }
  }
  // Still null when the size was refused, since nothing was decoded.
  if (image != nullptr) heif_image_release(image);
  heif_image_handle_release(handle);
  return read;
}

}  // namespace

Outcome<> readHeif(ByteSource& source, RowSink& sink, const ReadOptions& options) {
  std::vector<unsigned char> file;
  unsigned char block[65536];
  for (size_t n; (n = source.read(block, sizeof block)) > 0;) {
    // Tested before the block is added, so file never grows past the limit; a file of exactly 64
    // MiB passes.
    if (file.size() + n > kMaxHeifFileBytes) return failure("a HEIF file too large to convert");
    file.insert(file.end(), block, block + n);
  }
  heif_context* context = heif_context_alloc();
  if (context == nullptr) return failure("not a readable HEIF (no memory)");
  heif_context_set_maximum_image_size_limit(context, kMaxHeifSide);
  Outcome<> read = {};
  // The context reads from file's own bytes, so the vector must stay alive and unchanged until
  // heif_context_free.
  if (heif_error e = heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr);
      e.code != heif_error_Ok)
    read = damaged(e);
  else
    read = decodePrimary(context, sink, options);
  heif_context_free(context);
  return read;
}
