// The serial ports against a pseudo-terminal standing in for the calculator's
// end of the cable.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/tty_port.h"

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

// A pseudo-terminal pair whose program end is reached through a link, as
// socat's link= makes it: the calculator's end can be made again, and the
// link then names the new device.
class LinkedPty {
 public:
  explicit LinkedPty(std::string link) : link_(std::move(link)) {}
  LinkedPty(const LinkedPty&) = delete;
  LinkedPty& operator=(const LinkedPty&) = delete;
  ~LinkedPty() {
    close();
    ::unlink(link_.c_str());
  }
  bool make() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    ::unlink(link_.c_str());
    return ::symlink(::ptsname(master_), link_.c_str()) == 0;
  }
  void close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // What arrived within a bounded wait (a bound against hanging only).
  std::string read() {
    std::string got;
    pollfd pfd{master_, POLLIN, 0};
    while (::poll(&pfd, 1, 200) > 0 && (pfd.revents & POLLIN) != 0) {
      char buffer[64];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  int master() const { return master_; }

 private:
  std::string link_;
  int master_ = -1;
};

// One transfer's line setting and byte, then its end; true when it went out.
bool transferByte(uint8_t byte) {
  const bool sent = serial::setLine(4) && serial::writeByte(4, byte);
  serial::endTransfer(4);
  return sent;
}

// A device made again at the path of the port between two transfers (socat
// restarted, an adapter plugged back) or while the old one is still there
// (the link now names another): the next transfer goes to the new device at
// its first try, never to the old one.
TEST(Serial, ADeviceMadeAgainAtThePathIsTheOneTheNextTransferUses) {
  const std::string link = "/tmp/telmix-serial-link-" + std::to_string(::getpid());
  ::setenv("TELMIX_COM4", link.c_str(), 1);
  struct Case {
    const char* what;
    bool oldGoes;  // the old pair is closed before the new one is made
  };
  for (const Case c : {Case{"made again after the old one went", true}, Case{"another one, the old one kept", false}}) {
    LinkedPty calculator(link);
    ASSERT_TRUE(calculator.make());
    ASSERT_TRUE(transferByte('a')) << c.what;
    EXPECT_EQ(calculator.read(), "a") << c.what;
    if (c.oldGoes) calculator.close();  // a new pair may take the freed number
    LinkedPty again(link);
    ASSERT_TRUE(again.make());
    EXPECT_TRUE(transferByte('b')) << c.what;
    EXPECT_EQ(again.read(), "b") << c.what << ": the new device has the byte";
    if (!c.oldGoes) {
      EXPECT_EQ(calculator.read(), "") << c.what << ": nothing goes to the device the path named before";
    }
    serial::closeAll();
  }
  ::unsetenv("TELMIX_COM4");
}

// The calculator's end goes during a transfer and comes back: that transfer
// says the line has gone, and the next one works at its first try.
TEST(Serial, ADeviceRemovedDuringATransferFailsItAndTheNextWorks) {
  const std::string link = "/tmp/telmix-serial-gone-" + std::to_string(::getpid());
  ::setenv("TELMIX_COM4", link.c_str(), 1);
  LinkedPty calculator(link);
  ASSERT_TRUE(calculator.make());
  ASSERT_TRUE(serial::setLine(4));
  calculator.close();
  ::unlink(link.c_str());
  EXPECT_FALSE(serial::waitForByte(4, 2000));
  EXPECT_TRUE(serial::deviceGone(4));
  serial::endTransfer(4);
  LinkedPty again(link);
  ASSERT_TRUE(again.make());
  EXPECT_TRUE(transferByte('c'));
  EXPECT_EQ(again.read(), "c");
  serial::closeAll();
  ::unsetenv("TELMIX_COM4");
}

// A file, a pipe, /dev/zero or a folder as a port's device opens (or not)
// but is no terminal: said as such, in the editor and in telmix-link alike.
TEST(Serial, ADeviceThatIsNoTerminalIsNotASerialDevice) {
  const std::string folder = "/tmp/telmix-not-serial-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/file", fifo = folder + "/fifo";
  ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), file, fifo, folder}) {
    ::setenv("TELMIX_COM4", path.c_str(), 1);
    EXPECT_FALSE(serial::setLine(4)) << path;
    EXPECT_FALSE(serial::transferInProgress()) << path;
    const devices::OpenTrouble t = serial::openFailure(4);
    EXPECT_EQ(t.cause, "not a serial device") << path;
    EXPECT_EQ(t.advice, "the device is no terminal; TELMIX_COM4 names another") << path;
    tty::Device device;
    const Outcome<> opened = tty::openDevice(path, 9600, device);
    EXPECT_EQ(opened.reason(), path + ": not a serial device");
    tty::closeDevice(device);
  }
  serial::closeAll();
  ::unsetenv("TELMIX_COM4");
  ::unlink(file.c_str());
  ::unlink(fifo.c_str());
  ::rmdir(folder.c_str());
}

}  // namespace
