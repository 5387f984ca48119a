// Kermit's send of any file, as PIC, to a calculator that answers with any
// bytes (its send-init parameters included). It ends within its retries
// once the line falls quiet; every packet it sends is whole, and after the
// send-init within the receiver's MAXL; a success has sent the name and the
// file as the receiver decodes them with the parameters both settled on;
// the device gone or the user's key end it with their own message (the key
// with the error packet the calculator expects).
//
// Input: sent_file.h; header bits 0-1 the block check offered (0 and 3:
// '3'), bit 3 no repeat counts offered, bits 6-7 the end of the line
// (link_port.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kermit_frames.h"
#include "link/kermit_packet.h"
#include "link/link.h"
#include "link_port.h"
#include "sent_file.h"

namespace {

using namespace calclink;

// The receiver's answer to our send-init: the first ACK of packet 0 on its
// line, read as the sender reads it (an error packet ends the search).
bool answerToInit(const uint8_t* answers, size_t size, std::string& theirs) {
  FuzzLinkPort line(answers, size, LineEnd::silence, 1);
  for (;;) {
    KermitPacket p;
    const ReadStatus status = readPacket(line, 1000, 1, p);
    if (line.ended()) return false;
    if (status != ReadStatus::ok) continue;
    if (p.type == 'E') return false;
    if (p.type == 'Y' && p.seq == 0) {
      theirs = p.data;
      return true;
    }
  }
}

// What the receiver took: the name from the F, the file from the D packets,
// each counted once however often it was sent again.
void receiversView(const std::vector<SentPacket>& packets, const KermitParams& params, std::string& name,
                   std::vector<uint8_t>& file) {
  const SentPacket* previous = nullptr;
  for (const SentPacket& p : packets) {
    const bool again = previous != nullptr && previous->type == p.type && previous->seq == p.seq;
    previous = &p;
    if (again) continue;
    const std::vector<uint8_t> bytes = decodeData(p.data(params.check), params);
    if (p.type == 'F') name.assign(bytes.begin(), bytes.end());
    if (p.type == 'D') file.insert(file.end(), bytes.begin(), bytes.end());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SendInput in;
  if (!splitSendInput(data, size, in)) return 0;
  Options options;
  const char checks[] = {'3', '1', '2', '3'};
  options.blockCheck = checks[in.header & 3];
  options.offerRepeats = (in.header & 8) == 0;
  // Each packet's tries wait once each; the first pause for the key.
  FuzzLinkPort port(in.answers, in.answersSize, lineEndOf(in.header), options.retries + 2);
  const Outcome<> result = kermitSend(port, "PIC", in.file, nullptr, options);

  const std::vector<SentPacket> packets = sentPackets(port.sent);
  checkLineEnd(port, result);
  if (port.ended() && port.end() == LineEnd::key && (packets.empty() || packets.back().type != 'E'))
    FuzzLinkPort::fail("was cancelled without its error packet");
  if (!result.ok()) {
    if (result.reason().empty()) FuzzLinkPort::fail("failed without a message");
    return 0;
  }
  std::string theirs;
  if (packets.empty() || packets[0].type != 'S' || !packets[0].checkedWith(1) ||
      !answerToInit(in.answers, port.at(), theirs))
    FuzzLinkPort::fail("succeeded without the send-init exchange");
  const std::string ours = packets[0].data(1);
  const KermitParams receiver = settleParams(ours, theirs);
  const int maxLen = settleParams(theirs, ours).maxLen;
  for (const SentPacket& p : packets) {
    if (p.type == 'S') continue;
    if (!p.checkedWith(receiver.check)) FuzzLinkPort::fail("sent a packet without the settled block check");
    if (static_cast<int>(p.body.size()) > maxLen) FuzzLinkPort::fail("sent a packet longer than the receiver's MAXL");
  }
  std::string name;
  std::vector<uint8_t> file;
  receiversView(packets, receiver, name, file);
  if (name != "PIC" || file != in.file) FuzzLinkPort::fail("succeeded with a name or file the receiver cannot read");
  if (packets.back().type != 'B') FuzzLinkPort::fail("succeeded without the B");
  return 0;
}
