// The settings file: its lines, its bad lines and how the device map meets
// the TELMIX_ variables and the command line.
#include "platform/settings_file.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/printer.h"
#include "platform/serial.h"

namespace {

using settingsfile::LinkKind;
using settingsfile::Settings;
using settingsfile::TransferMode;

// What a settings record says, in one line, to compare against a table.
std::string describe(const Settings& s) {
  // Whatever is neither raw nor kermit reads as xmodem here, so a link kind added to the enum
  // would also pass as xmodem until this chain names it.
  std::string out = s.link == LinkKind::raw ? "raw" : s.link == LinkKind::kermit ? "kermit" : "xmodem";
  out += s.mode == TransferMode::ascii ? " ascii " : " binary ";
  out += s.name + " " + std::to_string(s.baud);
  // Devices follow in the order of `deviceKeys`, and an empty one leaves no text. That is why a
  // record of plain defaults ends at the baud rate, as in "raw ascii PIC 9600".
  for (int i = 0; i < settingsfile::kDeviceKeys; ++i)
    if (!s.devices[i].empty()) out += std::string(" ") + settingsfile::deviceKeys[i] + "=" + s.devices[i];
  return out;
}

TEST(SettingsFile, EachLineAlone) {
  struct Case {
    const char* line;
    const char* settings;  // what the defaults become
    const char* reason;    // part of the complaint; nullptr: a good line
  };
  // The pairs mark the borders of the rules. Keys and values match in either case for
  // `LINK=XModem`, a # after blanks starts a comment while the one inside `/tmp/odd#name` stays in
  // the value, and a name of 31 characters passes where one of 32 is refused.
  const Case cases[] = {
      {"", "raw ascii PIC 9600", nullptr},
      {"   # a comment, = and all", "raw ascii PIC 9600", nullptr},
      {"link = kermit", "kermit ascii PIC 9600", nullptr},
      {"LINK=XModem", "xmodem ascii PIC 9600", nullptr},
      {"link = raw   # the designed link", "raw ascii PIC 9600", nullptr},
      {"\tmode\t=\tbinary\t", "raw binary PIC 9600", nullptr},
      {"name = Sky2\r", "raw ascii Sky2 9600", nullptr},
      {"baud = 1200", "raw ascii PIC 1200", nullptr},
      {"baud = 115200", "raw ascii PIC 115200", nullptr},
      {"com1 = /dev/ttyUSB0", "raw ascii PIC 9600 com1=/dev/ttyUSB0", nullptr},
      {"com4 = /tmp/odd#name", "raw ascii PIC 9600 com4=/tmp/odd#name", nullptr},
      {"lpt2 = cups:Office Laser", "raw ascii PIC 9600 lpt2=cups:Office Laser", nullptr},
      {"link = zmodem", "raw ascii PIC 9600", "link is raw, kermit or xmodem"},
      {"mode = text", "raw ascii PIC 9600", "mode is ascii or binary"},
      {"baud = 9601", "raw ascii PIC 9600", "baud is one of"},
      {"baud = 300", "raw ascii PIC 9600", "baud is one of"},
      {"baud = 9600 baud", "raw ascii PIC 9600", "baud is one of"},
      {"name = 2PIC", "raw ascii PIC 9600", "name is a letter"},
      {"name = MY PIC", "raw ascii PIC 9600", "name is a letter"},
      {"name = ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", "raw ascii ABCDEFGHIJKLMNOPQRSTUVWXYZ12345 9600", nullptr},
      {"name = ABCDEFGHIJKLMNOPQRSTUVWXYZ123456", "raw ascii PIC 9600", "name is a letter"},
      {"com5 = /dev/ttyS4", "raw ascii PIC 9600", "unknown key \"com5\""},
      {"colour = 12", "raw ascii PIC 9600", "unknown key"},
      {"com2 =", "raw ascii PIC 9600", "no value for com2"},
      {"= kermit", "raw ascii PIC 9600", "no key"},
      {"link kermit", "raw ascii PIC 9600", "not a \"key = value\" line"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case means the expected text shows the effect of that line alone.
    // For a bad line it has to equal the untouched defaults.
    Settings s;
    const auto bad = settingsfile::parseSettings(c.line, s);
    EXPECT_EQ(describe(s), c.settings) << c.line;
    if (c.reason == nullptr) {
      EXPECT_TRUE(bad.empty()) << c.line << ": " << (bad.empty() ? "" : bad[0].reason);
    } else {
      // This has to be an ASSERT: with no complaint in the list, the `bad[0]` reads below would
      // run past its end.
      ASSERT_EQ(bad.size(), 1u) << c.line;
      // Line numbers start at 1, the way an editor shows them.
      EXPECT_EQ(bad[0].number, 1);
      EXPECT_NE(bad[0].reason.find(c.reason), std::string::npos) << c.line << ": " << bad[0].reason;
    }
  }
}

TEST(SettingsFile, AWholeFileNamesItsBadLinesByNumberAndKeepsTheRest) {
  const std::string text =
      "# Telmix\r\n"
      "link = kermit\r\n"
      "baud = fast\r\n"
      "\r\n"
      "name = SKY\r\n"
      "mode binary\r\n"
      "name = SEA\r\n"  // the last one counts
      "com2 = /dev/ttyUSB0";  // no line end at the end
  Settings s;
  const auto bad = settingsfile::parseSettings(text, s);
  // The baud rate and the mode keep their defaults because their lines were refused, while the
  // good lines around them still take effect.
  EXPECT_EQ(describe(s), "kermit ascii SEA 9600 com2=/dev/ttyUSB0");
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(bad[0].number, 3);
  EXPECT_EQ(bad[1].number, 6);
}

// Gives each test a settings folder of its own and a known environment. The current settings
// outlive a test, so both the setup and the teardown have to clear what a neighbour could see.
class SettingsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the test name does so
    // for tests within one program.
    folder_ = std::filesystem::temp_directory_path() /
              ("telmix-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only the folder is made. A test that never calls `write` therefore runs with no settings
    // file at all.
    std::filesystem::create_directories(folder_ / "telmix");
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    // Variables outrank the file, so one left over from the caller's shell would change the device
    // paths the tests expect.
    for (const char* v : {"TELMIX_COM1", "TELMIX_COM2", "TELMIX_LPT1"}) ::unsetenv(v);
  }
  void TearDown() override {
    // Loaded settings and applied options belong to the whole process. Without this reset they
    // would carry over into the next test.
    settingsfile::resetSettings();
    ::unsetenv("XDG_CONFIG_HOME");
    for (const char* v : {"TELMIX_COM1", "TELMIX_COM2", "TELMIX_LPT1"}) ::unsetenv(v);
    std::filesystem::remove_all(folder_);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next `loadSettings` reads it. Each call replaces the former content.
  void write(const std::string& text) { std::ofstream(folder_ / "telmix" / "telmix.conf") << text; }
  std::string path() const { return (folder_ / "telmix" / "telmix.conf").string(); }

  std::filesystem::path folder_;
};

TEST_F(SettingsOnDisk, TheFileIsFoundWhereTheDesktopKeepsSettings) {
  EXPECT_EQ(settingsfile::settingsPath(), path());
  ::unsetenv("XDG_CONFIG_HOME");
  // HOME may be missing, and building a string from a null pointer is undefined, so a missing HOME
  // is taken as empty in the expected path.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(settingsfile::settingsPath(), std::string(home ? home : "") + "/.config/telmix/telmix.conf");
  ::setenv("XDG_CONFIG_HOME", "", 1);  // empty counts as not set
  EXPECT_EQ(settingsfile::settingsPath(), std::string(home ? home : "") + "/.config/telmix/telmix.conf");
}

TEST_F(SettingsOnDisk, BadLinesAreNamedOnStandardErrorWithPathAndNumber) {
  write("link = kermit\nbaud = 7\n# fine\nspeed = 2\n");
  ::testing::internal::CaptureStderr();
  settingsfile::loadSettings("telmix");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "telmix: " + path() + ":2: baud is one of 1200 2400 4800 9600 19200 38400 57600 115200, not \"7\"; line ignored\n"
            "telmix: " + path() + ":4: unknown key \"speed\"; line ignored\n");
  EXPECT_EQ(settingsfile::currentSettings().link, LinkKind::kermit);
}

TEST_F(SettingsOnDisk, NoFileMeansTheDefaultsAndNoWord) {
  ::testing::internal::CaptureStderr();
  settingsfile::loadSettings("telmix");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(describe(settingsfile::currentSettings()), "raw ascii PIC 9600");
}

TEST_F(SettingsOnDisk, DevicesComeFromTheOptionsThenTheVariablesThenTheFile) {
  write("com1 = /dev/ttyUSB0\ncom2 = /dev/ttyUSB1\nlpt1 = cups:Laser\n");
  // The file is loaded once, before any variable is set. The later checks thus show that
  // `devicePath` looks at the environment when it is called, not when the file is loaded.
  settingsfile::loadSettings("telmix");
  EXPECT_EQ(serial::devicePath(1), "/dev/ttyUSB0");
  // A port's own device counts from 0 where the port counts from 1: com3 gives /dev/ttyS2.
  EXPECT_EQ(serial::devicePath(3), "/dev/ttyS2");  // not in the file: the port's own
  EXPECT_EQ(printer::devicePath(1), "cups:Laser");
  ::setenv("TELMIX_COM1", "/dev/pts/7", 1);
  ::setenv("TELMIX_LPT1", "/tmp/print.pcl", 1);
  EXPECT_EQ(serial::devicePath(1), "/dev/pts/7");
  EXPECT_EQ(printer::devicePath(1), "/tmp/print.pcl");
  ASSERT_TRUE(settingsfile::applyOption("com1", "/dev/ttyACM0").ok());
  EXPECT_EQ(serial::devicePath(1), "/dev/ttyACM0");
  // The option for com1 replaces that one entry; com2 still comes from the file.
  EXPECT_EQ(serial::devicePath(2), "/dev/ttyUSB1");
  // A refused option must leave the setting as it was, here the default raw.
  EXPECT_FALSE(settingsfile::applyOption("link", "modem").ok());
  EXPECT_EQ(settingsfile::currentSettings().link, LinkKind::raw);
  // A reset forgets the options with the file: the variable counts again.
  settingsfile::resetSettings();
  EXPECT_EQ(serial::devicePath(1), "/dev/pts/7");
  // No variable was set for com2, so once the file's entry is gone the port falls back to its own
  // device.
  EXPECT_EQ(serial::devicePath(2), "/dev/ttyS1");
}

// Whatever stands at the settings path, the start goes on with the defaults
// and one line says why: nothing waits for a writer, reads without end or
// takes the memory.
TEST_F(SettingsOnDisk, APathThatIsNoSettingsFileIsNamedOnceAndIgnored) {
  struct Case {
    const char* what;
    // Builds the odd thing at the path it is given. A failed ASSERT inside one of these functions
    // leaves only that function, not the test.
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO no one writes", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       "not a regular file"},
      {"a link to /dev/zero", [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); },
       "not a regular file"},
      {"a folder", [](const std::string& at) { std::filesystem::create_directory(at); },
       "a folder, not a settings file"},
      {"16 MB of bad lines",
       [](const std::string& at) {
         std::ofstream out(at);
         const std::string line(99, 'x');
         // 16,777,216 / 100 gives 167,772 lines, each 99 letters and a line end.
         for (int i = 0; i < 16 * 1024 * 1024 / 100; ++i) out << line << '\n';
       },
       "larger than 64 KB, which no settings file is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The former case may have left a folder, which a plain remove would refuse if it had content.
    // For the symbolic link only the link goes, not /dev/zero.
    std::filesystem::remove_all(path());
    c.make(path());
    ::testing::internal::CaptureStderr();
    settingsfile::loadSettings("telmix");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "telmix: " + path() + ": " + c.reason + "; settings file ignored\n");
    EXPECT_EQ(describe(settingsfile::currentSettings()), "raw ascii PIC 9600");
  }
}

TEST_F(SettingsOnDisk, AFileOfBadLinesIsNamedByItsFirstFiveAndTheRestCounted) {
  std::string text = "link = kermit\n";
  // The first line has 14 bytes and each bad one 8, so the file is 14 + 4005 * 8 = 32,054 bytes.
  for (int i = 0; i < 4005; ++i) text += "speed 2\n";  // 32 KB: small enough to be read
  write(text);
  ::testing::internal::CaptureStderr();
  settingsfile::loadSettings("telmix");
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::string expected;
  for (int line = 2; line <= 6; ++line)
    expected += "telmix: " + path() + ":" + std::to_string(line) + ": not a \"key = value\" line; line ignored\n";
  expected += "telmix: " + path() + ": ... and 4,000 more bad lines ignored\n";
  EXPECT_EQ(said, expected);
  EXPECT_EQ(settingsfile::currentSettings().link, LinkKind::kermit);
}

TEST_F(SettingsOnDisk, AFileOfExactlyTheLargestSizeIsRead) {
  std::string text = "link = xmodem\n";
  // The filler is one long comment without a line end: 65,536 - 14 = 65,522 signs bring the file
  // to exactly 64 KB.
  text += std::string(64 * 1024 - text.size(), '#');
  write(text);
  ::testing::internal::CaptureStderr();
  settingsfile::loadSettings("telmix");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(settingsfile::currentSettings().link, LinkKind::xmodem);
  // One byte more tips it over the limit.
  write(text + "#");
  ::testing::internal::CaptureStderr();
  settingsfile::loadSettings("telmix");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("larger than 64 KB"), std::string::npos);
  // The refused load also drops the xmodem of the load before it; old settings do not survive a
  // failed reload.
  EXPECT_EQ(settingsfile::currentSettings().link, LinkKind::raw);
}

}  // namespace
