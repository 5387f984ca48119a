// Ctrl+S saves the picture back to the file it came from: the GROB of
// "telmix FILE", else the last file of S or L; with neither, it asks for a
// name as S does. And "telmix FILE" says why a file is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "app/start_picture.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "image/picture_history.h"
#include "platform/capture_policy.h"

namespace fs = std::filesystem;

namespace {

class SaveBackTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    char pattern[] = "/tmp/telmix-saveback-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    grobSaveBackPath.clear();
  }
  void TearDown() override {
    grobSaveBackPath.clear();
    fs::current_path(previous_);
    fs::remove_all(folder_);
    EditorFixture::TearDown();
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // A 131 x 64 GROB as C-Kermit's text mode stores it, LF line ends, with
  // ink at (0, 0) only.
  static std::string kermitFile() {
    std::string text = "%%HP: T(1)A(D)F(.);\nGROB 131 64 1" + std::string(31, '0') + "80";
    for (int y = 1; y < 64; ++y) text += std::string(32, '0') + "80";
    return text + "\n";
  }
  // The calculator file of a picture whose only ink is row 0's first digit d.
  static std::string savedFile(char d) {
    std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";
    text += d + std::string(31, '0') + "80";
    for (int y = 1; y < 64; ++y) text += std::string(32, '0') + "80";
    return text + "\r\n";
  }
  // Runs f (which waits for input) while the script plays.
  template <typename F>
  void during(const std::string& script, F f) {
    scriptEnded = false;
    host.setScript(scriptSteps(script), "test");
    f();
  }
  // A script step that finds the error box of a failed save down: the
  // pixel of its title's first letter (colour 12 while the box is up) as the
  // canvas shows it now.
  static std::string noErrorBox() { return "expect-pixel 240 160 " + std::to_string(vga::pixel(240, 160)) + "\n"; }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  std::string folder_;
  fs::path previous_;
};

// Ink at cell (1, 0), pixel (47, 54), as well, then Ctrl+S (code 19).
const std::string kDrawAndSaveBack = "move 47 54\nclick left\nwait 5\nkey code:19\nwait 50\n";

TEST_F(SaveBackTest, AfterTelmixFileCtrlSWritesTheCalculatorFileInItsPlace) {
  spit("start.grb", kermitFile());
  openStartPicture("start.grb");
  ASSERT_EQ(workImage.at(0, 0), 1);
  play(kDrawAndSaveBack + noErrorBox());
  EXPECT_EQ(slurp("start.grb"), savedFile('3'));  // pixels 0 and 1: digit 3
  EXPECT_EQ(entries(), 1u) << "no temporary file, no other file";
}

TEST_F(SaveBackTest, AfterLCtrlSWritesToTheLoadedFileAndTheDialogOfSStartsEmpty) {
  spit("pic.grb", kermitFile());
  play("key L\nwait 20\ntype PIC.GRB\nkey Enter\nwait 50\n");
  ASSERT_EQ(workImage.at(0, 0), 1);
  play(kDrawAndSaveBack);
  EXPECT_EQ(slurp("pic.grb"), savedFile('3'));
  // S still asks, with an empty name: Enter at once saves nothing.
  play("key S\nwait 20\nkey Enter\nwait 50\n");
  EXPECT_EQ(entries(), 1u);
  // After an S to another file, Ctrl+S goes there.
  play("key S\nwait 20\ntype OTHER.GRB\nkey Enter\nwait 50\nmove " + at(2, 0) + "\nclick left\nwait 5\nkey code:19\nwait 50\n");
  EXPECT_EQ(slurp("OTHER.GRB"), savedFile('7'));
  EXPECT_EQ(slurp("pic.grb"), savedFile('3'));
}

// However the picture came from a symbolic link (telmix LINK, L, S), Ctrl+S
// writes the file the link pointed to then, and the link stays a link: also
// when the link points to another file by the time of the save.
TEST_F(SaveBackTest, ThroughALinkCtrlSWritesTheFileThePictureCameFrom) {
  const struct {
    const char* how;
    bool start;          // the picture is telmix LINK's
    std::string script;  // else this brings it
  } cases[] = {
      {"telmix LINK", true, ""},
      {"L", false, "key L\nwait 20\ntype LINK.GRB\nkey Enter\nwait 50\n"},
      {"S", false, "move " + at(0, 0) + "\nclick left\nwait 5\nkey S\nwait 20\ntype LINK.GRB\nkey Enter\nwait 50\n"},
  };
  for (const auto& c : cases) {
    fs::create_directory("REAL");
    spit("REAL/A.GRB", kermitFile());
    spit("REAL/B.GRB", kermitFile());
    fs::create_symlink("REAL/A.GRB", "LINK.GRB");
    std::memset(workImage.pixels, 0, sizeof workImage.pixels);
    if (c.start) openStartPicture("LINK.GRB");
    else play(c.script);
    ASSERT_EQ(workImage.at(0, 0), 1) << c.how;
    SCOPED_TRACE(c.how);
    play(kDrawAndSaveBack + noErrorBox());
    EXPECT_EQ(slurp("REAL/A.GRB"), savedFile('3')) << c.how;
    EXPECT_EQ(fs::read_symlink("LINK.GRB"), "REAL/A.GRB") << c.how;
    // The link pointed to B meanwhile: the picture still goes back to A.
    fs::remove("LINK.GRB");
    fs::create_symlink("REAL/B.GRB", "LINK.GRB");
    play("move " + at(2, 0) + "\nclick left\nwait 5\nkey code:19\nwait 50\n");
    EXPECT_EQ(slurp("REAL/A.GRB"), savedFile('7')) << c.how;
    EXPECT_EQ(slurp("REAL/B.GRB"), kermitFile()) << c.how;
    EXPECT_EQ(fs::read_symlink("LINK.GRB"), "REAL/B.GRB") << c.how;
    EXPECT_EQ(entries(), 2u) << c.how << ": the link and its folder, no temporary";
    EXPECT_EQ(std::distance(fs::directory_iterator("REAL"), {}), 2) << c.how;
    fs::remove_all("REAL");
    fs::remove("LINK.GRB");
    grobSaveBackPath.clear();
  }
}

TEST_F(SaveBackTest, WithNoGrobFileCtrlSAsksForTheName) {
  // A picture of another kind is never written over with GROB text.
  std::string pbm = "P1 131 64\n1";
  for (int i = 1; i < 131 * 64; ++i) pbm += " 0";
  spit("start.pbm", pbm + "\n");
  openStartPicture("start.pbm");
  ASSERT_EQ(workImage.at(0, 0), 1);
  // The dialog left empty saves nothing, and is no failure.
  const int canvas = vga::pixel(240, 160);
  play("key code:19\nwait 20\nexpect-pixel 280 160 10\nkey Enter\nwait 50\nexpect-pixel 240 160 " +
       std::to_string(canvas) + "\n");
  EXPECT_EQ(entries(), 1u);
  // A refused load is no file to save back to either.
  spit("small.grb", "GROB 16 8 " + std::string(32, '0'));
  play("key L\nwait 20\ntype SMALL.GRB\nkey Enter\nwait 50\nkey Space\nwait 20\n");
  play(kDrawAndSaveBack + "expect-pixel 280 160 10\ntype NEW.GRB\nkey Enter\nwait 50\n");
  EXPECT_EQ(slurp("start.pbm"), pbm + "\n");
  EXPECT_EQ(slurp("small.grb"), "GROB 16 8 " + std::string(32, '0'));
  EXPECT_EQ(slurp("NEW.GRB"), savedFile('3'));
}

TEST_F(SaveBackTest, AFailedSaveBackShowsTheErrorBoxAndItsReason) {
  spit("pic.grb", kermitFile());
  play("key L\nwait 20\ntype pic.grb\nkey Enter\nwait 50\n");
  ::chmod("pic.grb", 0444);
  // The save back fails: the error box is up (its title in colour 12), the
  // reason below it.
  play(kDrawAndSaveBack + "expect-pixel 240 160 12\n" + messageLineReads(430, "pic.grb: permission denied (read-only)") +
       "key Space\nwait 20\nexpect-pixel 100 440 0\n");
  EXPECT_EQ(slurp("pic.grb"), kermitFile());
  EXPECT_EQ(workImage.at(1, 0), 1);
  // Writable again, the next Ctrl+S saves with no error box.
  ::chmod("pic.grb", 0644);
  play("key code:19\nwait 50\n" + noErrorBox());
  EXPECT_EQ(slurp("pic.grb"), savedFile('3'));
}

TEST_F(SaveBackTest, TelmixFileSaysWhyOnStandardErrorAndInTheMessageBox) {
  spit("junk.txt", "not a picture\n");
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"missing.grb", "missing.grb: no such file"},
      {"junk.txt", "junk.txt: not a picture kind telmix-convert reads"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    during(messageLineReads(430, c.reason) + "expect-pixel 240 160 12\nkey Space\nwait 20\n",
           [&] { openStartPicture(c.file); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("telmix: ") + c.reason + "\n");
    EXPECT_TRUE(grobSaveBackPath.empty());
  }
}

// The file Ctrl+S writes belongs to the step of the history that brought
// it: undoing a load gives back the file of before (and the picture counts
// as the one saved there), redo the loaded one. Each save says which file it
// wrote, as the undo messages do (mended: Ctrl+S after an undone load wrote
// the drawing over the loaded file, without a word).
TEST_F(SaveBackTest, UndoingALoadGivesBackTheFileCtrlSWrites) {
  spit("CIRCLE.GRB", kermitFile());
  const std::string saveBack = "key code:19\nwait 50\n";
  // Draw, Ctrl+S asks for a name (A.GRB); draw, Ctrl+S.
  play("move " + at(1, 0) + "\nclick left\nwait 5\n" + saveBack + "type A.GRB\nkey Enter\nwait 50\n" +
       messageLineReads(430, "Saved A.GRB"));
  EXPECT_EQ(slurp("A.GRB"), savedFile('2'));
  play("move " + at(2, 0) + "\nclick left\nwait 5\n" + saveBack + messageLineReads(430, "Saved A.GRB"));
  EXPECT_EQ(slurp("A.GRB"), savedFile('6'));
  // L CIRCLE.GRB, then Ctrl+Z: the drawing is back, and so is its file.
  play("key L\nwait 20\ntype CIRCLE.GRB\nkey Enter\nwait 50\n");
  ASSERT_EQ(workImage.at(0, 0) * 100 + workImage.at(1, 0) * 10 + workImage.at(2, 0), 100);
  play("key code:26\nwait 5\n" + messageLineReads(430, "Undo: 2 of 3"));
  ASSERT_EQ(workImage.at(0, 0) * 100 + workImage.at(1, 0) * 10 + workImage.at(2, 0), 11);
  EXPECT_EQ(capture::document().fileName, "A.GRB");
  EXPECT_FALSE(capture::document().changed) << "A.GRB holds the drawing";
  play(saveBack + messageLineReads(430, "Saved A.GRB"));
  EXPECT_EQ(slurp("CIRCLE.GRB"), kermitFile()) << "the loaded file is left alone";
  EXPECT_EQ(slurp("A.GRB"), savedFile('6'));
  // Ctrl+Y: the circle and its file again.
  play("key code:25\nwait 5\n");
  EXPECT_EQ(capture::document().fileName, "CIRCLE.GRB");
  EXPECT_FALSE(capture::document().changed);
  play("move " + at(2, 0) + "\nclick left\nwait 5\n" + saveBack + messageLineReads(430, "Saved CIRCLE.GRB") +
       "wait 1100\nexpect-pixel 0 423 0\n");
  EXPECT_EQ(slurp("CIRCLE.GRB"), savedFile('5'));
  EXPECT_EQ(slurp("A.GRB"), savedFile('6'));
}

// Undo and redo of an open (a drop) carry the file as a load does; a file
// saved to on either side since is the one that side gives back.
TEST_F(SaveBackTest, UndoingAnOpenGivesBackTheFileOfBeforeOrTheOneSavedSince) {
  spit("DROP.GRB", kermitFile());
  play("move " + at(1, 0) + "\nclick left\nwait 5\nkey S\nwait 20\ntype A.GRB\nkey Enter\nwait 50\n" +
       messageLineReads(430, "Saved A.GRB") + "key q\nwait 5\n");
  endPictureStep();
  openStartPicture("DROP.GRB");
  endPictureStep();
  ASSERT_EQ(fs::path(grobSaveBackPath).filename(), "DROP.GRB");
  // The drop's picture saved as B.GRB: redo after an undo gives B, not DROP.
  play("key S\nwait 20\ntype B.GRB\nkey Enter\nwait 50\nkey code:26\nwait 5\n");
  EXPECT_EQ(capture::document().fileName, "A.GRB");
  play("key code:25\nwait 5\n");
  EXPECT_EQ(capture::document().fileName, "B.GRB");
  EXPECT_FALSE(capture::document().changed);
}

}  // namespace
