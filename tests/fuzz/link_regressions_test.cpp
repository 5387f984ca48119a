// The protocol fuzz drivers' inputs replayed over their own line
// (link_port.h): the transfers with real peers they are seeded with
// (seeds/, record-seeds.py) must give the exact file, and the inputs they
// found faults with (regressions/) the mended behaviour.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/link_port.h"
#include "fuzz/sent_file.h"
#include "link/link.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fixture(const std::string& name) {
  std::ifstream in(std::string(TELMIX_SOURCE_DIR) + "/tests/fuzz/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The line of a seed or fixture: its bytes after the header byte.
struct Replay {
  explicit Replay(const Bytes& input, long waitLimit = 1000)
      : bytes(input), port(bytes.data() + 1, bytes.size() - 1, lineEndOf(bytes.at(0)), waitLimit) {}
  Bytes bytes;
  FuzzLinkPort port;
};

// The file of the picture's transfers, as the send seeds hold it: the GROB
// text telmix-convert writes, and the binary object.
Bytes sentFile(const char* seed) {
  const Bytes input = fixture(seed);
  SendInput in;
  EXPECT_TRUE(splitSendInput(input.data(), input.size(), in));
  return in.file;
}

// Nothing but the ends of line after the last packet was left unread.
bool allRead(const uint8_t* line, size_t size, size_t at) {
  for (size_t i = at; i < size; ++i)
    if (line[i] != '\r' && line[i] != '\n') return false;
  return true;
}

Bytes padded(Bytes file) {
  file.resize((file.size() + 127) / 128 * 128, 0x1A);
  return file;
}

TEST(RecordedTransfer, KermitSendersGiveTheExactFile) {
  const Bytes text = sentFile("seeds/kermit_send/gkermit-receive");
  const Bytes binary = sentFile("seeds/kermit_send/ckermit-receive");
  ASSERT_TRUE(text.size() > 5 && binary.size() > 8);
  ASSERT_EQ(std::string(text.begin(), text.begin() + 5), "%%HP:");
  ASSERT_EQ(std::string(binary.begin(), binary.begin() + 8), "HPHP48-R");
  // Both peers' text mode sends each LF as CR LF, the CR already in the
  // text kept.
  Bytes textMode;
  for (uint8_t b : text) {
    if (b == '\n') textMode.push_back('\r');
    textMode.push_back(b);
  }
  const struct {
    const char* seed;
    const Bytes& file;
  } cases[] = {{"gkermit-send-binary", binary},
               {"ckermit-send-binary", binary},
               {"gkermit-send-text", textMode},
               {"ckermit-send-text", textMode}};
  for (const auto& c : cases) {
    Replay replay(fixture(std::string("seeds/kermit_receive/") + c.seed));
    Bytes file;
    std::string name;
    const Outcome<calclink::KermitReceived> r = calclink::kermitReceive(replay.port, file, name, nullptr);
    EXPECT_TRUE(r.ok()) << c.seed << ": " << r.reason();
    if (r.ok()) {
      EXPECT_EQ(r.value(), calclink::KermitReceived::file) << c.seed;
    }
    EXPECT_EQ(file, c.file) << c.seed;
    EXPECT_EQ(name, "PIC") << c.seed;
    EXPECT_TRUE(allRead(replay.bytes.data() + 1, replay.bytes.size() - 1, replay.port.at())) << c.seed;
  }
  // C-Kermit's server, asked for PIC, holds the text as binary.
  Replay server(fixture("seeds/kermit_receive/ckermit-server"));
  Bytes file;
  const Outcome<> r = calclink::kermitGet(server.port, "PIC", file, nullptr);
  EXPECT_TRUE(r.ok()) << r.reason();
  EXPECT_EQ(file, text);
}

TEST(RecordedTransfer, XmodemSenderGivesTheFileInWholeBlocks) {
  calclink::Options options;
  options.xmodemStarts = "\x15";  // sx answered the NAK, the second start character
  const struct {
    const char* seed;
    Bytes file;
  } cases[] = {{"sx-text", padded(sentFile("seeds/kermit_send/gkermit-receive"))},
               {"sx-binary", padded(sentFile("seeds/kermit_send/ckermit-receive"))}};
  for (const auto& c : cases) {
    Replay replay(fixture(std::string("seeds/xmodem_receive/") + c.seed));
    Bytes file;
    const Outcome<> r = calclink::xmodemReceive(replay.port, file, nullptr, options);
    EXPECT_TRUE(r.ok()) << c.seed << ": " << r.reason();
    EXPECT_EQ(file, c.file) << c.seed;
  }
}

// The receivers' answers to the picture as it was sent carry the send
// through, every answer read.
TEST(RecordedTransfer, ReceiversAnswersCarryTheSendThrough) {
  for (const char* seed : {"kermit_send/gkermit-receive", "kermit_send/ckermit-receive", "xmodem_send/rx-text",
                           "xmodem_send/rx-binary"}) {
    const Bytes input = fixture(std::string("seeds/") + seed);
    SendInput in;
    ASSERT_TRUE(splitSendInput(input.data(), input.size(), in));
    FuzzLinkPort port(in.answers, in.answersSize, LineEnd::silence, 1000);
    const Outcome<> r = std::string(seed).starts_with("kermit")
                                   ? calclink::kermitSend(port, "PIC", in.file, nullptr)
                                   : calclink::xmodemSend(port, in.file, nullptr);
    EXPECT_TRUE(r.ok()) << seed << ": " << r.reason();
    EXPECT_TRUE(allRead(in.answers, in.answersSize, port.at())) << seed;
  }
}

// A bad block (its number and complement disagree), then the user's key while the receiver waits
// for the line to fall quiet before its NAK: the wait took the key for the
// line gone, and ended without the cancel the calculator waits for.
TEST(LinkFuzzRegression, XmodemKeyWhileTheLineFallsQuietCancels) {
  Replay replay(fixture("regressions/xmodem-receive-key-after-a-bad-block.bin"));
  ASSERT_EQ(replay.port.end(), LineEnd::key);
  Bytes file;
  const Outcome<> r = calclink::xmodemReceive(replay.port, file, nullptr);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.reason(), "Transfer cancelled");
  const Bytes& sent = replay.port.sent;
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(Bytes(sent.end() - 3, sent.end()), Bytes(3, 0x18));
}

// A whole block numbered 0 first, then the EOT: taken for block 1 sent
// again, it ended in a success with no file at all.
TEST(LinkFuzzRegression, XmodemBlockZeroFirstIsOutOfOrder) {
  calclink::Options options;
  options.xmodemStarts = "\x15";
  Replay replay(fixture("regressions/xmodem-receive-block-0-then-eot.bin"));
  Bytes file;
  const Outcome<> r = calclink::xmodemReceive(replay.port, file, nullptr, options);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.reason(), "The calculator's blocks came out of order");
  EXPECT_TRUE(file.empty());
}

}  // namespace
