// PCX pictures of the common kinds: 1 bit, 16 colours in four planes (the
// kind the editor imports), 256 colours with the palette at the end, and
// 24-bit colour in three planes. Run-length coded scan lines, each plane's
// line after the other; header sizes are checked against the data. Lines are
// decoded and handed on one at a time; the 256-colour palette, which ends
// the file, is read first.
#include <array>

#include "convert/picture.h"
#include "pcx/pcx_header.h"
#include "pcx/unpack_runs.h"

namespace {

constexpr const char* kTruncated = "a truncated PCX file";

// A 256-colour file ends with a marker byte and its palette.
constexpr unsigned char kVgaPaletteMarker = 0x0C;
constexpr int kVgaColours = 256;
constexpr size_t kVgaPaletteBytes = 1 + 3 * kVgaColours;

// How much of the file the screen's decoder is given at a time.
constexpr size_t kScreenReadPiece = 65536;

// The planes of a screen-sized picture, filled by the editor's own decoder.
class BufferPlaneSink final : public PlaneSink {
 public:
  void putPlaneByte(int plane, uint32_t address, uint8_t value) override {
    planes[plane][address] = value;
  }
  std::array<std::vector<unsigned char>, 4> planes{std::vector<unsigned char>(kUnpackPlaneBytes),
                                                   std::vector<unsigned char>(kUnpackPlaneBytes),
                                                   std::vector<unsigned char>(kUnpackPlaneBytes),
                                                   std::vector<unsigned char>(kUnpackPlaneBytes)};
};

// The kind the editor imports, up to the screen's 640 x 480: decoded by the
// same code as the import, fed as the import feeds it, so both read such a
// file alike.
Outcome<> readScreenPcx(ByteSource& source, unsigned width, unsigned height, unsigned bytesPerLine,
                        const double* palette, RowSink& sink) {
  BufferPlaneSink planes;
  RunState state;
  std::vector<unsigned char> piece(kScreenReadPiece);
  for (;;) {
    const size_t n = source.read(piece.data(), piece.size());
    if (n == 0 || unpackRuns(state, piece.data(), static_cast<uint32_t>(n), static_cast<int>(bytesPerLine), planes))
      break;
  }
  if (state.linesDone < static_cast<int>(height)) return failure(kTruncated);
  sink.begin(static_cast<int>(width), static_cast<int>(height));
  std::vector<float> grey(width);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * bytesPerLine + x / 8;
      unsigned index = 0;
      for (unsigned p = 0; p < 4; ++p) index |= ((planes.planes[p][at] >> (7 - x % 8)) & 1u) << p;
      grey[x] = static_cast<float>(palette[index]);
    }
    sink.row(static_cast<int>(y), grey.data());
  }
  return {};
}

// What the header says of the picture: its size and how its pixels are laid
// out, with the header itself, which holds the palette of up to 16 colours.
struct PcxHeader {
  unsigned char bytes[kPcxHeaderBytes];
  unsigned bits = 0, planes = 0, bytesPerLine = 0, width = 0, height = 0;
  bool mono = false, planar = false, packed = false, indexed = false, truecolour = false;
};

// The header, checked: a size the data can hold and a kind this reader knows.
Outcome<PcxHeader> readHeader(ByteSource& source) {
  PcxHeader header;
  unsigned char* bytes = header.bytes;
  if (source.read(bytes, kPcxHeaderBytes) != kPcxHeaderBytes) return failure(kTruncated);
  const unsigned bits = bytes[kPcxBitsOffset], planes = bytes[kPcxPlanesOffset],
                 bytesPerLine = pcxWord(bytes, kPcxBytesPerLineOffset);
  const unsigned x0 = pcxWord(bytes, kPcxLeftOffset), y0 = pcxWord(bytes, kPcxTopOffset),
                 x1 = pcxWord(bytes, kPcxRightOffset), y1 = pcxWord(bytes, kPcxBottomOffset);
  if (x1 < x0 || y1 < y0 || bytesPerLine == 0) return failure("a PCX file with a bad size");
  const unsigned width = x1 - x0 + 1, height = y1 - y0 + 1;
  if (static_cast<size_t>(width) * height > kMaxPicturePixels) return failure("a PCX picture too large to convert");
  // Up to 16 colours from the header palette: bit planes (1 to 4 of them,
  // the 16-colour kind has 4) or packed 2- and 4-bit pixels in one plane.
  const bool mono = bits == 1 && planes == 1;
  const bool planar = bits == 1 && planes >= 1 && planes <= 4;
  const bool packed = (bits == 2 || bits == 4) && planes == 1;
  const bool indexed = bits == 8 && planes == 1, truecolour = bits == 8 && planes == 3;
  if (!planar && !packed && !indexed && !truecolour)
    return failure("a PCX kind telmix-convert does not read (" + std::to_string(bits) + " bits, " +
                   std::to_string(planes) + " planes)");
  if (bytesPerLine * 8 < width * bits) return failure("a PCX file whose lines are shorter than its width");
  header.bits = bits, header.planes = planes, header.bytesPerLine = bytesPerLine;
  header.width = width, header.height = height;
  header.mono = mono, header.planar = planar, header.packed = packed;
  header.indexed = indexed, header.truecolour = truecolour;
  return header;
}

// The grey of each colour, and where the runs end: before the palette that
// ends a 256-colour file (read first, from the end), else at the file's end.
Outcome<size_t> readPalette(ByteSource& source, const PcxHeader& header, double* palette) {
  if (header.indexed) {
    unsigned char end[kVgaPaletteBytes];
    const Outcome<size_t> total = source.tail(kVgaPaletteBytes, end);
    if (!total || total.value() < kPcxHeaderBytes + kVgaPaletteBytes || end[0] != kVgaPaletteMarker)
      return failure("a 256-colour PCX file without its palette");
    const unsigned char* rgb = end + 1;
    for (int k = 0; k < kVgaColours; ++k) palette[k] = luminance(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    return total.value() - kVgaPaletteBytes;
  }
  const unsigned char* rgb = header.bytes + kPcxPaletteOffset;
  for (int k = 0; k < kPcxHeaderColours; ++k) palette[k] = luminance(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
  // A 1-bit file whose header palette is empty is black on white.
  if (header.mono && palette[0] == palette[1]) palette[0] = 0, palette[1] = 255;
  return kMaxFileBytes;
}

// Where the runs stand. Runs may cross from one plane's line into the next,
// and from line to line, so what is left of one outlasts the line.
struct Runs {
  Runs(ByteSource& source, size_t dataEnd) : source(source), dataEnd(dataEnd) {}
  // The next byte of the runs, -1 at their end.
  int next() { return source.position() < dataEnd ? source.get() : -1; }

  ByteSource& source;
  size_t dataEnd;  // where the runs end: the palette, or the end
  size_t pending = 0;
  unsigned char pendingValue = 0;
};

// The next run: a count (top two bits set) and the value it repeats, or a
// value that stands once. False if the runs end first.
bool readRun(Runs& runs) {
  int byte = runs.next();
  if (byte < 0) return false;
  if ((byte & 0xC0) == 0xC0) {
    runs.pending = byte & 0x3F;
    byte = runs.next();
    if (byte < 0) return false;
  } else {
    runs.pending = 1;
  }
  runs.pendingValue = static_cast<unsigned char>(byte);
  return true;
}

// One scan line, each plane's line after the other. False if the runs end
// first.
bool unpackLine(Runs& runs, std::vector<unsigned char>& line) {
  for (size_t filled = 0; filled < line.size();) {
    if (runs.pending == 0) {
      if (!readRun(runs)) return false;
      continue;
    }
    line[filled++] = runs.pendingValue;
    --runs.pending;
  }
  return true;
}

// The grey of each pixel of one scan line, whatever its kind.
void greyOfLine(const PcxHeader& header, const std::vector<unsigned char>& line,
                const double* palette, std::vector<float>& grey) {
  const unsigned bits = header.bits, planes = header.planes, bytesPerLine = header.bytesPerLine;
  for (unsigned x = 0; x < header.width; ++x) {
    double level = 0;
    if (header.truecolour) {
      level = luminance(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
    } else if (header.indexed) {
      level = palette[line[x]];
    } else if (header.packed) {
      const unsigned bit = x * bits;
      level = palette[(line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1)];
    } else {
      unsigned index = 0;
      for (unsigned p = 0; p < planes; ++p)
        index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1u) << p;
      level = palette[index];
    }
    grey[x] = static_cast<float>(level);
  }
}

// Every kind but the screen's: the runs up to dataEnd, a scan line at a time.
Outcome<> readLines(ByteSource& source, const PcxHeader& header, const double* palette, size_t dataEnd,
                    RowSink& sink) {
  std::vector<unsigned char> line(static_cast<size_t>(header.planes) * header.bytesPerLine);
  std::vector<float> grey(header.width);
  sink.begin(static_cast<int>(header.width), static_cast<int>(header.height));
  Runs runs(source, dataEnd);
  for (unsigned y = 0; y < header.height; ++y) {
    if (!unpackLine(runs, line)) return failure(kTruncated);
    greyOfLine(header, line, palette, grey);
    sink.row(static_cast<int>(y), grey.data());
  }
  return {};
}

}  // namespace

Outcome<> readPcx(ByteSource& source, RowSink& sink) {
  const Outcome<PcxHeader> read = readHeader(source);
  if (!read) return read.failure();
  const PcxHeader& header = read.value();
  double palette[kVgaColours];
  const Outcome<size_t> dataEnd = readPalette(source, header, palette);
  if (!dataEnd) return dataEnd.failure();
  const bool screenKind = header.planar && header.planes == 4 && header.bytesPerLine <= kUnpackLineBytes &&
                          header.height <= kUnpackLines;
  if (screenKind) return readScreenPcx(source, header.width, header.height, header.bytesPerLine, palette, sink);
  return readLines(source, header, palette, dataEnd.value(), sink);
}
