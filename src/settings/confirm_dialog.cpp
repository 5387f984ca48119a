#include "settings/confirm_dialog.h"

#include "editor/mouse.h"
#include "image/picture_history.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "ui/buttons.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

// The words in dots: EXIT at x 290, CLRSCR at x 267, both at y 154.
constexpr const char* kExitWord[5] = {
    "###.#.#.#.###", "#...#.#.#..#.", "##...#..#..#.", "#...#.#.#..#.", "###.#.#.#..#.",
};
constexpr const char* kClearWord[5] = {
    ".##.#...##...##..##.##.", "#...#...#.#.#...#...#.#", "#...#...##...#..#...##.",
    "#...#...#.#...#.#...#.#", ".##.###.#.#.##...##.#.#",
};

void drawDotWord(const char* const rows[5], int ox, int oy) {
  gfx::setFillColour(10);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; rows[r][c]; ++c)
      if (rows[r][c] == '#') gfx::bar(ox + 4 * c, oy + 4 * r, ox + 4 * c + 2, oy + 4 * r + 2);
}

// The question stays as designed; the message box under it says what would
// be lost.
bool noteUnsavedChanges(int kind) {
  if (kind != kConfirmExit || !pictureChangedSinceSaved()) return false;
  messageBoxLine1("The picture has changes that are not saved");
  return true;
}

}  // namespace

bool confirmAction(int kind) {
  ScreenWindow window;
  window.save(200, 150, 422, 250);
  gfx::setFillColour(8);
  gfx::bar(200, 150, 422, 250);
  gfx::setColour(15);
  gfx::rectangle(200, 150, 422, 250);
  gfx::rectangle(201, 151, 421, 249);
  gfx::line(202, 175, 420, 175);
  gfx::line(202, 176, 420, 176);
  if (kind == kConfirmClear)
    drawDotWord(kClearWord, 267, 154);
  else
    drawDotWord(kExitWord, 290, 154);
  drawButton(1, 243, 200);
  drawButton(0, 332, 200);
  const bool noted = noteUnsavedChanges(kind);
  window.confineAndShow(311, 200);

  bool yes = false;
  for (bool done = false; !done;) {
    pollMouse();
    if (anyButtonHeld() && pointerIn(243, 200, 287, 228)) {
      yes = true;
      done = true;
    } else if (anyButtonHeld() && pointerIn(332, 200, 376, 228)) {
      done = true;
    }
    // The window's close button, pressed with the question open, is its
    // cancel: pressed twice, it does not leave the editor.
    if (!done && platform::takeCloseRequest()) done = true;
    if (!done && keyWaiting()) {
      // Every key ends the question; only Enter answers yes.
      yes = readKeyByte() == 13;
      done = true;
    }
  }
  window.close();
  if (noted) removeMessageBox();
  return yes;
}
