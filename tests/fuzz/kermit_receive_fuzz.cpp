// Kermit's receive over any bytes from the calculator: the plain receive
// (the calculator's SEND) or the client of its SERVER asking for PIC,
// whatever it sends, however the line ends. The receive ends within its
// retries once the line falls quiet; every packet it sends is whole; it
// succeeds only with the ACK of the sender's B; the
// device gone or the user's key end it with their own message (the key
// with the error packet the calculator expects). A plain receive that
// listens for an idle server ends at its NAK before any S, having sent
// nothing since.
//
// Header byte: bit 0 get (else a plain receive), bits 1-2 the block check
// offered (0 and 3: '3'), bit 3 no repeat counts offered, bit 4 a plain
// receive listens for an idle server, bits 6-7 the end of the line
// (link_port.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kermit_frames.h"
#include "link/kermit_packet.h"
#include "link/link.h"
#include "link_port.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t header = data[0];
  calclink::Options options;
  const char checks[] = {'3', '1', '2', '3'};
  options.blockCheck = checks[(header >> 1) & 3];
  options.offerRepeats = (header & 8) == 0;
  options.endAtIdleServer = (header & 16) != 0;
  const bool get = (header & 1) != 0;
  // The client's I and R each try once per retry, then the files' own
  // retries; a plain receive waits for the first packet, then retries. With
  // a progress to tell, each wait is read a second at a time.
  const long waitLimit =
      ((get ? 3 : 1) * (options.retries + 1) + options.firstWaitMs / options.timeoutMs) * (options.timeoutMs / 1000);
  FuzzLinkPort port(data + 1, size - 1, lineEndOf(header), waitLimit);

  std::vector<uint8_t> file;
  std::string name;
  const calclink::ProgressFn progress = [](const calclink::Progress&) {};
  bool idleServer = false;
  Outcome<> result;
  if (get) {
    result = calclink::kermitGet(port, "PIC", file, progress, options);
  } else {
    const Outcome<calclink::KermitReceived> received = calclink::kermitReceive(port, file, name, progress, options);
    if (!received) result = received.failure();
    else idleServer = received.value() == calclink::KermitReceived::peerIsIdleServer;
  }

  const std::vector<SentPacket> packets = sentPackets(port.sent);
  checkLineEnd(port, result);
  if (port.ended() && port.end() == LineEnd::key && (packets.empty() || packets.back().type != 'E'))
    FuzzLinkPort::fail("was cancelled without its error packet");
  if (idleServer) {
    // The last packet read, the bytes from the last SOH, is an N.
    const uint8_t* read = data + 1;
    size_t soh = port.at();
    while (soh > 0 && read[soh - 1] != calclink::kSoh) --soh;
    if (soh == 0 || soh + 2 >= port.at() || read[soh + 2] != 'N')
      FuzzLinkPort::fail("heard an idle server without its N");
    if (!options.endAtIdleServer) FuzzLinkPort::fail("heard an idle server without listening for one");
    if (!file.empty()) FuzzLinkPort::fail("heard an idle server with a file");
  } else if (result.ok()) {
    // The last packet read, the bytes from the last SOH, is the sender's B,
    // and the last packet sent its ACK.
    const uint8_t* read = data + 1;
    size_t soh = port.at();
    while (soh > 0 && read[soh - 1] != calclink::kSoh) --soh;
    if (soh == 0 || soh + 2 >= port.at() || read[soh + 2] != 'B') FuzzLinkPort::fail("succeeded before the B");
    if (packets.empty() || packets.back().type != 'Y' || packets.back().seq != calclink::unChar(read[soh + 1]))
      FuzzLinkPort::fail("succeeded without the ACK of the B");
  } else if (result.reason().empty()) {
    FuzzLinkPort::fail("failed without a message");
  }
  return 0;
}
