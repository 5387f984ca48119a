#include "exchange/calculator_link.h"

#include "exchange/editor_serial_port.h"

#include <algorithm>
#include <chrono>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "exchange/grob_object.h"
#include "exchange/grob_text.h"
#include "exchange/io_error_box.h"
#include "exchange/transfer_box.h"
#include "image/grob_image.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/serial.h"
#include "platform/settings_file.h"
#include "ui/brief_message.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

using settingsfile::LinkKind;
using settingsfile::TransferMode;

// The longest a wait sleeps before it looks at the keyboard again.
constexpr int kWaitSliceMs = 1;
constexpr int kPauseSliceMs = 10;

int activePort() { return comPortNumber >= 1 && comPortNumber <= 4 ? comPortNumber : 1; }

const char* protocolName() { return settingsfile::currentSettings().link == LinkKind::xmodem ? "XModem" : "Kermit"; }

std::string portName() { return "COM" + std::to_string(activePort()); }

// 58 characters fit between the message box's frames.
std::string fitted(const std::string& text) { return text.size() <= 58 ? text : text.substr(0, 55) + "..."; }

// The progress in the message box: what goes on (line 1), the packets or
// blocks and the bytes (line 2) and a bar (line 3). total is 0 until known;
// a receive then measures against the size a picture of its mode takes.
struct ProgressLines {
  std::string what;
  size_t expected = 0;
  std::string named;  // the file the calculator named, once it has

  void begin() const {
    messageBoxLine1(fitted(what));
    drawBar(0, 1);
  }
  void show(const calclink::Progress& p) const {
    const size_t total = p.bytesTotal != 0 ? p.bytesTotal : expected;
    const char* unit = settingsfile::currentSettings().link == LinkKind::xmodem ? " block" : " packet";
    std::string line = std::to_string(p.packets) + unit + (p.packets == 1 ? ", " : "s, ") +
                       std::to_string(p.bytesDone) + " bytes";
    if (p.bytesTotal != 0) line += " of " + std::to_string(p.bytesTotal);
    if (p.retries != 0) line += ", " + std::to_string(p.retries) + (p.retries == 1 ? " retry" : " retries");
    gfx::setFillColour(7);
    gfx::bar(1, 441, 470, 452);
    messageBoxLine2(transferStatusLine(p, line));
    drawBar(std::min(p.bytesDone, total), total);
  }
  static void drawBar(size_t done, size_t total) {
    constexpr int kLeft = 5, kRight = 466, kTop = 456, kBottom = 464;
    gfx::setColour(0);
    gfx::rectangle(kLeft, kTop, kRight, kBottom);
    gfx::setFillColour(7);
    gfx::bar(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);
    if (total == 0 || done == 0) return;
    const int width = static_cast<int>((kRight - kLeft - 1) * done / total);
    gfx::setFillColour(1);
    if (width > 0) gfx::bar(kLeft + 1, kTop + 1, kLeft + width, kBottom - 1);
  }
};

// A failed transfer, said in the message box until a key or a click.
void showLinkFailure(const std::string& message) {
  flushKeys();
  waitRelease();
  messageBoxLine1(fitted(std::string(protocolName()) + ": " + message));
  messageBoxLine2("(press a key or click to go on)");
  holdMessageUntilKeyOrClick();
}

// The end of a transfer: the message box goes; a failure is said first, an
// abort is not (the user asked for it).
void finish(const Outcome<>& result, const EditorSerialPort& port) {
  if (result.ok() || port.aborted()) {
    removeMessageBox();
    return;
  }
  showLinkFailure(result.reason().empty() ? "the transfer failed" : result.reason());
}

// Mended: a transfer that went well ended as silently as one stopped by a
// key. Now what went, or came, is said for a second or until the next key.
std::string sentText(const std::string& name, size_t bytes) {
  if (settingsfile::currentSettings().link == LinkKind::xmodem)
    return "Sent " + std::to_string(bytes) + " bytes by XModem";  // the calculator names it itself
  return "Sent " + name + " (" + std::to_string(bytes) + " bytes) by Kermit";
}

std::string receivedText(const std::string& name, size_t bytes) {
  if (settingsfile::currentSettings().link == LinkKind::xmodem)
    return "Received " + std::to_string(bytes) + " bytes by XModem";  // XModem carries no name
  return "Received " + name + " (" + std::to_string(bytes) + " bytes)";
}

// The line at the settings' speed, with DTR and RTS on both ways, as the raw
// link's send leaves them: a cable or adapter that looks at them sees a
// ready line whichever way the bytes go.
bool openLine() {
  if (!serial::setLine(activePort(), settingsfile::currentSettings().baud)) return false;
  serial::setModemLines(activePort(), true, true);
  return true;
}

// The cause in the box and what helps in the message box, as the raw link
// says it (mended: every cause was said as "cannot be opened").
void showOpenFault() {
  const devices::OpenTrouble t = serial::openFailure(activePort());
  showTransferFault(portName(), serial::devicePath(activePort()), t.cause, t.advice, t.fix);
}

}  // namespace

bool EditorSerialPort::send(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (!serial::writeByte(port_, data[i])) return false;
  return true;
}

bool EditorSerialPort::keyCame() {
  lookedAt_ = std::chrono::steady_clock::now();
  takenSinceLook_ = 0;
  if (!keyWaiting()) return false;
  aborted_ = true;
  return true;
}

int EditorSerialPort::receive(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Mended: a waiting byte went first, and during a flood a key waited
    // until the line fell quiet, the window unserved. The keyboard (and
    // with it the window) is now looked at every few bytes or milliseconds
    // whatever the line does, and at every turn when no byte waits.
    const bool lookDue = takenSinceLook_ >= kKeyLookBytes || Clock::now() - lookedAt_ >= kKeyLookInterval;
    if (lookDue && keyCame()) return calclink::kAborted;
    if (serial::byteReceived(port_)) {
      ++takenSinceLook_;
      return serial::readByte(port_);
    }
    if (!lookDue && keyCame()) return calclink::kAborted;
    if (serial::deviceGone(port_)) return calclink::kLineGone;
    if (Clock::now() >= deadline) return calclink::kTimedOut;
    // The window system's key test sleeps on the line and the window until
    // either has news; a second sleep here would be a second wake-up for
    // each wait, so after such a test the line is only looked at (for a
    // hang-up). A key test that answered at once is followed by the slice.
    const bool keyTestSlept = Clock::now() - lookedAt_ >= std::chrono::milliseconds(kWaitSliceMs);
    serial::waitForByte(port_, keyTestSlept ? 0 : kWaitSliceMs);
  }
}

void EditorSerialPort::discardInput() { serial::discardInput(port_); }

bool EditorSerialPort::pause(int ms) {
  for (int left = ms; left > 0; left -= kPauseSliceMs) {
    if (keyWaiting()) {
      aborted_ = true;
      return false;
    }
    dosclock::delay(static_cast<unsigned>(std::min(left, kPauseSliceMs)));
  }
  if (keyWaiting()) aborted_ = true;
  return !aborted_;
}

bool calculatorProtocolChosen() { return settingsfile::currentSettings().link != LinkKind::raw; }

namespace {

// The file in whichever form the calculator sent it; the reason of a
// failure is not said (the refusal has its own words).
Outcome<> parseCalculatorFile(const std::vector<uint8_t>& file, MonoPicture& picture) {
  switch (grobFormOf(file.data(), file.size())) {
    case GrobForm::text: return parseGrobText(file.data(), file.size(), picture);
    case GrobForm::binary48:
    case GrobForm::binary49: return parseGrobBinary(file.data(), file.size(), picture);
    case GrobForm::none: break;
  }
  return failure("not a calculator object");
}

}  // namespace

Outcome<> loadCalculatorFile(const std::vector<uint8_t>& file) {
  MonoPicture picture;
  if (!parseCalculatorFile(file, picture)) return failure("the calculator sent no whole GROB");
  if (picture.width != kGrobWidth || picture.height != kGrobHeight)
    return failure("the calculator sent a GROB of " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) + ", not 131 x 64");
  // Through the digits, as a load from a file goes: every pixel is plotted.
  decodeGrobDigits(encodeGrobDigits(grobImageOf(picture)).data());
  return {};
}

void sendByProtocol(const std::string& fileText) {
  const settingsfile::Settings& settings = settingsfile::currentSettings();
  ScreenWindow box;
  showTransferBox(box, true);
  const std::vector<uint8_t> file = settings.mode == TransferMode::binary
                                        ? binaryGrobObject(monoPictureOf(workImage), false, 'R')
                                        : std::vector<uint8_t>(fileText.begin(), fileText.end());
  if (!openLine()) {
    showOpenFault();
    box.restore();
    return;
  }
  EditorSerialPort port(activePort());
  ProgressLines lines{std::string(protocolName()) + ": " + settings.name + " to the calculator on " + portName(),
                      file.size(), {}};
  lines.begin();
  const auto progress = [&lines](const calclink::Progress& p) { lines.show(p); };
  const Outcome<> result = settings.link == LinkKind::xmodem ? calclink::xmodemSend(port, file, progress)
                                                         : calclink::kermitSend(port, settings.name, file, progress);
  serial::endTransfer(activePort());
  box.restore();
  finish(result, port);
  if (result.ok()) showBriefMessage(fitted(sentText(settings.name, file.size())));
}

GrobIoError receiveByProtocol() {
  const settingsfile::Settings& settings = settingsfile::currentSettings();
  ScreenWindow box;
  showTransferBox(box, true);
  if (!openLine()) {
    showOpenFault();
    box.restore();
    return {};
  }
  EditorSerialPort port(activePort());
  const bool xmodem = settings.link == LinkKind::xmodem;
  const size_t expected = settings.mode == TransferMode::binary ? binaryGrobSize(kGrobWidth, kGrobHeight)
                                                                 : static_cast<size_t>(kGrobFileBytes);
  ProgressLines lines{std::string(protocolName()) + " on " + portName() + ": waiting for the calculator's " +
                          (xmodem ? "XSEND" : "SEND"),
                      expected, {}};
  lines.begin();
  // Once the calculator has named its file, line 1 says which one comes.
  const auto progress = [&lines](const calclink::Progress& p) {
    if (!p.file.empty() && lines.named != p.file) {
      lines.named = p.file;
      lines.what = std::string(protocolName()) + " on " + portName() + ": " + p.file + " from the calculator";
      messageBoxLine1(fitted(lines.what));
    }
    lines.show(p);
  };
  std::vector<uint8_t> file;
  Outcome<> result;
  if (xmodem) {
    result = calclink::xmodemReceive(port, file, progress, editorReceiveOptions());
  } else {
    // A calculator in its SERVER mode is asked for the picture by name.
    calclink::Options options = editorReceiveOptions();
    options.endAtIdleServer = true;
    std::string name;
    const Outcome<calclink::KermitReceived> received = calclink::kermitReceive(port, file, name, progress, options);
    if (!received) result = received.failure();
    else if (received.value() == calclink::KermitReceived::peerIsIdleServer) {
      lines.what = "Kermit on " + portName() + ": asking the calculator's SERVER for " + settings.name;
      lines.begin();
      result = calclink::kermitGet(port, settings.name, file, progress, options);
    }
  }
  serial::endTransfer(activePort());
  box.restore();
  finish(result, port);
  if (!result.ok() || port.aborted()) return {};
  // What arrived whole but is no 131 x 64 GROB is refused as L refuses it:
  // the I/O error box, the message box naming why.
  if (Outcome<> loaded = loadCalculatorFile(file); !loaded) return loaded;
  showBriefMessage(fitted(receivedText(lines.named.empty() ? settings.name : lines.named, file.size())));
  return {};
}
