// What the Kermit drivers check of the packets the code sent: each one
// whole, of a basic packet's length, with a block check that fits, and
// followed by an end of line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/kermit_packet.h"
#include "link_port.h"

struct SentPacket {
  char type = 0;
  int seq = 0;
  std::string body;  // from SEQ through the block check
  unsigned checks = 0;  // bit t: block check type t fits

  bool checkedWith(int t) const { return (checks >> t & 1) != 0; }
  std::string data(int t) const { return body.substr(2, body.size() - 2 - static_cast<size_t>(t)); }
};

// The packets in what was sent, each checked; a fault aborts.
inline std::vector<SentPacket> sentPackets(const std::vector<uint8_t>& sent) {
  using namespace calclink;
  std::vector<SentPacket> packets;
  for (size_t i = 0; i < sent.size(); ++i) {
    // Padding, which a peer may ask to be SOHs too.
    if (sent[i] != kSoh || i + 1 == sent.size() || sent[i + 1] == kSoh) continue;
    const int len = unChar(sent[i + 1]);
    if (len < 3 || len > kMaxBasicLen || i + 3 + static_cast<size_t>(len) > sent.size())
      FuzzLinkPort::fail("sent a packet of a length no peer takes");
    const uint8_t* body = sent.data() + i + 1;
    SentPacket p{static_cast<char>(body[2]), unChar(body[1]), std::string(body + 1, body + len + 1)};
    for (int t = 1; t <= 3; ++t) {
      const size_t dataEnd = static_cast<size_t>(len + 1 - t);
      if (len >= 2 + t && blockCheck(body, dataEnd, t) == std::string(body + dataEnd, body + len + 1))
        p.checks |= 1u << t;
    }
    if (p.checks == 0 || p.seq < 0 || p.seq > 63) FuzzLinkPort::fail("sent a packet with a bad check or sequence number");
    packets.push_back(p);
    i += static_cast<size_t>(len) + 2;  // and the end of line, whatever the peer asked for
  }
  return packets;
}
