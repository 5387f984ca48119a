// Kermit's transactions over the packets of kermit_packet: the sender (to a
// calculator in RECV or SERVER mode), the plain receiver (the calculator's
// SEND) and the client of the calculator's SERVER (R). Window 1: every
// packet waits for its ACK before the next goes.
#include "link/kermit_packet.h"
#include "link/link.h"

namespace calclink {

namespace {

// Packets of the wrong sequence (stale ACKs and NAKs, an idle server's
// NAKs) taken on one try before it counts as a failed one.
constexpr int kMaxStrayPackets = 8;

struct Session {
  BytePort& port;
  const Options& options;
  const ProgressFn& progress;
  KermitParams params;  // before the send-init exchange: the calculator's defaults
  int check = 1;        // the block check in use
  Progress done;
  std::string failure;

  Session(BytePort& p, const Options& o, const ProgressFn& f) : port(p), options(o), progress(f) {
    params.maxLen = kMaxBasicLen;
  }

  void report() {
    if (progress) progress(done);
  }

  bool sendPacket(char type, int seq, const std::string& data, int checkType) {
    const std::vector<uint8_t> bytes = framePacket({type, seq & 63, data}, checkType, params);
    if (port.send(bytes.data(), bytes.size())) return true;
    failure = "The line to the calculator is gone";
    return false;
  }

  // The data room of a packet: LEN (SEQ, TYPE, data, check) within the
  // peer's MAXL.
  size_t room(int checkType) const { return static_cast<size_t>(params.maxLen - 2 - checkLength(checkType)); }

  // The goodbye on an abort: the error packet the peer expects.
  Result aborted(int seq) {
    sendPacket('E', seq, encodeText("Cancelled", room(check), params), check);
    return {false, "Transfer cancelled"};
  }
  Result peerError(const KermitPacket& packet) {
    std::string text;
    for (uint8_t b : decodeData(packet.data, params)) text += static_cast<char>(b);
    return {false, text.empty() ? "The calculator stopped the transfer" : "The calculator says: " + text};
  }
};

enum class Ack { ok, failed, refused };  // refused: the peer answered with an error packet

// Sends a packet until its ACK comes; the ACK's data goes to answer. A NAK
// of the next packet stands for this one's ACK (except for a send-init).
Ack exchange(Session& s, char type, int seq, const std::string& data, int checkType, Result& result,
             std::string* answer = nullptr) {
  seq &= 63;
  for (int attempt = 0; attempt <= s.options.retries; ++attempt) {
    if (attempt > 0) {
      ++s.done.retries;
      s.report();
    }
    if (!s.sendPacket(type, seq, data, checkType)) {
      result = {false, s.failure};
      return Ack::failed;
    }
    for (int stray = 0; stray < kMaxStrayPackets; ++stray) {
      KermitPacket reply;
      const ReadStatus status = readPacket(s.port, s.options.timeoutMs, checkType, reply);
      if (status == ReadStatus::aborted) {
        result = s.aborted(seq);
        return Ack::failed;
      }
      if (status == ReadStatus::lineGone) {
        result = {false, "The line to the calculator is gone"};
        return Ack::failed;
      }
      if (status != ReadStatus::ok) break;  // timed out or garbled: send again
      if (reply.type == 'E') {
        result = s.peerError(reply);
        return Ack::refused;
      }
      if (reply.type == 'Y' && reply.seq == seq) {
        if (answer) *answer = reply.data;
        return Ack::ok;
      }
      if (reply.type == 'N' && reply.seq == ((seq + 1) & 63) && type != 'S' && type != 'I') return Ack::ok;
      if (reply.type == 'N' && reply.seq == seq) break;  // send again
      // Anything else is stale: keep waiting for this packet's answer.
    }
  }
  result = {false, s.done.packets == 0 ? "No answer from the calculator" : "Too many retries, the calculator stopped answering"};
  return Ack::failed;
}

// Before a transaction: the idle server's NAKs and other leftovers go, and
// the peer gets a moment between transactions.
bool settle(Session& s) {
  if (!s.port.pause(s.options.gapMs)) return false;
  s.port.discardInput();
  return true;
}

// The receiving half, from the peer's send-init (haveInit false: still to
// come) to its B. Takes the first file; more files are acknowledged and
// thrown away. Its steps answer false when the receive is over, with its
// result in outcome.
struct FileReceiver {
  Session& s;
  std::vector<uint8_t>& file;
  std::string& name;
  int seq;
  std::vector<uint8_t> lastAck;
  bool haveInit;
  std::vector<uint8_t> current;
  bool gotFile = false, inFile = false;
  int failures = 0;
  int waited = 0;  // ms spent waiting for the first send-init
  Result outcome;

  FileReceiver(Session& session, std::vector<uint8_t>& f, std::string& n, int first, std::vector<uint8_t> ack,
               bool init)
      : s(session), file(f), name(n), seq(first), lastAck(std::move(ack)), haveInit(init) {}

  bool stop(Result r) {
    outcome = std::move(r);
    return false;
  }
  bool gone() { return stop({false, "The line to the calculator is gone"}); }

  bool ackPacket(int n, const std::string& data, int checkType) {
    lastAck = framePacket({'Y', n & 63, data}, checkType, s.params);
    return s.port.send(lastAck.data(), lastAck.size());
  }

  // Nothing whole came: counted, then the packet asked for again.
  bool nakSilence() {
    if (!haveInit) {
      waited += s.options.timeoutMs;
      if (waited >= s.options.firstWaitMs) return stop({false, "Nothing came from the calculator"});
    } else if (++failures > s.options.retries) {
      return stop({false, "Too many retries, the calculator stopped sending"});
    } else {
      ++s.done.retries;
      s.report();
    }
    const std::vector<uint8_t> nak = framePacket({'N', seq & 63, ""}, s.check, s.params);
    return s.port.send(nak.data(), nak.size()) || gone();
  }

  // Answers a send-init: its parameters settled with ours, our answer in
  // the ACK, which goes with the new parameters but the old check.
  bool answerInit(const KermitPacket& p) {
    const std::string answer = answerSendInit(p.data, s.options);
    s.params = settleParams(p.data, answer);
    const bool sent = ackPacket(seq, answer, 1);
    s.check = s.params.check;
    haveInit = true;
    return sent;
  }

  enum class Answer { acked, ignored, over };

  // The packet of this sequence number, by its type; with it the count of
  // failures starts again.
  Answer answer(const KermitPacket& p) {
    failures = 0;
    bool sent = true;
    switch (p.type) {
      case 'S':
        sent = answerInit(p);
        break;
      case 'F':
        if (!haveInit) return Answer::ignored;
        inFile = true;
        current.clear();
        if (!gotFile) {
          name.clear();
          for (uint8_t b : decodeData(p.data, s.params)) name += static_cast<char>(b);
          s.done.file = name;
        }
        sent = ackPacket(seq, "", s.check);
        break;
      case 'D':
        if (!inFile) return Answer::ignored;
        {
          const std::vector<uint8_t> bytes = decodeData(p.data, s.params);
          current.insert(current.end(), bytes.begin(), bytes.end());
          if (!gotFile) s.done.bytesDone = current.size();
        }
        sent = ackPacket(seq, "", s.check);
        break;
      case 'Z':
        if (inFile && !gotFile && decodeData(p.data, s.params) != std::vector<uint8_t>{'D'}) {
          file = current;
          gotFile = true;
        }
        inFile = false;
        sent = ackPacket(seq, "", s.check);
        break;
      case 'B':
        if (!ackPacket(seq, "", s.check)) gone();
        else stop(gotFile ? Result{true, ""} : Result{false, "The calculator sent no file"});
        return Answer::over;
      case 'A':
      case 'X':
        sent = ackPacket(seq, "", s.check);
        break;
      default:
        return Answer::ignored;  // not a packet a receiver answers
    }
    if (!sent) {
      gone();
      return Answer::over;
    }
    return Answer::acked;
  }

  Result run() {
    for (;;) {
      KermitPacket p;
      const ReadStatus status = readPacket(s.port, s.options.timeoutMs, s.check, p);
      if (status == ReadStatus::aborted) return s.aborted(seq);
      if (status == ReadStatus::lineGone) return {false, "The line to the calculator is gone"};
      if (status != ReadStatus::ok) {
        if (!nakSilence()) return outcome;
        continue;
      }
      if (p.type == 'E') return s.peerError(p);
      if (p.seq == ((seq - 1) & 63) && !lastAck.empty()) {
        // Our ACK was lost: the peer sent the packet again.
        if (!s.port.send(lastAck.data(), lastAck.size())) return {false, "The line to the calculator is gone"};
        continue;
      }
      if (p.seq != (seq & 63)) continue;
      const Answer answered = answer(p);
      if (answered == Answer::over) return outcome;
      if (answered == Answer::ignored) continue;
      ++s.done.packets;
      s.report();
      seq = (seq + 1) & 63;
    }
  }
};

Result receiveFiles(Session& s, std::vector<uint8_t>& file, std::string& name, int seq,
                    std::vector<uint8_t> lastAck, bool haveInit) {
  return FileReceiver(s, file, name, seq, std::move(lastAck), haveInit).run();
}

}  // namespace

Result kermitSend(BytePort& port, const std::string& name, const std::vector<uint8_t>& file,
                  const ProgressFn& progress, const Options& options) {
  Session s(port, options, progress);
  s.done.file = name;
  s.done.bytesTotal = file.size();
  Result result;
  if (!settle(s)) return s.aborted(0);
  const std::string ours = ourSendInit(options);
  std::string theirs;
  if (exchange(s, 'S', 0, ours, 1, result, &theirs) != Ack::ok) return result;
  s.params = settleParams(theirs, ours);
  s.check = s.params.check;
  ++s.done.packets;
  s.report();
  int seq = 1;
  if (exchange(s, 'F', seq, encodeText(name, s.room(s.check), s.params), s.check, result) != Ack::ok)
    return result;
  ++s.done.packets;
  s.report();
  size_t at = 0;
  while (at < file.size()) {
    seq = (seq + 1) & 63;
    size_t next = at;
    const std::string data = encodeData(file, next, s.room(s.check), s.params);
    if (exchange(s, 'D', seq, data, s.check, result) != Ack::ok) return result;
    at = next;
    ++s.done.packets;
    s.done.bytesDone = at;
    s.report();
  }
  seq = (seq + 1) & 63;
  if (exchange(s, 'Z', seq, "", s.check, result) != Ack::ok) return result;
  seq = (seq + 1) & 63;
  if (exchange(s, 'B', seq, "", s.check, result) != Ack::ok) return result;
  ++s.done.packets;
  s.report();
  return {true, ""};
}

Result kermitReceive(BytePort& port, std::vector<uint8_t>& file, std::string& name,
                     const ProgressFn& progress, const Options& options) {
  Session s(port, options, progress);
  file.clear();
  name.clear();
  return receiveFiles(s, file, name, 0, {}, false);
}

Result kermitGet(BytePort& port, const std::string& name, std::vector<uint8_t>& file,
                 const ProgressFn& progress, const Options& options) {
  Session s(port, options, progress);
  file.clear();
  Result result;
  if (!settle(s)) return s.aborted(0);
  // I sets the parameters for the server's answers; a server that knows no
  // I says so with an error, and the R goes with the defaults.
  const std::string ours = ourSendInit(options);
  std::string theirs;
  const Ack init = exchange(s, 'I', 0, ours, 1, result, &theirs);
  if (init == Ack::ok) s.params = settleParams(theirs, ours);
  else if (init == Ack::failed) return result;
  s.check = 1;
  if (!settle(s)) return s.aborted(0);
  // R is answered by the server's S at the same sequence number.
  const std::vector<uint8_t> request = framePacket({'R', 0, encodeText(name, s.room(1), s.params)}, 1, s.params);
  for (int attempt = 0; attempt <= options.retries; ++attempt) {
    if (attempt > 0) ++s.done.retries;
    if (!port.send(request.data(), request.size())) return {false, "The line to the calculator is gone"};
    for (int stray = 0; stray < kMaxStrayPackets; ++stray) {
      KermitPacket reply;
      const ReadStatus status = readPacket(port, options.timeoutMs, 1, reply);
      if (status == ReadStatus::aborted) return s.aborted(0);
      if (status == ReadStatus::lineGone) return {false, "The line to the calculator is gone"};
      if (status != ReadStatus::ok) break;
      if (reply.type == 'E') return s.peerError(reply);
      if (reply.type == 'S' && reply.seq == 0) {
        const std::string answer = answerSendInit(reply.data, options);
        s.params = settleParams(reply.data, answer);
        std::vector<uint8_t> ack = framePacket({'Y', 0, answer}, 1, s.params);
        if (!port.send(ack.data(), ack.size())) return {false, "The line to the calculator is gone"};
        s.check = s.params.check;
        ++s.done.packets;
        s.report();
        std::string got;
        return receiveFiles(s, file, got, 1, ack, true);
      }
    }
  }
  return {false, "No answer from the calculator"};
}

}  // namespace calclink
