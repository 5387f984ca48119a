#include "exchange/serial_link.h"

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "exchange/transfer_box.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

constexpr unsigned kPauseMilliseconds = 350;

int activePort() { return comPortNumber >= 1 && comPortNumber <= 4 ? comPortNumber : 1; }

void showPortFault(const char* trouble) {
  showTransferFault("COM" + std::to_string(activePort()), portDevicePath(comPortNumber), trouble);
}

// The device could not be opened: the box says the cause, the message box
// what helps.
void showOpenFault() {
  const devices::OpenTrouble t = serial::openFailure(activePort());
  showTransferFault("COM" + std::to_string(activePort()), portDevicePath(comPortNumber), t.cause, t.advice, t.fix);
}

// Seconds of the day now, for the quiet spell of a refused stream.
double secondsNow() {
  int h = 0, m = 0, sec = 0, hundredths = 0;
  dosclock::timeOfDay(h, m, sec, hundredths);
  return h * 3600.0 + m * 60.0 + sec + hundredths / 100.0;
}

// The rest of a refused stream is read and dropped until the line has been
// quiet for a second (or a key, or the device went away), so that it does
// not wait in the line for the next receive.
void drainUntilQuiet() {
  const int port = activePort();
  double lastByte = secondsNow();
  while (!keyWaiting() && !serial::lineDropped(port)) {
    double now = secondsNow();
    if (now < lastByte) now += 86400.0;  // midnight
    if (serial::byteReceived(port)) {
      serial::readByte(port);
      lastByte = secondsNow();
    } else if (now - lastByte >= 1.0) {
      break;
    }
  }
}

// A refused stream is said in the message box until a key or a click.
void showRefusal(const std::string& text) {
  flushKeys();
  waitRelease();
  messageBoxLine1(text);
  messageBoxLine2("(press a key or click to go on)");
  holdMessageUntilKeyOrClick();
}

bool sendBytes(const char* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (!sendSerialByte(static_cast<uint8_t>(bytes[i]))) return false;
  return true;
}

}  // namespace

KeywordCheck checkGrobKeyword(const GrobReceive& buffer, long& width, long& height) {
  const int n = buffer.count;
  const char* b = buffer.bytes;
  bool same = true;
  for (int i = 0; i < n && i < static_cast<int>(grobKeyword.size()); ++i) same = same && b[i] == grobKeyword[i];
  if (same) return n >= static_cast<int>(grobKeyword.size()) ? KeywordCheck::right : KeywordCheck::open;
  // Another keyword: read on until it names both sides, "GROB 16 8 ".
  constexpr char kGrob[] = "GROB ";
  for (int i = 0; i < 5 && i < n; ++i)
    if (b[i] != kGrob[i]) return KeywordCheck::noGrob;
  int at = 5;
  long* sides[2] = {&width, &height};
  for (long* side : sides) {
    while (at < n && b[at] == ' ') ++at;
    const int first = at;
    *side = 0;
    while (at < n && b[at] >= '0' && b[at] <= '9' && at - first < 6) *side = *side * 10 + (b[at++] - '0');
    if (at >= n) return n < kKeywordLimit ? KeywordCheck::open : KeywordCheck::noGrob;
    if (at == first || (b[at] != ' ' && b[at] != '\r' && b[at] != '\n')) return KeywordCheck::noGrob;
  }
  return KeywordCheck::otherSize;
}

std::string portDevicePath(int port) { return serial::devicePath(port); }

bool openSerialPort() { return serial::setLine(activePort()); }

bool sendSerialByte(uint8_t b) {
  const int port = activePort();
  do {
    serial::setModemLines(port, true, true);
  } while (!serial::awaitTransmitted(port));
  return serial::writeByte(port, b);
}

bool sendGrobStream(const GrobDigits& digits) {
  if (!sendBytes(grobKeyword.data(), static_cast<int>(grobKeyword.size()))) return false;
  dosclock::delay(kPauseMilliseconds);
  for (int block = 0; block < 8; ++block) {
    if (!sendBytes(digits.data() + 250 * block, 250)) return false;
    dosclock::delay(kPauseMilliseconds);
  }
  return sendBytes(digits.data() + 2000, kGrobDigitCount - 2000);
}

bool waitForGrobStart(GrobReceive& buffer) {
  const int port = activePort();
  serial::setModemLines(port, true, false);
  for (;;) {
    while (!serial::byteReceived(port) && !keyWaiting() && !serial::lineDropped(port)) {
    }
    buffer.bytes[0] = static_cast<char>(serial::readByte(port));
    if (buffer.bytes[0] == 'G' || keyWaiting() || serial::lineDropped(port)) break;
  }
  buffer.count = 1;
  return buffer.bytes[0] == 'G';
}

void receiveSerialByte(GrobReceive& buffer) {
  const int port = activePort();
  serial::setModemLines(port, true, false);
  while (!serial::byteReceived(port) && !keyWaiting() && !serial::lineDropped(port)) {
  }
  buffer.bytes[buffer.count] = static_cast<char>(serial::readByte(port));
  ++buffer.count;
}

void sendToCalculator() {
  ScreenWindow box;
  showTransferBox(box, false);
  const GrobDigits digits = encodeGrobDigits();
  if (!openSerialPort()) {
    showOpenFault();
  } else {
    const bool sent = sendGrobStream(digits);
    serial::endTransfer(activePort());
    if (!sent) showPortFault("does not take bytes");
  }
  box.restore();
}

void receiveFromCalculator() {
  ScreenWindow box;
  showTransferBox(box, true);
  GrobReceive buffer;
  std::string refusal;
  if (!openSerialPort()) {
    showOpenFault();
  } else {
    KeywordCheck keyword = KeywordCheck::open;
    long width = 0, height = 0;
    if (waitForGrobStart(buffer)) {
      do {
        receiveSerialByte(buffer);
        // The byte stored when a key ended the wait is no byte of the stream.
        if (keyword == KeywordCheck::open && !keyWaiting()) keyword = checkGrobKeyword(buffer, width, height);
      } while (buffer.count < kGrobStreamBytes && !keyWaiting() && !serial::lineDropped(activePort()) &&
               (keyword == KeywordCheck::open || keyword == KeywordCheck::right));
    }
    // A line that went away is said as a send's is; a stream of another
    // size is refused before it is decoded into the picture.
    if (buffer.count < kGrobStreamBytes && serial::lineDropped(activePort())) {
      showPortFault("stopped answering");
      buffer.count = 0;
    } else if (keyword == KeywordCheck::otherSize || keyword == KeywordCheck::noGrob) {
      drainUntilQuiet();
      refusal = keyword == KeywordCheck::otherSize
                    ? "the calculator sent a GROB of " + std::to_string(width) + " x " + std::to_string(height) +
                          ", not 131 x 64"
                    : "the calculator sent no GROB";
      buffer.count = 0;
    }
    serial::endTransfer(activePort());
  }
  box.restore();
  if (!refusal.empty()) showRefusal(refusal);
  if (buffer.count == kGrobStreamBytes) decodeGrobDigits(buffer.bytes + 12);
}
