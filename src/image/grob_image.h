// The three pictures of the editor, 131 x 64 pixels of one byte (0 paper,
// 1 ink), stored column by column: pixel (x, y) is byte x * 64 + y.
#pragma once
#include <cstdint>

constexpr int kGrobWidth = 131;
constexpr int kGrobHeight = 64;
constexpr int kGrobBytes = kGrobWidth * kGrobHeight;  // 8384

struct GrobImage {
  uint8_t pixels[kGrobBytes];
  uint8_t& at(int x, int y) { return pixels[x * kGrobHeight + y]; }
  uint8_t at(int x, int y) const { return pixels[x * kGrobHeight + y]; }
};

extern GrobImage workImage;    // the picture being edited
extern GrobImage clipImage;    // the clipboard
extern GrobImage backupImage;  // the backup copy (F9 / F10)

// Colours of value 0 and 1 on the canvas and in the actual-size previews.
constexpr uint8_t canvasColours[2] = {0, 14};
constexpr uint8_t previewColours[2] = {0, 15};

// Top-left corners of the actual-size previews.
constexpr int kPreviewTop = 326;
constexpr int kBackupPreviewLeft = 15;
constexpr int kWorkPreviewLeft = 160;
constexpr int kClipPreviewLeft = 305;

// Clears the three pictures (start-up).
void clearAllPictures();
