/*
 * Shows the animated title until a click, a key or a close request, and later writes the two
 * header pictures of the editing screen. Both take their data from the resource file, which must
 * be open by then, and write it to the VGA bit planes. The plane mask is shared with all other
 * drawing, so it is put back to all four planes after each use.
 */
#include "app/title_picture.h"

#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "pcx/unpack_runs.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/vga.h"

void loadTitlePicture() {
  const std::vector<uint8_t> header =
      readResourceBlock(resource::kTitleOffset, resource::kTitleHeaderLength);
  const uint32_t dataOffset = resource::kTitleOffset + resource::kTitleHeaderLength;
  // The subtraction is unsigned, so the test keeps it from wrapping when the file ends before the
  // data; the read is then cut to what the file holds.
  const uint32_t available = dataOffset < kResourceFileSize ? kResourceFileSize - dataOffset : 0;
  const uint32_t count = available < resource::kTitleReadLength ? available : resource::kTitleReadLength;
  const std::vector<uint8_t> data = readResourceBlock(dataOffset, count);
  RunState runs;
  VgaPlaneSink screen;
  vga::setMapMask(0x01);
  unpackRuns(runs, data.data(), count, header[66], screen);
  vga::setMapMask(0x0F);
}

void showTitlePicture() {
  blankDisplay(true);
  loadTitlePicture();
  const std::vector<uint8_t> header =
      readResourceBlock(resource::kTitleOffset, resource::kTitleHeaderLength);
  // The header holds 8-bit colour parts from byte 16 on and the VGA palette takes 6 bits, so 255
  // becomes 63.
  for (int i = 0; i < 16; ++i)
    gfx::setRgbPalette(i, header[16 + 3 * i] >> 2, header[17 + 3 * i] >> 2, header[18 + 3 * i] >> 2);
  blankDisplay(false);

  // t swings between -20 and 20 and s between 0 and 47, which keeps the changing parts within the
  // palette's 0..63: green 22..62, blue 1..41 for colour 10 and 15..62 for colour 14.
  int t = 0, s = 0;
  bool tRising = true, sRising = true;
  for (;;) {
    gfx::setRgbPalette(10, 10, 42 + t, 21 + t);
    gfx::setRgbPalette(14, 0, 61, 15 + s);
    if (tRising) {
      if (++t == 20) tRising = false;
    } else if (--t == -20) {
      tRising = true;
    }
    if (sRising) {
      if (++s == 47) sRising = false;
    } else if (--s == 0) {
      sRising = true;
    }
    dosclock::delay(40);
    // The window's close button ends the title too; its request stays
    // pending, so the editing screen comes up with the exit question.
    if (buttonDownNow() || keyWaiting() || platform::closePending()) break;
  }
  // The key that ended the title must not reach the editor as a command. The display is left blank
  // for the caller to turn on once its screen is drawn.
  flushKeys();
  blankDisplay(true);
}

// The buffer must hold rows * bytesPerRow bytes. Planes outside the mask keep their contents, and
// the mask stays set for the caller to restore.
void putPlanePicture(const uint8_t* buffer, uint32_t start, int rows, int bytesPerRow, int skip,
                     uint8_t planes) {
  vga::setMapMask(planes);
  uint32_t address = start;
  for (int r = 0; r < rows; ++r) {
    for (int b = 0; b < bytesPerRow; ++b) vga::writeByte(address++, *buffer++);
    address += static_cast<uint32_t>(skip);
  }
}

void drawHeaderPictures() {
  const std::vector<uint8_t> banner = readResourceBlock(resource::kBannerOffset, resource::kBannerLength);
  // 62 bytes and a skip of 18 make one 80-byte screen row; 569 is 7 * 80 + 9, so the banner starts
  // in row 7, 72 pixels from the left.
  putPlanePicture(banner.data(), 569, 34, 62, 18, 0x03);
  const std::vector<uint8_t> emblem = readResourceBlock(resource::kEmblemOffset, resource::kEmblemLength);
  putPlanePicture(emblem.data(), 391, 44, 8, 72, 0x09);
  vga::setMapMask(0x0F);
}
