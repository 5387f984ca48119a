// The window title names the file Ctrl+S writes and marks changes not saved
// there; the exit question says in the message box when there are some.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "exchange/grob_file.h"
#include "platform/capture_policy.h"

namespace fs = std::filesystem;

namespace {

class UnsavedChangesTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    char pattern[] = "/tmp/telmix-unsaved-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    grobSaveBackPath.clear();
    std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";
    for (int y = 0; y < 64; ++y) text += std::string(32, '0') + "80";
    std::ofstream("PIC.GRB", std::ios::binary) << text << "\r\n";
    std::ofstream("DROP.GRB", std::ios::binary) << text << "\r\n";
  }
  void TearDown() override {
    grobSaveBackPath.clear();
    fs::current_path(previous_);
    fs::remove_all(folder_);
    EditorFixture::TearDown();
  }
  // What the title says of the picture once the main loop has told it.
  static std::string titled() {
    const capture::Document& d = capture::document();
    return (d.changed ? "*" : "") + d.fileName;
  }

  std::string folder_;
  fs::path previous_;
};

const std::string kDraw = "move 47 54\nclick left\nwait 5\n";

// Each step, then what the title says of the picture.
TEST_F(UnsavedChangesTest, TheTitleFollowsTheFileAndTheChanges) {
  const struct {
    const char* what;
    std::string script;
    const char* title;
  } steps[] = {
      {"the start", "", ""},
      {"a stroke without a file", kDraw, "*"},
      {"L", "key L\nwait 20\ntype PIC.GRB\nkey Enter\nwait 50\n", "PIC.GRB"},
      {"a stroke", kDraw, "*PIC.GRB"},
      {"Ctrl+Z back to the file", "key code:26\nwait 20\n", "PIC.GRB"},
      {"Ctrl+Y", "key code:25\nwait 20\n", "*PIC.GRB"},
      {"Ctrl+S", "key code:19\nwait 50\n", "PIC.GRB"},
      {"Ctrl+Z below the save", "key code:26\nwait 20\n", "*PIC.GRB"},
      {"S to another name", "key S\nwait 20\ntype OTHER.GRB\nkey Enter\nwait 50\n", "OTHER.GRB"},
      {"a stroke on OTHER.GRB", kDraw, "*OTHER.GRB"},
      {"DROP.GRB dropped", "drop DROP.GRB\nwait 50\n", "DROP.GRB"},
      {"Ctrl+Z of the drop", "key code:26\nwait 20\n", "*OTHER.GRB"},
  };
  for (const auto& step : steps) {
    play(step.script);
    EXPECT_EQ(titled(), step.title) << step.what;
  }
}

// Esc with changes not saved: the question as designed, and the words in
// the message box while it is up; cancelled, the box goes. Saved, Esc asks
// without them.
TEST_F(UnsavedChangesTest, TheExitQuestionSaysWhenChangesAreNotSaved) {
  const std::string noted = messageLineReads(430, "The picture has changes that are not saved");
  play(kDraw + "key Esc\nwait 20\nexpect-pixel 300 150 15\n" + noted + "key Space\nwait 20\n" +
       "expect-pixel 300 150 0\nexpect-pixel 100 433 0\n");
  EXPECT_FALSE(exitRequested);
  play("key S\nwait 20\ntype PIC.GRB\nkey Enter\nwait 50\nkey Esc\nwait 20\nexpect-pixel 300 150 15\n" +
       std::string("expect-pixel 5 430 0\nexpect-pixel 100 433 0\nkey Space\nwait 20\n"));
  EXPECT_FALSE(exitRequested);
}

}  // namespace
