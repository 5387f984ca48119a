/*
 * Drives the print dialog through scripts of pointer moves, clicks and keys, with a recording
 * printer in place of a real one for all but the last test. Pixel expectations sit inside the
 * script text, because they must hold while the dialog or message box is up; what is left behind
 * is checked once play() returns: settings, bytes sent, canvas and screen. The fixture holds the
 * printer and a copy of the screen, and a test that changes the picture first must take that copy
 * again.
 */
#include "print/print_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image/canvas.h"
#include "platform/silent_cups_server.h"
#include "print/dialog_fixture.h"
#include "print/pcl_output.h"
#include "print/scripted_printer.h"

namespace {

class PrintDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    usePrinterService(&printer);
    before = screen();
  }
  void TearDown() override {
    // The service holds a pointer to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    usePrinterService(nullptr);
    DialogFixture::TearDown();
  }

  // Expectations that the position display shows value at display column `column`.
  static std::string shown(int value, int column) {
    // A digit is 3 columns by 5 rows, stored column by column, and the next one starts 4 columns
    // on. For shown(10, 0) the digits 0, 1, 0 stand at columns 0, 4 and 8, the middle one from x =
    // 321 + 3 * 4 = 333. Unlit dots are checked too, so a wrong digit can't pass.
    std::string lines;
    const int digits[3] = {value / 100, value / 10 % 10, value % 10};
    for (int d : digits) {
      for (int i = 0; i < 15; ++i) {
        const int c = column + i / 5, r = i % 5;
        lines += "expect-pixel " + std::to_string(321 + 3 * c) + " " + std::to_string(71 + 3 * r) + " " +
                 (readoutDigits.on[d][i] ? "3" : "8") + "\n";
      }
      column += 4;
    }
    return lines;
  }

  // Expectations that text stands at (x, y) in black on light grey.
  static std::string written(int x, int y, const std::string& text) {
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
      // The high bit of a row is its leftmost pixel. Clear bits are expected as background, so
      // leftovers of earlier text under a glyph fail as well.
      const uint8_t* rows = gfx::glyph8x8(static_cast<uint8_t>(text[i]));
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
          lines += "expect-pixel " + std::to_string(x + 8 * static_cast<int>(i) + b) + " " + std::to_string(y + r) +
                   ((rows[r] & (0x80 >> b)) ? " 0\n" : " 7\n");
    }
    return lines;
  }

  // The screen as before the dialog, the readout (which follows the pointer) aside.
  bool screenAsBefore() const {
    const std::vector<uint8_t> now = screen();
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x)
        if (!(x >= 480 && y >= 430) && now[y * vga::kWidth + x] != before[y * vga::kWidth + x]) {
          ADD_FAILURE() << "pixel (" << x << "," << y << ") changed";
          return false;
        }
    return true;
  }

  // Counts attempts: an initialisation that the printer refuses also makes this true.
  bool printed() const { return printer.initialiseCalls > 0; }

  // A click that closes the dialog without printing.
  static constexpr const char* kClose = "move 240 75\nclick left\nwait 20\n";

  ScriptedPrinter printer;
  std::vector<uint8_t> before;
};

TEST_F(PrintDialogTest, OpeningAndClickingAtOncePrintsTheStartingPlace) {
  plotCell(3, 4, 1);
  // The plotted cell changed the screen, so the copy from SetUp no longer serves.
  before = screen();
  play("key p\nwait 20\n" + shown(10, 0) + shown(9, 21) + "click left\nwait 20\n");
  EXPECT_EQ(printSettings.positionX, 6);
  EXPECT_EQ(printSettings.positionY, 9);
  EXPECT_EQ(printSettings.resolution, 100);
  EXPECT_EQ(printSettings.colour, 15);
  EXPECT_EQ(printSettings.port, 0);
  // 46 bytes precede the raster, then come 64 rows of 24 bytes (a 7-byte row command and 17 data
  // bytes) and 7 closing bytes: 46 + 1536 + 7 = 1589. Row 4 thus starts at byte 142, and 0x10 in
  // its first data byte is the bit of column 3.
  EXPECT_EQ(printer.taken.size(), 1589u);
  EXPECT_NE(printer.taken.find("\x1b*p0105Y\x1b*p0070X"), std::string::npos);
  // The picture's first row carries the ink at column 3.
  EXPECT_EQ(printer.taken.substr(46 + 4 * 24, 8), "\x1b*b017W\x10");
  EXPECT_TRUE(screenAsBefore());
  EXPECT_EQ(workImage.at(3, 4), 1);
}

TEST_F(PrintDialogTest, ThePlacingAreaKeepsTheFrameOnTheSheet) {
  struct Case {
    int px, py;
    // In each case x = px - 214 and y = py - 101, so (300, 200) sends (86, 99). The display shows
    // x + 4, here 90, but y as it is.
    int x, y;  // sent
  };
  // 100 dpi: the frame is 34 x 17, the area (218, 104)-(386, 368).
  const Case cases[] = {{218, 104, 4, 3}, {386, 368, 172, 267}, {300, 200, 86, 99}};
  for (const Case& c : cases) {
    printer = ScriptedPrinter{};
    const std::string at = std::to_string(c.px) + " " + std::to_string(c.py);
    play("key p\nwait 20\nmove " + at + "\nwait 20\n" + shown(c.x + 4, 0) + shown(c.y, 21) +
         "expect-pixel " + at + " 0\nclick left\nwait 20\n");
    EXPECT_EQ(printSettings.positionX, c.x) << at;
    EXPECT_EQ(printSettings.positionY, c.y) << at;
    EXPECT_TRUE(printed()) << at;
  }
}

// The frame's corner is still at the starting place, (6 + 214, 9 + 101) = (220, 110), after the
// presses: positions outside the area do not move it.
TEST_F(PrintDialogTest, PressesOutsideThePlacingAreaAndKeysDoNothing) {
  // The grey border, the sheet right of and below the area, the text; then keys.
  play("key p\nwait 20\n"
       "move 205 300\nclick left\nmove 387 368\nclick left\nmove 300 390\nclick left\n"
       "move 424 110\nclick left\nmove 305 78\nclick left\nwait 20\n"
       "type abc\nkey Enter\nkey Esc\nkey P\nwait 20\n"
       "expect-pixel 220 110 0\n" +  // the frame is still up
       std::string(kClose));
  EXPECT_FALSE(printed());
  EXPECT_FALSE(exitRequested);
  EXPECT_TRUE(screenAsBefore());
  // Cell (49, 5) lies under the closing click: 44 + 4 * 49 = 240 and 55 + 4 * 5 = 75.
  EXPECT_EQ(workImage.at(49, 5), 0) << "the closing click stayed in the dialog";
  // The dialog swallows the keys typed into it, so none reaches the main loop afterwards.
  EXPECT_FALSE(kbd::keyPressed());
}

TEST_F(PrintDialogTest, TheFrameFollowsThePointerInTheSizeOfTheResolution) {
  for (int choice = 0; choice < 4; ++choice) {
    resolutionChoice = static_cast<uint8_t>(choice);
    const PrintFrame f = printFrameSize(choice);
    const std::string corner = std::to_string(300 + f.w) + " " + std::to_string(200 + f.h);
    play("key p\nwait 20\nmove 300 200\nwait 20\n"
         "expect-pixel 300 200 0\nexpect-pixel " + corner + " 0\n"
         "expect-pixel " + std::to_string(301 + f.w) + " 200 15\n"
         "expect-pixel " + std::to_string(300 + f.w) + " " + std::to_string(201 + f.h) + " 15\n"
         "expect-pixel 301 201 15\nexpect-pixel 220 110 15\n" + kClose);
    EXPECT_FALSE(printed());
  }
  const PrintFrame sizes[4] = {printFrameSize(0), printFrameSize(1), printFrameSize(2), printFrameSize(3)};
  // Width and height packed into one number: 1606 is 16 x 6. The frame grows as the resolution
  // falls, up to 45 x 22 at 75 dpi.
  EXPECT_EQ(sizes[0].w * 100 + sizes[0].h, 1606);
  EXPECT_EQ(sizes[1].w * 100 + sizes[1].h, 2311);
  EXPECT_EQ(sizes[2].w * 100 + sizes[2].h, 3417);
  EXPECT_EQ(sizes[3].w * 100 + sizes[3].h, 4522);
  EXPECT_EQ(printResolutionOf(0), 300);
  EXPECT_EQ(printResolutionOf(3), 75);
}

TEST_F(PrintDialogTest, AFailedPrintIsSaidUntilAKeyOrClick) {
  struct Case {
    int port;
    // Two refusals are enough for the job to be given up before a byte is sent.
    int refusedInitialisations;
    // Refuses print-byte calls 500 to 509. Ten refusals in a row end the job, while nine are
    // survived, as AJobThatWentThroughSaysNothing shows.
    bool cut;
    const char* dismiss;
    const char* text;
    const char* device;
  };
  const Case cases[] = {
      {1, 2, false, "key x\n", "Printer LPT1 is not ready: nothing was printed.", "LPT1: /dev/usb/lp0 is not ready"},
      {2, 0, true, "click left\n", "Printer LPT2 stopped: the page is not complete.",
       "LPT2: /dev/usb/lp1 stopped taking bytes"},
      {1, 0, true, "click right\n", "Printer LPT1 stopped: the page is not complete.",
       "LPT1: /dev/usb/lp0 stopped taking bytes"},
  };
  ::unsetenv("TELMIX_LPT1");
  ::unsetenv("TELMIX_LPT2");
  for (const Case& c : cases) {
    printer = ScriptedPrinter{};
    printerPortNumber = static_cast<uint8_t>(c.port);
    printer.refusedInitialisations = c.refusedInitialisations;
    // Late in the job: a raster row is cut, the end of the job goes through.
    if (c.cut)
      for (int call = 500; call < 510; ++call) printer.refusedCalls.insert(call);
    play("key p\nwait 20\nclick left\nwait 50\nexpect-pixel 0 423 15\n" + written(5, 430, c.text) +
         written(5, 443, c.device) + written(5, 456, "(press a key or click to go on)") + "wait 20\n" + c.dismiss + "wait 20\n");
    EXPECT_EQ(printerFailureText(), c.text);
    EXPECT_TRUE(screenAsBefore()) << c.text;
    // The key that dismisses the box is consumed with it.
    EXPECT_FALSE(kbd::keyPressed());
    EXPECT_EQ(workImage.at(44, 14), 0) << "the dismissing click drew nothing";
    EXPECT_EQ(printerPortNumber, c.port);
  }
}

// CUPS's reason is its own text, cut to the box; the queue is named above it.
TEST_F(PrintDialogTest, ACupsRefusalNamesTheQueueAndTheReason) {
  printerPortNumber = 2;
  printer.refusedQueue = "office";
  printer.refusal = "Destination \"office\" is not accepting jobs. And a reason far too long for the box.";
  // 57 characters of 8 pixels, starting at x = 5, end at x = 460.
  const std::string cut = printer.refusal.substr(0, 57);
  play("key p\nwait 20\nclick left\nwait 50\nexpect-pixel 0 423 15\n" +
       written(5, 430, "Printer LPT2, CUPS queue office:") + written(5, 443, cut) +
       written(5, 456, "(press a key or click to go on)") + "wait 20\nkey x\nwait 20\n");
  EXPECT_TRUE(printJobFailed());
  // The literal is split because E is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(printer.taken.substr(0, 2), "\x1b" "E") << "the job itself went out whole";
  EXPECT_TRUE(screenAsBefore());
  printerPortNumber = 1;
}

TEST_F(PrintDialogTest, AJobThatWentThroughSaysNothing) {
  // Call 3 is the first try at the third byte; calls 4 to 11 repeat it and call 12 gets it
  // through.
  printer.refusedCalls = {3, 4, 5, 6, 7, 8, 9, 10, 11};  // nine refusals, then taken
  play("key p\nwait 20\nclick left\nwait 50\nexpect-pixel 0 423 0\n");
  EXPECT_TRUE(printerFailureText().empty());
  EXPECT_TRUE(screenAsBefore());
}

// A CUPS server that never answers: the wait is shown in the message box
// from its first second, a key stops it, and the failure names the server
// (mended: the window froze for 366 s, then "The printer or class does not
// exist").
TEST_F(PrintDialogTest, AWaitForCupsIsShownAndAKeyStopsIt) {
  HostileServer server(false);
  ASSERT_NE(server.port(), 0);
  ::setenv("CUPS_SERVER", server.server().c_str(), 1);
  ::setenv("TELMIX_LPT1", "cups:office", 1);
  // With the scripted printer withdrawn, the job goes by the environment set above.
  usePrinterService(nullptr);
  printerPortNumber = 1;
  const std::string waiting = "Waiting for CUPS at " + server.server();
  // The looks fall at about 1.5 s and 2.5 s, mid-second, so small delays don't change the number
  // shown. Key x ends the wait, and key y dismisses the failure box that follows.
  play("key p\nwait 20\nclick left\nwait 1500\nexpect-pixel 0 423 15\n" + written(5, 430, waiting) +
       written(5, 443, "1 s of 30; press a key to stop") + "wait 1000\n" +
       written(5, 443, "2 s of 30; press a key to stop") + "key x\nwait 3000\n" +
       written(5, 430, "Printer LPT1, CUPS queue office:") +
       written(5, 443, "stopped: CUPS at " + server.server() + " did not answer") + "key y\nwait 20\n");
  EXPECT_TRUE(printJobFailed());
  EXPECT_TRUE(screenAsBefore());
  ::unsetenv("CUPS_SERVER");
  ::unsetenv("TELMIX_LPT1");
}

}  // namespace
