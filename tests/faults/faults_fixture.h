// The editor in a scratch folder of its own, with a picture that is not
// blank, for tests that make the disk, the devices or the resource file fail.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/grob_image.h"
#include "print/dialog_fixture.h"

class FaultsFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    home_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() /
              ("telmix-faults-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    // A picture with ink in a pattern, drawn on the screen too.
    play("move " + at(3, 4) + "\nclick left\nmove " + at(130, 63) + "\nclick left\nmove " + at(60, 20) +
         "\nclick left\nwait 20\n");
    picture_ = workImage;
  }

  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
    DialogFixture::TearDown();
  }

  bool pictureUnchanged() const {
    return std::equal(std::begin(workImage.pixels), std::end(workImage.pixels), std::begin(picture_.pixels));
  }

  // Watches every poll for the I/O error box: its "Error READ/WRITE" in
  // light red. (A snapshot file could not be written under a file size limit.)
  void watchForIoError() {
    sawIoError = false;
    host.setPollHook([this](platform::Poll) {
      if (sawIoError) return;
      for (int y = 160; y < 168 && !sawIoError; ++y)
        for (int x = 240; x < 368 && !sawIoError; ++x) sawIoError = vga::pixel(x, y) == 12;
    });
  }
  bool sawIoError = false;

  // The names in the scratch folder.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder_;
  GrobImage picture_;

 private:
  std::filesystem::path home_;
};
