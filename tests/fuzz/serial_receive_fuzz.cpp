// The serial receive over any byte stream from the peer, a pseudo-terminal
// standing in for the calculator. A stream that stops short is ended by a
// key, as the user ends a stalled receive, and so is the message of a
// refused one. The picture changes only for a whole stream whose keyword is
// "GROB 131 64 ", and then to what the stream's digits say.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/editor_state.h"
#include "editor_screen.h"
#include "exchange/grob_text.h"
#include "exchange/serial_link.h"
#include "image/grob_image.h"
#include "platform/serial.h"

namespace {

int peer = -1;  // the master side of the pseudo-terminal, the calculator's end

void openPeer() {
  if (peer >= 0) return;
  peer = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (peer < 0 || ::grantpt(peer) != 0 || ::unlockpt(peer) != 0) {
    std::perror("fuzz: pseudo-terminal");
    std::abort();
  }
  ::setenv("TELMIX_COM1", ::ptsname(peer), 1);
}

// Reads the bytes the last input left unread, so the next one starts clean.
void drainPort(uint64_t left) {
  const auto start = std::chrono::steady_clock::now();
  while (left > 0) {
    if (serial::byteReceived(1)) {
      serial::readByte(1);
      --left;
    } else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
      std::fprintf(stderr, "fuzz: %lu bytes written to the peer never arrived\n", static_cast<unsigned long>(left));
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = startEditorScreen();
  openPeer();
  comPortNumber = 1;
  for (int i = 0; i < kGrobBytes; ++i) workImage.pixels[i] = static_cast<uint8_t>((i * 7 / 3) & 1);
  const GrobImage before = workImage;

  const uint64_t startActivity = serial::activityCount();
  size_t written = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  uint64_t lastSeen = startActivity;
  int pollsSinceKey = 100;
  host.hook = [&](platform::Poll) {
    if (written < size) {
      const ssize_t n = ::write(peer, data + written, size - written);
      if (n > 0) written += static_cast<size_t>(n);
    }
    const uint64_t read = serial::activityCount() - startActivity;
    const auto now = std::chrono::steady_clock::now();
    if (read != lastSeen) {
      lastSeen = read;
      lastProgress = now;
    }
    // The stream has stopped, or the program waits with its refusal while
    // bytes are still on their way: the user gives up, or has read it.
    const bool quiet = read == size || now - lastProgress > std::chrono::seconds(1);
    // A key at most every 100 polls, so that emptying the buffer ends.
    if (written == size && quiet && kbd::waitingBytes() == 0 && ++pollsSinceKey > 100) {
      kbd::pushChar(27);
      pollsSinceKey = 0;
    }
    if (now - lastProgress > std::chrono::seconds(10)) {
      std::fprintf(stderr, "fuzz: the receive made no progress for 10 s (%zu of %zu bytes written)\n", written, size);
      std::abort();
    }
  };
  host.startInput(0);
  receiveFromCalculator();
  host.hook = nullptr;
  kbd::clearBuffer();
  const GrobImage after = workImage;

  // What the stream should have done: from its first "G", 2188 bytes.
  workImage = before;
  const uint8_t* g = static_cast<const uint8_t*>(std::memchr(data, 'G', size));
  if (g != nullptr && static_cast<size_t>(data + size - g) >= static_cast<size_t>(kGrobStreamBytes) &&
      std::memcmp(g, grobKeyword.data(), grobKeyword.size()) == 0)
    decodeGrobDigits(reinterpret_cast<const char*>(g) + 12);
  if (std::memcmp(after.pixels, workImage.pixels, kGrobBytes) != 0) std::abort();

  // Bytes still on their way (a stream longer than one picture).
  while (written < size) {
    const ssize_t n = ::write(peer, data + written, size - written);
    if (n > 0) written += static_cast<size_t>(n);
    if (serial::byteReceived(1)) {
      serial::readByte(1);
    }
  }
  drainPort(size - (serial::activityCount() - startActivity));
  return 0;
}
