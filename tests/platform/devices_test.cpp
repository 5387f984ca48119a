// What the user is told about a serial or printer device that cannot be
// opened: the cause, and for a permission failure the group that may use it.
#include "platform/devices.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/printer.h"

namespace {

TEST(DeviceTrouble, APermissionFailureNamesTheDevicesOwnGroup) {
  // mkstemp writes the chosen name into this array, so it cannot be a constant string.
  char pattern[] = "/tmp/telmix-device-XXXXXX";
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string path = pattern;
  const group* dialout = ::getgrnam("dialout");
  ASSERT_NE(dialout, nullptr) << "Debian has the group dialout";
  // Giving a file to user 0 normally needs root's rights, so the test stops here for an ordinary
  // user.
  ASSERT_EQ(::chown(path.c_str(), 0, dialout->gr_gid), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
  // The error code is passed in, not taken from a real open, which would succeed for root. The
  // group in the advice is the file's own; with mode 0660 joining it helps.
  devices::OpenTrouble t = devices::openTrouble(path, EACCES, "TELMIX_COM2");
  EXPECT_EQ(t.cause, "permission denied");
  EXPECT_EQ(t.advice, "permission denied: add your user to the group dialout");
  EXPECT_EQ(t.fix, "(sudo usermod -aG dialout $USER, then log in again)");
  // A group that may not use it is no fix.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  t = devices::openTrouble(path, EACCES, "TELMIX_COM2");
  EXPECT_EQ(t.advice, "permission denied: the device is not open to your user");
  EXPECT_TRUE(t.fix.empty());
  ::unlink(path.c_str());
  t = devices::openTrouble(path, ENOENT, "TELMIX_COM2");
  EXPECT_EQ(t.cause, "cannot be opened");
  EXPECT_EQ(t.advice, "no such device or folder; TELMIX_COM2 names another");
}

TEST(DeviceTrouble, APrinterThatCannotBeOpenedSaysWhy) {
  ::setenv("TELMIX_LPT2", "/nonexistent/telmix/printout.pcl", 1);
  // The folder in the path does not exist, so opening fails, and the advice must name the variable
  // of port 2.
  printer::initialise(2);
  const devices::OpenTrouble t = printer::openFailure(2);
  EXPECT_EQ(t.cause, "cannot be opened");
  EXPECT_EQ(t.advice, "no such device or folder; TELMIX_LPT2 names another");
  char pattern[] = "/tmp/telmix-printout-XXXXXX";
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ::setenv("TELMIX_LPT2", pattern, 1);
  printer::initialise(2);
  // A later successful start must clear the earlier failure; an empty cause means no trouble.
  EXPECT_TRUE(printer::openFailure(2).cause.empty());
  printer::closeAll();
  ::unlink(pattern);
  ::unsetenv("TELMIX_LPT2");
}

}  // namespace
