#include "platform/present.h"

#include <algorithm>
#include <cstring>
#include <optional>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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
      // For b = 0x81 this is 0x10000001; the three clear bits in each nibble leave room for the
      // other planes.
      v[b] = s;
    }
  }
};
constexpr SpreadTable kSpread;

// Where a row's colour indices are kept beside its pixels: a byte a pixel,
// and the set of the indices of each 32 pixels (bit c for index c).
constexpr int kChunkPixels = FrameRows::kChunkPixels;
constexpr int kChunks = vga::kWidth / kChunkPixels;
struct RowIndices {
  uint8_t* indices;
  uint16_t* chunks;
};

// The colours of the text mode (the standard palette, 8-bit).
constexpr uint32_t kTextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A text cell on the screen: an 8 x 8 glyph with each of its rows doubled.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kGlyphRows = 8;

void renderText(uint32_t* out) {
  // 8 x 8 glyphs shown 8 x 16 give 640 x 400, centred in the 480 lines:
  // black above and below, and each glyph row made once, then doubled.
  const int top = (vga::kHeight - textscreen::kRows * kCellHeight) / 2;
  const int bottom = top + textscreen::kRows * kCellHeight;
  std::fill_n(out, top * vga::kWidth, 0xFF000000u);
  std::fill_n(out + bottom * vga::kWidth, (vga::kHeight - bottom) * vga::kWidth, 0xFF000000u);
  constexpr int kRepeat = kCellHeight / kGlyphRows;
  for (int row = 0; row < textscreen::kRows; ++row) {
    uint32_t* cellTop = out + (top + row * kCellHeight) * vga::kWidth;
    for (int col = 0; col < textscreen::kColumns; ++col) {
      const uint32_t offset = static_cast<uint32_t>((row * textscreen::kColumns + col) * 2);
      const uint8_t ch = textscreen::peek(offset);
      const uint8_t attr = textscreen::peek(offset + 1);
      const uint32_t fg = 0xFF000000u | kTextColours[attr & 15];
      const uint32_t bg = 0xFF000000u | kTextColours[(attr >> 4) & 15];
      const uint8_t* glyph = kFont8x8[ch];
      for (int r = 0; r < kGlyphRows; ++r) {
        uint32_t* line = cellTop + r * kRepeat * vga::kWidth + col * kCellWidth;
        const uint8_t bits = glyph[r];
        for (int b = 0; b < kCellWidth; ++b) line[b] = (bits & (0x80 >> b)) ? fg : bg;
      }
    }
    for (int r = 0; r < kGlyphRows; ++r)
      for (int k = 1; k < kRepeat; ++k)
        std::copy_n(cellTop + r * kRepeat * vga::kWidth, vga::kWidth, cellTop + (r * kRepeat + k) * vga::kWidth);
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

void currentColours(uint32_t colours[16]) {
  for (int c = 0; c < 16; ++c) colours[c] = 0xFF000000u | vga::rgbOf(c);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TELMIX_WIDE_ROWS 1

// 32 pixels at a time with AVX2, where the processor has it: the four
// planes' bits become a byte of colour index a pixel, each index looks its
// blue, green and red up in a 16-entry table, and the bytes are woven into
// pixels. A row costs about a third of the table walk below.
struct WideTables {
  alignas(32) uint8_t blue[32], green[32], red[32];
  explicit WideTables(const uint32_t colours[16]) {
    for (int i = 0; i < 32; ++i) {
      blue[i] = static_cast<uint8_t>(colours[i & 15]);
      green[i] = static_cast<uint8_t>(colours[i & 15] >> 8);
      red[i] = static_cast<uint8_t>(colours[i & 15] >> 16);
    }
  }
};

bool wideRowsAllowed = true;

bool wideRowsHere() {
  static const bool here = __builtin_cpu_supports("avx2");
  return here && wideRowsAllowed;
}

// The bits of 32 colour indices as one byte each: bit c of the pair (low,
// high) set when index c occurs.
__attribute__((target("avx2"))) uint8_t orOfBytes(__m256i v) {
  __m128i x = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  x = _mm_or_si128(x, _mm_srli_si128(x, 8));
  x = _mm_or_si128(x, _mm_srli_si128(x, 4));
  x = _mm_or_si128(x, _mm_srli_si128(x, 2));
  x = _mm_or_si128(x, _mm_srli_si128(x, 1));
  return static_cast<uint8_t>(_mm_cvtsi128_si32(x));
}

// The colour indices of the 32 pixels that plane bytes a .. a + 3 hold, a
// byte each, leftmost first. Each 128-bit half works alone: the low half
// takes pixels 0..15 (plane bytes 0 and 1), the high half pixels 16..31.
__attribute__((target("avx2"), always_inline)) inline __m256i wideIndices(const uint8_t* const planes[4], int a) {
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                                          3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bits = _mm256_set1_epi64x(0x0102040810204080LL);  // leftmost pixel in the top bit
  __m256i index = _mm256_setzero_si256();
  for (int p = 0; p < 4; ++p) {
    uint32_t four;
    std::memcpy(&four, planes[p] + a, 4);
    const __m256i byte = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(four)), spread);
    const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(byte, bits), bits);
    index = _mm256_or_si256(index, _mm256_and_si256(set, _mm256_set1_epi8(static_cast<char>(1 << p))));
  }
  return index;
}

// The 32 pixels of those indices, eight at a time in screen order.
__attribute__((target("avx2"), always_inline)) inline void widePixels(__m256i index, const WideTables& t,
                                                                     __m256i pixels[4]) {
  const __m256i blue = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.blue));
  const __m256i green = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.green));
  const __m256i red = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.red));
  const __m256i alpha = _mm256_set1_epi8(-1);
  const __m256i b = _mm256_shuffle_epi8(blue, index), g = _mm256_shuffle_epi8(green, index);
  const __m256i r = _mm256_shuffle_epi8(red, index);
  const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
  const __m256i raLow = _mm256_unpacklo_epi8(r, alpha), raHigh = _mm256_unpackhi_epi8(r, alpha);
  const __m256i p0 = _mm256_unpacklo_epi16(bgLow, raLow), p1 = _mm256_unpackhi_epi16(bgLow, raLow);
  const __m256i p2 = _mm256_unpacklo_epi16(bgHigh, raHigh), p3 = _mm256_unpackhi_epi16(bgHigh, raHigh);
  pixels[0] = _mm256_permute2x128_si256(p0, p1, 0x20);
  pixels[1] = _mm256_permute2x128_si256(p2, p3, 0x20);
  pixels[2] = _mm256_permute2x128_si256(p0, p1, 0x31);
  pixels[3] = _mm256_permute2x128_si256(p2, p3, 0x31);
}

template <bool Colours>
__attribute__((target("avx2"))) uint16_t renderRowWide(uint32_t* out, const uint8_t* const planes[4], int offset,
                                                       const WideTables& t, RowIndices kept) {
  const __m256i low = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64,
                                       -128, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i high = _mm256_shuffle_epi32(low, 0x4E);  // the same bits for indices 8..15
  uint16_t seen = 0;
  for (int a = offset; a < offset + vga::kBytesPerLine; a += 4) {
    const __m256i index = wideIndices(planes, a);
    const int x = (a - offset) * 8;
    if constexpr (Colours) {
      const auto chunk = static_cast<uint16_t>(orOfBytes(_mm256_shuffle_epi8(low, index)) |
                                               (orOfBytes(_mm256_shuffle_epi8(high, index)) << 8));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept.indices + x), index);
      kept.chunks[x / kChunkPixels] = chunk;
      seen = static_cast<uint16_t>(seen | chunk);
    }
    __m256i pixels[4];
    widePixels(index, t, pixels);
    auto* o = reinterpret_cast<__m256i*>(out + x);
    for (int k = 0; k < 4; ++k) _mm256_storeu_si256(o + k, pixels[k]);
  }
  return seen;
}

// The row's pixels whose kept index is in `recoloured` take their colour
// again. Each 16 pixels (a cache line) that hold one are written whole from
// the kept indices, the others as they were (every pixel of a row the
// pointer is not on shows its index's colour), so the frame is never read;
// streamed: past the cache, for a frame that another process reads next.
// 32 pixels that show none of those colours are not even looked at. The
// first and last pixel that changed go to from and to; false when none did.
__attribute__((target("avx2"))) bool recolourRowWide(uint32_t* out, RowIndices kept, const WideTables& t,
                                                     uint16_t recoloured, bool streamed, int& from, int& to) {
  alignas(32) uint8_t chosen[32];
  for (int i = 0; i < 32; ++i) chosen[i] = (recoloured >> (i & 15)) & 1 ? 0xFF : 0;
  const __m256i chosenByIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(chosen));
  from = vga::kWidth;
  to = -1;
  for (int c = 0; c < kChunks; ++c) {
    if ((kept.chunks[c] & recoloured) == 0) continue;
    const int x = c * kChunkPixels;
    const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept.indices + x));
    const auto lanes = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_shuffle_epi8(chosenByIndex, index)));
    if (lanes == 0) continue;
    from = std::min(from, x + __builtin_ctz(lanes));
    to = std::max(to, x + 31 - __builtin_clz(lanes));
    __m256i pixels[4];
    widePixels(index, t, pixels);
    auto* at = reinterpret_cast<__m256i*>(out + x);
    for (int half = 0; half < 2; ++half) {
      if (((lanes >> (16 * half)) & 0xFFFF) == 0) continue;
      if (streamed) {
        _mm256_stream_si256(at + 2 * half, pixels[2 * half]);
        _mm256_stream_si256(at + 2 * half + 1, pixels[2 * half + 1]);
      } else {
        _mm256_storeu_si256(at + 2 * half, pixels[2 * half]);
        _mm256_storeu_si256(at + 2 * half + 1, pixels[2 * half + 1]);
      }
    }
  }
  return to >= 0;
}

// Streamed stores are ordered before whatever follows, a request to the
// server among it.
__attribute__((target("avx2"))) void endStreamedStores() { _mm_sfence(); }
#endif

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

// One row of the planes into pixels; with Colours, also the set of colour
// indices the row shows (bit c for index c).
template <bool Colours>
uint16_t renderRowByPairs(uint32_t* out, const uint8_t* const planes[4], int offset, const PairTable& table,
                          RowIndices kept) {
  uint32_t seen = 0;
  for (int a = offset; a < offset + vga::kBytesPerLine; ++a) {
    const uint32_t nibbles = kSpread.v[planes[0][a]] | (kSpread.v[planes[1][a]] << 1) |
                             (kSpread.v[planes[2][a]] << 2) | (kSpread.v[planes[3][a]] << 3);
    uint32_t eight = 0;  // the indices of these eight pixels
    for (int i = 0; i < 4; ++i) {
      const uint32_t pair = (nibbles >> (8 * (3 - i))) & 0xFF;
      std::memcpy(out + 2 * i, table.pairs[pair], 8);
      if constexpr (Colours) {
        kept.indices[(a - offset) * 8 + 2 * i] = static_cast<uint8_t>(pair >> 4);
        kept.indices[(a - offset) * 8 + 2 * i + 1] = static_cast<uint8_t>(pair & 15);
        eight |= (1u << (pair >> 4)) | (1u << (pair & 15));
      }
    }
    if constexpr (Colours) {
      const int chunk = (a - offset) * 8 / kChunkPixels;
      if ((a - offset) * 8 % kChunkPixels == 0) kept.chunks[chunk] = 0;
      kept.chunks[chunk] = static_cast<uint16_t>(kept.chunks[chunk] | eight);
      seen |= eight;
    }
    out += 8;
  }
  return static_cast<uint16_t>(seen);
}

// recolourRowWide a pixel at a time.
bool recolourRowByPixels(uint32_t* out, RowIndices kept, const uint32_t colours[16], uint16_t recoloured, int& from,
                         int& to) {
  from = vga::kWidth;
  to = -1;
  for (int c = 0; c < kChunks; ++c) {
    if ((kept.chunks[c] & recoloured) == 0) continue;
    for (int x = c * kChunkPixels; x < (c + 1) * kChunkPixels; ++x) {
      const uint8_t index = kept.indices[x];
      if (((recoloured >> index) & 1) == 0) continue;
      out[x] = colours[index];
      from = std::min(from, x);
      to = x;
    }
  }
  return to >= 0;
}

// Rows of the planes into pixels in the colours of one moment, by the
// widest way this processor has.
class RowPainter {
 public:
  explicit RowPainter(const uint32_t colours[16]) : pairs_(colours) {
    std::copy_n(colours, 16, colours_);
#ifdef TELMIX_WIDE_ROWS
    if (wideRowsHere()) wide_.emplace(colours);
#endif
  }
  // Only the row's pixels of the recoloured indices (as kept) take their
  // colour again; from .. to: those written. False when the row shows none.
  bool recolour(uint32_t* out, RowIndices kept, uint16_t recoloured, bool streamed, int& from, int& to) const {
#ifdef TELMIX_WIDE_ROWS
    if (wide_) return recolourRowWide(out, kept, *wide_, recoloured, streamed && streamable(out), from, to);
#else
    (void)streamed;
#endif
    return recolourRowByPixels(out, kept, colours_, recoloured, from, to);
  }
  // Whole cache lines are streamed: the rows must start on one.
  static bool streamable(const uint32_t* row) { return (reinterpret_cast<uintptr_t>(row) & 63) == 0; }
  void endStores(bool streamed) const {
#ifdef TELMIX_WIDE_ROWS
    if (streamed && wide_) endStreamedStores();
#else
    (void)streamed;
#endif
  }
  // The row's pixels into out; with Colours, its indices into kept and the
  // set of colour indices it shows returned (otherwise nothing is promised).
  template <bool Colours>
  uint16_t paint(uint32_t* out, const uint8_t* const planes[4], int offset, RowIndices kept = {}) const {
#ifdef TELMIX_WIDE_ROWS
    if (wide_) return renderRowWide<Colours>(out, planes, offset, *wide_, kept);
#endif
    return renderRowByPairs<Colours>(out, planes, offset, pairs_, kept);
  }

 private:
  PairTable pairs_;
  uint32_t colours_[16];
#ifdef TELMIX_WIDE_ROWS
  std::optional<WideTables> wide_;
#endif
};

}  // namespace

void allowWideRows(bool allowed) {
#ifdef TELMIX_WIDE_ROWS
  wideRowsAllowed = allowed;
#else
  (void)allowed;
#endif
}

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
  const RowPainter painter(colours);
  const uint8_t* const planes[4] = {vga::planeData(0), vga::planeData(1), vga::planeData(2), vga::planeData(3)};
  for (int y = 0; y < vga::kHeight; ++y) painter.paint<false>(out + y * vga::kWidth, planes, y * vga::kBytesPerLine);
  if (withPointer) renderPointer(out);
}

FrameRows::FrameRows()
    // Unwritten: the first update writes them whole, and a page first
    // written then costs nothing before.
    : own_(std::make_unique_for_overwrite<uint32_t[]>(vga::kWidth * vga::kHeight)),
      frame_(own_.get()),
      planes_(std::make_unique_for_overwrite<uint8_t[]>(4 * vga::kPlaneBytes)),
      indices_(std::make_unique_for_overwrite<uint8_t[]>(vga::kWidth * vga::kHeight)) {}

void FrameRows::keepIn(uint32_t* pixels) {
  frame_ = pixels ? pixels : own_.get();
  streamed_ = pixels != nullptr;
  valid_ = false;
}

void FrameRows::markAll() {
  std::memset(changed_, 1, sizeof changed_);
  std::fill_n(from_, vga::kHeight, 0);
  std::fill_n(to_, vga::kHeight, vga::kWidth - 1);
  changedCount_ = vga::kHeight;
}

// A row made again goes into the frame; only the pixels from its first
// difference to its last count as changed (all of them while the frame is
// not valid), and a row made again the same counts as unchanged.
void FrameRows::takeRow(int y, const uint32_t* fresh) {
  uint32_t* line = frame_ + y * vga::kWidth;
  int from = 0, to = vga::kWidth - 1;
  if (valid_) {
    // A block at a time (memcmp is wide), then the pixel within it.
    constexpr int kBlock = 16;
    constexpr size_t kBlockBytes = kBlock * sizeof(uint32_t);
    while (from < vga::kWidth && std::memcmp(fresh + from, line + from, kBlockBytes) == 0) from += kBlock;
    if (from == vga::kWidth) return;
    while (fresh[from] == line[from]) ++from;
    int end = vga::kWidth;  // the block before end is compared next
    while (std::memcmp(fresh + end - kBlock, line + end - kBlock, kBlockBytes) == 0) end -= kBlock;
    to = end - 1;
    while (fresh[to] == line[to]) --to;
  }
  std::copy(fresh + from, fresh + to + 1, line + from);
  noteChanged(y, from, to);
}

void FrameRows::noteChanged(int y, int from, int to) {
  changed_[y] = 1;
  from_[y] = static_cast<int16_t>(from);
  to_[y] = static_cast<int16_t>(to);
  ++changedCount_;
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
  for (int y = 0; y < vga::kHeight; ++y) takeRow(y, scratch_.get() + y * vga::kWidth);
}

void FrameRows::updateBlank() {
  if (valid_) return;
  fillBlack(frame_);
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
  std::optional<RowPainter> painter;
  const bool planesAsSeen = valid_ && vga::memoryChangeCount() == planesSeen_;
  planesSeen_ = vga::memoryChangeCount();
  for (int y = 0; y < vga::kHeight; ++y) {
    const int offset = y * vga::kBytesPerLine;
    const bool pointerHere = under(pointerDrawn_, pointerY_, y) || under(pointerShown, py, y);
    bool planesDiffer = !valid_;
    for (int p = 0; p < 4 && !planesDiffer && !planesAsSeen; ++p)
      planesDiffer = std::memcmp(planes[p] + offset, kept[p] + offset, vga::kBytesPerLine) != 0;
    const bool recolour = (rowColours_[y] & recoloured) != 0;
    if (!planesDiffer && !(pointerMoved && pointerHere) && !recolour) continue;
    if (!painter) painter.emplace(colours);
    // A palette step on a row the pointer is not on: only the pixels of
    // the changed colours are written.
    const RowIndices indices{indices_.get() + y * vga::kWidth, chunkColours_[y]};
    if (!planesDiffer && !pointerHere) {
      int from = 0, to = 0;
      if (painter->recolour(frame_ + y * vga::kWidth, indices, recoloured, streamed_, from, to))
        noteChanged(y, from, to);
      continue;
    }
    for (int p = 0; p < 4; ++p) std::memcpy(kept[p] + offset, planes[p] + offset, vga::kBytesPerLine);
    rowColours_[y] = painter->paint<true>(fresh_, planes, offset, indices);
    if (under(pointerShown, py, y)) drawPointerRow(fresh_, y, px, py);
    takeRow(y, fresh_);
  }
  if (painter) painter->endStores(streamed_);
  pointerDrawn_ = pointerShown;
  pointerX_ = px;
  pointerY_ = py;
}

}  // namespace platform
