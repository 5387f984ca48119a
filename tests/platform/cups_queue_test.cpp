#include "platform/cups_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cups_library.h"
#include "platform/cups_wait.h"
#include "platform/printer.h"
#include "platform/silent_cups_server.h"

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

class CupsThatDoesNotAnswer : public ::testing::Test {
 protected:
  void TearDown() override {
    cupswait::watchWaits(nullptr);
    ::unsetenv("CUPS_SERVER");
    ::unsetenv("TELMIX_LPT1");
  }
};

// Mended: a server that took the connection and never answered held the
// print 366 s (and one that trickled, past 900 s), the window frozen, then
// said "The printer or class does not exist". Now the print gives up after
// 30 s of the clock and says what happened.
TEST_F(CupsThatDoesNotAnswer, APrintGivesUpAndSaysSo) {
  for (const bool trickle : {false, true}) {
    SCOPED_TRACE(trickle ? "a byte every 50 ms" : "silent");
    HostileServer server(trickle);
    ASSERT_NE(server.port(), 0);
    ::setenv("CUPS_SERVER", server.server().c_str(), 1);
    const std::string silence = "CUPS at " + server.server() + " does not answer";
    ::setenv("TELMIX_LPT1", "cups:office", 1);
    EXPECT_EQ(printer::initialise(1) & printer::kSelected, 0);
    std::string queue;
    const Outcome<> taken = printer::lastJobTaken(1, queue);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(queue, "office");
    EXPECT_EQ(taken.reason(), silence);
    printer::endJob(1);
    EXPECT_GE(server.connections(), 1) << "the server was asked";
    const Outcome<> sent = cupsqueue::submitJob(cupsqueue::Target{"office", true}, {27, 'E'});
    EXPECT_EQ(sent.reason(), silence);
    // The default queue's name is not asked again of a server that has just
    // not answered.
    ::setenv("TELMIX_LPT1", "cups:", 1);
    EXPECT_EQ(printer::initialise(1) & printer::kSelected, 0);
    EXPECT_FALSE(printer::lastJobTaken(1, queue).ok());
    EXPECT_EQ(queue, "(default)");
    printer::endJob(1);
  }
}

std::vector<int> secondsShown;
bool stopAtFive(const std::string& server, int waited, int allowed) {
  EXPECT_EQ(server, "127.0.0.1:" + std::string(std::getenv("CUPS_SERVER")).substr(10));
  EXPECT_EQ(allowed, 30);
  if (secondsShown.empty() || secondsShown.back() != waited) secondsShown.push_back(waited);
  return waited < 5;
}

// The watcher sees every second of the wait and may stop it (a key).
TEST_F(CupsThatDoesNotAnswer, TheWaitIsWatchedAndAKeyStopsIt) {
  HostileServer server(false);
  ::setenv("CUPS_SERVER", server.server().c_str(), 1);
  secondsShown.clear();
  cupswait::watchWaits(stopAtFive);
  const Outcome<> sent = cupsqueue::submitJob(cupsqueue::Target{"office", true}, {27, 'E'});
  EXPECT_EQ(sent.reason(), "stopped: CUPS at " + server.server() + " did not answer");
  EXPECT_EQ(secondsShown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Nothing listening: said at once, naming the server.
TEST_F(CupsThatDoesNotAnswer, AServerThatIsNotThereCannotBeReached) {
  int port = 0;
  {
    HostileServer gone(false);
    port = gone.port();
  }
  const std::string server = "127.0.0.1:" + std::to_string(port);
  ::setenv("CUPS_SERVER", server.c_str(), 1);
  const Outcome<> sent = cupsqueue::submitJob(cupsqueue::Target{"office", true}, {27, 'E'});
  EXPECT_EQ(sent.reason().rfind("CUPS at " + server + " cannot be reached", 0), 0u) << sent.reason();
}

// Against the private cupsd of tests/cups/run-cups-test.sh (CUPS_SERVER set
// by it); skipped in the ordinary run.
class CupsServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running; TearDown still runs.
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
