/*
 * Turns a rectangle of the screen into a PCL job and checks the bytes. Tests draw on the editing
 * screen, set resolution and position, then call printScreenArea; the scripted printer gathers
 * what it accepts in `taken` and can refuse chosen calls. The outcome is read from two places,
 * printSettings.result and printJobFailed, which can disagree. Settings are global, so they must
 * be set before the print call, and tests that print repeatedly clear or replace the printer's
 * record in between.
 */
#include "print/pcl_output.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/editor_fixture.h"
#include "image/canvas.h"
#include "print/scripted_printer.h"

namespace {

// Kept as a string of its own because a hex escape takes in every hex digit after it: written in
// one literal, the E of the reset command would become part of the escape.
const std::string kEsc = "\x1b";

// The picture area of the print dialog on the real editing screen.
class PclOutputTest : public EditorFixture {
 protected:
  // The colour comes last because initPrintSettings puts it back to 7, while the cells these tests
  // look for are expected to ink in 15.
  void SetUp() override {
    EditorFixture::SetUp();
    usePrinterService(&printer);
    initPrintSettings();
    setPrintColour(15);
  }
  void TearDown() override {
    usePrinterService(nullptr);
    EditorFixture::TearDown();
  }

  // The area is 141 by 64 pixels, which gives (141 - 7) / 8 + 1 = 17 bytes a row. The picture's
  // 131 columns start at its left edge.
  std::string printPreview(int resolution, int x, int y) {
    setPrintResolution(resolution);
    setPrintPosition(x, y);
    printScreenArea(160, 326, 300, 389);
    return printer.taken;
  }

  // The job's strings before the raster rows.
  static std::string head(int resolution, const char* y, const char* x) {
    // Y is sent before X. Both come in as text because their leading zeros are part of the bytes
    // compared.
    return kEsc + "E" + kEsc + "&l26A" + kEsc + "&l0O" + kEsc + "&l0L" + kEsc + "*t" + std::to_string(resolution) +
           "R" + kEsc + "*p" + y + "Y" + kEsc + "*p" + x + "X" + kEsc + "*r1A";
  }

  ScriptedPrinter printer;
};

TEST_F(PclOutputTest, TheDialogsJobAtOneHundredDots) {
  plotCell(130, 63, 1);
  plotCell(0, 0, 1);
  const std::string job = printPreview(100, 6, 9);
  // 46 bytes of head, 64 rows of 7 command and 17 data bytes, and 7 bytes of tail: 46 + 1536 + 7 =
  // 1589.
  ASSERT_EQ(job.size(), 1589u);
  const std::string expectedHead = head(100, "0105", "0070");
  ASSERT_EQ(expectedHead.size(), 2u + 6 + 5 + 5 + 7 + 8 + 8 + 5);
  EXPECT_EQ(job.substr(0, expectedHead.size()), expectedHead);
  EXPECT_EQ(job.substr(job.size() - 7), kEsc + "*rbC" + kEsc + "E");
  for (int row = 0; row < 64; ++row) {
    const std::string r = job.substr(expectedHead.size() + 24 * row, 24);
    ASSERT_EQ(r.substr(0, 7), kEsc + "*b017W") << "row " << row;
    // The last 5 bits are screen columns right of the picture: paper.
    EXPECT_EQ(static_cast<uint8_t>(r[23]) & 0x07, 0) << "row " << row;
    const uint8_t first = static_cast<uint8_t>(r[7]), last = static_cast<uint8_t>(r[23]);
    EXPECT_EQ(first, row == 0 ? 0x80 : 0) << "row " << row;
    EXPECT_EQ(last, row == 63 ? 0x20 : 0) << "row " << row;  // column 130 = 8 x 16 + 2
  }
  EXPECT_EQ(printSettings.result, kPrintAccepted);
  EXPECT_FALSE(printJobFailed());
  EXPECT_EQ(printer.jobsEnded, 1);
}

TEST_F(PclOutputTest, PositionsAndResolutionsAsSent) {
  struct Case {
    int resolution, x, y;
    const char* xDigits;
    const char* yDigits;
    int sentResolution;
  };
  // The digits fit the position times about 11.76, rounded down: 10 gives 117 and 190 gives 2235.
  // They do not depend on the resolution, as 3 is sent as 0035 at 75, 150 and 300.
  const Case cases[] = {
      {75, 3, 9, "0035", "0105", 75},
      {300, 10, 3, "0117", "0035", 300},
      {150, 4, 3, "0047", "0035", 150},
      {120, 190, 284, "2235", "3341", 150},  // any other resolution is sent as 150
      {0, 6, 9, "0070", "0105", 150},
  };
  for (const Case& c : cases) {
    printer.taken.clear();
    const std::string job = printPreview(c.resolution, c.x, c.y);
    const std::string expected = head(c.sentResolution, c.yDigits, c.xDigits);
    EXPECT_EQ(job.substr(0, expected.size()), expected) << c.resolution << " " << c.x << " " << c.y;
  }
}

TEST_F(PclOutputTest, CornersInEitherOrderPrintTheSamePage) {
  // The slanting pattern differs from its mirror images, so a page printed flipped would not
  // compare equal.
  for (int x = 0; x < 131; x += 7) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(x % 64), 1);
  setPrintPosition(6, 9);
  printScreenArea(160, 326, 300, 389);
  const std::string page = printer.taken;
  // In turn: both pairs swapped, only the rows swapped, only the columns swapped.
  for (const auto& corners : {std::array{300, 389, 160, 326}, std::array{160, 389, 300, 326},
                              std::array{300, 326, 160, 389}}) {
    printer.taken.clear();
    printScreenArea(corners[0], corners[1], corners[2], corners[3]);
    EXPECT_EQ(printer.taken, page);
  }
}

TEST_F(PclOutputTest, OnlyThePrintColourInksAndTheScreenEndsInPaper) {
  gfx::setFillColour(15);
  // Ten inked columns fill the first byte and two bits of the second, hence ff c0. Columns from
  // 640 on lie off the screen and print as paper.
  gfx::bar(630, 0, 639, 0);
  gfx::putPixel(0, 479, 15);
  gfx::putPixel(1, 479, 14);
  printScreenArea(630, 0, 650, 0);  // 21 pixels: (21 - 7) / 8 + 1 = 2 bytes
  const std::string tail = kEsc + "*b002W" + "\xff\xc0";
  EXPECT_NE(printer.taken.find(tail + kEsc + "*rbC"), std::string::npos);
  printer.taken.clear();
  // Column 0 is the fourth pixel of the area, so its bit is 0x10; column 1 has colour 14 and stays
  // paper. Row 480 is below the screen and comes out as a zero byte, built with a counted string
  // because a literal would end at the NUL.
  printScreenArea(-3, 479, 2, 482);  // 6 pixels make one byte
  EXPECT_NE(printer.taken.find(kEsc + "*b001W" + "\x10" + kEsc + "*b001W" + std::string(1, '\0')),
            std::string::npos);
}

TEST_F(PclOutputTest, RowsCarryTheWidthLessSevenDividedByEightPlusOneBytes) {
  // Ink in the last ten columns of the top row, 630 to 639.
  gfx::setFillColour(15);
  gfx::bar(630, 0, 639, 0);
  struct Case {
    int left;  // to 639
    std::string row;
  };
  // The eighth dot of each last byte is column 640, beyond the screen, so the byte ends in a clear
  // bit: fe, not ff.
  const Case cases[] = {
      {633, kEsc + "*b001W" + "\xfe"},            // 7 pixels: (7 - 7) div 8 + 1 = 1 byte
      {625, kEsc + "*b002W" + "\x07\xfe"},        // 15 = 8 + 7 pixels: 2 bytes
      {617, kEsc + "*b003W" + std::string(1, '\0') + "\x07\xfe"},  // 23 = 16 + 7 pixels: 3 bytes
  };
  for (const Case& c : cases) {
    printer.taken.clear();
    printScreenArea(c.left, 0, 639, 0);
    EXPECT_NE(printer.taken.find(c.row + kEsc + "*rbC"), std::string::npos) << 640 - c.left << " pixels";
  }
}

TEST_F(PclOutputTest, RefusedBytesAndInitialisations) {
  const size_t whole = printPreview(100, 6, 9).size();
  struct Case {
    const char* what;
    int refusedInitialisations;
    std::set<int> refusedCalls;
    size_t sent;        // bytes taken
    int byteCalls;
    uint8_t result;
    bool failed;
  };
  // Calls 1-2 send the reset, 3-8 the page size.
  std::set<int> nine, ten;
  // Calls count from 1 and include refused ones. Nine refusals from call 3 let the same byte
  // through at call 12; a tenth makes the job give up on that command.
  for (int i = 3; i < 3 + 9; ++i) nine.insert(i);
  for (int i = 3; i < 3 + 10; ++i) ten.insert(i);
  // A refused initialisation is tried once more. With the page size cut, its 6 bytes are missing
  // but the ten refused calls still count. The result is nevertheless kPrintAccepted, since later
  // bytes went through; only printJobFailed remembers the cut.
  const Case cases[] = {
      {"a byte taken at its tenth call", 0, nine, whole, static_cast<int>(whole) + 9, kPrintAccepted, false},
      // The page size is cut at its first byte; the orientation comes whole.
      {"a byte refused ten times", 0, ten, whole - 6, static_cast<int>(whole) - 6 + 10, kPrintAccepted, true},
      {"one failed initialisation", 1, {}, whole, static_cast<int>(whole), kPrintAccepted, false},
      {"two failed initialisations", 2, {}, 0, 0, kPrintInitFailed, true},
  };
  for (const Case& c : cases) {
    // Assigning keeps the object's address, so the service installed in SetUp goes on pointing at
    // it.
    printer = ScriptedPrinter{};
    printer.refusedInitialisations = c.refusedInitialisations;
    printer.refusedCalls = c.refusedCalls;
    const std::string job = printPreview(100, 6, 9);
    EXPECT_EQ(job.size(), c.sent) << c.what;
    EXPECT_EQ(printer.byteCalls, c.byteCalls) << c.what;
    EXPECT_EQ(printSettings.result, c.result) << c.what;
    EXPECT_EQ(printJobFailed(), c.failed) << c.what;
    EXPECT_EQ(printer.jobsEnded, 1) << c.what;
  }
  // Where the page size was cut, the rest of the job follows whole.
  printer = ScriptedPrinter{};
  printer.refusedCalls = ten;
  const std::string cut = printPreview(100, 6, 9);
  EXPECT_EQ(cut.substr(0, 2 + 5), kEsc + "E" + kEsc + "&l0O");
}

TEST_F(PclOutputTest, TheLastStatusGivesTheResult) {
  // The job's last byte refused ten times, out of paper.
  const size_t whole = printPreview(100, 6, 9).size();
  printer = ScriptedPrinter{};
  // Calls count from 1, so the last byte is call number `whole`, and these are its ten attempts.
  // Nothing is sent after it to replace the bad status.
  for (size_t i = whole; i < whole + 10; ++i) printer.refusedCalls.insert(static_cast<int>(i));
  printPreview(100, 6, 9);
  EXPECT_EQ(printSettings.result, kPrintNoPaper);
  EXPECT_TRUE(printJobFailed());
}

TEST_F(PclOutputTest, SettingsAtStartAndPortNumbers) {
  // Called again because the fixture has already changed the colour to 15.
  initPrintSettings();
  EXPECT_EQ(printSettings.port, 0);
  EXPECT_EQ(printSettings.resolution, 150);
  EXPECT_EQ(printSettings.positionX, 10);
  EXPECT_EQ(printSettings.positionY, 10);
  EXPECT_EQ(printSettings.colour, 7);
  EXPECT_EQ(printSettings.result, 0);
  setPrinterPort(2);
  printScreenArea(160, 326, 300, 389);
  // Ports count from 1 in setPrinterPort, while the printer service gets a number counting from 0.
  EXPECT_EQ(printer.lastPrinter, 1);
}

}  // namespace
