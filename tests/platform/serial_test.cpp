// The serial ports against a pseudo-terminal standing in for the calculator's
// end of the cable.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 3;

// Every byte value once: raw mode must pass each unchanged (no CR/LF
// translation, no flow-control or signal characters, no eighth-bit strip).
std::vector<uint8_t> allBytes() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
  return bytes;
}

class SerialPty : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    const char* slave = ::ptsname(master_);
    ASSERT_NE(slave, nullptr);
    ::setenv("TELMIX_COM3", slave, 1);
    ASSERT_TRUE(serial::setLine(kPort));
  }
  void TearDown() override {
    serial::closeAll();
    if (master_ >= 0) ::close(master_);
    ::unsetenv("TELMIX_COM3");
  }

  // Reads up to count bytes from the master, waiting at most a few seconds
  // for them (a bound against hanging, not a time the test measures).
  std::vector<uint8_t> readMaster(size_t count) {
    std::vector<uint8_t> got;
    while (got.size() < count) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 5000) <= 0) break;
      uint8_t buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  // Waits (bounded) for the port to report a received byte.
  static bool awaitByte() {
    for (int i = 0; i < 5000; ++i) {
      if (serial::byteReceived(kPort)) return true;
      ::usleep(1000);
    }
    return false;
  }

  int master_ = -1;
};

TEST_F(SerialPty, SentBytesArriveInOrderUnchanged) {
  const auto bytes = allBytes();
  serial::setModemLines(kPort, true, true);  // no modem lines on a pty: harmless
  for (uint8_t b : bytes) {
    while (!serial::awaitTransmitted(kPort)) {
    }
    serial::writeByte(kPort, b);
  }
  EXPECT_EQ(readMaster(bytes.size()), bytes);
}

TEST_F(SerialPty, ReceivedBytesAreReportedAndReadInOrder) {
  const auto bytes = allBytes();
  serial::setModemLines(kPort, true, false);
  EXPECT_FALSE(serial::byteReceived(kPort));
  EXPECT_EQ(serial::readByte(kPort), 0);
  ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

  std::vector<uint8_t> got;
  while (got.size() < bytes.size() && awaitByte()) {
    // The report does not take the byte: it stays until it is read.
    EXPECT_TRUE(serial::byteReceived(kPort));
    got.push_back(serial::readByte(kPort));
  }
  EXPECT_EQ(got, bytes);
  EXPECT_FALSE(serial::byteReceived(kPort));
}

TEST(Serial, DevicePaths) {
  for (int n = 1; n <= 4; ++n) ::unsetenv(("TELMIX_COM" + std::to_string(n)).c_str());
  const std::pair<int, const char*> cases[] = {
      {1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}, {3, "/dev/ttyS2"},
      {4, "/dev/ttyS3"}, {0, "/dev/ttyS0"}, {5, "/dev/ttyS0"},
  };
  for (const auto& [port, path] : cases) EXPECT_EQ(serial::devicePath(port), path) << port;
  ::setenv("TELMIX_COM2", "/dev/ttyUSB0", 1);
  EXPECT_EQ(serial::devicePath(2), "/dev/ttyUSB0");
  ::unsetenv("TELMIX_COM2");
}

TEST_F(SerialPty, ATransferRunsFromTheLineSettingToItsEnd) {
  EXPECT_TRUE(serial::transferInProgress());
  serial::endTransfer(kPort);
  EXPECT_FALSE(serial::transferInProgress());
  EXPECT_TRUE(serial::writeByte(kPort, 'x'));  // the port stays open
  EXPECT_EQ(readMaster(1), std::vector<uint8_t>{'x'});
}

// A host sleeps on the awaited descriptor only while a transfer waits for a
// byte: once a byte is there, or the transfer is over, a sleep there would
// hold up a program that has work to do.
TEST_F(SerialPty, TheLineIsAwaitedOnlyWhileATransferFindsNoByte) {
  EXPECT_EQ(serial::awaitedDescriptor(), -1);  // nothing tested yet
  EXPECT_FALSE(serial::byteReceived(kPort));
  const int line = serial::awaitedDescriptor();
  ASSERT_GE(line, 0);
  ASSERT_EQ(::write(master_, "GR", 2), 2);
  pollfd pfd{line, POLLIN, 0};
  EXPECT_EQ(::poll(&pfd, 1, 5000), 1);  // the byte wakes a sleep on it
  EXPECT_TRUE(serial::byteReceived(kPort));
  EXPECT_EQ(serial::awaitedDescriptor(), -1);
  EXPECT_EQ(serial::readByte(kPort), 'G');
  ASSERT_TRUE(awaitByte());
  EXPECT_EQ(serial::awaitedDescriptor(), -1);
  EXPECT_EQ(serial::readByte(kPort), 'R');
  EXPECT_FALSE(serial::byteReceived(kPort));
  EXPECT_EQ(serial::awaitedDescriptor(), line);
  serial::endTransfer(kPort);
  EXPECT_EQ(serial::awaitedDescriptor(), -1);
}

TEST_F(SerialPty, ADeviceThatTakesNoMoreBytesIsReported) {
  // Nobody reads the calculator's end: fill the line from a second
  // descriptor until a few rounds find no more room (the kernel moves bytes
  // between its buffers a moment later).
  const int sender = ::open(::ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(sender, 0);
  const std::vector<uint8_t> filler(4096, 'x');
  size_t filled = 0;
  for (int quiet = 0; quiet < 5;) {
    bool took = false;
    for (ssize_t n; (n = ::write(sender, filler.data(), filler.size())) > 0; took = true) filled += static_cast<size_t>(n);
    quiet = took ? 0 : quiet + 1;
    ::usleep(20000);
  }
  ::close(sender);
  EXPECT_FALSE(serial::writeByte(kPort, 'y'));  // after a bounded wait
  // Reported once, the port drops bytes at once until the line is set again.
  EXPECT_FALSE(serial::writeByte(kPort, 'y'));
  EXPECT_TRUE(serial::awaitTransmitted(kPort));
  EXPECT_EQ(readMaster(filled).size(), filled);
  ASSERT_TRUE(serial::setLine(kPort));
  EXPECT_TRUE(serial::writeByte(kPort, 'z'));
  EXPECT_EQ(readMaster(1), std::vector<uint8_t>{'z'});
}

TEST(Serial, MissingDeviceIsReported) {
  ::setenv("TELMIX_COM4", "/nonexistent/telmix-serial", 1);
  EXPECT_FALSE(serial::setLine(4));
  EXPECT_FALSE(serial::transferInProgress());
  serial::setModemLines(4, true, true);
  EXPECT_TRUE(serial::awaitTransmitted(4));
  EXPECT_FALSE(serial::writeByte(4, 'G'));
  EXPECT_TRUE(serial::awaitTransmitted(4));
  EXPECT_FALSE(serial::byteReceived(4));
  EXPECT_EQ(serial::readByte(4), 0);
  serial::closeAll();
  ::unsetenv("TELMIX_COM4");
}

}  // namespace
