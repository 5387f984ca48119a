// PCX pictures of the common kinds: 1 bit, 16 colours in four planes (the
// kind the editor imports), 256 colours with the palette at the end, and
// 24-bit colour in three planes. Run-length coded scan lines, each plane's
// line after the other; header sizes are checked against the data. Lines are
// decoded and handed on one at a time; the 256-colour palette, which ends
// the file, is read first.
#include <array>

#include "convert/picture.h"
#include "pcx/unpack_runs.h"

namespace {

unsigned word(const unsigned char* b, size_t at) { return b[at] | b[at + 1] << 8; }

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
bool readScreenPcx(ByteSource& source, unsigned width, unsigned height, unsigned bytesPerLine,
                   const double* palette, RowSink& sink, std::string& error) {
  BufferPlaneSink planes;
  RunState state;
  std::vector<unsigned char> piece(65536);
  for (;;) {
    const size_t n = source.read(piece.data(), piece.size());
    if (n == 0 || unpackRuns(state, piece.data(), static_cast<uint32_t>(n), static_cast<int>(bytesPerLine), planes))
      break;
  }
  if (state.linesDone < static_cast<int>(height)) {
    error = "a truncated PCX file";
    return false;
  }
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
  return true;
}

double luminance(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// What the header says of the picture: its size and how its pixels are laid
// out, with the header itself, which holds the palette of up to 16 colours.
struct PcxHeader {
  unsigned char bytes[128];
  unsigned bits = 0, planes = 0, bytesPerLine = 0, width = 0, height = 0;
  bool mono = false, planar = false, packed = false, indexed = false, truecolour = false;
};

// The header, checked: a size the data can hold and a kind this reader knows.
bool readHeader(ByteSource& source, PcxHeader& header, std::string& error) {
  unsigned char* bytes = header.bytes;
  if (source.read(bytes, 128) != 128) {
    error = "a truncated PCX file";
    return false;
  }
  const unsigned bits = bytes[3], planes = bytes[65], bytesPerLine = word(bytes, 66);
  const unsigned x0 = word(bytes, 4), y0 = word(bytes, 6), x1 = word(bytes, 8),
                 y1 = word(bytes, 10);
  if (x1 < x0 || y1 < y0 || bytesPerLine == 0) {
    error = "a PCX file with a bad size";
    return false;
  }
  const unsigned width = x1 - x0 + 1, height = y1 - y0 + 1;
  if (static_cast<size_t>(width) * height > kMaxPicturePixels) {
    error = "a PCX picture too large to convert";
    return false;
  }
  // Up to 16 colours from the header palette: bit planes (1 to 4 of them,
  // the 16-colour kind has 4) or packed 2- and 4-bit pixels in one plane.
  const bool mono = bits == 1 && planes == 1;
  const bool planar = bits == 1 && planes >= 1 && planes <= 4;
  const bool packed = (bits == 2 || bits == 4) && planes == 1;
  const bool indexed = bits == 8 && planes == 1, truecolour = bits == 8 && planes == 3;
  if (!planar && !packed && !indexed && !truecolour) {
    error = "a PCX kind telmix-convert does not read (" + std::to_string(bits) + " bits, " +
            std::to_string(planes) + " planes)";
    return false;
  }
  if (bytesPerLine * 8 < width * bits) {
    error = "a PCX file whose lines are shorter than its width";
    return false;
  }
  header.bits = bits, header.planes = planes, header.bytesPerLine = bytesPerLine;
  header.width = width, header.height = height;
  header.mono = mono, header.planar = planar, header.packed = packed;
  header.indexed = indexed, header.truecolour = truecolour;
  return true;
}

// The grey of each colour, and where the runs end: before the palette that
// ends a 256-colour file (read first, from the end), else at the file's end.
bool readPalette(ByteSource& source, const PcxHeader& header, double* palette, size_t& dataEnd,
                 std::string& error) {
  dataEnd = kMaxFileBytes;
  if (header.indexed) {
    unsigned char end[769];
    size_t total = 0;
    if (!source.tail(769, end, total) || total < 128 + 769 || end[0] != 0x0C) {
      error = "a 256-colour PCX file without its palette";
      return false;
    }
    dataEnd = total - 769;
    for (int k = 0; k < 256; ++k) palette[k] = luminance(end[1 + 3 * k], end[2 + 3 * k], end[3 + 3 * k]);
  } else {
    const unsigned char* bytes = header.bytes;
    for (int k = 0; k < 16; ++k)
      palette[k] = luminance(bytes[16 + 3 * k], bytes[17 + 3 * k], bytes[18 + 3 * k]);
    // A 1-bit file whose header palette is empty is black on white.
    if (header.mono && palette[0] == palette[1]) palette[0] = 0, palette[1] = 255;
  }
  return true;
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
bool readLines(ByteSource& source, const PcxHeader& header, const double* palette, size_t dataEnd,
               RowSink& sink, std::string& error) {
  std::vector<unsigned char> line(static_cast<size_t>(header.planes) * header.bytesPerLine);
  std::vector<float> grey(header.width);
  sink.begin(static_cast<int>(header.width), static_cast<int>(header.height));
  Runs runs(source, dataEnd);
  for (unsigned y = 0; y < header.height; ++y) {
    if (!unpackLine(runs, line)) {
      error = "a truncated PCX file";
      return false;
    }
    greyOfLine(header, line, palette, grey);
    sink.row(static_cast<int>(y), grey.data());
  }
  return true;
}

}  // namespace

bool readPcx(ByteSource& source, RowSink& sink, std::string& error) {
  PcxHeader header;
  if (!readHeader(source, header, error)) return false;
  double palette[256];
  size_t dataEnd = 0;
  if (!readPalette(source, header, palette, dataEnd, error)) return false;
  if (header.planar && header.planes == 4 && header.bytesPerLine <= 80 && header.height <= kUnpackLines)
    return readScreenPcx(source, header.width, header.height, header.bytesPerLine, palette, sink,
                         error);
  return readLines(source, header, palette, dataEnd, sink, error);
}
