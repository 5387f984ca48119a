#include "image/canvas.h"

#include <cstring>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "image/grob_image.h"
#include "image/picture_history.h"
#include "platform/graphics.h"
#include "platform/vga.h"

namespace {

bool inPicture(int x, int y) { return x >= 0 && x < kGrobWidth && y >= 0 && y < kGrobHeight; }

// Anything but 0 counts as ink, so a stray value can never index past the
// two-entry colour maps.
uint8_t pixelValue(uint8_t v) { return v != 0 ? 1 : 0; }

void fillCell(int x, int y, uint8_t colour) {
  gfx::setFillColour(colour);
  gfx::bar(cellLeft(x), cellTop(y), cellLeft(x) + 2, cellTop(y) + 2);
}

// Every change of a pixel is noted for the undo history here, where the
// picture is written.
void storeValue(int x, int y, uint8_t v) {
  uint8_t& pixel = workImage.at(x, y);
  if (pixelValue(pixel) != v) notePixelFlip(x * kGrobHeight + y);
  pixel = v;
}

void writeCell(int x, int y, uint8_t v) {
  v = pixelValue(v);
  storeValue(x, y, v);
  gfx::putPixel(kWorkPreviewLeft + x, kPreviewTop + y, previewColours[v]);
  fillCell(x, y, canvasColours[v]);
}

// The plane bits of one cell's 3 pixels on a line: they straddle two bytes
// for every other cell.
struct CellBits {
  int byte;
  uint8_t left, right;
};

constexpr CellBits cellBitsOf(int x) {
  const int first = cellLeft(x), byte = first >> 3;
  uint8_t left = 0, right = 0;
  for (int px = first; px < first + 3; ++px) {
    if ((px >> 3) == byte) left = static_cast<uint8_t>(left | (0x80 >> (px & 7)));
    else right = static_cast<uint8_t>(right | (0x80 >> (px & 7)));
  }
  return {byte, left, right};
}

struct CellBitsTable {
  CellBits column[kGrobWidth];
};

constexpr CellBitsTable makeCellBitsTable() {
  CellBitsTable table{};
  for (int x = 0; x < kGrobWidth; ++x) table.column[x] = cellBitsOf(x);
  return table;
}

constexpr CellBitsTable cellBits = makeCellBitsTable();

// The frame around the backup panel, shown in colour 12 while a copy runs.
void frameBackupPanel(int colour) {
  gfx::setColour(colour);
  gfx::rectangle(13, 324, 147, 391);
  gfx::rectangle(14, 325, 146, 390);
}

}  // namespace

// The callers promise a cell of the picture; a broken promise must still not
// write outside workImage, so the picture access is guarded everywhere.
void plotCell(int16_t x, int16_t y, uint8_t v) {
  if (inPicture(x, y)) writeCell(x, y, v);
}

void plotCellClipped(int16_t x, int16_t y, uint8_t v) {
  if (inPicture(x, y)) writeCell(x, y, v);
}

void storePixel(int16_t x, int16_t y, uint8_t v) {
  if (inPicture(x, y)) storeValue(x, y, pixelValue(v));
}

// The history's own flips are not noted again: they are the step itself.
void flipCells(const std::vector<uint16_t>& cells) {
  for (uint16_t i : cells) {
    if (i >= kGrobBytes) continue;
    workImage.pixels[i] = static_cast<uint8_t>(pixelValue(workImage.pixels[i]) ^ 1);
    showCell(static_cast<int16_t>(i / kGrobHeight), static_cast<int16_t>(i % kGrobHeight));
  }
}

void redrawCell(int16_t x, int16_t y) {
  if (inPicture(x, y)) fillCell(x, y, canvasColours[pixelValue(workImage.at(x, y))]);
}

void redrawCellClipped(int16_t x, int16_t y) { redrawCell(x, y); }

void showCell(int16_t x, int16_t y) {
  if (!inPicture(x, y)) return;
  const uint8_t v = pixelValue(workImage.at(x, y));
  gfx::putPixel(kWorkPreviewLeft + x, kPreviewTop + y, previewColours[v]);
  fillCell(x, y, canvasColours[v]);
}

// A marker off the picture would land on the canvas frame or the icons.
void paintCell(int16_t x, int16_t y, uint8_t colour) {
  if (inPicture(x, y)) fillCell(x, y, colour);
}

void drawCrossHair(int16_t x, int16_t y) {
  gfx::setFillColour(markerColour);
  for (int i = 0; i < kGrobWidth; ++i)
    gfx::bar(cellLeft(i), cellTop(y), cellLeft(i) + 2, cellTop(y) + 2);
  for (int j = 0; j < kGrobHeight; ++j)
    gfx::bar(cellLeft(x), cellTop(j), cellLeft(x) + 2, cellTop(j) + 2);
}

void eraseCrossHair(int16_t x, int16_t y) {
  for (int i = 0; i < kGrobWidth; ++i) redrawCell(static_cast<int16_t>(i), y);
  for (int j = 0; j < kGrobHeight; ++j) redrawCell(x, static_cast<int16_t>(j));
}

void frameCanvas(uint8_t colour) {
  gfx::setColour(colour);
  gfx::rectangle(42, 52, 566, 310);
  gfx::rectangle(41, 53, 567, 309);
}

void scrollPicture(int d) {
  flushKeys();
  frameCanvas(12);
  const uint8_t n = static_cast<uint8_t>(1 - inkValue);
  // Each inner walk reads a pixel before the write that replaces it, so the
  // shift runs in place.
  switch (d) {
    case kScrollUp:
      for (int x = 0; x < kGrobWidth; ++x) {
        for (int y = 0; y < kGrobHeight - 1; ++y) writeCell(x, y, workImage.at(x, y + 1));
        writeCell(x, kGrobHeight - 1, n);
      }
      break;
    case kScrollDown:
      for (int x = 0; x < kGrobWidth; ++x) {
        for (int y = kGrobHeight - 2; y >= 0; --y) writeCell(x, y + 1, workImage.at(x, y));
        writeCell(x, 0, n);
      }
      break;
    case kScrollLeft:
      for (int y = 0; y < kGrobHeight; ++y) {
        for (int x = 0; x < kGrobWidth - 1; ++x) writeCell(x, y, workImage.at(x + 1, y));
        writeCell(kGrobWidth - 1, y, n);
      }
      break;
    case kScrollRight:
      for (int y = 0; y < kGrobHeight; ++y) {
        for (int x = kGrobWidth - 2; x >= 0; --x) writeCell(x + 1, y, workImage.at(x, y));
        writeCell(0, y, n);
      }
      break;
    default:
      break;
  }
  frameCanvas(3);
  flushKeys();
}

void backupPicture() {
  frameBackupPanel(12);
  std::memcpy(backupImage.pixels, workImage.pixels, sizeof backupImage.pixels);
  showPreview(backupImage, kBackupPreviewLeft);
  frameBackupPanel(3);
}

void restorePicture() {
  frameBackupPanel(12);
  for (int i = 0; i < kGrobBytes; ++i)
    if (pixelValue(workImage.pixels[i]) != pixelValue(backupImage.pixels[i])) notePixelFlip(i);
  std::memcpy(workImage.pixels, backupImage.pixels, sizeof workImage.pixels);
  for (int y = 0; y < kGrobHeight; ++y)
    for (int x = 0; x < kGrobWidth; ++x) showCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
  frameBackupPanel(3);
}

void clearPicture() {
  gfx::setFillColour(0);
  gfx::bar(43, 54, 565, 308);  // cells and the gaps between them
  gfx::bar(kWorkPreviewLeft, kPreviewTop, kWorkPreviewLeft + kGrobWidth - 1,
           kPreviewTop + kGrobHeight - 1);
  for (int i = 0; i < kGrobBytes; ++i)
    if (workImage.pixels[i] != 0) notePixelFlip(i);
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  // The fill took the grid lines with it.
  if (gridOn) drawGrid(true);
}

void drawGrid(bool shown) {
  gfx::setColour(shown ? 8 : 0);
  for (int k = 0; k <= 62; ++k) gfx::line(43, 57 + 4 * k, 565, 57 + 4 * k);
  // The 130 vertical lines are one mask laid on every line of the canvas.
  vga::LineMask columns;
  for (int k = 0; k <= 129; ++k) columns.add(46 + 4 * k);
  vga::paintMask(columns, 54, 308, static_cast<uint8_t>(gfx::colour()));
}

namespace {

// The ink of a picture as plane bits, gathered a column of the picture at a
// time (the picture is stored by columns): byte b of line y is bits[b][y].
struct InkBits {
  uint8_t bits[vga::kBytesPerLine][kGrobHeight];
};

// Adds column x's ink to byte b of every line, where the column's pixels
// are the bits picked.
void gatherColumn(InkBits& ink, const GrobImage& picture, int x, int b, uint8_t picked) {
  const uint8_t* column = picture.pixels + x * kGrobHeight;
  uint8_t* lines = ink.bits[b];
  for (int y = 0; y < kGrobHeight; ++y) lines[y] |= static_cast<uint8_t>(picked & -pixelValue(column[y]));
}

// Line y of a two-coloured area: the ink bits take ink, the rest of area paper.
void paintInkLines(const vga::LineMask& area, const InkBits& ink, int y, int top, int height,
                   uint8_t inkColour, uint8_t paperColour) {
  vga::LineMask ones, zeros;
  ones.first = zeros.first = area.first;
  ones.last = zeros.last = area.last;
  for (int b = area.first; b <= area.last; ++b) {
    ones.bytes[b] = ink.bits[b][y];
    zeros.bytes[b] = static_cast<uint8_t>(area.bytes[b] & ~ink.bits[b][y]);
  }
  vga::paintMasks(ones, inkColour, zeros, paperColour, top, top + height - 1);
}

}  // namespace

void showPicture() {
  vga::LineMask allCells;
  InkBits ink{};
  for (int x = 0; x < kGrobWidth; ++x) {
    const CellBits& bits = cellBits.column[x];
    allCells.addByte(bits.byte, bits.left);
    gatherColumn(ink, workImage, x, bits.byte, bits.left);
    if (bits.right == 0) continue;
    allCells.addByte(bits.byte + 1, bits.right);
    gatherColumn(ink, workImage, x, bits.byte + 1, bits.right);
  }
  for (int y = 0; y < kGrobHeight; ++y)
    paintInkLines(allCells, ink, y, cellTop(y), 3, canvasColours[1], canvasColours[0]);
  showPreview(workImage, kWorkPreviewLeft);
  // The fill colour is left as the last cell's, as showCell leaves it.
  gfx::setFillColour(canvasColours[pixelValue(workImage.at(kGrobWidth - 1, kGrobHeight - 1))]);
}

void showPreview(const GrobImage& picture, int left) {
  vga::LineMask row;
  InkBits ink{};
  for (int x = 0; x < kGrobWidth; ++x) {
    const int px = left + x;
    if (px < 0 || px >= vga::kWidth) continue;
    const auto bit = static_cast<uint8_t>(0x80 >> (px & 7));
    row.addByte(px >> 3, bit);
    gatherColumn(ink, picture, x, px >> 3, bit);
  }
  for (int y = 0; y < kGrobHeight; ++y)
    paintInkLines(row, ink, y, kPreviewTop + y, 1, previewColours[1], previewColours[0]);
}
