// Serial devices whose far end hangs up or stays silent, and a printer file
// that stops taking bytes in the middle of a job: a clear message where the
// transfer failed, no wait beyond the ones the user ends, the picture as it
// was after a failed receive.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "exchange/grob_text.h"
#include "exchange/serial_link.h"
#include "faults/faults_fixture.h"
#include "platform/serial.h"
#include "print/pcl_output.h"

namespace {

class DeviceFaults : public FaultsFixture {
 protected:
  void SetUp() override {
    FaultsFixture::SetUp();
    peer_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peer_, 0);
    ASSERT_EQ(::grantpt(peer_), 0);
    ASSERT_EQ(::unlockpt(peer_), 0);
    ::setenv("TELMIX_COM2", ::ptsname(peer_), 1);
    comPortNumber = 2;
    host.setScript({}, "none");
  }
  void TearDown() override {
    host.setPollHook(nullptr);
    serial::closeAll();
    hangUp();
    ::unsetenv("TELMIX_COM2");
    FaultsFixture::TearDown();
  }
  void hangUp() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
  }
  // The transfer box's fault text is up: its lines in light red.
  static bool faultShown() {
    for (int y = 170; y < 206; ++y)
      for (int x = 202; x < 420; ++x)
        if (vga::pixel(x, y) == 12) return true;
    return false;
  }

  int peer_ = -1;
};

TEST_F(DeviceFaults, APeerThatHangsUpInTheMiddleOfASendIsReported) {
  int taken = 0;
  bool reported = false;
  host.setPollHook([&](platform::Poll) {
    char buffer[256];
    if (peer_ >= 0) {
      const ssize_t n = ::read(peer_, buffer, sizeof buffer);
      if (n > 0) taken += static_cast<int>(n);
      if (taken >= 500) hangUp();
    }
    if (!reported && faultShown()) {
      reported = true;
      kbd::pushChar(' ');  // the user has read it
    }
  });
  sendToCalculator();
  EXPECT_GE(taken, 500);
  EXPECT_TRUE(reported);
  EXPECT_TRUE(pictureUnchanged());
}

// A peer that sends part of a picture and hangs up: the receive ends by
// itself and names the device that stopped answering until a key. A peer
// that sends nothing: the receive waits for the key that ends it. The
// picture stays either way.
TEST_F(DeviceFaults, AReceiveCutShortOrSilentKeepsThePicture) {
  for (const bool sendsPart : {true, false}) {
    std::string part = std::string(grobKeyword) + std::string(1000, 'F');
    size_t sent = 0;
    int pollsAfter = 0;
    bool reported = false;
    host.setPollHook([&](platform::Poll) {
      if (sendsPart && peer_ >= 0) {
        const ssize_t n = ::write(peer_, part.data() + sent, part.size() - sent);
        if (n > 0) sent += static_cast<size_t>(n);
        if (sent == part.size()) hangUp();
      }
      if (!reported && faultShown()) {
        reported = true;
        kbd::pushChar(' ');  // the user has read it
      }
      if (!sendsPart && ++pollsAfter == 1000) kbd::pushChar(27);  // the user gives up
    });
    receiveFromCalculator();
    EXPECT_TRUE(pictureUnchanged()) << sendsPart;
    EXPECT_EQ(reported, sendsPart);
    kbd::clearBuffer();  // the abort key, which the command's caller flushes
    serial::closeAll();
    if (!sendsPart) continue;
    // A fresh peer for the silent one.
    peer_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peer_, 0);
    ASSERT_EQ(::grantpt(peer_), 0);
    ASSERT_EQ(::unlockpt(peer_), 0);
    ::setenv("TELMIX_COM2", ::ptsname(peer_), 1);
  }
}

// The printer file reaches a file size limit part way through the job: the
// page is said to be incomplete, and the editor goes on.
TEST_F(DeviceFaults, APrinterFileThatFillsUpMidJobIsReported) {
  ::setenv("TELMIX_LPT1", (folder_ / "printout.pcl").c_str(), 1);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool boxShown = false;
  host.setPollHook([&](platform::Poll) { boxShown = boxShown || (vga::pixel(0, 423) == 15 && vga::pixel(111, 430) == 7); });
  play("key p\nwait 20\nmove 300 200\nclick left\nwait 50\nclick left\nwait 20\n");
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  ::unsetenv("TELMIX_LPT1");
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(printSettings.bytesAbandoned);
  EXPECT_NE(printSettings.result, kPrintInitFailed);  // some of it went out
  EXPECT_EQ(std::filesystem::file_size(folder_ / "printout.pcl"), 100u);
  EXPECT_EQ(vga::pixel(0, 423), 0);  // the box is gone: the editor goes on
  EXPECT_TRUE(pictureUnchanged());
}

}  // namespace
