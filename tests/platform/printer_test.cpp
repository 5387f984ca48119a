/*
 * Checks the printer calls by pointing a port's environment variable at a path and reading the
 * status byte each call returns. A job runs in a fixed order: initialise the port, send the bytes
 * one at a time, ask for the status, end the job. The results are judged by the selected bit and
 * by what the file then holds.
 */
#include "platform/printer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool selected(uint8_t status) { return (status & printer::kSelected) != 0; }

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void printJob(int port, const std::string& bytes) {
  ASSERT_TRUE(selected(printer::initialise(port)));
  for (char c : bytes) {
    EXPECT_TRUE(selected(printer::printByte(port, static_cast<uint8_t>(c))));
  }
  EXPECT_TRUE(selected(printer::status(port)));
  printer::endJob(port);
}

TEST(Printer, DevicePaths) {
  ::unsetenv("TELMIX_LPT1");
  ::unsetenv("TELMIX_LPT2");
  EXPECT_EQ(printer::devicePath(1), "/dev/usb/lp0");
  EXPECT_EQ(printer::devicePath(2), "/dev/usb/lp1");
  // A port number outside 1 and 2 falls back to the first printer's path.
  EXPECT_EQ(printer::devicePath(3), "/dev/usb/lp0");
  ::setenv("TELMIX_LPT1", "/tmp/printout", 1);
  EXPECT_EQ(printer::devicePath(1), "/tmp/printout");
  ::unsetenv("TELMIX_LPT1");
}

TEST(Printer, JobsToAFileAreAppended) {
  const fs::path file =
      fs::temp_directory_path() / ("telmix-printer-" + std::to_string(::getpid()) + ".pcl");
  fs::remove(file);
  ::setenv("TELMIX_LPT2", file.c_str(), 1);
  // Bytes of every kind go through unchanged, the ESC of PCL and a NUL too.
  const std::string first = std::string("\x1b" "E\0\r\n", 5);
  printJob(2, first);
  printJob(2, "\x1b*rbC");
  EXPECT_EQ(contents(file), first + "\x1b*rbC");
  fs::remove(file);
  ::unsetenv("TELMIX_LPT2");
}

TEST(Printer, UnopenablePrinterIsNotSelectedAndGetsNothing) {
  const std::string path = "/nonexistent/telmix-printer";
  ::setenv("TELMIX_LPT1", path.c_str(), 1);
  const uint8_t status = printer::initialise(1);
  EXPECT_FALSE(selected(status));
  EXPECT_NE(status & printer::kIoError, 0);
  EXPECT_FALSE(selected(printer::printByte(1, 'A')));
  EXPECT_FALSE(selected(printer::status(1)));
  EXPECT_FALSE(fs::exists(path));
  printer::closeAll();
  ::unsetenv("TELMIX_LPT1");
}

TEST(Printer, NoJobNoPrinting) {
  // Port state outlives a test, so whatever an earlier test opened is dropped first.
  printer::closeAll();
  EXPECT_FALSE(selected(printer::status(1)));
  EXPECT_FALSE(selected(printer::printByte(1, 'A')));
}

}  // namespace
