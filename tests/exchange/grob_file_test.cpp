// GROB files on a real file system, in a folder of their own: the bytes
// written, the checks of a load, and the failures that must lose nothing.
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/editor_fixture.h"
#include "exchange/grob_object.h"
#include "image/canvas.h"

namespace fs = std::filesystem;

namespace {

class GrobFileTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    char pattern[] = "/tmp/telmix-grob-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // The files of the test go: Ctrl+S in a later test must not look for them.
    grobSaveBackPath.clear();
    fs::current_path(previous_);
    fs::remove_all(folder_);
    EditorFixture::TearDown();
  }

  static void drawSample() {
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x + 2 * y) % 7 == 0);
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The file a save of the sample picture writes.
  std::string sampleFile() {
    drawSample();
    grobFileName = "SAMPLE.GRB";
    EXPECT_TRUE(exportGrob(false).ok());
    return slurp("SAMPLE.GRB");
  }
  // Loads bytes as a file; what the load returned, a success only when
  // workImage changed to their picture.
  GrobIoError loads(const std::string& bytes) {
    spit("case.grb", bytes);
    std::memset(workImage.pixels, 0, sizeof workImage.pixels);
    grobFileName = "CASE.GRB";
    const GrobIoError grobIoError = importGrob(false);
    const bool changed = workImage.at(0, 0) == 1;
    EXPECT_EQ(changed, grobIoError.ok());
    return grobIoError;
  }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  std::string folder_;
  fs::path previous_;
};

TEST_F(GrobFileTest, SaveWritesTheCalculatorFileByteForByte) {
  // The all-paper picture: 64 rows of thirty-two "0", then "80".
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  grobFileName = "PAPER.GRB";
  EXPECT_TRUE(exportGrob(false).ok());
  std::string paper = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";
  for (int y = 0; y < 64; ++y) paper += "00000000000000000000000000000000" "80";
  paper += "\r\n";
  ASSERT_EQ(paper.size(), 2211u);
  EXPECT_EQ(slurp("PAPER.GRB"), paper);

  // The sample picture against digits worked out here: four pixels a digit,
  // the leftmost in the low bit, bit 3 of digit 32 set, digit 33 "0".
  const std::string file = sampleFile();
  std::string expected = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";
  for (int y = 0; y < 64; ++y) {
    for (int j = 0; j < 34; ++j) {
      int v = j == 32 ? 8 : 0;
      for (int m = 0; m < 4; ++m) {
        const int x = 4 * j + m;
        if (x < kGrobWidth && (x + 2 * y) % 7 == 0) v |= 1 << m;
      }
      expected += "0123456789ABCDEF"[j == 33 ? 0 : v];
    }
  }
  expected += "\r\n";
  EXPECT_EQ(file, expected);
  EXPECT_EQ(entries(), 2u) << "nothing but the two files is left in the folder";
}

TEST_F(GrobFileTest, LoadGivesTheSavedPictureBackAndLeavesTheOtherPicturesAlone) {
  sampleFile();
  GrobImage saved = workImage;
  clipImage.at(3, 3) = 1;
  backupImage.at(4, 4) = 1;
  std::memset(workImage.pixels, 1, sizeof workImage.pixels);
  grobFileName = "sample.grb";  // another case: the folder entry is found
  EXPECT_TRUE(importGrob(false).ok());
  EXPECT_EQ(std::memcmp(workImage.pixels, saved.pixels, sizeof saved.pixels), 0);
  EXPECT_EQ(clipImage.at(3, 3), 1);
  EXPECT_EQ(backupImage.at(4, 4), 1);
}

// Every text form of a 131 x 64 GROB that the calculator and its transfer
// programs write loads; anything else is refused with its reason, the picture
// kept.
TEST_F(GrobFileTest, LoadTakesEveryTextFormAndSaysWhyItRefuses) {
  std::string good = sampleFile();
  good[33] = '1';  // ink at (0, 0): a load that succeeds shows
  auto with = [&](size_t at, const std::string& bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
  const std::string digits = good.substr(33, 2176);
  auto rows = [&](const std::string& end) {
    std::string text;
    for (int y = 0; y < 64; ++y) text += digits.substr(34 * y, 34) + end;
    return text;
  };
  std::string lfOnly, lower, blanks;
  for (char c : good)
    if (c != '\r') lfOnly += c;
  for (char c : digits) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char c : digits) blanks += std::string(1, c) + " ";
  std::string rowsEndingZero = good;
  for (int y = 0; y < 64; ++y) rowsEndingZero[33 + 34 * y + 32] = '0';
  MonoPicture dot{131, 64, std::vector<uint8_t>(131 * 64, 0)};
  dot.ink[0] = 1;
  const std::vector<uint8_t> binary = binaryGrobObject(dot, false, 'R');
  const std::vector<uint8_t> smallBinary = binaryGrobObject(MonoPicture{16, 8, std::vector<uint8_t>(128, 1)}, false, 'R');
  std::string notGrobBinary(binary.begin(), binary.end());
  notGrobBinary[8] = 0x2C;  // another prolog: a string object
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // empty: it loads
  };
  const Case cases[] = {
      {"as saved", good, ""},
      {"other mode flags", with(5, "xT(9)Q(R)S(,);Z"), ""},
      {"other last two bytes", good.substr(0, 2209) + "!!", ""},
      {"rows ending 00", rowsEndingZero, ""},
      {"2210 bytes", good.substr(0, 2210), ""},
      {"2212 bytes", good + "\n", ""},
      {"LF line ends (C-Kermit text mode, 2209 bytes)", lfOnly, ""},
      {"CR LF after every row", "%%HP: T(1)A(D)F(.);\r\nGROB 131 64\r\n" + rows("\r\n"), ""},
      {"LF after every row, no %%HP line", "GROB 131 64\n" + rows("\n"), ""},
      {"a trailing Ctrl-Z", good + "\x1A", ""},
      {"a trailing blank line", good + "\r\n\r\n", ""},
      {"no %%HP line", good.substr(21), ""},
      {"%%hp in lower case", with(0, "%%hp:"), ""},
      {"lower-case digits", good.substr(0, 33) + lower + "\r\n", ""},
      {"blanks between digits", good.substr(0, 33) + blanks + "\r\n", ""},
      {"CR LF swapped", with(19, "\n\r"), ""},
      {"binary object", std::string(binary.begin(), binary.end()), ""},
      {"a side of ten digits, leading zeros", "%%HP: T(1)A(D)F(.);\r\nGROB 0000000131 64 " + good.substr(33), ""},
      {"another width", with(21, "GROB 132 64 "), "CASE.GRB: a GROB of 132 x 64, not 131 x 64"},
      {"another height", with(21, "GROB 131 32 "), "CASE.GRB: a GROB of 131 x 32, not 131 x 64"},
      {"a whole GROB 16 x 8", "%%HP: T(1)A(D)F(.);\r\nGROB 16 8 " + std::string(32, 'F') + "\r\n",
       "CASE.GRB: a GROB of 16 x 8, not 131 x 64"},
      {"a binary GROB 16 x 8", std::string(smallBinary.begin(), smallBinary.end()),
       "CASE.GRB: a GROB of 16 x 8, not 131 x 64"},
      {"a binary object of another kind", notGrobBinary, "CASE.GRB: a calculator object that is no GROB"},
      {"an HP48 program", "%%HP: T(1)A(D)F(.);\r\n\xAB 1 2 + \xBB\r\n", "CASE.GRB: not a GROB file"},
      {"empty", "", "CASE.GRB: not a GROB file"},
      {"a byte that is no digit", with(40, "g"), "CASE.GRB: a GROB with a bad digit"},
      {"a short body", good.substr(0, 2000), "CASE.GRB: a GROB of 131 x 64 cut short"},
      {"the last digit a blank", with(2208, " "), "CASE.GRB: a GROB of 131 x 64 cut short"},
  };
  for (const Case& c : cases) {
    const GrobIoError grobIoError = loads(c.bytes);
    EXPECT_EQ(grobIoError.ok(), *c.reason == '\0') << c.what;
    EXPECT_EQ(grobIoError.reason(), c.reason) << c.what;
  }

  fs::create_directory("SUB");
  const std::pair<const char*, const char*> names[] = {
      {"MISSING.GRB", "MISSING.GRB: no such file"},
      {"NODIR\\X.GRB", "NODIR\\X.GRB: no such file"},
      {"SUB", "SUB: is a folder"},
  };
  for (const auto& [name, reason] : names) {
    std::memset(workImage.pixels, 1, sizeof workImage.pixels);
    grobFileName = name;
    const GrobIoError grobIoError = importGrob(false);
    EXPECT_FALSE(grobIoError.ok()) << name;
    EXPECT_EQ(grobIoError.reason(), reason);
    EXPECT_EQ(workImage.at(5, 5), 1);
  }
}

// What a load takes in, a save writes out as the file of the calculator,
// byte for byte.
TEST_F(GrobFileTest, ALenientLoadSavesTheCalculatorFile) {
  const std::string saved = sampleFile();
  std::string lfOnly;
  for (char c : saved)
    if (c != '\r') lfOnly += c;
  spit("kermit.grb", lfOnly);
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  grobFileName = "KERMIT.GRB";
  ASSERT_TRUE(importGrob(false).ok());
  EXPECT_TRUE(exportGrob(false).ok());
  EXPECT_EQ(slurp("kermit.grb"), saved);
}

TEST_F(GrobFileTest, ReadOnlyFilesAreNeitherLoadedNorReplaced) {
  // The update mode looks at the file's own write permission, so this binds
  // for root too.
  const std::string file = sampleFile();
  ::chmod("SAMPLE.GRB", 0444);
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  const GrobIoError loaded = importGrob(false);  // opened for reading and writing: refused
  EXPECT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.reason(), "SAMPLE.GRB: permission denied (read-only)");
  EXPECT_EQ(workImage.at(0, 0), 0);
  workImage.at(1, 1) = 1;
  const GrobIoError saved = exportGrob(false);
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(saved.reason(), "SAMPLE.GRB: permission denied (read-only)");
  EXPECT_EQ(slurp("SAMPLE.GRB"), file);
  EXPECT_EQ(entries(), 1u);
}

// A save through a symbolic link replaces the file it points to; the link
// stays a link.
TEST_F(GrobFileTest, ASaveThroughALinkKeepsTheLink) {
  sampleFile();
  fs::create_directory("REAL");
  fs::rename("SAMPLE.GRB", "REAL/PIC.GRB");
  fs::create_symlink("REAL/PIC.GRB", "LINK.GRB");
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  workImage.at(1, 0) = 1;
  grobFileName = "LINK.GRB";
  EXPECT_TRUE(exportGrob(false).ok());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("LINK.GRB")));
  EXPECT_EQ(slurp("REAL/PIC.GRB").substr(33, 2), "20");
  EXPECT_EQ(std::distance(fs::directory_iterator("REAL"), {}), 1) << "no temporary left";
}

TEST_F(GrobFileTest, NamesThatAreNoFileWriteNothing) {
  fs::create_directory("SUB");
  for (const char* name : {"C:", "..", "SUB", "NODIR\\X.GRB", "SUB\\..\\..\\NODIR\\X.GRB"}) {
    grobFileName = name;
    EXPECT_FALSE(exportGrob(false).ok()) << name;
    EXPECT_FALSE(importGrob(false).ok()) << name;
  }
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(fs::is_empty("SUB"));
  // A save says why too.
  const std::pair<const char*, const char*> saves[] = {
      {"SUB", "SUB: is a folder"},
      {"NODIR\\X.GRB", "NODIR\\X.GRB: no such folder"},
  };
  for (const auto& [name, reason] : saves) {
    grobFileName = name;
    EXPECT_EQ(exportGrob(false).reason(), reason);
  }
  grobFileName = "C:SUB\\PIC.GRB";  // a drive letter is ignored, folders as typed
  EXPECT_TRUE(exportGrob(false).ok());
  EXPECT_EQ(fs::file_size("SUB/PIC.GRB"), 2211u);
  EXPECT_EQ(std::distance(fs::directory_iterator("SUB"), {}), 1);
}

TEST_F(GrobFileTest, AFailedWriteKeepsTheOldFile) {
  const std::string old = sampleFile();
  workImage.at(0, 0) = 1;
  workImage.at(1, 0) = 1;
  // A file-size limit below 2211 bytes: the write fails part way, as on a
  // full disk.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const GrobIoError grobIoError = exportGrob(false);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_FALSE(grobIoError.ok());
  EXPECT_EQ(slurp("SAMPLE.GRB"), old);
  EXPECT_EQ(entries(), 1u) << "the unfinished file is removed";
  EXPECT_EQ(workImage.at(1, 0), 1);
  EXPECT_TRUE(exportGrob(false).ok());  // without the limit the same save replaces the file
  EXPECT_NE(slurp("SAMPLE.GRB"), old);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(GrobFileTest, TheBoxIsGoneBeforeThePictureIsDecoded) {
  sampleFile();
  // Ink where the box stands: after the load the canvas there shows it.
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  for (int y = 0; y < kGrobHeight; ++y) workImage.at(40, y) = 1;
  EXPECT_TRUE(exportGrob(false).ok());
  clearPicture();
  EXPECT_TRUE(importGrob(false).ok());
  EXPECT_EQ(vga::pixel(43 + 4 * 40 + 1, 54 + 4 * 30 + 1), 14);
  EXPECT_EQ(vga::pixel(207, 154), 0);  // a paper cell under the box
}

// The temporary file of a save killed part way (kill -9) goes at the next
// save of the same file; whatever else only looks like one stays.
TEST_F(GrobFileTest, ASaveRemovesTheTemporaryFileAKilledSaveLeft) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a process that has ended: its PID names none
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getppid());
  const std::string stale[] = {".SAMPLE.GRB." + dead + ".0.tmp", ".SAMPLE.GRB." + dead + ".17.tmp",
                               ".SAMPLE.GRB." + std::to_string(::getpid()) + ".3.tmp"};
  const std::string kept[] = {
      ".SAMPLE.GRB." + alive + ".0.tmp",  // a save of another editor, running
      ".OTHER.GRB." + dead + ".0.tmp",    // another file's
      "SAMPLE.GRB." + dead + ".0.tmp",    // not hidden: the user's
      ".SAMPLE.GRB." + dead + ".tmp",     // no serial
      ".SAMPLE.GRB.x" + dead + ".0.tmp",  // no PID
      ".SAMPLE.GRB." + dead + ".0.tmp.bak",
  };
  for (const std::string& name : stale) spit(name, "half a file");
  for (const std::string& name : kept) spit(name, "someone's");
  fs::create_directory(".SAMPLE.GRB." + dead + ".1.tmp");  // a folder of that name is nobody's temporary
  fs::create_symlink("SAMPLE.GRB", ".SAMPLE.GRB." + dead + ".2.tmp");
  sampleFile();
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(slurp(name), "someone's") << name;
  EXPECT_TRUE(fs::is_directory(".SAMPLE.GRB." + dead + ".1.tmp"));
  EXPECT_TRUE(fs::is_symlink(".SAMPLE.GRB." + dead + ".2.tmp"));
  EXPECT_EQ(entries(), 1u + std::size(kept) + 2u) << "the saved file and the others, nothing more";
}

}  // namespace
