// Turning the VGA state into a picture: planes and palette to 0xAARRGGBB
// pixels, black while the display is blanked, the text screen while text mode
// is on, and optionally the mouse pointer on top.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/vga.h"

namespace platform {

// out holds 640 x 480 pixels. withPointer draws the driver's arrow when it is
// visible.
void renderFrame(uint32_t* out, bool withPointer);

// Whether rows may be made 32 pixels at a time where the processor can
// (the default); the tests make them a pixel pair at a time too.
void allowWideRows(bool allowed);

// The arrow pointer: 12 x 19, '#' black outline, '.' white fill.
extern const char* const kPointerShape[19];

// A frame kept up to date row by row, for a window that sends only what
// changed: an update turns into pixels again only the rows whose plane bytes
// changed, that show a colour whose palette entry changed (a palette
// animation changes a few entries, which few rows show), or that the pointer
// left or entered. Its pixels are always what renderFrame would make.
class FrameRows {
 public:
  static constexpr int kChunkPixels = 32;  // a row's pixels by the colour sets kept of them
  FrameRows();
  // Brings the frame up to date; then rowChanged(y) says which rows differ
  // from the frame before (every row after the first update or forget()),
  // and changedFrom(y) .. changedTo(y) which of their pixels do.
  void update(bool withPointer);
  void forget() { valid_ = false; }
  // The frame is kept in `pixels` (640 x 480 words of the caller's, which
  // outlive their use here) from now on, or in memory of its own again when
  // null; either way every row is made again at the next update. A window
  // whose server reads the frame from shared memory lets it be made there.
  void keepIn(uint32_t* pixels);
  const uint32_t* pixels() const { return frame_; }
  const uint32_t* row(int y) const { return frame_ + y * vga::kWidth; }
  bool rowChanged(int y) const { return changed_[y] != 0; }
  bool anyChanged() const { return changedCount_ > 0; }
  int changedFrom(int y) const { return from_[y]; }
  int changedTo(int y) const { return to_[y]; }

 private:
  enum class Mode { text, blank, graphics };
  void updateText();
  void updateBlank();
  void updateGraphics(bool withPointer);
  void markAll();
  void takeRow(int y, const uint32_t* fresh);
  void noteChanged(int y, int from, int to);

  std::unique_ptr<uint32_t[]> own_;  // the frame's memory, unless the caller's is used
  uint32_t* frame_ = nullptr;
  bool streamed_ = false;  // the frame is the caller's, read by another process next
  std::unique_ptr<uint32_t[]> scratch_;  // the text screen, to compare with the frame
  std::unique_ptr<uint8_t[]> planes_;    // the plane bytes the frame shows, plane after plane
  uint8_t changed_[vga::kHeight] = {};
  int16_t from_[vga::kHeight] = {}, to_[vga::kHeight] = {};  // a changed row's first and last changed pixel
  uint32_t fresh_[vga::kWidth] = {};  // a row made again, before it is compared
  int changedCount_ = 0;
  uint16_t rowColours_[vga::kHeight] = {};  // bit c: the row shows colour index c
  // Each pixel's colour index, and the indices of each 32 pixels of a row
  // (bit c for index c), as the frame shows them: a palette step finds the
  // pixels of its colours in them.
  std::unique_ptr<uint8_t[]> indices_;
  uint16_t chunkColours_[vga::kHeight][vga::kWidth / kChunkPixels] = {};
  uint32_t colours_[16] = {};
  bool valid_ = false;
  Mode mode_ = Mode::graphics;
  uint64_t planesSeen_ = 0;  // vga::memoryChangeCount() when the planes were last looked at
  bool pointerDrawn_ = false;
  int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace platform
