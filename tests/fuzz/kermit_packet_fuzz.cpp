// Kermit's packet reader over any bytes, with each block check in turn: the
// input read packet by packet to its end, the way a transfer reads the line.
// A packet read as ok is a whole frame that ends where the read stopped:
// framed again it gives back exactly the bytes on the line. A send-init
// settles parameters within their ranges, and the data of every packet,
// decoded with them, is encoded again (in packets of any room) and decoded
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/kermit_packet.h"
#include "link_port.h"

namespace {

using namespace calclink;

// The noise readPacket skips before it gives up as on a silent line.
constexpr size_t kMaxNoise = 1200;

bool initType(char type) {
  return type == 'S' || type == 'I' || type == 'R' || type == 'G' || type == 'C' || type == 'E';
}

// The packet framed with check type t is the line's bytes just before end.
bool framedAt(const KermitPacket& p, int t, const uint8_t* data, size_t end) {
  KermitParams bare;
  bare.padCount = 0;
  std::vector<uint8_t> frame = framePacket(p, t, bare);
  frame.pop_back();  // our end-of-line, not part of what was read
  return frame.size() <= end && std::memcmp(frame.data(), data + end - frame.size(), frame.size()) == 0;
}

void checkParams(const KermitParams& p) {
  auto prefix = [](uint8_t c) { return (c >= 33 && c <= 62) || (c >= 96 && c <= 126); };
  const bool ok = p.maxLen >= 10 && p.maxLen <= kMaxBasicLen && p.eol >= 1 && p.eol <= 31 && p.padCount >= 0 &&
                  p.padCount <= 94 && prefix(p.qctl) && (p.qbin == 0 || prefix(p.qbin)) &&
                  (p.rept == 0 || (prefix(p.rept) && p.rept != p.qctl && p.rept != p.qbin)) && p.check >= 1 &&
                  p.check <= 3;
  if (!ok) FuzzLinkPort::fail("settled parameters out of their ranges");
}

// The peer's send-init: our answer agrees on one check, and what both
// sides settle on is within range.
KermitParams settleOn(const std::string& theirs) {
  const Options options;
  const std::string ours = answerSendInit(theirs, options);
  if (ours.size() != ourSendInit(options).size() || ours[7] < '1' || ours[7] > '3')
    FuzzLinkPort::fail("answered a send-init with a malformed one");
  const KermitParams mine = settleParams(theirs, ours), peers = settleParams(ours, theirs);
  checkParams(mine);
  if (mine.check != peers.check || mine.qbin != peers.qbin) FuzzLinkPort::fail("settled apart from the peer");
  return mine;
}

// The bytes, as we quote them, in packets of room characters, decode to the
// same bytes.
void checkRoundTrip(const std::vector<uint8_t>& bytes, KermitParams params, size_t room) {
  params.qctl = '#';  // the prefix we quote with
  if (params.qbin == '#') params.qbin = 0;
  if (params.rept == '#' || params.rept == params.qbin) params.rept = 0;
  std::vector<uint8_t> back;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t was = at;
    const std::string data = encodeData(bytes, at, room, params);
    if (at == was || data.size() > room) FuzzLinkPort::fail("quoted data does not fit its packet");
    const std::vector<uint8_t> part = decodeData(data, params);
    back.insert(back.end(), part.begin(), part.end());
  }
  if (back != bytes) FuzzLinkPort::fail("quoted data decodes to other bytes");
}

void readAll(const uint8_t* data, size_t size, int check) {
  FuzzLinkPort port(data, size, LineEnd::silence, 1);
  KermitParams params;
  for (;;) {
    const size_t from = port.at();
    KermitPacket p;
    const ReadStatus status = readPacket(port, 1000, check, p);
    if (status == ReadStatus::timedOut) {
      if (port.ended()) return;
      if (port.at() - from <= kMaxNoise) FuzzLinkPort::fail("timed out on a line still busy");
      continue;
    }
    if (status != ReadStatus::ok && status != ReadStatus::bad) FuzzLinkPort::fail("read a status the line never gave");
    if (port.ended()) return;  // a packet cut short by the end
    if (status == ReadStatus::bad) continue;
    if (p.seq < 0 || p.seq > 63) FuzzLinkPort::fail("read a packet with a sequence number out of range");
    if (!framedAt(p, check, data, port.at()) && !(initType(p.type) && framedAt(p, 1, data, port.at())))
      FuzzLinkPort::fail("read a packet that is not the frame on the line");
    if (p.type == 'S' || p.type == 'I') params = settleOn(p.data);
    const std::vector<uint8_t> bytes = decodeData(p.data, params);
    // Rooms from the smallest (a repeated, 8th-bit and control-quoted byte)
    // to a basic packet's with check type 1.
    const size_t smallest = 5, largest = kMaxBasicLen - 3;
    checkRoundTrip(bytes, params, smallest + (from + p.data.size()) % (largest - smallest + 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int check = 1; check <= 3; ++check) readAll(data, size, check);
  return 0;
}
