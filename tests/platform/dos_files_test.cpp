// DOS names as typed in the file dialog, turned into host paths in a scratch
// folder, and the files behind them.
#include "platform/dos_files.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test runs with a fresh scratch folder as the current directory, because the names under
// test are relative. The current directory belongs to the whole process, so these tests cannot
// share it with others running on parallel threads.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // Kept before anything is changed: TearDown runs even when an assertion stops SetUp half way,
    // and it uses the two strings to tell how far SetUp came.
    oldDirectory_ = cwd;
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's in
    // place.
    char pattern[] = "/tmp/telmix-dosfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(::chdir(directory_.c_str()), 0);
    // The capitals differ from level to level, so a lookup has to match each folder by itself;
    // pics.dir is a folder that looks like a file name.
    fs::create_directory("sub");
    fs::create_directory("sub/Deeper");
    fs::create_directory("pics.dir");
    make("image.pcx", "lower");
    make("sub/file.grb", "in sub");
    make("sub/Deeper/Note.TXT", "deep");
  }
  void TearDown() override {
    // Go back first, so that the process is not left standing in a deleted folder. directory_ is a
    // full path and still holds after the move.
    if (!oldDirectory_.empty()) {
      EXPECT_EQ(::chdir(oldDirectory_.c_str()), 0);
    }
    std::error_code ec;
    if (!directory_.empty()) fs::remove_all(directory_, ec);
  }

  static void make(const std::string& path, const std::string& contents) {
    // The temporary stream closes at the end of the statement, so the contents are on disk when
    // make returns. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << contents;
  }
  static std::string contents(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so a test that expects some text also
    // proves the file was found.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string oldDirectory_;
  std::string directory_;
};

TEST_F(DosFiles, NamesFindExistingFilesWithoutRegardToCase) {
  struct Case {
    const char* dosName;
    const char* opens;  // contents of the file it must reach
  };
  const Case cases[] = {
      {"image.pcx", "lower"},
      {"IMAGE.PCX", "lower"},
      {"Image.Pcx", "lower"},
      {"IMAGE.PCX   ", "lower"},  // the dialog's trailing blanks
      {"SUB\\FILE.GRB", "in sub"},
      {"sub/file.grb", "in sub"},
      {"SUB\\DEEPER\\NOTE.TXT", "deep"},
      {".\\SUB\\..\\IMAGE.PCX", "lower"},
      {"C:IMAGE.PCX", "lower"},
      {"c:SUB\\FILE.GRB", "in sub"},
  };
  for (const Case& c : cases) {
    const std::string path = dosfiles::hostPath(c.dosName, false);
    ASSERT_FALSE(path.empty()) << c.dosName;
    EXPECT_EQ(contents(path), c.opens) << c.dosName << " -> " << path;
    // Asking for a name to create must still give the existing file, or saving would leave a
    // second file that differs only in case.
    EXPECT_EQ(dosfiles::hostPath(c.dosName, true), path) << c.dosName;
  }
}

TEST_F(DosFiles, DriveLetterAndBackslashesOfAFullPath) {
  // The scratch folder written as on DOS: drive letter, backslashes, capitals.
  std::string dos = "C:" + directory_ + "/SUB/FILE.GRB";
  // Everything is capitalised, the scratch folder's random letters included, so the lookup must
  // ignore case from the root down. The lambda takes unsigned char because toupper is undefined
  // for negative values.
  std::replace(dos.begin(), dos.end(), '/', '\\');
  std::transform(dos.begin(), dos.end(), dos.begin(), [](unsigned char c) { return std::toupper(c); });
  const std::string path = dosfiles::hostPath(dos, false);
  EXPECT_EQ(contents(path), "in sub") << dos << " -> " << path;
}

TEST_F(DosFiles, AnExactNameWinsOverOneThatDiffersInCase) {
  // This sits beside the image.pcx of SetUp, which takes a file system that tells case apart. Both
  // names are then asked for, so neither file may hide the other.
  make("IMAGE.PCX", "upper");
  EXPECT_EQ(contents(dosfiles::hostPath("IMAGE.PCX", false)), "upper");
  EXPECT_EQ(contents(dosfiles::hostPath("image.pcx", false)), "lower");
}

TEST_F(DosFiles, NamesThatMatchNothing) {
  struct Case {
    const char* dosName;
    const char* forCreate;  // "" when even a new file cannot go there
  };
  const Case cases[] = {
      {"NEW.GRB", "NEW.GRB"},
      {"New.Grb", "New.Grb"},
      {"SUB\\NEW.GRB", "sub/NEW.GRB"},
      {"C:\\NOWHERE-AT-ALL\\NEW.GRB", ""},
      {"NOFOLDER\\NEW.GRB", ""},
      {"SUB", ""},                 // a folder is no file
      {"sub\\deeper", ""},
      {"PICS.DIR", ""},
      {"", ""},
      {"   ", ""},
      {"C:", ""},
      {"\\", ""},
  };
  for (const Case& c : cases) {
    // The first answer must be empty in every row, as no file exists. The second needs an existing
    // folder, spelled as on disk, with the new name added as typed: SUB\NEW.GRB gives sub/NEW.GRB.
    EXPECT_EQ(dosfiles::hostPath(c.dosName, false), "") << "'" << c.dosName << "'";
    EXPECT_EQ(dosfiles::hostPath(c.dosName, true), c.forCreate) << "'" << c.dosName << "'";
  }
}

TEST_F(DosFiles, ANewFileKeepsTheNameAsTyped) {
  dosfiles::DosFile file;
  ASSERT_TRUE(file.open("SUB\\New.Grb", dosfiles::Mode::write));
  ASSERT_TRUE(file.write("x", 1));
  file.close();
  EXPECT_TRUE(fs::exists("sub/New.Grb"));
  EXPECT_FALSE(fs::exists("SUB"));
}

TEST_F(DosFiles, WritingAnExistingNameInOtherCaseReplacesThatFile) {
  dosfiles::DosFile file;
  ASSERT_TRUE(file.open("IMAGE.PCX", dosfiles::Mode::write));
  ASSERT_TRUE(file.write("new", 3));
  file.close();
  // The old contents must go, not just be written over: "new" laid on top of "lower" would read
  // "newer".
  EXPECT_EQ(contents("image.pcx"), "new");
  EXPECT_FALSE(fs::exists("IMAGE.PCX"));
}

TEST_F(DosFiles, ReadWriteSeekAndSize) {
  std::vector<uint8_t> bytes(1000);
  // The values wrap at 256 and neighbours differ, so a block written or read at the wrong place
  // shows up: byte 3 is 21 and byte 995 is 53.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  {
    dosfiles::DosFile out;
    ASSERT_TRUE(out.open("DATA.BIN", dosfiles::Mode::write));
    ASSERT_TRUE(out.write(bytes.data(), 600));
    // The second write must carry on where the first ended, and the size is asked before closing,
    // so it has to count what was just written.
    ASSERT_TRUE(out.write(bytes.data() + 600, 400));
    EXPECT_EQ(out.size(), 1000);
  }  // closed by its destructor
  dosfiles::DosFile in;
  ASSERT_TRUE(in.open("data.bin", dosfiles::Mode::read));
  EXPECT_EQ(in.size(), 1000);
  std::vector<uint8_t> back(1000);
  EXPECT_EQ(in.read(back.data(), 1000), 1000);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(in.read(back.data(), 10), 0);  // at the end

  ASSERT_TRUE(in.seek(995));
  EXPECT_EQ(in.size(), 1000);  // asking the size keeps the place
  uint8_t tail[10] = {};
  // From 995 only bytes 995 to 999 are left, hence 5 of the 10 asked for. Had size() moved the
  // place, this count would be wrong.
  EXPECT_EQ(in.read(tail, 10), 5);  // short read at the end
  EXPECT_EQ(tail[0], bytes[995]);
  EXPECT_EQ(tail[4], bytes[999]);
  ASSERT_TRUE(in.seek(3));
  uint8_t one = 0;
  EXPECT_EQ(in.read(&one, 1), 1);
  EXPECT_EQ(one, bytes[3]);
  EXPECT_FALSE(in.seek(-1));
  // A negative count is an error and answers -1, apart from the 0 that means the end of the file.
  EXPECT_EQ(in.read(&one, -1), -1);
  in.close();
  EXPECT_FALSE(in.isOpen());

  dosfiles::DosFile more;
  ASSERT_TRUE(more.open("Data.Bin", dosfiles::Mode::append));
  ASSERT_TRUE(more.write("\x01\x02", 2));
  more.close();
  // 1000 bytes and the 2 added: the append found DATA.BIN under another spelling and kept what it
  // held.
  EXPECT_EQ(fs::file_size("DATA.BIN"), 1002u);
}

TEST_F(DosFiles, FailuresAnswerFalseInsteadOfAborting) {
  dosfiles::DosFile file;
  EXPECT_FALSE(file.open("MISSING.GRB", dosfiles::Mode::read));
  EXPECT_FALSE(file.open("NOFOLDER\\NEW.GRB", dosfiles::Mode::write));
  EXPECT_FALSE(file.open("SUB", dosfiles::Mode::read));
  EXPECT_FALSE(file.isOpen());
  uint8_t byte = 0;
  // With no file open, read and size answer -1 and the others false, so callers can tell this from
  // an empty file.
  EXPECT_EQ(file.read(&byte, 1), -1);
  EXPECT_FALSE(file.write(&byte, 1));
  EXPECT_FALSE(file.seek(0));
  EXPECT_EQ(file.size(), -1);
  EXPECT_FALSE(file.openHostPath("no/such/folder/file", dosfiles::Mode::write));
  file.close();  // closing twice is harmless
}

TEST_F(DosFiles, UpdateModeNeitherCreatesNorEmpties) {
  dosfiles::DosFile file;
  EXPECT_FALSE(file.open("NEW.GRB", dosfiles::Mode::update));
  EXPECT_FALSE(fs::exists("NEW.GRB"));
  EXPECT_FALSE(fs::exists("new.grb"));
  ASSERT_TRUE(file.open("IMAGE.PCX", dosfiles::Mode::update));
  // Still the 5 bytes of "lower": opening for update has not emptied the file.
  EXPECT_EQ(file.size(), 5);
  char buffer[5] = {};
  EXPECT_EQ(file.read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "lower");
  EXPECT_TRUE(file.close());
  EXPECT_EQ(contents("image.pcx"), "lower");
  if (::geteuid() != 0) {  // root opens any file for writing
    fs::permissions("image.pcx", fs::perms::owner_read);
    // Update needs the right to write even if nothing gets written, so it is refused here while
    // plain reading still works.
    EXPECT_FALSE(file.open("IMAGE.PCX", dosfiles::Mode::update));
    EXPECT_TRUE(file.open("IMAGE.PCX", dosfiles::Mode::read));
  }
}

TEST_F(DosFiles, AFileWrittenBesideItsTargetReplacesIt) {
  dosfiles::DosFile file;
  std::string written;
  // Group read makes this 0640, unlike the common 0644 or a private 0600, so finding it on the new
  // file below shows the target's permissions were taken over.
  fs::permissions("sub/file.grb", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(file.createBeside("sub/file.grb", written));
  // The new file must share the target's folder: a rename cannot cross file systems.
  EXPECT_EQ(fs::path(written).parent_path(), fs::path("sub"));
  EXPECT_NE(fs::path(written).filename(), "file.grb");
  EXPECT_TRUE(file.write("new", 3));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(contents("sub/file.grb"), "in sub");  // untouched until the rename
  EXPECT_EQ(fs::status(written).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(dosfiles::replaceFile(written, "sub/file.grb"));
  EXPECT_EQ(contents("sub/file.grb"), "new");
  EXPECT_FALSE(fs::exists(written));
  // Two at once get two names.
  dosfiles::DosFile a, b;
  std::string nameA, nameB;
  // The target need not exist yet, and asking for a file beside it does not create it.
  ASSERT_TRUE(a.createBeside("fresh.grb", nameA));
  ASSERT_TRUE(b.createBeside("fresh.grb", nameB));
  EXPECT_NE(nameA, nameB);
  EXPECT_FALSE(fs::exists("fresh.grb"));
  a.close();
  b.close();
  EXPECT_TRUE(dosfiles::removeFile(nameA));
  // The second removal finds nothing and must say so.
  EXPECT_FALSE(dosfiles::removeFile(nameA));
  EXPECT_FALSE(file.createBeside("nofolder/x.grb", written));
}

TEST_F(DosFiles, DataFileIsFoundInTheCurrentFolderFirst) {
  make("telmix.tlx", "here");
  EXPECT_EQ(contents(dosfiles::findDataFile("TELMIX.TLX")), "here");
  EXPECT_EQ(dosfiles::findDataFile("NO-SUCH-DATA-FILE.TLX"), "");
}

// After a file named from outside (telmix FILE, a drop) the dialogs' names
// are taken in its folder: a bare name, one with folders, and one with a
// drive letter; a name from the root stays as typed, and the data file is
// still looked for in the current folder.
TEST_F(DosFiles, NamesAreTakenInTheFolderOfTheFileOpenedFromOutside) {
  make("sub/Deeper/here.grb", "beside");
  make("telmix.tlx", "data here");
  // This setting outlasts the test, so it is cleared again at the end.
  dosfiles::setNamesFolder(dosfiles::folderOf("sub/Deeper/Note.TXT"));
  const struct {
    std::string typed;
    bool forCreate;
    std::string path;
  } cases[] = {
      {"HERE.GRB", false, "sub/Deeper/here.grb"},
      {"C:HERE.GRB", false, "sub/Deeper/here.grb"},
      {"NEW.GRB", true, "sub/Deeper/NEW.GRB"},
      {"..\\FILE.GRB", false, "sub/file.grb"},
      {"IMAGE.PCX", false, ""},  // in the current folder only
      {directory_ + "/image.pcx", false, directory_ + "/image.pcx"},
  };
  // The row with two dots shows the path folded, sub/file.grb and not sub/Deeper/../file.grb.
  // IMAGE.PCX shows there is no falling back to the current folder.
  for (const auto& c : cases) EXPECT_EQ(dosfiles::hostPath(c.typed, c.forCreate), c.path) << c.typed;
  EXPECT_EQ(contents(dosfiles::findDataFile("TELMIX.TLX")), "data here");
  EXPECT_EQ(dosfiles::folderOf("PIC.GRB"), "");
  dosfiles::setNamesFolder("");
  // An empty folder brings back lookups in the current one, which the tests above rely on.
  EXPECT_EQ(dosfiles::hostPath("IMAGE.PCX", false), "image.pcx");
}

}  // namespace
