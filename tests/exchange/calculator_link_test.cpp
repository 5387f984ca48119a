// The editor's Kermit and XModem: what it takes from a calculator, its byte
// port over the serial layer, and how a key or the calculator ends a
// transfer. Real peers (gkermit, C-Kermit, lrzsz) are met in the scenarios.
#include "exchange/calculator_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "exchange/editor_serial_port.h"
#include "exchange/pty_peer.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "platform/settings_file.h"
#include "ui/brief_message.h"

namespace {

// A calculator's binary object, written from its layout: "HPHP4x-" and a
// letter, then nibbles low first: prolog 02B1E, length, height, width (five
// nibbles each), the rows padded to whole bytes, leftmost pixel lowest bit.
std::vector<uint8_t> binaryObject(const char* head, int w, int h, int inkX, int inkY) {
  std::vector<int> nibbles;
  auto field = [&](long v) {
    for (int i = 0; i < 5; ++i) nibbles.push_back(static_cast<int>((v >> (4 * i)) & 15));
  };
  const int rowNibbles = 2 * ((w + 7) / 8);
  field(0x02B1E);
  field(15 + static_cast<long>(rowNibbles) * h);
  field(h);
  field(w);
  for (int y = 0; y < h; ++y)
    for (int n = 0; n < rowNibbles; ++n) nibbles.push_back(y == inkY && n == inkX / 4 ? 1 << (inkX % 4) : 0);
  if (nibbles.size() % 2) nibbles.push_back(0);
  std::vector<uint8_t> out(head, head + 8);
  for (size_t i = 0; i < nibbles.size(); i += 2) out.push_back(static_cast<uint8_t>(nibbles[i] | nibbles[i + 1] << 4));
  return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The text form with one ink pixel: digit d of row y holds 1 << bit.
std::string textObject(const std::string& head, int w, int h, int y, int d, int bit, const char* rowEnd) {
  const int rowDigits = 2 * ((w + 7) / 8);
  std::string text = head + "GROB " + std::to_string(w) + " " + std::to_string(h) + " ";
  for (int r = 0; r < h; ++r) {
    for (int j = 0; j < rowDigits; ++j) text += r == y && j == d ? "0123456789abcdef"[1 << bit] : '0';
    text += rowEnd;
  }
  return text;
}

// One Kermit packet with the type-1 block check, as a calculator frames it.
std::string kermitPacket(int seq, char type, const std::string& data) {
  std::string body;
  body += static_cast<char>(32 + 3 + data.size());
  body += static_cast<char>(32 + seq);
  body += type;
  body += data;
  int sum = 0;
  for (unsigned char c : body) sum += c;
  body += static_cast<char>(32 + ((sum + ((sum & 192) / 64)) & 63));
  return "\x01" + body + "\r";
}

class CalculatorLinkTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ASSERT_TRUE(calculator_.open());
    ::setenv("TELMIX_COM2", calculator_.deviceName().c_str(), 1);
    ASSERT_TRUE(settingsfile::applyOption("link", "kermit").ok());
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x + y) % 5 == 0);
  }
  void TearDown() override {
    dropBriefMessage();  // a transfer that went well leaves its message for the main loop
    serial::closeAll();
    calculator_.close();
    ::unsetenv("TELMIX_COM2");
    settingsfile::resetSettings();
    kbd::clearBuffer();
    EditorFixture::TearDown();
  }
  void setScript(const std::string& script) {
    host.setScript(scriptSteps(script), "calculator");
  }
  // Everything the program sent so far.
  std::string sentByProgram() { return calculator_.readAll(); }
  // The types of the Kermit packets in bytes, in order ("SE": a send-init,
  // then an error packet).
  static std::string packetTypes(const std::string& bytes) {
    std::string types;
    for (size_t i = 0; i + 3 < bytes.size(); ++i)
      if (bytes[i] == '\x01') types += bytes[i + 3];
    return types;
  }

  // A calculator that sends the packets one by one, each after the
  // program's answer to the one before, as a window-1 sender does.
  std::thread calculatorSends(std::vector<std::string> packets) {
    return std::thread([this, packets] {
      for (const std::string& packet : packets) {
        calculator_.write(packet);
        if (!calculator_.awaitInput(5000)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        calculator_.readAll(0);
      }
    });
  }
  // The packets of a Kermit send of file as the calculator makes them: 80
  // bytes of data a packet, no byte that needs quoting.
  static std::vector<std::string> kermitSendOf(const std::string& file) {
    std::vector<std::string> packets = {kermitPacket(0, 'S', "~* @-#N1"), kermitPacket(1, 'F', "PIC")};
    int seq = 2;
    for (size_t at = 0; at < file.size(); at += 80) packets.push_back(kermitPacket(seq++ & 63, 'D', file.substr(at, 80)));
    packets.push_back(kermitPacket(seq++ & 63, 'Z', ""));
    packets.push_back(kermitPacket(seq & 63, 'B', ""));
    return packets;
  }

  // A calculator that takes a file by Kermit: each packet of the program's
  // answered with its ACK (the send-init's with the calculator's own
  // parameters), until the program's break packet.
  std::thread calculatorReceivesByKermit() {
    return std::thread([this] {
      std::string line;
      for (char type = 0; type != 'B';) {
        if (!calculator_.awaitInput(5000)) return;
        line += calculator_.readAll(0);
        const size_t soh = line.rfind('\x01');
        if (soh == std::string::npos || line.find('\r', soh) == std::string::npos || line.size() < soh + 4) continue;
        const int seq = line[soh + 2] - 32;
        type = line[soh + 3];
        calculator_.write(kermitPacket(seq, 'Y', type == 'S' ? "~* @-#N1" : ""));
        line.clear();
      }
    });
  }
  // A calculator that takes a file by XModem: its start character "C",
  // then each block and the end acknowledged.
  std::thread calculatorReceivesByXmodem() {
    return std::thread([this] {
      calculator_.write("C");
      std::string bytes;
      for (;;) {
        if (!calculator_.awaitInput(5000)) return;
        bytes += calculator_.readAll(0);
        if (bytes[0] == '\x04') {
          calculator_.write("\x06");
          return;
        }
        if (bytes.size() < 133) continue;
        bytes.erase(0, 133);  // SOH, number, complement, 128 bytes, CRC-16
        calculator_.write("\x06");
      }
    });
  }

  PtyPeer calculator_;
};

TEST_F(CalculatorLinkTest, TakesA131By64GrobInEitherFormAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int inkX, inkY;  // the one ink pixel it holds; -1: refused
  };
  const Case cases[] = {
      {"text from an ASCII SEND", bytesOf(textObject("%%HP: T(3)A(R)F(.);\r\n", 131, 64, 0, 0, 0, "")), 0, 0},
      {"text with line ends, lower case", bytesOf(textObject("", 131, 64, 7, 32, 2, "\r\n")), 130, 7},
      {"text and an XModem block's padding", [] {
         auto f = bytesOf(textObject("%%HP: T(1)A(D)F(.);\n", 131, 64, 63, 1, 1, ""));
         f.resize(2304, 0x1A);
         return f;
       }(), 5, 63},
      {"binary of a 48", binaryObject("HPHP48-R", 131, 64, 64, 32), 64, 32},
      {"binary of a 49 with padding", [] {
         auto f = binaryObject("HPHP49-C", 131, 64, 3, 9);
         f.resize(1152, 0xE5);
         return f;
       }(), 3, 9},
      {"text of 64 x 64", bytesOf(textObject("", 64, 64, 0, 0, 0, "")), -1, -1},
      {"binary of 131 x 63", binaryObject("HPHP48-R", 131, 63, 0, 0), -1, -1},
      {"text cut short", bytesOf(textObject("", 131, 64, 0, 0, 0, "").substr(0, 1200)), -1, -1},
      {"binary cut short", [] {
         auto f = binaryObject("HPHP48-R", 131, 64, 0, 0);
         f.resize(900);
         return f;
       }(), -1, -1},
      {"no GROB at all", bytesOf("Hello, calculator\r\n"), -1, -1},
      {"nothing", {}, -1, -1},
  };
  const GrobImage before = workImage;
  for (const Case& c : cases) {
    workImage = before;
    const bool taken = loadCalculatorFile(c.file).ok();
    EXPECT_EQ(taken, c.inkX >= 0) << c.what;
    if (!taken) {
      EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0) << c.what;
      continue;
    }
    int inks = 0;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) inks += workImage.at(x, y);
    EXPECT_EQ(inks, 1) << c.what;
    EXPECT_EQ(workImage.at(c.inkX, c.inkY), 1) << c.what;
  }
}

TEST_F(CalculatorLinkTest, ThePortMovesBytesTimesOutAndTurnsAKeyIntoAnAbort) {
  ASSERT_TRUE(serial::setLine(2, 19200));
  EditorSerialPort port(2);
  const uint8_t out[] = {0x01, 0x00, 0xFF, '#'};
  ASSERT_TRUE(port.send(out, sizeof out));
  EXPECT_EQ(sentByProgram(), std::string("\x01\x00\xFF#", 4));
  ASSERT_TRUE(calculator_.write("ab"));
  EXPECT_EQ(port.receive(2000), 'a');
  port.discardInput();
  EXPECT_EQ(port.receive(50), calclink::kTimedOut);
  setScript("wait 100\nkey Space\n");
  EXPECT_EQ(port.receive(10000), calclink::kAborted);
  EXPECT_TRUE(port.aborted());
  EXPECT_FALSE(port.pause(100));
  EXPECT_EQ(kbd::waitingBytes(), 1) << "the key is left to the main loop";
  kbd::clearBuffer();
  calculator_.close();  // the other end goes
  EXPECT_EQ(port.receive(2000), calclink::kLineGone);
  serial::endTransfer(2);
}

TEST_F(CalculatorLinkTest, AKeyStopsATransferWithTheProtocolsGoodbyeAndChangesNothing) {
  struct Case {
    const char* link;
    bool receive;
    const char* goodbye;  // how the program's bytes must end
  };
  // Kermit: after its send-init (a send) or nothing (a receive), an error
  // packet. XModem: three CANs, after the receiver's start characters for a receive.
  const Case cases[] = {
      {"kermit", false, nullptr},
      {"kermit", true, nullptr},
      {"xmodem", false, "\x18\x18\x18"},
      {"xmodem", true, "\x18\x18\x18"},
  };
  const GrobImage before = workImage;
  const auto screenBefore = screen();
  for (const Case& c : cases) {
    ASSERT_TRUE(settingsfile::applyOption("link", c.link).ok());
    // The calculator says nothing; the key comes while the program waits.
    setScript("wait 400\nexpect-pixel 203 154 8\nkey Space\n");
    const GrobIoError grobIoError = c.receive ? importGrob(true) : exportGrob(true);
    EXPECT_TRUE(grobIoError.ok()) << c.link << " " << c.receive << ": a stopped transfer is no error for the error box";
    const std::string sent = sentByProgram();
    if (c.goodbye == nullptr)
      EXPECT_EQ(packetTypes(sent), c.receive ? "E" : "SE") << c.link << " " << c.receive;
    else  // a receive's start characters, D first and NAK in turn, come before
      EXPECT_EQ(sent.substr(std::min(sent.size(), sent.find_first_not_of("D\x15"))), c.goodbye) << c.link << " " << c.receive;
    EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0);
    EXPECT_EQ(screen(), screenBefore) << "transfer box and message box gone";
    EXPECT_FALSE(serial::transferInProgress());
    kbd::clearBuffer();
  }
}

// The transfer menu's port is the one the bytes go out on, COM1 to COM4.
TEST_F(CalculatorLinkTest, TheTransferGoesOutOnTheChosenPort) {
  ::unsetenv("TELMIX_COM2");
  for (const int port : {1, 2, 3, 4}) {
    const std::string variable = "TELMIX_COM" + std::to_string(port);
    ::setenv(variable.c_str(), calculator_.deviceName().c_str(), 1);
    comPortNumber = static_cast<uint8_t>(port);
    setScript("wait 400\n" + messageLineReads(430, "Kermit: PIC to the calculator on COM" + std::to_string(port)) +
              "key Space\n");
    EXPECT_TRUE(exportGrob(true).ok());
    EXPECT_EQ(packetTypes(sentByProgram()), "SE") << "COM" << port;
    kbd::clearBuffer();
    serial::closeAll();
    ::unsetenv(variable.c_str());
  }
}

TEST_F(CalculatorLinkTest, TheCalculatorsErrorIsSaidUntilAKeyAndAWrongSizeAsLSaysIt) {
  const GrobImage before = workImage;
  const auto screenBefore = screen();
  // A calculator that answers the send-init with its error packet.
  std::thread calculator([this] {
    if (calculator_.awaitInput(5000)) calculator_.write(kermitPacket(0, 'E', "Memory full"));
  });
  // The message box holds the calculator's words until the key.
  setScript("wait 500\nexpect-pixel 2 430 7\nkey Space\n");
  EXPECT_TRUE(exportGrob(true).ok()) << "said in the message box, not in the error box";
  calculator.join();
  EXPECT_EQ(screen(), screenBefore);
  EXPECT_EQ(kbd::waitingBytes(), 0) << "the key that closed the message is taken";

  // A whole transfer of a picture of another size: refused as L refuses a
  // file, with the I/O error box, its reason below it, and the picture kept.
  sentByProgram();
  std::thread sender = calculatorSends(kermitSendOf(textObject("", 64, 64, 0, 0, 0, "")));
  setScript("wait 4000\nexpect-pixel 80 150 15\n" +
            messageLineReads(430, "the calculator sent a GROB of 64 x 64, not 131 x 64") + "key Space\n");
  const GrobIoError grobIoError = importGrob(true);
  if (!grobIoError.ok()) showIoErrorBox(grobIoError);  // as the key and the transfer menu do
  sender.join();
  EXPECT_FALSE(grobIoError.ok());
  EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0);
  EXPECT_EQ(screen(), screenBefore);
}

// A receive says what comes as it comes: the file the calculator names, the
// packets and bytes so far and the retries, and a bar that measures the
// bytes against a whole picture's file (the calculator says no size).
TEST_F(CalculatorLinkTest, AReceiveShowsItsPacketsBytesRetriesAndBar) {
  const std::string file = textObject("", 131, 64, 10, 3, 0, "");  // 2188 bytes
  std::vector<std::string> packets = kermitSendOf(file);
  // The fourth data packet comes once with a bad block check first.
  std::string damaged = packets[5];
  damaged[damaged.size() - 2] ^= 1;
  packets.insert(packets.begin() + 5, damaged);
  std::vector<std::string> lines;  // every new pair of lines 1 and 2
  std::vector<std::string> bars;   // where a line 2 gives bytes: "bytes width"
  host.setPollHook([&](platform::Poll) {
    const std::string pair = messageLineText(430) + " | " + messageLineText(443);
    if (!lines.empty() && lines.back() == pair) return;
    lines.push_back(pair);
    int width = 0;
    while (width < 460 && vga::pixel(6 + width, 460) == 1) ++width;
    const std::string second = messageLineText(443);
    const size_t comma = second.find(", ");
    if (comma != std::string::npos) bars.push_back(std::to_string(std::stoi(second.substr(comma + 2))) + " " + std::to_string(width));
  });
  std::thread sender = calculatorSends(packets);
  setScript("wait 10000\n");
  EXPECT_TRUE(importGrob(true).ok());
  sender.join();
  host.setPollHook(nullptr);
  EXPECT_EQ(workImage.at(12, 10), 1);
  const auto seen = [&](const std::string& pair) { return std::find(lines.begin(), lines.end(), pair) != lines.end(); };
  EXPECT_TRUE(seen("Kermit on COM2: waiting for the calculator's SEND | 1 packet, 0 bytes"));
  EXPECT_TRUE(seen("Kermit on COM2: PIC from the calculator | 2 packets, 0 bytes"));
  EXPECT_TRUE(seen("Kermit on COM2: PIC from the calculator | 5 packets, 240 bytes"));
  EXPECT_TRUE(seen("Kermit on COM2: PIC from the calculator | 5 packets, 240 bytes, 1 retry"));
  EXPECT_EQ(lines.back(), "Kermit on COM2: PIC from the calculator | 31 packets, 2188 bytes, 1 retry");
  for (const std::string& bar : bars) {
    const int bytes = std::stoi(bar), width = std::stoi(bar.substr(bar.find(' ') + 1));
    EXPECT_EQ(width, 460 * bytes / kGrobFileBytes) << bar;
  }
  EXPECT_GT(bars.size(), 28u);
}

// A hostile calculator pours bytes in without end while a key waits: the
// key stops the receive as it would on a quiet line (the key is left for the
// main loop, no failure takes it), long before the flood would end.
TEST_F(CalculatorLinkTest, AKeyStopsAReceiveWhileBytesPourIn) {
  struct Case {
    const char* link;
    std::string flood;
  };
  const Case cases[] = {
      {"kermit", kermitPacket(3, 'D', std::string(80, 'x'))},  // data before any send-init
      {"xmodem", "C"},                                         // a receiver's start, from the sender
  };
  constexpr size_t kFloodLimit = size_t{4} << 20;
  const GrobImage before = workImage;
  for (const Case& c : cases) {
    ASSERT_TRUE(settingsfile::applyOption("link", c.link).ok());
    std::atomic<bool> stop{false};
    size_t poured = 0;
    std::thread calculator([&] { poured = calculator_.flood(c.flood, kFloodLimit, stop); });
    setScript("wait 300\nkey Space\n");
    EXPECT_TRUE(importGrob(true).ok()) << c.link;
    stop = true;
    calculator.join();
    EXPECT_EQ(kbd::waitingBytes(), 1) << c.link << ": the key stopped the receive";
    EXPECT_LT(poured, kFloodLimit) << c.link << ": the key was seen while the bytes poured in";
    EXPECT_EQ(std::memcmp(before.pixels, workImage.pixels, sizeof before.pixels), 0) << c.link;
    kbd::clearBuffer();
    serial::closeAll();
    sentByProgram();
  }
}

// A transfer that went well says so when its box has gone, in the message
// box, for a second or until the next key: what went or came and its size.
TEST_F(CalculatorLinkTest, ATransferThatWentWellIsSaidAfterItsBox) {
  const std::string file = textObject("", 131, 64, 10, 3, 0, "");  // 2188 bytes
  struct Case {
    const char* link;
    bool receive;
    const char* said;
  };
  const Case cases[] = {
      {"kermit", true, "Received PIC (2188 bytes)"},
      {"kermit", false, "Sent PIC (2211 bytes) by Kermit"},
      {"xmodem", false, "Sent 2211 bytes by XModem"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(settingsfile::applyOption("link", c.link).ok());
    std::thread calculator = c.receive ? calculatorSends(kermitSendOf(file))
                             : std::string(c.link) == "kermit" ? calculatorReceivesByKermit()
                                                               : calculatorReceivesByXmodem();
    setScript("wait 60000\n");  // room for a resent packet on a busy machine
    EXPECT_TRUE((c.receive ? importGrob(true) : exportGrob(true)).ok()) << c.said;
    calculator.join();
    EXPECT_EQ(messageLineText(430), c.said);
    EXPECT_EQ(vga::pixel(203, 154), 0) << c.said << ": the transfer box is gone";
    dropBriefMessage();
    EXPECT_EQ(vga::pixel(5, 440), 0) << c.said << ": a key takes the message box away";
    serial::closeAll();
    sentByProgram();
  }
}

}  // namespace
