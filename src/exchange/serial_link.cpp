#include "exchange/serial_link.h"

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "exchange/io_error_box.h"
#include "exchange/transfer_box.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "ui/window.h"

namespace {

constexpr unsigned kPauseMilliseconds = 350;

int activePort() { return comPortNumber >= 1 && comPortNumber <= 4 ? comPortNumber : 1; }

void showPortFault(const char* trouble) {
  showTransferFault("COM" + std::to_string(activePort()), uartBase(comPortNumber), trouble);
}

bool sendBytes(const char* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (!sendSerialByte(static_cast<uint8_t>(bytes[i]))) return false;
  return true;
}

}  // namespace

std::string uartBase(int port) { return serial::devicePath(port); }

bool openSerialPort() { return serial::setLine(activePort()); }

bool sendSerialByte(uint8_t b) {
  const int port = activePort();
  do {
    serial::setModemLines(port, true, true);
  } while (!serial::transmitterEmpty(port));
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
    while (!serial::byteReceived(port) && !keyWaiting()) {
    }
    buffer.bytes[0] = static_cast<char>(serial::readByte(port));
    if (buffer.bytes[0] == 'G' || keyWaiting()) break;
  }
  buffer.count = 1;
  return buffer.bytes[0] == 'G';
}

void receiveSerialByte(GrobReceive& buffer) {
  const int port = activePort();
  serial::setModemLines(port, true, false);
  while (!serial::byteReceived(port) && !keyWaiting()) {
  }
  buffer.bytes[buffer.count] = static_cast<char>(serial::readByte(port));
  ++buffer.count;
}

void sendToCalculator() {
  ScreenWindow box;
  showTransferBox(box, false);
  const GrobDigits digits = encodeGrobDigits();
  if (!openSerialPort()) {
    showPortFault("cannot be opened");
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
  grobIoError = 0;
  GrobReceive buffer;
  if (!openSerialPort()) {
    showPortFault("cannot be opened");
  } else {
    if (waitForGrobStart(buffer)) {
      do {
        receiveSerialByte(buffer);
      } while (buffer.count < kGrobStreamBytes && !keyWaiting());
    }
    serial::endTransfer(activePort());
  }
  box.restore();
  if (buffer.count == kGrobStreamBytes) decodeGrobDigits(buffer.bytes + 12);
}
