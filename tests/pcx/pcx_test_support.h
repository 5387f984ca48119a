// The editor with a PCX import run on the headless host: fixture files made
// at test time, and a script played while the import runs its own loops.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/editor_fixture.h"
#include "pcx/pcx_encoder.h"
#include "pcx/pcx_import.h"
#include "pcx/pcx_region.h"
#include "platform/text_screen.h"
#include "platform/script_steps.h"

// A status in a failed check, as its number.
inline void PrintTo(PcxStatus status, std::ostream* out) { *out << static_cast<int>(status); }

class PcxFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    folder = std::filesystem::path(TELMIX_BUILD_DIR) / "pcx-fixtures" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Runs everything after the name dialog for the file at path while the
  // script plays, and gives the import's status. Should the script run out with the import still waiting, a
  // key is given at every poll, so that the test ends and its checks fail.
  PcxStatus importFile(const std::string& path, const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "import");
    long pollsAfterEnd = 0;
    host.setEndHandler([&pollsAfterEnd](bool failed, const std::string& message) {
      if (failed) ADD_FAILURE() << message;
      if (++pollsAfterEnd % 100000 == 0) kbd::pushChar(27);
    });
    inkColours.fill(false);
    pcxFileName = path;
    const PcxStatus pcxStatus = importNamedPcx();
    EXPECT_TRUE(host.scriptDone()) << "the import ended before its script";
    kbd::clearBuffer();
    mousedrv::notifyButtons(0);
    return pcxStatus;
  }

  static std::vector<uint8_t> picturePixels() {
    std::vector<uint8_t> v(kGrobBytes);
    std::memcpy(v.data(), workImage.pixels, kGrobBytes);
    return v;
  }

  std::filesystem::path folder;
};
