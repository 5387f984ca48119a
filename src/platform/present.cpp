#include "platform/present.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/font8x8.h"
#include "platform/mouse_driver.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace platform {

constexpr int kPointerRows = 19;
const char* const kPointerShape[kPointerRows] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ",
    "#....#      ", "#.....#     ", "#......#    ", "#.......#   ", "#........#  ",
    "#.........# ", "#..........#", "#......#####", "#...#..#    ", "#..# #..#   ",
    "#.#  #..#   ", "##    #..#  ", "      #..#  ", "       ##   ",
};

namespace {

// Each plane byte spread out to one bit in each of eight nibbles, leftmost
// pixel in the top nibble.
struct SpreadTable {
  uint32_t v[256];
  constexpr SpreadTable() : v() {
    for (int b = 0; b < 256; ++b) {
      uint32_t s = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) s |= 1u << (4 * (7 - i));
      v[b] = s;
    }
  }
};
constexpr SpreadTable kSpread;

// The colours of the text mode (the standard palette, 8-bit).
constexpr uint32_t kTextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A text cell on the screen: an 8 x 8 glyph with each of its rows doubled.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kGlyphRows = 8;

void fillBlack(uint32_t* out);

void renderText(uint32_t* out) {
  fillBlack(out);
  // 8 x 8 glyphs shown 8 x 16 give 640 x 400, centred in the 480 lines.
  const int top = (vga::kHeight - textscreen::kRows * kCellHeight) / 2;
  for (int row = 0; row < textscreen::kRows; ++row) {
    for (int col = 0; col < textscreen::kColumns; ++col) {
      const uint32_t offset = static_cast<uint32_t>((row * textscreen::kColumns + col) * 2);
      const uint8_t ch = textscreen::peek(offset);
      const uint8_t attr = textscreen::peek(offset + 1);
      const uint32_t fg = 0xFF000000u | kTextColours[attr & 15];
      const uint32_t bg = 0xFF000000u | kTextColours[(attr >> 4) & 15];
      const uint8_t* glyph = kFont8x8[ch];
      for (int r = 0; r < kCellHeight; ++r) {
        uint32_t* line = out + (top + row * kCellHeight + r) * vga::kWidth + col * kCellWidth;
        const uint8_t bits = glyph[r * kGlyphRows / kCellHeight];
        for (int b = 0; b < kCellWidth; ++b) line[b] = (bits & (0x80 >> b)) ? fg : bg;
      }
    }
  }
}

// The pointer's pixels on one row y of the frame (its line), when the arrow
// stands at (px, py).
void drawPointerRow(uint32_t* line, int y, int px, int py) {
  const int r = y - py;
  if (r < 0 || r >= kPointerRows) return;
  for (int c = 0; kPointerShape[r][c]; ++c) {
    const int x = px + c;
    if (x < 0 || x >= vga::kWidth) continue;
    const char s = kPointerShape[r][c];
    if (s == '#') line[x] = 0xFF000000u;
    if (s == '.') line[x] = 0xFFFFFFFFu;
  }
}

void renderPointer(uint32_t* out) {
  if (!mousedrv::pointerVisible()) return;
  const int px = mousedrv::pointerX(), py = mousedrv::pointerY();
  for (int y = std::max(py, 0); y < std::min(py + kPointerRows, vga::kHeight); ++y)
    drawPointerRow(out + y * vga::kWidth, y, px, py);
}

void fillBlack(uint32_t* out) { std::fill_n(out, vga::kWidth * vga::kHeight, 0xFF000000u); }

// Two neighbouring pixels at a time: the byte of their two nibbles gives
// both colours, left one first in memory.
struct PairTable {
  uint32_t pairs[256][2];
  explicit PairTable(const uint32_t colours[16]) {
    for (int b = 0; b < 256; ++b) {
      pairs[b][0] = colours[b >> 4];
      pairs[b][1] = colours[b & 15];
    }
  }
};

void currentColours(uint32_t colours[16]) {
  for (int c = 0; c < 16; ++c) colours[c] = 0xFF000000u | vga::rgbOf(c);
}

// One row of the planes into pixels; with Colours, also the set of colour
// indices the row shows (bit c for index c).
template <bool Colours>
uint16_t renderRow(uint32_t* out, const uint8_t* const planes[4], int offset, const PairTable& table) {
  uint32_t seen = 0;
  for (int a = offset; a < offset + vga::kBytesPerLine; ++a) {
    const uint32_t nibbles = kSpread.v[planes[0][a]] | (kSpread.v[planes[1][a]] << 1) |
                             (kSpread.v[planes[2][a]] << 2) | (kSpread.v[planes[3][a]] << 3);
    for (int i = 0; i < 4; ++i) {
      const uint32_t pair = (nibbles >> (8 * (3 - i))) & 0xFF;
      std::memcpy(out + 2 * i, table.pairs[pair], 8);
      if constexpr (Colours) seen |= (1u << (pair >> 4)) | (1u << (pair & 15));
    }
    out += 8;
  }
  return static_cast<uint16_t>(seen);
}

}  // namespace

void renderFrame(uint32_t* out, bool withPointer) {
  if (textscreen::textMode()) {
    renderText(out);
    return;
  }
  if (!vga::displayEnabled()) {
    fillBlack(out);
    return;
  }
  uint32_t colours[16];
  currentColours(colours);
  const PairTable table(colours);
  const uint8_t* const planes[4] = {vga::planeData(0), vga::planeData(1), vga::planeData(2), vga::planeData(3)};
  for (int y = 0; y < vga::kHeight; ++y)
    renderRow<false>(out + y * vga::kWidth, planes, y * vga::kBytesPerLine, table);
  if (withPointer) renderPointer(out);
}

FrameRows::FrameRows()
    // Unwritten: the first update writes them whole, and a page first
    // written then costs nothing before.
    : frame_(std::make_unique_for_overwrite<uint32_t[]>(vga::kWidth * vga::kHeight)),
      planes_(std::make_unique_for_overwrite<uint8_t[]>(4 * vga::kPlaneBytes)) {}

void FrameRows::markAll() {
  std::memset(changed_, 1, sizeof changed_);
  changedCount_ = vga::kHeight;
}

void FrameRows::update(bool withPointer) {
  std::memset(changed_, 0, sizeof changed_);
  changedCount_ = 0;
  const Mode mode = textscreen::textMode() ? Mode::text : !vga::displayEnabled() ? Mode::blank : Mode::graphics;
  if (mode != mode_) valid_ = false;
  mode_ = mode;
  if (mode == Mode::text) {
    updateText();
  } else if (mode == Mode::blank) {
    updateBlank();
  } else {
    updateGraphics(withPointer);
  }
  valid_ = true;
}

// The text screen is made whole (it is shown rarely, and briefly), and only
// the rows that differ count as changed.
void FrameRows::updateText() {
  if (!scratch_) scratch_ = std::make_unique_for_overwrite<uint32_t[]>(vga::kWidth * vga::kHeight);
  renderText(scratch_.get());
  for (int y = 0; y < vga::kHeight; ++y) {
    uint32_t* line = frame_.get() + y * vga::kWidth;
    const uint32_t* fresh = scratch_.get() + y * vga::kWidth;
    if (valid_ && std::equal(fresh, fresh + vga::kWidth, line)) continue;
    std::copy_n(fresh, vga::kWidth, line);
    changed_[y] = 1;
    ++changedCount_;
  }
}

void FrameRows::updateBlank() {
  if (valid_) return;
  fillBlack(frame_.get());
  markAll();
}

// A row is made again when its plane bytes differ from those it shows, when
// it shows a colour whose palette entry changed, or when the pointer was or
// is on it.
void FrameRows::updateGraphics(bool withPointer) {
  uint32_t colours[16];
  currentColours(colours);
  uint16_t recoloured = 0;
  for (int c = 0; c < 16; ++c)
    if (!valid_ || colours[c] != colours_[c]) recoloured = static_cast<uint16_t>(recoloured | (1u << c));
  std::copy_n(colours, 16, colours_);
  const bool pointerShown = withPointer && mousedrv::pointerVisible();
  const int px = mousedrv::pointerX(), py = mousedrv::pointerY();
  const bool pointerMoved = pointerShown != pointerDrawn_ || (pointerShown && (px != pointerX_ || py != pointerY_));
  const auto under = [](bool drawn, int top, int y) { return drawn && y >= top && y < top + kPointerRows; };
  const uint8_t* const planes[4] = {vga::planeData(0), vga::planeData(1), vga::planeData(2), vga::planeData(3)};
  uint8_t* const kept[4] = {planes_.get(), planes_.get() + vga::kPlaneBytes, planes_.get() + 2 * vga::kPlaneBytes,
                            planes_.get() + 3 * vga::kPlaneBytes};
  std::optional<PairTable> table;
  for (int y = 0; y < vga::kHeight; ++y) {
    const int offset = y * vga::kBytesPerLine;
    bool redo = !valid_ || (rowColours_[y] & recoloured) != 0 ||
                (pointerMoved && (under(pointerDrawn_, pointerY_, y) || under(pointerShown, py, y)));
    for (int p = 0; p < 4 && !redo; ++p) redo = std::memcmp(planes[p] + offset, kept[p] + offset, vga::kBytesPerLine) != 0;
    if (!redo) continue;
    for (int p = 0; p < 4; ++p) std::memcpy(kept[p] + offset, planes[p] + offset, vga::kBytesPerLine);
    if (!table) table.emplace(colours);
    uint32_t* line = frame_.get() + y * vga::kWidth;
    rowColours_[y] = renderRow<true>(line, planes, offset, *table);
    if (under(pointerShown, py, y)) drawPointerRow(line, y, px, py);
    changed_[y] = 1;
    ++changedCount_;
  }
  pointerDrawn_ = pointerShown;
  pointerX_ = px;
  pointerY_ = py;
}

}  // namespace platform
