// JPEG through libjpeg-turbo, a scan line at a time. The library's DCT
// scaling shrinks a photo while it decodes (1/2, 1/4 or 1/8, as far as the
// fit allows), and a colour photo is read as its own luma channel, which is
// the converter's grey, so no colour is ever converted.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h leans on size_t and FILE being declared before it.
#include <jpeglib.h>
#include <jerror.h>
#include <algorithm>
#include <string>
#include <vector>

#include "convert/orient.h"
#include "convert/picture.h"

namespace {

constexpr size_t kSourceBlock = 65536;
// Memory for the library's own buffers: a progressive photo keeps every
// coefficient (two bytes a sample) until its last scan; one larger than this
// is refused rather than filling the machine.
constexpr long kMaxJpegMemory = 64L << 20;
// A progressive file of thousands of tiny scans decodes the whole picture
// for each: no real photo has more than a few dozen.
constexpr int kMaxScans = 200;
constexpr int kExifMarker = JPEG_APP0 + 1;

struct JpegRead {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr input{};
  jpeg_progress_mgr progress{};
  std::jmp_buf escape{};
  ByteSource* source = nullptr;
  std::vector<unsigned char> block = std::vector<unsigned char>(kSourceBlock);
  bool created = false, headerRead = false, ended = false;
  char message[JMSG_LENGTH_MAX] = "";
};

JpegRead& readOf(j_common_ptr cinfo) { return *static_cast<JpegRead*>(cinfo->client_data); }

void onError(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, readOf(cinfo).message);
  std::longjmp(readOf(cinfo).escape, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings (a cut file, a stray byte) are read past, as viewers do

void onProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    std::snprintf(readOf(cinfo).message, sizeof readOf(cinfo).message, "more than %d scans", kMaxScans);
    std::longjmp(readOf(cinfo).escape, 1);
  }
}

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  JpegRead& r = readOf(reinterpret_cast<j_common_ptr>(cinfo));
  size_t n = r.ended ? 0 : r.source->read(r.block.data(), r.block.size());
  if (n == 0) {
    // The file is cut: an end marker, so that what came is shown.
    r.ended = true;
    r.block[0] = 0xFF;
    r.block[1] = JPEG_EOI;
    n = 2;
  }
  r.input.next_input_byte = r.block.data();
  r.input.bytes_in_buffer = n;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  JpegRead& r = readOf(reinterpret_cast<j_common_ptr>(cinfo));
  while (count > 0) {
    if (r.input.bytes_in_buffer == 0) fillInput(cinfo);
    const size_t n = std::min(static_cast<size_t>(count), r.input.bytes_in_buffer);
    r.input.next_input_byte += n;
    r.input.bytes_in_buffer -= n;
    count -= static_cast<long>(n);
  }
}

void termSource(j_decompress_ptr) {}

// The largest of 1/8, 1/4, 1/2 that still leaves twice the fit on each side.
unsigned scaleDenominator(unsigned width, unsigned height, const ReadOptions& options) {
  if (options.fitWidth <= 0 || options.fitHeight <= 0) return 1;
  for (unsigned d = 8; d > 1; d /= 2) {
    const unsigned w = (width + d - 1) / d, h = (height + d - 1) / d;
    if (w >= 2u * options.fitWidth && h >= 2u * options.fitHeight) return d;
  }
  return 1;
}

int orientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next)
    if (m->marker == kExifMarker && m->data_length > 6) return exifOrientation(m->data, m->data_length);
  return kOrientationAsStored;
}

// Adobe's CMYK (as Photoshop writes it, each ink inverted) to levels.
void greyOfCmyk(const JSAMPLE* cmyk, bool inverted, int width, std::vector<unsigned char>& rgb, float* grey) {
  for (int x = 0; x < width; ++x) {
    const JSAMPLE* p = cmyk + 4 * x;
    for (int c = 0; c < 3; ++c) {
      const int ink = inverted ? 255 - p[c] : p[c], black = inverted ? 255 - p[3] : p[3];
      rgb[3 * x + c] = static_cast<unsigned char>((255 - ink) * (255 - black) / 255);
    }
  }
  greyOfPixels(rgb.data(), 3, width, grey);
}

// The steps libjpeg may leave by its error jump; no object with a
// destructor is made in them.
Outcome<> decode(JpegRead& r, OrientingSink& sink, const ReadOptions& options, std::vector<float>& grey,
                 std::vector<unsigned char>& line, std::vector<unsigned char>& rgb) {
  jpeg_decompress_struct& cinfo = r.cinfo;
  if (setjmp(r.escape)) {
    // A progressive file's coefficients past kMaxJpegMemory would need a
    // backing store, which this build of libjpeg does not have.
    if (r.errors.msg_code == JERR_NO_BACKING_STORE) return failure("a progressive JPEG too large to convert");
    if (!r.headerRead) return failure(std::string("not a readable JPEG (") + r.message + ")");
    return failure(std::string("a damaged JPEG (") + r.message + ")");
  }
  jpeg_create_decompress(&cinfo);
  r.created = true;
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  cinfo.src = &r.input;
  cinfo.progress = &r.progress;
  if (options.orient) jpeg_save_markers(&cinfo, kExifMarker, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  if (static_cast<size_t>(cinfo.image_width) * cinfo.image_height > kMaxPicturePixels)
    return failure("a JPEG of an unusable size");
  r.headerRead = true;
  if (options.orient) sink.setOrientation(orientationOf(cinfo));
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  cinfo.scale_num = 1;
  cinfo.scale_denom = scaleDenominator(cinfo.image_width, cinfo.image_height, options);
  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  grey.resize(width);
  line.resize(static_cast<size_t>(width) * cinfo.output_components);
  rgb.resize(3 * static_cast<size_t>(width));
  sink.begin(width, static_cast<int>(cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW row = line.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cmyk) greyOfCmyk(line.data(), cinfo.saw_Adobe_marker, width, rgb, grey.data());
    else for (int x = 0; x < width; ++x) grey[x] = line[x];
    sink.row(y, grey.data());
  }
  // Every row is had: what follows (more scans, the end marker) is not read,
  // so a fault there does not refuse a picture already shown.
  return {};
}

}  // namespace

Outcome<> readJpeg(ByteSource& source, RowSink& sink, const ReadOptions& options) {
  JpegRead r;
  r.source = &source;
  r.cinfo.err = jpeg_std_error(&r.errors);
  r.errors.error_exit = onError;
  r.errors.emit_message = onMessage;
  r.cinfo.client_data = &r;
  r.input.init_source = initSource;
  r.input.fill_input_buffer = fillInput;
  r.input.skip_input_data = skipInput;
  r.input.resync_to_restart = jpeg_resync_to_restart;
  r.input.term_source = termSource;
  r.progress.progress_monitor = onProgress;
  OrientingSink turned(sink);
  std::vector<float> grey;
  std::vector<unsigned char> line, rgb;
  Outcome<> read = decode(r, turned, options, grey, line, rgb);
  if (read) turned.finish();
  if (r.created) jpeg_destroy_decompress(&r.cinfo);
  return read;
}
