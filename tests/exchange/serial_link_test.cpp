// Sending to and receiving from the calculator through a pseudo-terminal
// that plays the calculator's end of the cable.
#include "exchange/io_error_box.h"
#include "exchange/serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "exchange/grob_file.h"
#include "platform/serial.h"
#include "platform/script_steps.h"

namespace {

class SerialLinkTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slaveName_ = ::ptsname(master_);
    // A second descriptor on the program's side: raw from the start, and
    // the way to look into the line's input queue.
    watcher_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watcher_, 0);
    termios tio{};
    ::tcgetattr(watcher_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(watcher_, TCSANOW, &tio);
    ::setenv("TELMIX_COM2", slaveName_.c_str(), 1);
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x * y) % 3 == 0);
  }
  void TearDown() override {
    serial::closeAll();
    if (watcher_ >= 0) ::close(watcher_);
    if (master_ >= 0) ::close(master_);
    ::unsetenv("TELMIX_COM2");
    EditorFixture::TearDown();
  }
  void setScript(const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "serial");
  }
  void calculatorSends(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int waitingInLine() const {
    int n = -1;
    ::ioctl(watcher_, FIONREAD, &n);
    return n;
  }
  static std::string streamOf(const GrobDigits& digits) {
    return std::string(grobKeyword) + std::string(digits.data(), digits.size());
  }
  // A picture unlike the one in workImage.
  static std::string otherPicture() {
    GrobImage saved = workImage;
    std::memset(workImage.pixels, 0, sizeof workImage.pixels);
    workImage.at(7, 9) = 1;
    const std::string stream = streamOf(encodeGrobDigits());
    workImage = saved;
    return stream;
  }

  int master_ = -1;
  int watcher_ = -1;
  std::string slaveName_;
};

TEST_F(SerialLinkTest, PortsAndTheirDevices) {
  ::setenv("TELMIX_COM4", "/dev/telmix-four", 1);
  EXPECT_EQ(portDevicePath(4), "/dev/telmix-four");
  EXPECT_EQ(portDevicePath(2), slaveName_);
  ::unsetenv("TELMIX_COM1");
  EXPECT_EQ(portDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(portDevicePath(7), "/dev/ttyS0");  // other numbers act as COM1
  ::unsetenv("TELMIX_COM4");
}

TEST_F(SerialLinkTest, SendsTheKeywordAndDigitsWithTheirPauses) {
  const std::string expected = streamOf(encodeGrobDigits());
  std::vector<uint8_t> got;
  std::thread calculator([&] {
    while (got.size() < expected.size()) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 10000) <= 0) break;
      uint8_t buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
  });
  // The virtual time that passes while n bytes have gone out, for every n:
  // time moves only at the program's input polls and delays, and each of
  // them is seen here with the count of bytes moved so far.
  std::vector<double> msAfter(expected.size() + 1, 0.0);
  const uint64_t firstByte = serial::activityCount();
  double last = host.now();
  host.setPollHook([&](platform::Poll) {
    const uint64_t sent = serial::activityCount() - firstByte;
    if (sent < msAfter.size()) msAfter[sent] += 1000.0 * (host.now() - last);
    last = host.now();
  });
  const GrobImage before = workImage;
  EXPECT_TRUE(exportGrob(true).ok());
  host.setPollHook(nullptr);
  calculator.join();
  EXPECT_EQ(std::string(got.begin(), got.end()), expected);
  EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0);
  EXPECT_FALSE(serial::transferInProgress());
  // A pause of 350 ms after the keyword and after each of the eight blocks
  // of 250 digits; the last 176 digits follow without one, and no other
  // byte waits for anything like a pause.
  std::vector<size_t> pausesAfter = {12};
  for (size_t block = 1; block <= 8; ++block) pausesAfter.push_back(12 + 250 * block);
  ASSERT_EQ(pausesAfter.back(), 2012u);
  for (size_t n = 0; n < msAfter.size(); ++n) {
    const bool pause = std::find(pausesAfter.begin(), pausesAfter.end(), n) != pausesAfter.end();
    if (pause) {
      EXPECT_GE(msAfter[n], 350.0 - 1e-6) << "the pause after byte " << n;
      EXPECT_LT(msAfter[n], 400.0) << "the pause after byte " << n;
    } else {
      EXPECT_LT(msAfter[n], 300.0) << "a pause after byte " << n << ", where none belongs";
    }
  }
}

TEST_F(SerialLinkTest, ReceivesAfterTheFirstGAndLeavesTheRestInTheLine) {
  const std::string stream = otherPicture();
  calculatorSends("\r\n%%HP: T(1)A(D)F(.);\r\n" + stream + "tail");
  EXPECT_TRUE(importGrob(true).ok());
  EXPECT_EQ(workImage.at(7, 9), 1);
  EXPECT_EQ(workImage.at(0, 0), 0);
  EXPECT_EQ(waitingInLine(), 4) << "bytes after the 2188th stay in the device";
}

TEST_F(SerialLinkTest, AKeyEndsAReceiveAndChangesNothing) {
  const std::string stream = otherPicture();
  struct Case {
    const char* what;
    std::string sent;
    int waitMs;  // long enough for every byte sent to be read
  };
  const Case cases[] = {
      {"before the G", "no picture yet", 300},
      // The byte the key's pass stores is not taken for a wrong keyword.
      {"inside the keyword", "GROB 13", 300},
      {"after the G", stream.substr(0, 500), 1000},
      // The key's pass still stores a byte: only with fewer than 2187 bytes
      // after the G is the stream short (the 2188th is a digit never decoded).
      {"two bytes short", stream.substr(0, 2186), 6000},
  };
  const GrobImage before = workImage;
  const auto screenBefore = screen();
  for (const Case& c : cases) {
    calculatorSends(c.sent);
    setScript("wait " + std::to_string(c.waitMs) + "\nexpect-pixel 203 154 8\nkey Space\n");
    EXPECT_TRUE(importGrob(true).ok());
    EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0) << c.what;
    EXPECT_EQ(screen(), screenBefore) << c.what;
    EXPECT_EQ(kbd::waitingBytes(), 1) << "the key is left to the main loop: " << c.what;
    kbd::clearBuffer();
    tcflush(watcher_, TCIFLUSH);
  }
}

TEST_F(SerialLinkTest, AMissingOrStalledDeviceIsSaidUntilAKey) {
  const GrobImage before = workImage;
  const auto screenBefore = screen();
  // Fill the line towards the calculator, which reads nothing: the device
  // stops taking bytes.
  const int sender = ::open(slaveName_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(sender, 0);
  const std::vector<char> filler(4096, 'x');
  // The kernel moves bytes between its buffers a moment later: fill until a
  // few rounds find no more room.
  for (int quiet = 0; quiet < 5;) {
    bool took = false;
    while (::write(sender, filler.data(), filler.size()) > 0) took = true;
    quiet = took ? 0 : quiet + 1;
    ::usleep(20000);
  }
  ::close(sender);
  setScript("expect-pixel 203 154 8\nwait 500\nexpect-pixel 203 154 8\nkey Space\n");
  EXPECT_TRUE(exportGrob(true).ok());
  EXPECT_EQ(kbd::waitingBytes(), 0);
  EXPECT_EQ(screen(), screenBefore);

  ::setenv("TELMIX_COM2", "/nonexistent/telmix-com2", 1);
  for (bool receive : {false, true}) {
    setScript("wait 200\nexpect-pixel 203 154 8\nmove 100 100\nclick left\n");
    EXPECT_TRUE((receive ? importGrob(true) : exportGrob(true)).ok()) << receive;
    EXPECT_EQ(screen(), screenBefore) << receive;
    EXPECT_FALSE(anyButtonHeld());
  }
  EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0);
}

// A calculator that sends a GROB of another size: refused once its keyword
// is in, the rest drained from the line, the picture kept, and the message
// box says what came until a key.
TEST_F(SerialLinkTest, AGrobOfAnotherSizeIsRefusedAndSaid) {
  const GrobImage before = workImage;
  struct Case {
    std::string sent;
    const char* said;
  };
  const Case cases[] = {
      {"GROB 16 8 " + std::string(32, 'F'), "the calculator sent a GROB of 16 x 8, not 131 x 64"},
      {"GROB 131 32 " + std::string(300, '0'), "the calculator sent a GROB of 131 x 32, not 131 x 64"},
      {"GRAPHICS 131 64 " + std::string(300, '0'), "the calculator sent no GROB"},
  };
  for (const Case& c : cases) {
    calculatorSends(c.sent);
    setScript("wait 2500\n" + messageLineReads(430, c.said) + messageLineReads(443, "(press a key or click to go on)") +
              "expect-pixel 203 154 0\nkey Space\nwait 20\nexpect-pixel 0 423 0\n");
    EXPECT_TRUE(importGrob(true).ok());
    EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0) << c.said;
    EXPECT_EQ(waitingInLine(), 0) << "the rest of the stream is drained";
    EXPECT_EQ(kbd::waitingBytes(), 0);
  }
  // The right size after them still comes in.
  calculatorSends(otherPicture());
  EXPECT_TRUE(importGrob(true).ok());
  EXPECT_EQ(workImage.at(7, 9), 1);
}

// The calculator's end closes in the middle of a receive: the box says the
// device stopped answering until a key, and the picture stays.
TEST_F(SerialLinkTest, ALineThatDiesMidReceiveIsSaid) {
  const GrobImage before = workImage;
  calculatorSends(otherPicture().substr(0, 700));
  std::thread calculator([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(master_);
  });
  ::close(watcher_);  // only the program's own side holds the line open
  watcher_ = -1;
  const std::string device = slaveName_;
  setScript("wait 800\n" + textReads(311 - 4 * 5, 170, "COM2:", 12, 8) +
            textReads(311 - 4 * static_cast<int>(device.size()), 184, device, 12, 8) +
            textReads(311 - 4 * 17, 198, "stopped answering", 12, 8) + "key Space\n");
  EXPECT_TRUE(importGrob(true).ok());
  calculator.join();
  master_ = -1;
  EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0);
  EXPECT_FALSE(serial::transferInProgress());
}

}  // namespace
