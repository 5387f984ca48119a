// The calculators' own transfer protocols, Kermit and XModem, as pure logic
// over a byte port: the editor's serial line, the link tool's terminal device
// and the tests' pseudo-terminals all provide one. Nothing here knows of the
// screen, the keyboard or the picture; the caller turns the file into a
// picture and shows the progress.
//
// The namespace is calclink, not link: POSIX's link() in <unistd.h>, which
// many standard headers bring in, would clash with a namespace of that name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace calclink {

// What receive() gives besides a byte 0..255.
constexpr int kTimedOut = -1;  // nothing came within the timeout
constexpr int kLineGone = -2;  // the device went away (EIO, hang-up)
constexpr int kAborted = -3;   // the user asked to stop (a key in the editor)

struct BytePort {
  virtual ~BytePort() = default;
  // All of the bytes, in order; false when the line is gone or the user aborted.
  virtual bool send(const uint8_t* data, size_t size) = 0;
  // One byte within timeoutMs, or one of the values above.
  virtual int receive(int timeoutMs) = 0;
  // Throws away whatever has arrived and not been read.
  virtual void discardInput() = 0;
  // Waits ms milliseconds; false when the user aborted meanwhile.
  // After an abort the protocol still sends its goodbye (Kermit's error
  // packet, XModem's cancel), so send() must deliver it.
  virtual bool pause(int ms) = 0;
};

enum class Protocol { raw, kermit, xmodem };

// A wait for the peer that has lasted past its first second, so that the
// user sees what is waited for and how long it may still last.
struct Wait {
  bool active = false;
  int secondsLeft = 0;  // of this wait: a packet's or block's, or a receive's first
  int retry = 0;        // the resend this wait answers, 0 for the first try
  int retryLimit = 0;   // 0 when the wait is no packet's try (a receive's first wait)
};

struct Progress {
  std::string file;  // the file's name, once known (a receive learns it from the F packet), shown escaped
  size_t bytesDone = 0;
  size_t bytesTotal = 0;  // 0 when not known yet (a receive)
  int packets = 0;
  int retries = 0;
  Wait wait;
};
using ProgressFn = std::function<void(const Progress&)>;

// "waiting for the calculator: 12 s, retry 2 of 10", the line a wait shows.
std::string waitLine(const Wait& wait);
// What a peer sent as text (an error packet's words, a file name), fit for
// one line of a terminal or the message box: control characters and bytes
// past ASCII as \xNN, and cut with "..." past max characters.
std::string printableLine(const std::string& text, size_t max);

// The protocols' timing and choices. The defaults suit the calculator: its
// Kermit is slow, so a packet is waited for 10 s and sent again up to 10
// times: a peer that stops answering is given up after about 110 s (an
// XModem sender waits twice as long for each answer, since its receiver
// drives the resends, and counts each such wait as two tries). A receive
// waits 120 s for the first packet or block.
struct Options {
  int timeoutMs = 10000;     // one packet's or block's wait for an answer
  int retries = 10;          // resends of one packet or block after its first try
  int gapMs = 100;           // the pause before each transaction
  int firstWaitMs = 120000;  // a receive's wait for the first packet or block, XModem send's for the start
  char blockCheck = '3';     // the Kermit block check offered: '1', '2' or '3'
  bool offerRepeats = true;  // offer repeat counts in the send-init (used only when the peer agrees)
  // The XModem receiver's start characters, tried in turn: 'D' asks for the
  // calculators' HP CRC, NAK (0x15) for the checksum, 'C' for CRC-16.
  std::string xmodemStarts = "D\x15";
  uint8_t xmodemPad = 0x1A;  // fills the last block of a send
  // A calculator in its SERVER mode never sends by itself but NAKs now and
  // then while it idles. With this on, such a NAK before any send-init ends
  // a plain Kermit receive (nothing is sent back): the caller then asks the
  // server for the file by name. Off, the NAK is waited past.
  bool endAtIdleServer = false;
  // The largest file the caller can take, 0 for no limit: a receive that
  // passes it ends at once, so that a peer that sends without end cannot
  // fill the memory.
  size_t maxFileBytes = 0;
};

// How a plain Kermit receive that did not fail ended.
enum class KermitReceived { file, peerIsIdleServer };

// Kermit, as a sender: to a calculator in RECV or SERVER mode, the file as
// name (S, F, D..., Z, B).
Outcome<> kermitSend(BytePort& port, const std::string& name, const std::vector<uint8_t>& file,
                  const ProgressFn& progress, const Options& options = {});
// Kermit, as a plain receiver: the user types SEND on the calculator. Ends
// as peerIsIdleServer, with no file, only when options.endAtIdleServer.
Outcome<KermitReceived> kermitReceive(BytePort& port, std::vector<uint8_t>& file, std::string& name,
                                      const ProgressFn& progress, const Options& options = {});
// Kermit, as a client of the calculator's SERVER: asks for name (R).
Outcome<> kermitGet(BytePort& port, const std::string& name, std::vector<uint8_t>& file,
                    const ProgressFn& progress, const Options& options = {});

// XModem, 128-byte blocks: the calculator's XRECV and XSEND.
Outcome<> xmodemSend(BytePort& port, const std::vector<uint8_t>& file, const ProgressFn& progress,
                     const Options& options = {});
// The file as received, padding of the last block included; the caller cuts
// it at the object's own length.
Outcome<> xmodemReceive(BytePort& port, std::vector<uint8_t>& file, const ProgressFn& progress,
                        const Options& options = {});

}  // namespace calclink
