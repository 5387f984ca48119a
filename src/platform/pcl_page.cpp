/*
 * Draws a PCL print job onto one A4 sheet of one-bit dots and can pack that sheet as a PNG. The
 * renderer scans for escape bytes and skips whatever lies outside a sequence. Each parameter of a
 * sequence either changes the cursor and raster state or puts a row of dots on the page. Positions
 * arrive in 1/300 inch and are scaled to the sheet's resolution, while raster rows count in the
 * sheet's own dots. Setting the resolution blanks the sheet, so it has to come before the
 * graphics.
 */
#include "platform/pcl_page.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace pcl {
namespace {

constexpr uint8_t kEsc = 27;
constexpr int kUnitsPerInch = 300;  // of the cursor positions
constexpr double kA4WidthInches = 210.0 / 25.4;
constexpr double kA4HeightInches = 297.0 / 25.4;

struct Reader {
  const std::vector<uint8_t>& job;
  size_t at = 0;
  bool more() const { return at < job.size(); }
  uint8_t peek() const { return job[at]; }
};

// The raster fields are fixed when a raster starts, so later cursor moves do not shift rows
// already under way.
struct Cursor {
  long x = 0, y = 0;  // in PCL units
  long rasterLeft = 0;
  long rasterRow = 0;  // dots below the raster's start
  long rasterTop = 0;
  bool raster = false;
};

// Rounds A4 to whole dots, 2480 by 3508 at 300 dots per inch, and discards anything drawn so far.
void sizeSheet(PageImage& page, int dotsPerInch) {
  page.dotsPerInch = dotsPerInch;
  page.width = static_cast<int>(std::lround(kA4WidthInches * dotsPerInch));
  page.height = static_cast<int>(std::lround(kA4HeightInches * dotsPerInch));
  page.rows.assign(static_cast<size_t>(page.rowBytes()) * page.height, 0);
}

void placeRow(PageImage& page, const Cursor& c, const uint8_t* data, long count) {
  // Only the top is scaled: at 150 dots per inch a top of 600 is dot row 300, and raster row 5
  // lands on 305.
  const long y = c.rasterTop * page.dotsPerInch / kUnitsPerInch + c.rasterRow;
  const long left = c.rasterLeft * page.dotsPerInch / kUnitsPerInch;
  if (y < 0 || y >= page.height) return;
  for (long i = 0; i < count * 8; ++i) {
    // The leftmost dot is the highest bit. Clear bits are skipped, not painted white, so
    // overlapping rasters add up.
    if (((data[i / 8] >> (7 - i % 8)) & 1) == 0) continue;
    const long x = left + i;
    if (x < 0 || x >= page.width) continue;
    page.rows[static_cast<size_t>(y) * page.rowBytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
}

// One parameter of an escape sequence: ESC group family value letter.
void apply(PageImage& page, Cursor& c, char group, char family, long value, char letter, Reader& r) {
  // Case only says whether more parameters follow, which readEscape handles; the command is the
  // same.
  const char command = static_cast<char>(letter & ~0x20);  // upper case
  if (group == '*' && family == 't' && command == 'R') {
    if (value == 75 || value == 100 || value == 150 || value == 300) sizeSheet(page, static_cast<int>(value));
  } else if (group == '*' && family == 'p' && command == 'X') {
    c.x = value;
  } else if (group == '*' && family == 'p' && command == 'Y') {
    c.y = value;
  } else if (group == '*' && family == 'r' && command == 'A') {
    c.raster = true;
    // Value 1 starts the raster at the cursor column, any other value at the left edge.
    c.rasterLeft = value == 1 ? c.x : 0;
    c.rasterTop = c.y;
    c.rasterRow = 0;
  } else if (group == '*' && family == 'r' && (command == 'B' || command == 'C')) {
    c.raster = false;
  } else if (group == '*' && family == 'b' && command == 'W') {
    // A count beyond the end of the job is cut to the bytes that remain.
    const long count = value < 0 ? 0 : std::min<long>(value, static_cast<long>(r.job.size() - r.at));
    if (c.raster) placeRow(page, c, r.job.data() + r.at, count);
    // The data is stepped over even when no raster is active; otherwise a 27 among the dots would
    // be read as an escape. A count of 0 still moves down one row.
    r.at += static_cast<size_t>(count);
    ++c.rasterRow;
  }
}

// Enters just after the escape byte. In "*p300x600Y" the lower-case x sets the column and keeps
// group and family for the next parameter; the upper-case Y sets the row and ends the sequence.
void readEscape(PageImage& page, Cursor& c, Reader& r) {
  if (!r.more()) return;
  const char group = static_cast<char>(r.job[r.at++]);
  // The reset clears cursor and raster state but keeps the sheet and its dots.
  if (group == 'E') {
    c = Cursor{};
    return;
  }
  if (group < '!' || group > '/' || !r.more()) return;
  const char family = static_cast<char>(r.job[r.at++]);
  // Parameters follow until one ends with an upper-case letter.
  while (r.more()) {
    long value = 0;
    bool negative = false;
    if (r.peek() == '+' || r.peek() == '-') negative = r.job[r.at++] == '-';
    while (r.more() && r.peek() >= '0' && r.peek() <= '9') {
      // Further digits are consumed but ignored, so the value never exceeds 9999999.
      if (value < 1000000) value = value * 10 + (r.job[r.at] - '0');
      ++r.at;
    }
    if (r.more() && r.peek() == '.') {
      // Fractions are dropped: 12.5 counts as 12.
      ++r.at;
      while (r.more() && r.peek() >= '0' && r.peek() <= '9') ++r.at;
    }
    if (!r.more()) return;
    const char letter = static_cast<char>(r.job[r.at++]);
    apply(page, c, group, family, negative ? -value : value, letter, r);
    if (letter < 'a' || letter > 'z') return;
  }
}

}  // namespace

PageImage renderPage(const std::vector<uint8_t>& job) {
  PageImage page;
  // This resolution holds until the job sets another one.
  sizeSheet(page, 300);
  Cursor cursor;
  Reader r{job};
  while (r.more()) {
    if (job[r.at++] == kEsc) readEscape(page, cursor, r);
  }
  return page;
}

std::vector<uint8_t> encodePng(const PageImage& page) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A later libpng error jumps back here, and the caller gets an empty vector instead of a partial
  // PNG.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* sink = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        sink->insert(sink->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // PNG stores density per metre: 300 dots per inch become 11811, which keeps the printed size at
  // A4.
  const auto perMetre = static_cast<png_uint_32>(std::lround(page.dotsPerInch / 0.0254));
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // In a grey PNG of one bit, 0 is black: the ink bits are written inverted.
  std::vector<png_byte> row(static_cast<size_t>(page.rowBytes()));
  for (int y = 0; y < page.height; ++y) {
    for (int i = 0; i < page.rowBytes(); ++i)
      row[i] = static_cast<png_byte>(~page.rows[static_cast<size_t>(y) * page.rowBytes() + i]);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace pcl
