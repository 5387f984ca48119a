// The editor fixture for tests that drive a modal window: a failed
// expectation, or a script that runs out while the window still waits for
// input, ends the test program at once with the message, where the window's
// own loop would otherwise poll for ever.
#pragma once
#include <cstdio>
#include <cstdlib>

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
  }

  void play(const std::string& script) {
    pollsAfterEnd_ = 0;
    EditorFixture::play(script);
  }

 private:
  int pollsAfterEnd_ = 0;
};
