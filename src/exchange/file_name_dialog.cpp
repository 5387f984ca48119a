/*
 * Runs the file name dialog as a loop of its own: it saves the screen under the box, draws the
 * box, then takes keys and the mouse until the name is finished or dropped. Each character is kept
 * in a FileNameEdit with its advance, so a backspace steps the cursor back by exactly what that
 * character added. Esc and the button both give an empty name, which the caller cannot tell from
 * Enter on an empty field.
 */
#include "exchange/file_name_dialog.h"

#include <cctype>

#include "editor/mouse.h"
#include "exchange/dot_text.h"
#include "platform/graphics.h"
#include "text/text_font.h"
#include "ui/buttons.h"
#include "ui/window.h"

namespace {

struct DialogTitle {
  const char* text;
  int x, y;
  int onColour;
};

DialogTitle titleOf(FileDialogMode mode) {
  switch (mode) {
    case FileDialogMode::load: return {"LOAD", 280, 155, 10};
    case FileDialogMode::save: return {"SAVE", 280, 155, 10};
    case FileDialogMode::loadPcx: return {"LOAD PCX (VGA 16 COLORS ONLY)", 104, 155, 12};
  }
  return {"", 280, 155, 10};
}

constexpr int kNameX = 201, kNameY = 188;
constexpr int kNameOff = 8, kNameOn = 7;
constexpr int kBandLastX = 540;  // the bands end inside the frame at x 541

void drawDialog(FileDialogMode mode) {
  gfx::setFillColour(8);
  gfx::bar(80, 150, 542, 250);
  gfx::setColour(15);
  gfx::rectangle(80, 150, 542, 250);
  gfx::rectangle(81, 151, 541, 249);
  gfx::line(82, 179, 540, 179);
  gfx::line(82, 180, 540, 180);
  gfx::line(82, 210, 540, 210);
  gfx::line(82, 209, 540, 209);
  const DialogTitle title = titleOf(mode);
  dotPitch = 4;
  // The LOAD PCX title's last glyph ends close to the inner frame (x 541):
  // its paper dots past the band are left out.
  drawDotText(title.x, title.y, title.text, 8, title.onColour, kBandLastX);
  // This pitch stays set after the drawing, and the glyphs typeByte draws later depend on it.
  dotPitch = 3;
  drawDotText(95, 188, "FILENAME:", 8, 3);
  drawButton(0, 289, 216);
}

// One byte from the keyboard; true when the dialog is finished.
bool typeByte(FileNameEdit& edit, uint8_t c) {
  if (isFileNameCharacter(c)) {
    // With the field full, a further character is dropped and the dialog stays open.
    if (edit.length < kFileNameMaxLength) {
      edit.characters[edit.length] = c;
      drawDotGlyph(kNameX, kNameY, edit.cursorColumn, c, kNameOff, kNameOn, kBandLastX);
      edit.advances[edit.length] = static_cast<uint8_t>(glyphWidth(c) + 1);
      edit.cursorColumn += edit.advances[edit.length];
      ++edit.length;
    }
    return false;
  }
  if (c == 13) return true;
  if (c == 27) {
    edit.length = 0;
    return true;
  }
  if (c == 8 && edit.length > 0) {
    --edit.length;
    edit.cursorColumn -= edit.advances[edit.length];
    // A blank with both colours set to the background paints over the whole glyph cell.
    drawDotGlyph(kNameX, kNameY, edit.cursorColumn, ' ', kNameOff, kNameOff, kBandLastX);
  }
  return false;
}

}  // namespace

bool isFileNameCharacter(uint8_t c) {
  // Codes from 128 up bypass toupper, whose answer for them depends on the locale; none of them
  // passes the test below.
  const int u = c < 128 ? std::toupper(c) : c;
  return u == '.' || (u >= '0' && u <= '9') || u == ':' || (u >= 'A' && u <= 'Z') || u == '\\' || u == '_';
}

std::string fileNameText(const FileNameEdit& edit) {
  return std::string(reinterpret_cast<const char*>(edit.characters), static_cast<size_t>(edit.length));
}

std::string fileNameDialog(FileDialogMode mode) {
  ScreenWindow window;
  window.save(80, 150, 542, 250);
  loadTextFont();
  drawDialog(mode);
  confinePointer(80, 209, 542, 250);
  placePointer(311, 235);
  // The pointer was just placed inside the button, and the loop tests for a held button, not a new
  // press: one still down from before would close the dialog at once.
  waitRelease();
  showPointer();

  FileNameEdit edit;
  for (bool finished = false; !finished;) {
    pollMouse();
    if (keyWaiting()) {
      const uint8_t c = readKeyByte();
      hidePointer();
      finished = typeByte(edit, c);
      showPointer();
    }
    if (!finished && anyButtonHeld() && pointerIn(289, 216, 333, 244)) {
      edit.length = 0;
      finished = true;
    }
  }
  hidePointer();
  const std::string name = fileNameText(edit);
  confinePointer(0, 0, 639, 479);
  window.restore();
  flushKeys();
  return name;
}
