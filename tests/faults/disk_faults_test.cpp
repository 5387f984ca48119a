// Saves onto a disk that refuses the file and loads of files that cannot be
// read: the I/O error box, the picture as it was, an earlier file of that
// name whole. The faults bind for root too (no file permissions).
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "faults/faults_fixture.h"

namespace {

class DiskFaults : public FaultsFixture {
 protected:
  // Save (S) or load (L) through the name dialog, with a snapshot while
  // the error box (if any) is up, then a key.
  void saveOrLoad(char key, const std::string& name) {
    watchForIoError();
    play(std::string("key ") + key + "\nwait 50\ntype " + name + "\nkey Enter\nwait 100\nkey Space\nwait 50\n");
    host.setPollHook(nullptr);
  }
};

// A file size limit below the file's 2211 bytes, as `ulimit -f` sets it, with
// the signal it raises ignored: the writes fail as on a full disk.
TEST_F(DiskFaults, SaveOntoAFullDiskKeepsTheEarlierFile) {
  const std::string earlier = "an earlier file of this name\r\n";
  std::ofstream("PIC.GRB", std::ios::binary) << earlier;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  saveOrLoad('S', "PIC.GRB");
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(sawIoError);
  EXPECT_EQ(slurp("PIC.GRB"), earlier);
  EXPECT_EQ(entries(), std::vector<std::string>{"PIC.GRB"});  // nothing left behind
  EXPECT_TRUE(pictureUnchanged());
}

TEST_F(DiskFaults, SaveIntoAFolderThatIsNotThereOrOntoAFolder) {
  std::filesystem::create_directory("PIC.GRB");
  for (const char* name : {"NOFOLDER\\PIC.GRB", "PIC.GRB"}) {
    saveOrLoad('S', name);
    EXPECT_TRUE(sawIoError) << name;
    EXPECT_EQ(entries(), std::vector<std::string>{"PIC.GRB"}) << name;
    EXPECT_TRUE(std::filesystem::is_empty("PIC.GRB")) << name;
    EXPECT_TRUE(pictureUnchanged()) << name;
  }
}

// A folder, a name with no file, and a file too short: nothing to read.
TEST_F(DiskFaults, LoadOfWhatCannotBeReadKeepsThePicture) {
  std::filesystem::create_directory("FOLDER.GRB");
  std::ofstream("SHORT.GRB", std::ios::binary) << "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 00";
  for (const char* name : {"FOLDER.GRB", "GONE.GRB", "SHORT.GRB"}) {
    saveOrLoad('L', name);
    EXPECT_TRUE(sawIoError) << name;
    EXPECT_TRUE(pictureUnchanged()) << name;
  }
}

}  // namespace
