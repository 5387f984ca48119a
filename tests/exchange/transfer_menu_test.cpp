// The transfer menu: its picture, the port cells and the three choices.
#include "exchange/transfer_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "editor/resource.h"
#include "platform/script_steps.h"
#include "platform/settings_file.h"

namespace {

// Runs the menu against a script of pointer and key steps and hands back its result. Each script
// here ends in a click that picks result 0, 1 or 2.
class TransferMenuTest : public EditorFixture {
 protected:
  // The script must be in place before the call, because its steps play while runTransferMenu is
  // running.
  int choose(const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "menu");
    return runTransferMenu();
  }
  // The middle of a port's cell, as a move step.
  static std::string toCell(int port) {
    // Ports count from 1 and comCells from 0, so port 3 is comCells[2].
    const CellRect& c = comCells[port - 1];
    return "move " + std::to_string(c.x1 + 2) + " " + std::to_string(c.y1 + 2) + "\n";
  }
  // The click that gives result 0; it leaves the chosen port as it is.
  static constexpr const char* kLeave = "move 311 257\nclick left\n";
};

TEST_F(TransferMenuTest, ChoicesAndPorts) {
  struct Case {
    std::string script;
    int result;
    int port;  // comPortNumber afterwards
  };
  // A click on a port cell changes the port but keeps the menu open, so those scripts need a
  // further click to end.
  const Case cases[] = {
      {std::string(kLeave), 0, 2},
      {"move 310 170\nclick left\n", 1, 2},
      {"move 392 235\nclick left\n", 2, 2},
      {toCell(3) + "click left\n" + kLeave, 0, 3},
      {toCell(4) + "click left\nmove 306 158\nclick left\n", 1, 4},
      {toCell(1) + "click left\n" + toCell(2) + "click left\n" + kLeave, 0, 2},
      // Dividers, "COM:" and the frame do nothing; keys neither.
      {"move 270 200\nclick left\nmove 260 208\nclick left\nmove 258 170\nclick left\n"
       "move 205 155\nclick right\ntype 12\nkey Enter\n" + std::string(kLeave), 0, 2},
  };
  for (const Case& c : cases) {
    // The port outlives a run of the menu: without this, the case after the one that picks port 3
    // would start from 3.
    comPortNumber = 2;
    EXPECT_EQ(choose(c.script), c.result) << c.script;
    EXPECT_EQ(comPortNumber, c.port) << c.script;
    EXPECT_EQ(kbd::waitingBytes(), 0) << "typed keys are thrown away";
  }
}

// The first pixel checks need port 2 chosen at the start, which this test does not set itself.
TEST_F(TransferMenuTest, MarksThePortAtOnceAndRestoresTheScreen) {
  const auto before = screen();
  const CellRect& com2 = comCells[1];
  const CellRect& com3 = comCells[2];
  const std::string marked2 = "expect-pixel " + std::to_string(com2.x1) + " " + std::to_string(com2.y1);
  const std::string marked3 = "expect-pixel " + std::to_string(com3.x1) + " " + std::to_string(com3.y1);
  // The corner pixel of a cell reads 9 when its port is chosen and 7 when not. The second click on
  // port 3 shows that choosing the same port again keeps the mark.
  EXPECT_EQ(choose("wait 20\n" + marked2 + " 9\n" + marked3 + " 7\n" + toCell(3) + "click left\nwait 20\n" +
                   marked2 + " 7\n" + marked3 + " 9\n"
                   // a digit dot keeps its colour: the first dot of "3" at (255, 213)
                   "expect-pixel 255 213 10\n" + toCell(3) + "click left\nwait 20\n" + marked3 + " 9\n" +
                   std::string(kLeave)),
            0);
  EXPECT_EQ(screen(), before);
  // The next opening shows the port chosen last.
  EXPECT_EQ(choose("move 0 0\nwait 20\n" + std::string(kLeave)), 0);
  EXPECT_EQ(comPortNumber, 3);
}

TEST_F(TransferMenuTest, DrawsTheLabelsOfTheResourceFile) {
  // One bit per dot, 62 rows of 88 bits, which makes 11 bytes a row.
  const std::vector<uint8_t> bits =
      readResourceBlock(resource::kTransferMenuOffset, resource::kTransferMenuLength);
  int setBits = 0;
  // Only columns 0 to 81 hold picture; the last six fill the row up to whole bytes and must be
  // clear.
  for (int r = 0; r < 62; ++r)
    for (int c = 82; c < 88; ++c) {
      // The highest bit of a byte is the leftmost dot: row 1, column 2 gives n = 90, so byte 11
      // and mask 0x20.
      const size_t n = static_cast<size_t>(r) * 88 + static_cast<size_t>(c);
      EXPECT_FALSE(bits[n / 8] & (0x80 >> (n % 8))) << "column " << c << " row " << r;
    }
  std::string script = "wait 20\n";
  // Rows count from 1 here, to suit the screen formula below, and every third column is sampled.
  for (int r = 1; r <= 62; ++r)
    for (int c = 0; c < 82; c += 3) {
      const size_t n = static_cast<size_t>(r - 1) * 88 + static_cast<size_t>(c);
      const bool set = bits[n / 8] & (0x80 >> (n % 8));
      setBits += set;
      // The picture is drawn in two halves of 31 rows with a gap between them: row 31 lands on y
      // 191, row 32 on y 202.
      const int y = r <= 31 ? 160 + r : 170 + r;
      script += "expect-pixel " + std::to_string(310 + c) + " " + std::to_string(y) + " " + (set ? "0" : "7") + "\n";
    }
  // Guards the pixel checks: an empty block would expect colour 7 everywhere and could pass
  // without any label being drawn.
  EXPECT_GT(setBits, 100) << "the labels are drawn in the resource file";
  EXPECT_EQ(choose(script + kLeave), 0);
}

// While the menu is open the message box names the chosen port's device and
// the link, anew when another port is clicked; it goes with the menu.
TEST_F(TransferMenuTest, TheMessageBoxNamesThePortsDeviceAndTheLink) {
  struct Case {
    const char* link;
    const char* words;
    const char* com4;  // a long device keeps its end
  };
  // The path is cut at the front until the whole line has 58 characters. "the raw link" is six
  // characters longer than "Kermit", so it leaves 33 characters of the path instead of 39.
  const Case cases[] = {
      {"raw", "the raw link", "COM4 is .../hp48/serial-line-of-the-emulator, the raw link"},
      {"kermit", "Kermit", "COM4 is ...lators/hp48/serial-line-of-the-emulator, Kermit"},
      {"xmodem", "XModem", "COM4 is ...lators/hp48/serial-line-of-the-emulator, XModem"},
  };
  ::setenv("TELMIX_COM2", "/dev/ttyUSB0", 1);
  ::setenv("TELMIX_COM4", "/home/someone/.local/share/emulators/hp48/serial-line-of-the-emulator", 1);
  const auto before = screen();
  for (const Case& c : cases) {
    ASSERT_TRUE(settingsfile::applyOption("link", c.link).ok());
    // Each run ends on port 4, so the next has to be put back to 2 for its first line to name
    // COM2.
    comPortNumber = 2;
    const std::string words = c.words;
    // COM3 gets no variable of its own in this test, so its line shows the default device.
    EXPECT_EQ(choose("wait 20\n" + messageLineReads(430, "COM2 is /dev/ttyUSB0, " + words) + toCell(3) +
                     "click left\nwait 20\n" + messageLineReads(430, "COM3 is /dev/ttyS2, " + words) + toCell(4) +
                     "click left\nwait 20\n" +
                     messageLineReads(430, c.com4) +
                     kLeave),
              0)
        << c.link;
    EXPECT_EQ(screen(), before) << c.link << ": the message box goes with the menu";
  }
  ::unsetenv("TELMIX_COM2");
  ::unsetenv("TELMIX_COM4");
  // The link option set in the loop is shared state and would otherwise carry over into later
  // tests.
  settingsfile::resetSettings();
}

}  // namespace
