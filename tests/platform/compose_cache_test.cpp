// Where the input method's parsed Compose table is kept between starts.
#include "platform/compose_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a home folder of its own, named after the process and the test, so parallel runs
// do not meet. The environment belongs to the whole process, so it is saved first and put back
// afterwards.
class ComposeCache : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("telmix-compose-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(home_);
    // All three are cleared so that the settings of whoever runs the tests cannot change the
    // answer.
    for (const char* v : {"HOME", "XDG_CACHE_HOME", "XCOMPOSECACHE"}) {
      const char* was = std::getenv(v);
      saved_.push_back({v, was != nullptr, was != nullptr ? was : ""});
      ::unsetenv(v);
    }
    ::setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& s : saved_) s.had ? (void)::setenv(s.name, s.value.c_str(), 1) : (void)::unsetenv(s.name);
    fs::remove_all(home_);
  }
  // The permission bits of p, or 0 when stat fails, so a missing folder cannot pass the comparison
  // with 0700.
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  struct Saved {
    const char* name;
    // Tells a variable that was unset from one that was set but empty; the first must be unset
    // again, not set to "".
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
  fs::path home_;
};

TEST_F(ComposeCache, TheFolderIsMadeUnderTheDesktopsCacheForItsOwnerAlone) {
  const fs::path expected = home_ / ".cache/telmix/compose";
  EXPECT_EQ(platform::composeCacheFolder(false), expected.string());
  EXPECT_EQ(mode(expected), 0700u);
  EXPECT_EQ(platform::composeCacheFolder(false), expected.string());  // found again as it is

  ::setenv("XDG_CACHE_HOME", (home_ / "elsewhere").c_str(), 1);
  EXPECT_EQ(platform::composeCacheFolder(false), (home_ / "elsewhere/telmix/compose").string());
  ::setenv("XDG_CACHE_HOME", "relative/cache", 1);  // not a desktop folder: ignored
  EXPECT_EQ(platform::composeCacheFolder(false), expected.string());
}

TEST_F(ComposeCache, NoneWhereTheUserChoseOneOrLibX11KeepsNone) {
  EXPECT_EQ(platform::composeCacheFolder(true), "");
  // With true the answer is empty and nothing may be created on the way, not even the parent
  // folder.
  EXPECT_FALSE(fs::exists(home_ / ".cache"));

  ::setenv("XCOMPOSECACHE", (home_ / "mine").c_str(), 1);
  EXPECT_EQ(platform::composeCacheFolder(false), "");
  ::unsetenv("XCOMPOSECACHE");

  // The mere presence of this folder in the home turns the answer empty. It is removed again so
  // that the last case can fail only because of its home.
  fs::create_directories(home_ / ".compose-cache");
  EXPECT_EQ(platform::composeCacheFolder(false), "");
  fs::remove(home_ / ".compose-cache");

  ::setenv("HOME", (home_ / "file").c_str(), 1);  // a home that cannot hold a folder
  // HOME now names a regular file, so no .cache can be made below it; the failure must come back
  // as an empty string.
  std::ofstream(home_ / "file") << "x";
  EXPECT_EQ(platform::composeCacheFolder(false), "");
}

}  // namespace
