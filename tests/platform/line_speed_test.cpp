// The table of line speeds against termios, on a pseudo-terminal.
#include "platform/line_speed.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Each rate the table has sets a terminal to exactly that speed, raw, and is
// read back as itself; a rate it lacks is refused, and an unknown speed is
// taken as the designed 9600.
TEST(LineSpeed, EveryRateSetsATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int fd = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  for (const linespeed::Rate& rate : linespeed::kRates) {
    EXPECT_TRUE(linespeed::supported(rate.baud)) << rate.baud;
    ASSERT_TRUE(linespeed::setRaw(fd, rate.baud).ok()) << rate.baud;
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), rate.speed) << rate.baud;
    EXPECT_EQ(::cfgetispeed(&tio), rate.speed) << rate.baud;
    EXPECT_EQ(linespeed::baudOf(::cfgetospeed(&tio)), rate.baud);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << rate.baud;
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << rate.baud;
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u) << rate.baud;
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u) << rate.baud;
  }
  for (const long other : {0L, 300L, 9601L, 230400L}) {
    EXPECT_FALSE(linespeed::supported(other)) << other;
    EXPECT_EQ(linespeed::speedOf(other), static_cast<speed_t>(B0)) << other;
  }
  EXPECT_EQ(linespeed::baudOf(B300), linespeed::kDesignedBaud);
  ::close(fd);
  ::close(master);
}

TEST(LineSpeed, ANonTerminalIsSaidAndItsErrorKept) {
  const int fd = ::open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  errno = 0;
  const Outcome<> raw = linespeed::setRaw(fd, linespeed::kDesignedBaud);
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_FALSE(raw.ok());
  EXPECT_EQ(raw.reason(), "not a terminal device");
  ::close(fd);
}

// The words the link tool and the settings file say the rates in.
TEST(LineSpeed, TheRatesSpelledOut) {
  EXPECT_EQ(linespeed::spelledOut(", ", " or "), "1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200");
  EXPECT_EQ(linespeed::spelledOut(" ", " "), "1200 2400 4800 9600 19200 38400 57600 115200");
}

}  // namespace
