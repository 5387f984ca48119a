// A page of PCL raster graphics as the printer would put it on paper, for a
// printer that does not speak PCL: the bytes of one job are read back into an
// A4 sheet of dots at the job's resolution, and the sheet is written as a
// 1-bit PNG with that resolution, which CUPS's filters print anywhere.
#pragma once
#include <cstdint>
#include <vector>

namespace pcl {

struct PageImage {
  int dotsPerInch = 300;
  int width = 0, height = 0;   // dots of the whole A4 sheet
  std::vector<uint8_t> rows;   // a bit a dot, rows of (width + 7) / 8 bytes, 1 = ink
  bool ink(int x, int y) const { return (rows[y * rowBytes() + x / 8] >> (7 - x % 8)) & 1; }
  int rowBytes() const { return (width + 7) / 8; }
};

// Reads the job's resolution, cursor positions and raster rows; whatever
// else the job says is passed over.
PageImage renderPage(const std::vector<uint8_t>& job);
// The sheet as a PNG file's bytes; empty when the encoder fails.
std::vector<uint8_t> encodePng(const PageImage& page);

}  // namespace pcl
