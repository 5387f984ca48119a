// XModem's send of any file to a calculator that answers with any bytes.
// It ends within its retries once the line falls quiet; whatever it sends
// is whole blocks numbered in turn, each with the check the receiver's
// start character asked for, then EOTs; a success has sent every block of
// the file (the last padded) and had the EOT acknowledged; the device gone
// or the user's key end it with their own message (the key with the
// cancel the calculator expects).
//
// Input: sent_file.h; header bits 6-7 the end of the line (link_port.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/checks.h"
#include "link/link.h"
#include "link_port.h"
#include "sent_file.h"

namespace {

constexpr size_t kBlock = 128;
constexpr uint8_t kSoh = 0x01, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18;

// The receiver's first start character, which says the check it wants;
// 0 for none.
uint8_t startAsked(const uint8_t* answers, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (answers[i] == kNak || answers[i] == 'C' || answers[i] == 'D') return answers[i];
  return 0;
}

bool checkFits(const uint8_t* block, const uint8_t* check, size_t checkSize, uint8_t start) {
  if (checkSize == 1) {
    unsigned sum = 0;
    for (size_t i = 0; i < kBlock; ++i) sum += block[i];
    return check[0] == (sum & 0xFF);
  }
  const uint16_t crc = start == 'C' ? calclink::crc16Xmodem(block, kBlock) : calclink::crc16Kermit(block, kBlock);
  return check[0] == (crc >> 8) && check[1] == (crc & 0xFF);
}

// The blocks sent, once each, in turn; a fault aborts. Gives the bytes after
// them (the EOTs, a cancel).
std::vector<uint8_t> blocksSent(const std::vector<uint8_t>& sent, size_t checkSize, uint8_t start, size_t& rest) {
  std::vector<uint8_t> file;
  size_t i = 0;
  int last = 0;
  while (i < sent.size() && sent[i] == kSoh) {
    if (checkSize == 0 || i + 3 + kBlock + checkSize > sent.size()) FuzzLinkPort::fail("sent a block cut short");
    const uint8_t* frame = sent.data() + i;
    const int number = frame[1];
    if (static_cast<uint8_t>(frame[1] + frame[2]) != 0xFF || !checkFits(frame + 3, frame + 3 + kBlock, checkSize, start))
      FuzzLinkPort::fail("sent a block with a bad number or check");
    if (number == ((last + 1) & 0xFF)) {
      file.insert(file.end(), frame + 3, frame + 3 + kBlock);
      last = number;
    } else if (number != last || file.empty()) {
      FuzzLinkPort::fail("sent the blocks out of turn");
    }
    i += 3 + kBlock + checkSize;
  }
  rest = i;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SendInput in;
  if (!splitSendInput(data, size, in)) return 0;
  const calclink::Options options;
  // The wait for the start, then per block and for the EOT a wait per retry.
  const long waitLimit = options.firstWaitMs / options.timeoutMs + options.retries + 1;
  FuzzLinkPort port(in.answers, in.answersSize, lineEndOf(in.header), waitLimit);
  const Outcome<> result = calclink::xmodemSend(port, in.file, nullptr, options);

  checkLineEnd(port, result);
  const std::vector<uint8_t>& sent = port.sent;
  if (port.ended() && port.end() == LineEnd::key &&
      (sent.size() < 3 || !std::all_of(sent.end() - 3, sent.end(), [](uint8_t b) { return b == kCan; })))
    FuzzLinkPort::fail("was cancelled without its CANs");
  const uint8_t start = startAsked(in.answers, port.at());
  const size_t checkSize = start == 0 ? 0 : start == kNak ? 1 : 2;
  size_t rest = 0;
  const std::vector<uint8_t> blocks = blocksSent(sent, checkSize, start, rest);
  if (result.ok()) {
    std::vector<uint8_t> padded = in.file;
    padded.resize((in.file.size() + kBlock - 1) / kBlock * kBlock, options.xmodemPad);
    if (blocks != padded) FuzzLinkPort::fail("succeeded without sending the file");
    if (rest == sent.size() || !std::all_of(sent.begin() + static_cast<long>(rest), sent.end(),
                                            [](uint8_t b) { return b == kEot; }))
      FuzzLinkPort::fail("succeeded without an EOT");
    if (port.at() == 0 || in.answers[port.at() - 1] != kAck) FuzzLinkPort::fail("succeeded before the EOT's ACK");
  } else if (result.reason().empty()) {
    FuzzLinkPort::fail("failed without a message");
  }
  return 0;
}
