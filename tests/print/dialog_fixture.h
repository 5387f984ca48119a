// The editor fixture for tests that drive a modal window: a failed
// expectation, or a script that runs out while the window still waits for
// input, ends the test program at once with the message, where the window's
// own loop would otherwise poll for ever.
#pragma once
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editor_fixture.h"

class DialogFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    host.setEndHandler([this](bool failed, const std::string& message) {
      scriptEnded = true;
      // The main loop's passes after the script poll a few times; a window
      // polls without end.
      if (failed || ++pollsAfterEnd_ > 200000) {
        std::fprintf(stderr, "%s\n", failed ? message.c_str() : "the script ended inside a window");
        std::fflush(stderr);
        std::_Exit(1);
      }
    });
    // A `picture` step inside a window takes a copy of the screen as it is then.
    host.setPictureSource([this](int x, int y) -> uint8_t {
      if (x == 0 && y == 0) snapshot = screen();
      return workImage.at(x, y);
    });
  }

  void TearDown() override {
    std::filesystem::remove(snapshotFile());
    EditorFixture::TearDown();
  }

  // The step that fills `snapshot`.
  static std::string snapshotStep() { return "picture " + snapshotFile() + "\n"; }
  static std::string snapshotFile() {
    return (std::filesystem::temp_directory_path() /
            ("telmix-snapshot-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        .string();
  }
  int snapshotPixel(int x, int y) const { return snapshot.at(static_cast<size_t>(y * vga::kWidth + x)); }

  void play(const std::string& script) {
    pollsAfterEnd_ = 0;
    EditorFixture::play(script);
  }

 private:
  int pollsAfterEnd_ = 0;

 protected:
  std::vector<uint8_t> snapshot;  // the screen at the last snapshotStep
};
