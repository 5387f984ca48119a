// Kermit's transactions over the packets of kermit_packet: the sender (to a
// calculator in RECV or SERVER mode), the plain receiver (the calculator's
// SEND) and the client of the calculator's SERVER (R). Window 1: every
// packet waits for its ACK before the next goes.
#include "link/kermit_packet.h"
#include "link/link.h"
#include "link/reasons.h"
#include "link/receive_states.h"
#include "link/wait_port.h"

namespace calclink {

namespace {

// Packets of the wrong sequence (stale ACKs and NAKs, an idle server's
// NAKs) taken on one try before it counts as a failed one.
constexpr int kMaxStrayPackets = 8;
// The most of a peer's error text or file name that a reason or the
// progress shows: one line of the message box with the words around it.
constexpr size_t kPeerTextMax = 60;

struct Session {
  const Options& options;
  const ProgressFn& progress;
  Progress done;
  WaitPort port;
  KermitParams params;  // before the send-init exchange: the calculator's defaults
  int check = 1;        // the block check in use

  Session(BytePort& p, const Options& o, const ProgressFn& f) : options(o), progress(f), port(p, done, f) {
    params.maxLen = kMaxBasicLen;
  }

  void report() {
    if (progress) progress(done);
  }

  Outcome<> sendPacket(char type, int seq, const std::string& data, int checkType) {
    const std::vector<uint8_t> bytes = framePacket({type, seq & 63, data}, checkType, params);
    if (!port.send(bytes.data(), bytes.size())) return failure(kLineGoneReason);
    return {};
  }

  // The data room of a packet: LEN (SEQ, TYPE, data, check) within the
  // peer's MAXL.
  size_t room(int checkType) const { return static_cast<size_t>(params.maxLen - 2 - checkLength(checkType)); }

  // The goodbye on an abort: the error packet the peer expects. Whether it
  // got out changes nothing: the transfer ends as cancelled.
  Failure aborted(int seq) {
    (void)sendPacket('E', seq, encodeText("Cancelled", room(check), params), check);
    return failure(kCancelledReason);
  }
  // The words of the peer's error packet, as the reason its transfer
  // ended: escaped and cut, since a peer may send anything there.
  std::string peerError(const KermitPacket& packet) const {
    std::string text;
    for (uint8_t b : decodeData(packet.data, params)) text += static_cast<char>(b);
    return text.empty() ? "The calculator stopped the transfer"
                        : "The calculator says: " + printableLine(text, kPeerTextMax);
  }
  // What we refuse of the peer, said to it in an error packet and to the
  // user as the reason.
  Failure refuse(int seq, const std::string& reason) {
    (void)sendPacket('E', seq, encodeText(reason, room(check), params), check);
    return failure(reason);
  }
};

// The parameters the peer's send-init and our answer settle, unless they
// cannot work: an 8th-bit prefix that is the control prefix makes every
// quoted byte ambiguous.
Outcome<> settleWithPeer(Session& s, const std::string& theirs, const std::string& ours) {
  const KermitParams settled = settleParams(theirs, ours);
  if (settled.qbin != 0 && settled.qbin == settled.qctl)
    return failure("The calculator's send-init is garbled: its 8th-bit prefix is its control prefix");
  s.params = settled;
  return {};
}

// The peer's answer to one of our packets: its ACK's data, or the words of
// its error packet (a refusal, which ends a send but not a get's I).
struct Reply {
  bool refused = false;
  std::string data;
};

// Sends a packet until its ACK or an error packet comes. A NAK of the next
// packet stands for this one's ACK (except for a send-init).
Outcome<Reply> sendAndAwaitReply(Session& s, char type, int seq, const std::string& data, int checkType) {
  seq &= 63;
  int refusals = 0;  // tries the peer answered with a NAK of this packet
  for (int attempt = 0; attempt <= s.options.retries; ++attempt) {
    if (attempt > 0) {
      ++s.done.retries;
      s.report();
    }
    if (Outcome<> sent = s.sendPacket(type, seq, data, checkType); !sent) return sent.failure();
    s.port.awaitAnswer(attempt, s.options.retries);
    for (int stray = 0; stray < kMaxStrayPackets; ++stray) {
      KermitPacket reply;
      const ReadStatus status = readPacket(s.port, s.options.timeoutMs, checkType, reply);
      if (status == ReadStatus::aborted) return s.aborted(seq);
      if (status == ReadStatus::lineGone) return failure(kLineGoneReason);
      if (status != ReadStatus::ok) break;  // timed out or garbled: send again
      if (reply.type == 'E') return Reply{true, s.peerError(reply)};
      if (reply.type == 'Y' && reply.seq == seq) return Reply{false, reply.data};
      if (reply.type == 'N' && reply.seq == ((seq + 1) & 63) && type != 'S' && type != 'I') return Reply{};
      if (reply.type == 'N' && reply.seq == seq) {  // send again
        ++refusals;
        break;
      }
      // Anything else is stale: keep waiting for this packet's answer.
    }
  }
  // A peer that NAKed every try did answer: it refused.
  if (refusals > s.options.retries) return failure(s.done.packets == 0 ? kRefusedReason : kRefusedTriesReason);
  return failure(s.done.packets == 0 ? kNoAnswerReason : kReceiverStoppedReason);
}

// Sends a packet until its ACK comes: the ACK's data. The peer's error
// packet ends the transfer with its words.
Outcome<std::string> sendAndAwaitAck(Session& s, char type, int seq, const std::string& data, int checkType) {
  Outcome<Reply> reply = sendAndAwaitReply(s, type, seq, data, checkType);
  if (!reply) return reply.failure();
  if (reply->refused) return failure(reply->data);
  return reply->data;
}

// Before a transaction: the idle server's NAKs and other leftovers go, and
// the peer gets a moment between transactions. False when the user's key
// came meanwhile.
bool settle(Session& s) {
  if (!s.port.pause(s.options.gapMs)) return false;
  s.port.discardInput();
  return true;
}

KermitArrival arrivalOf(char type, const Options& options) {
  switch (type) {
    case 'S': return KermitArrival::sendInit;
    case 'F': return KermitArrival::fileHeader;
    case 'D': return KermitArrival::data;
    case 'Z': return KermitArrival::endOfFile;
    case 'B': return KermitArrival::endOfTransfer;
    case 'A':
    case 'X': return KermitArrival::attributesOrText;
    case 'N': return options.endAtIdleServer ? KermitArrival::idleServerNak : KermitArrival::other;
    default: return KermitArrival::other;
  }
}

// The receiving half, from the peer's send-init (or, for a get, from the F
// after it) to its B; the states and what moves them are kermitReceiveMove's.
// Takes the first file; more files are acknowledged and thrown away.
struct FileReceiver {
  Session& s;
  std::vector<uint8_t>& file;
  std::string& name;
  int seq;                       // the sequence number waited for
  std::vector<uint8_t> lastAck;  // sent again when the peer's packet comes again
  KermitState state;
  std::vector<uint8_t> current;  // the first file while it comes
  size_t incoming = 0;           // the bytes of the file coming now, kept or not
  bool kept = false;             // the first file is whole in file
  int failures = 0;              // bad packets and time-outs in a row
  int waited = 0;                // ms spent waiting for the first send-init

  FileReceiver(Session& session, std::vector<uint8_t>& f, std::string& n, int first, std::vector<uint8_t> ack,
               KermitState from)
      : s(session), file(f), name(n), seq(first), lastAck(std::move(ack)), state(from) {}

  Outcome<> ackPacket(int n, const std::string& data, int checkType) {
    lastAck = framePacket({'Y', n & 63, data}, checkType, s.params);
    if (!s.port.send(lastAck.data(), lastAck.size())) return failure(kLineGoneReason);
    return {};
  }

  // Nothing whole came: counted, then the packet asked for again.
  Outcome<> nakSilence() {
    if (state == KermitState::waitingForInit) {
      waited += s.options.timeoutMs;
      if (waited >= s.options.firstWaitMs) return failure(kNothingCameReason);
    } else if (++failures > s.options.retries) {
      return failure(kSenderStoppedReason);
    } else {
      ++s.done.retries;
      s.report();
    }
    const std::vector<uint8_t> nak = framePacket({'N', seq & 63, ""}, s.check, s.params);
    if (!s.port.send(nak.data(), nak.size())) return failure(kLineGoneReason);
    return {};
  }

  // Whether the packet is the one waited for. The one before it comes again
  // when our ACK was lost: the same ACK goes again. An idle server NAKs at
  // whatever number it is at.
  Outcome<bool> waitedFor(const KermitPacket& p, KermitArrival arrival) {
    if (arrival == KermitArrival::idleServerNak && state == KermitState::waitingForInit) return true;
    if (p.seq == ((seq - 1) & 63) && !lastAck.empty()) {
      if (!s.port.send(lastAck.data(), lastAck.size())) return failure(kLineGoneReason);
      return false;
    }
    return p.seq == (seq & 63);
  }

  // A send-init: its parameters settled with ours, our answer in the ACK,
  // which goes with the new parameters but the old check.
  Outcome<> answerInit(const KermitPacket& p) {
    const std::string answer = answerSendInit(p.data, s.options);
    if (Outcome<> settled = settleWithPeer(s, p.data, answer); !settled) return s.refuse(seq, settled.reason());
    Outcome<> sent = ackPacket(seq, answer, 1);
    s.check = s.params.check;
    return sent;
  }

  // An F: a file begins; the first one's name is the file's.
  Outcome<> openFile(const KermitPacket& p) {
    current.clear();
    incoming = 0;
    if (!kept) {
      name.clear();
      for (uint8_t b : decodeData(p.data, s.params)) name += static_cast<char>(b);
      s.done.file = printableLine(name, kPeerTextMax);
    }
    return ackPacket(seq, "", s.check);
  }

  // A D: its bytes, unless they are more than the receive takes (a peer
  // that sends without end) or say what Kermit cannot (a repeat count past
  // 94). The first file's bytes are kept; a later one's only counted.
  Outcome<> addData(const KermitPacket& p) {
    Outcome<std::vector<uint8_t>> bytes = decodeChecked(p.data, s.params);
    if (!bytes) return s.refuse(seq, "The calculator's data is garbled: " + bytes.reason());
    incoming += bytes->size();
    if (s.options.maxFileBytes != 0 && incoming > s.options.maxFileBytes)
      return s.refuse(seq, tooLargeReason(s.options.maxFileBytes));
    if (!kept) {
      current.insert(current.end(), bytes->begin(), bytes->end());
      s.done.bytesDone = current.size();
    }
    return ackPacket(seq, "", s.check);
  }

  // A Z: the first file whole, unless the peer says to discard it.
  Outcome<> closeFile(const KermitPacket& p) {
    if (state == KermitState::inFile && !kept && decodeData(p.data, s.params) != std::vector<uint8_t>{'D'}) {
      file = current;
      kept = true;
    }
    return ackPacket(seq, "", s.check);
  }

  Outcome<> acknowledge(const KermitPacket& p, KermitArrival arrival) {
    switch (arrival) {
      case KermitArrival::sendInit: return answerInit(p);
      case KermitArrival::fileHeader: return openFile(p);
      case KermitArrival::data: return addData(p);
      case KermitArrival::endOfFile: return closeFile(p);
      default: return ackPacket(seq, "", s.check);  // B, A and X carry nothing we keep
    }
  }

  // The packet waited for, answered as its kind and the state ask; with it
  // the count of failures starts again. The B ends the receive uncounted.
  Outcome<> take(const KermitPacket& p, KermitArrival arrival) {
    failures = 0;
    const KermitMove move = kermitReceiveMove(state, arrival);
    if (move.acked) {
      if (Outcome<> acked = acknowledge(p, arrival); !acked) return acked;
    }
    state = move.next;
    if (move.acked && state != KermitState::done) {
      ++s.done.packets;
      s.report();
      seq = (seq + 1) & 63;
    }
    return {};
  }

  Outcome<KermitReceived> run() {
    while (state != KermitState::done) {
      if (state == KermitState::waitingForInit) s.port.awaitFirst(s.options.firstWaitMs - waited);
      else s.port.awaitAnswer(failures, s.options.retries);
      KermitPacket p;
      const ReadStatus status = readPacket(s.port, s.options.timeoutMs, s.check, p);
      if (status == ReadStatus::aborted) return s.aborted(seq);
      if (status == ReadStatus::lineGone) return failure(kLineGoneReason);
      if (status != ReadStatus::ok) {
        if (Outcome<> asked = nakSilence(); !asked) return asked.failure();
        continue;
      }
      if (p.type == 'E') return failure(s.peerError(p));
      const KermitArrival arrival = arrivalOf(p.type, s.options);
      Outcome<bool> ours = waitedFor(p, arrival);
      if (!ours) return ours.failure();
      if (!ours.value()) continue;
      if (Outcome<> taken = take(p, arrival); !taken) return taken.failure();
      // Nothing goes back to an idle server: the caller asks it by name.
      if (arrival == KermitArrival::idleServerNak && state == KermitState::done) return KermitReceived::peerIsIdleServer;
    }
    if (!kept) return failure("The calculator sent no file");
    return KermitReceived::file;
  }
};

Outcome<KermitReceived> receiveFiles(Session& s, std::vector<uint8_t>& file, std::string& name, int seq,
                                     std::vector<uint8_t> lastAck, KermitState from) {
  return FileReceiver(s, file, name, seq, std::move(lastAck), from).run();
}

// A get's I sets the parameters for the server's answers; a server that
// knows no I says so with an error, and the R goes with the defaults.
Outcome<> offerInit(Session& s) {
  const std::string ours = ourSendInit(s.options);
  Outcome<Reply> init = sendAndAwaitReply(s, 'I', 0, ours, 1);
  if (!init) return init.failure();
  if (!init->refused) s.params = settleParams(init->data, ours);
  return {};
}

// The server's S, which answers the R: our ACK of it, which the receive
// sends again if the S comes again.
Outcome<std::vector<uint8_t>> answerServerInit(Session& s, const KermitPacket& init) {
  const std::string answer = answerSendInit(init.data, s.options);
  if (Outcome<> settled = settleWithPeer(s, init.data, answer); !settled) return s.refuse(0, settled.reason());
  std::vector<uint8_t> ack = framePacket({'Y', 0, answer}, 1, s.params);
  if (!s.port.send(ack.data(), ack.size())) return failure(kLineGoneReason);
  s.check = s.params.check;
  ++s.done.packets;
  s.report();
  return ack;
}

// The R, until the server answers it with its S at the same sequence number.
Outcome<std::vector<uint8_t>> requestFile(Session& s, const std::string& name) {
  const std::vector<uint8_t> request = framePacket({'R', 0, encodeText(name, s.room(1), s.params)}, 1, s.params);
  for (int attempt = 0; attempt <= s.options.retries; ++attempt) {
    if (attempt > 0) ++s.done.retries;
    if (!s.port.send(request.data(), request.size())) return failure(kLineGoneReason);
    s.port.awaitAnswer(attempt, s.options.retries);
    for (int stray = 0; stray < kMaxStrayPackets; ++stray) {
      KermitPacket reply;
      const ReadStatus status = readPacket(s.port, s.options.timeoutMs, 1, reply);
      if (status == ReadStatus::aborted) return s.aborted(0);
      if (status == ReadStatus::lineGone) return failure(kLineGoneReason);
      if (status != ReadStatus::ok) break;
      if (reply.type == 'E') return failure(s.peerError(reply));
      if (reply.type == 'S' && reply.seq == 0) return answerServerInit(s, reply);
    }
  }
  return failure(kNoAnswerReason);
}

}  // namespace

Outcome<> kermitSend(BytePort& port, const std::string& name, const std::vector<uint8_t>& file,
                     const ProgressFn& progress, const Options& options) {
  Session s(port, options, progress);
  s.done.file = name;
  s.done.bytesTotal = file.size();
  if (!settle(s)) return s.aborted(0);
  const std::string ours = ourSendInit(options);
  Outcome<std::string> theirs = sendAndAwaitAck(s, 'S', 0, ours, 1);
  if (!theirs) return theirs.failure();
  s.params = settleParams(theirs.value(), ours);
  s.check = s.params.check;
  ++s.done.packets;
  s.report();
  int seq = 1;
  if (Outcome<std::string> acked = sendAndAwaitAck(s, 'F', seq, encodeText(name, s.room(s.check), s.params), s.check);
      !acked)
    return acked.failure();
  ++s.done.packets;
  s.report();
  size_t at = 0;
  while (at < file.size()) {
    seq = (seq + 1) & 63;
    size_t next = at;
    const std::string data = encodeData(file, next, s.room(s.check), s.params);
    if (Outcome<std::string> acked = sendAndAwaitAck(s, 'D', seq, data, s.check); !acked) return acked.failure();
    at = next;
    ++s.done.packets;
    s.done.bytesDone = at;
    s.report();
  }
  seq = (seq + 1) & 63;
  if (Outcome<std::string> acked = sendAndAwaitAck(s, 'Z', seq, "", s.check); !acked) return acked.failure();
  seq = (seq + 1) & 63;
  if (Outcome<std::string> acked = sendAndAwaitAck(s, 'B', seq, "", s.check); !acked) return acked.failure();
  ++s.done.packets;
  s.report();
  return {};
}

Outcome<KermitReceived> kermitReceive(BytePort& port, std::vector<uint8_t>& file, std::string& name,
                                      const ProgressFn& progress, const Options& options) {
  Session s(port, options, progress);
  file.clear();
  name.clear();
  return receiveFiles(s, file, name, 0, {}, KermitState::waitingForInit);
}

Outcome<> kermitGet(BytePort& port, const std::string& name, std::vector<uint8_t>& file,
                    const ProgressFn& progress, const Options& options) {
  Session s(port, options, progress);
  file.clear();
  if (!settle(s)) return s.aborted(0);
  if (Outcome<> offered = offerInit(s); !offered) return offered;
  s.check = 1;
  if (!settle(s)) return s.aborted(0);
  Outcome<std::vector<uint8_t>> ack = requestFile(s, name);
  if (!ack) return ack.failure();
  std::string got;
  Outcome<KermitReceived> received = receiveFiles(s, file, got, 1, std::move(ack.value()), KermitState::waitingForFile);
  if (!received) return received.failure();
  return {};
}

}  // namespace calclink
