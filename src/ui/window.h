// What every window of the program does around its own drawing: save the
// screen rectangle it covers, confine the pointer to it, and on closing
// restore the rectangle and give the pointer the whole screen again.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

class ScreenWindow {
 public:
  // Saves (x1,y1)-(x2,y2). The pointer must be hidden.
  void save(int x1, int y1, int x2, int y2);
  // Confines the pointer to the saved rectangle, places it at (px, py),
  // waits for the buttons' release and shows the pointer.
  void confineAndShow(int px, int py);
  // Hides the pointer, waits for release, sets the full-screen range, puts the
  // saved pixels back and frees them.
  void close();
  // Puts the saved pixels back and frees them, nothing more.
  void restore();
  bool isOpen() const { return !saved_.empty(); }
  int x1() const { return x1_; }
  int y1() const { return y1_; }
  int x2() const { return x2_; }
  int y2() const { return y2_; }

 private:
  std::vector<uint8_t> saved_;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// The frame of the text windows: saves (x1,y1)-(x2,y2) into window, draws two
// white outlines, fills the inside dark grey and writes the program's title
// line in light red over a rule. The pointer must be hidden.
void openTitledWindow(ScreenWindow& window, int x1, int y1, int x2, int y2);

// One line of an error box: an 8 x 8 text in its colour, top-left at (x, y).
struct BoxText {
  int colour, x, y;
  const char* text;
};

// The frame of the error boxes: saves (80,150)-(542,250) into window, fills
// it dark grey, draws two white outlines and writes the lines. The pointer
// must be hidden.
void openErrorBox(ScreenWindow& window, std::initializer_list<BoxText> lines);
