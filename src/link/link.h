// The calculators' own transfer protocols, Kermit and XModem, as pure logic
// over a byte port: the editor's serial line, the link tool's terminal device
// and the tests' pseudo-terminals all provide one. Nothing here knows of the
// screen, the keyboard or the picture; the caller turns the file into a
// picture and shows the progress.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace link {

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
  virtual bool pause(int ms) = 0;
};

enum class Protocol { raw, kermit, xmodem };

struct Progress {
  size_t bytesDone = 0;
  size_t bytesTotal = 0;  // 0 when not known yet (a receive)
  int packets = 0;
  int retries = 0;
};
using ProgressFn = std::function<void(const Progress&)>;

struct Result {
  bool ok = false;
  std::string message;  // on failure, in plain words for one message line
};

// Kermit, as a sender: to a calculator in RECV or SERVER mode, the file as
// name (S, F, D..., Z, B).
Result kermitSend(BytePort& port, const std::string& name, const std::vector<uint8_t>& file,
                  const ProgressFn& progress);
// Kermit, as a plain receiver: the user types SEND on the calculator.
Result kermitReceive(BytePort& port, std::vector<uint8_t>& file, std::string& name,
                     const ProgressFn& progress);
// Kermit, as a client of the calculator's SERVER: asks for name (R).
Result kermitGet(BytePort& port, const std::string& name, std::vector<uint8_t>& file,
                 const ProgressFn& progress);

// XModem, 128-byte blocks: the calculator's XRECV and XSEND.
Result xmodemSend(BytePort& port, const std::vector<uint8_t>& file, const ProgressFn& progress);
// The file as received, padding of the last block included; the caller cuts
// it at the object's own length.
Result xmodemReceive(BytePort& port, std::vector<uint8_t>& file, const ProgressFn& progress);

}  // namespace link
