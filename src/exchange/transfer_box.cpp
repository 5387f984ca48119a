/*
 * Draws the transfer box, turns it into a fault notice when a device fails, and works out the size
 * limit and status line for protocol transfers. showTransferBox must come first, because it saves
 * the screen under the box. showTransferFault only repaints the same rectangle, and restoring the
 * ScreenWindow is left to the caller.
 */
#include "exchange/transfer_box.h"

#include <algorithm>

#include "editor/mouse.h"
#include "exchange/grob_object.h"
#include "exchange/grob_text.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "ui/message_box.h"

namespace {

void drawFrame() {
  gfx::setFillColour(8);
  gfx::bar(200, 150, 422, 250);
  gfx::setColour(15);
  gfx::rectangle(200, 150, 422, 250);
  gfx::rectangle(201, 151, 421, 249);
}

// A text centred in the box between its inner frames (x 202..420).
void writeCentred(int y, const std::string& text) {
  // 311 is the middle of the box and 4 is half a character's width: "COM2:" starts at 311 - 20 =
  // 291.
  gfx::outTextXY(311 - 4 * static_cast<int>(text.size()), y, text);
}

// At most 26 characters fit between the frames; a long device path keeps
// its end, which names the device.
std::string fitted(const std::string& text) {
  constexpr size_t kMax = 26;
  if (text.size() <= kMax) return text;
  return "..." + text.substr(text.size() - (kMax - 3));
}

}  // namespace

void showTransferBox(ScreenWindow& box, bool withAbortLine) {
  box.save(200, 150, 422, 250);
  drawFrame();
  gfx::setColour(11);
  gfx::outTextXY(228, 188, "Transfer in progress");
  if (withAbortLine) gfx::outTextXY(220, 200, "Press any key to abort");
}

void showTransferFault(const std::string& port, const std::string& device, const std::string& trouble,
                       const std::string& advice, const std::string& fix) {
  // The new fill wipes out "Transfer in progress" before the fault is written.
  drawFrame();
  if (!advice.empty()) {
    messageBoxLine1(advice);
    if (!fix.empty()) messageBoxLine2(fix);
  }
  gfx::setColour(12);
  writeCentred(170, port + ":");
  writeCentred(184, fitted(device));
  writeCentred(198, fitted(trouble));
  gfx::setColour(3);
  gfx::outTextXY(346, 233, "Click...");
  showPointer();
  do {
    pollMouse();
  } while (!keyWaiting() && !anyButtonHeld());
  flushKeys();
  // Without this wait, a button still down would count as a click in the next loop that polls it.
  waitRelease();
  hidePointer();
  if (!advice.empty()) removeMessageBox();
}

calclink::Options editorReceiveOptions() {
  constexpr size_t kHeaderLine = 80, kLineEnd = 2, kBlock = 128;
  const size_t text = static_cast<size_t>(kGrobFileBytes) + kHeaderLine + kLineEnd * kGrobHeight;
  const size_t largest = std::max(text, binaryGrobSize(kGrobWidth, kGrobHeight));
  calclink::Options options;
  // Rounds up to whole blocks: the text form's 2211 + 80 + 128 = 2419 bytes exceed the binary
  // form's 1106 and become 19 blocks, 2432 bytes.
  options.maxFileBytes = (largest + kBlock - 1) / kBlock * kBlock;
  return options;
}

std::string transferStatusLine(const calclink::Progress& progress, const std::string& counts) {
  return progress.wait.active ? calclink::waitLine(progress.wait) : counts;
}
