// The editor for windows and panels that run their own polling loops and end
// only on a press, driven by a script of mouse and keys.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/editor_fixture.h"
#include "platform/headless/script.h"
#include "platform/script_steps.h"

class ModalTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // A failed expectation, which stops the script, must stop the test
    // program rather than leave the loop under test waiting for ever.
    host.setEndHandler([this](bool failed, const std::string& message) {
      if (failed) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
      }
      scriptEnded = true;
    });
  }

  void script(const std::string& text, const char* name) {
    std::vector<headless::Step> steps = scriptSteps(text);
    host.setScript(std::move(steps), name);
  }
};
