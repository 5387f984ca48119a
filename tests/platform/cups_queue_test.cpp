#include "platform/cups_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/cups_library.h"
#include "platform/printer.h"

namespace {

TEST(CupsQueue, DeviceNames) {
  struct Case {
    const char* device;
    bool cups;
    const char* queue;
    bool raw;
  };
  const Case cases[] = {
      {"cups:office", true, "office", false},  {"cups:", true, "", false},
      {"cups:office:raw", true, "office", true}, {"cups::raw", true, "", true},
      {"cups:a:b", true, "a:b", false},        {"cups:a:b:raw", true, "a:b", true},
      {"/dev/usb/lp0", false, "", false},
      {"printout-cups:x", false, "", false},   {"CUPS:office", false, "", false},
  };
  for (const Case& c : cases) {
    cupsqueue::Target t;
    EXPECT_EQ(cupsqueue::parseDevice(c.device, t), c.cups) << c.device;
    if (!c.cups) continue;
    EXPECT_EQ(t.queue, c.queue) << c.device;
    EXPECT_EQ(t.raw, c.raw) << c.device;
  }
}

// A machine without CUPS: the port is not ready and every operation says
// why, in place of a start that fails for want of libcups.
TEST(CupsQueue, WithoutLibcupsEveryOperationSaysSo) {
  cupslibrary::useLibraryFile("libtelmix-no-such-cups.so.2");
  const std::string missing = "CUPS is not installed (libtelmix-no-such-cups.so.2 could not be loaded)";
  ::setenv("TELMIX_LPT1", "cups:office", 1);
  EXPECT_EQ(printer::initialise(1) & printer::kSelected, 0);
  std::string queue;
  const Outcome<> taken = printer::lastJobTaken(1, queue);
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(queue, "office");
  EXPECT_EQ(taken.reason(), missing);
  printer::endJob(1);
  const cupsqueue::Target defaultQueue;
  EXPECT_EQ(cupsqueue::queueName(defaultQueue), "(default)");
  for (const bool raw : {false, true}) {
    const Outcome<> sent = cupsqueue::submitJob(cupsqueue::Target{"office", raw}, {27, 'E'});
    EXPECT_FALSE(sent.ok());
    EXPECT_EQ(sent.reason(), missing);
  }
  ::unsetenv("TELMIX_LPT1");
  cupslibrary::useLibraryFile("libcups.so.2");
}

// Against the private cupsd of tests/cups/run-cups-test.sh (CUPS_SERVER set
// by it); skipped in the ordinary run.
class CupsServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TELMIX_CUPS_TEST") == nullptr) GTEST_SKIP() << "needs the test's cupsd";
  }
  void TearDown() override { ::unsetenv("TELMIX_LPT1"); }
};

TEST_F(CupsServer, AQueueThatDoesNotExistIsNotReady) {
  ::setenv("TELMIX_LPT1", "cups:no-such-queue", 1);
  EXPECT_EQ(printer::initialise(1) & printer::kSelected, 0);
  std::string queue;
  const Outcome<> taken = printer::lastJobTaken(1, queue);
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(queue, "no-such-queue");
  EXPECT_NE(taken.reason().find("does not exist"), std::string::npos) << taken.reason();
  printer::endJob(1);
}

TEST_F(CupsServer, AQueueThatRejectsJobsRefusesAtTheEnd) {
  ::setenv("TELMIX_LPT1", "cups:telmix-closed:raw", 1);
  ASSERT_NE(printer::initialise(1) & printer::kSelected, 0);
  EXPECT_NE(printer::printByte(1, 27) & printer::kSelected, 0);
  std::string queue;
  EXPECT_TRUE(printer::lastJobTaken(1, queue).ok());
  printer::endJob(1);
  const Outcome<> taken = printer::lastJobTaken(1, queue);
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(queue, "telmix-closed");
  EXPECT_FALSE(taken.reason().empty());
  std::printf("CUPS says: %s\n", taken.reason().c_str());
}

// "cups:" is the server's default queue (telmix-test there), which gets the
// page rendered; the script checks what its backend received.
TEST_F(CupsServer, TheDefaultQueueIsTheServers) {
  ::setenv("TELMIX_LPT1", "cups:", 1);
  ASSERT_NE(printer::initialise(1) & printer::kSelected, 0);
  for (uint8_t b : {uint8_t{27}, uint8_t{'E'}}) EXPECT_NE(printer::printByte(1, b) & printer::kSelected, 0);
  printer::endJob(1);
  std::string queue;
  const Outcome<> taken = printer::lastJobTaken(1, queue);
  EXPECT_TRUE(taken.ok()) << queue << ": " << taken.reason();
}

}  // namespace
