// XModem's receive over any bytes from the calculator, whichever start
// characters it tries, however the line ends. It ends within its retries
// once the line falls quiet; a success is the ACK of an EOT that came
// alone, and holds whole blocks, each of them as it came on the line; the
// device gone or the user's key end it with their own message (the key
// with the cancel the calculator expects).
//
// Header byte: bits 0-1 the start characters ('D' then NAK as the link
// tool and the editor try them, NAK alone, 'C' alone, 'D' alone), bits 6-7
// the end of the line (link_port.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"
#include "link_port.h"

namespace {

constexpr size_t kBlock = 128;
constexpr uint8_t kAck = 0x06, kCan = 0x18;

bool cameAsIs(const uint8_t* line, size_t size, const uint8_t* block) {
  return std::search(line, line + size, block, block + kBlock) != line + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t header = data[0];
  calclink::Options options;
  const char* starts[] = {"D\x15", "\x15", "C", "D"};
  options.xmodemStarts = starts[header & 3];
  // Each start character is waited for 200 ms until the first block; after
  // it each retry waits once for the block and once for the line to fall
  // quiet before its NAK.
  const long waitLimit = options.firstWaitMs / 200 + 2 * (options.retries + 1) + 1;
  FuzzLinkPort port(data + 1, size - 1, lineEndOf(header), waitLimit);

  std::vector<uint8_t> file;
  const Outcome<> result = calclink::xmodemReceive(port, file, nullptr, options);

  checkLineEnd(port, result);
  const std::vector<uint8_t>& sent = port.sent;
  if (port.ended() && port.end() == LineEnd::key &&
      (sent.size() < 3 || !std::all_of(sent.end() - 3, sent.end(), [](uint8_t b) { return b == kCan; })))
    FuzzLinkPort::fail("was cancelled without its CANs");
  if (result.ok()) {
    if (file.empty() || file.size() % kBlock != 0) FuzzLinkPort::fail("succeeded without whole blocks");
    for (size_t at = 0; at < file.size(); at += kBlock)
      if (!cameAsIs(data + 1, port.at(), file.data() + at)) FuzzLinkPort::fail("took a block that never came");
    if (sent.empty() || sent.back() != kAck || data[port.at()] != 0x04) FuzzLinkPort::fail("succeeded before the EOT");
  } else if (result.reason().empty()) {
    FuzzLinkPort::fail("failed without a message");
  }
  return 0;
}
