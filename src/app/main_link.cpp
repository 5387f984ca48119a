// telmix-link: a picture to or from the calculator's own Kermit or XModem,
// over a terminal device (a USB cable, a serial port, an emulator's
// pseudo-terminal).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/write_picture.h"
#include "exchange/grob_file.h"
#include "exchange/grob_object.h"
#include "exchange/grob_text.h"
#include "link/link.h"
#include "platform/devices.h"
#include "platform/settings_file.h"
#include "platform/tty_port.h"

namespace {

constexpr const char* kUsage =
    "Usage: telmix-link send FILE [options]\n"
    "       telmix-link receive OUT [options]\n"
    "       telmix-link get NAME OUT [options]\n"
    "Talks to the calculator's own Kermit (RECV, SEND, SERVER) or XModem (XRECV, XSEND).\n"
    "\n"
    "send FILE     any picture telmix-convert reads, converted to 131 x 64 on the way,\n"
    "              stored on the calculator as --name\n"
    "receive OUT   waits for the calculator's SEND (or XSEND) and writes what comes\n"
    "              (as a PNG or PBM picture when OUT's extension says so)\n"
    "get NAME OUT  asks the calculator's SERVER for the variable NAME (Kermit only)\n"
    "\n"
    "  --port DEVICE      the line (default: the editor's COM2, $TELMIX_COM2 or com2 of\n"
    "                     telmix.conf, else its COM1 the same way, else /dev/ttyUSB0)\n"
    "  --protocol P       kermit (the default) or xmodem\n"
    "  --name NAME        the calculator variable a sent picture is stored in (default PIC)\n"
    "  --mode M           ascii (the GROB text, the default) or binary (the HPHP48- object)\n"
    "  --baud N           1200, 2400, 4800, 9600 (the default), 19200, 38400, 57600, 115200\n"
    "  --timeout S        seconds to wait for one packet or block (default 10)\n"
    "  --wait S           seconds a receive waits for the first packet (default 120)\n"
    "  --help, --version\n"
    "Defaults for all but --timeout and --wait come from ~/.config/telmix/telmix.conf\n"
    "(com2 or com1, link, name, mode, baud), when it says so.\n";

struct Settings {
  std::string port = "/dev/ttyUSB0";
  calclink::Protocol protocol = calclink::Protocol::kermit;
  std::string name = "PIC";
  bool binary = false;
  long baud = 9600;
  calclink::Options options;
};

// The defaults from telmix.conf, before the command line is read: the port
// from COM2 (the port the editor starts on), else COM1, each named by its
// TELMIX_COMn variable or the file as in the editor; the protocol from
// link (raw, the editor's designed link, leaves Kermit); name, mode and
// baud. Bad lines are named on standard error.
void applySettingsFile(Settings& settings) {
  settingsfile::loadSettings("telmix-link");
  const settingsfile::Settings& file = settingsfile::currentSettings();
  // Each port as the editor finds it: TELMIX_COMn wins over the file.
  for (int n : {1, 2}) {
    const std::string device = devices::namedDevice("TELMIX_COM", n);
    if (!device.empty()) settings.port = device;
  }
  if (file.link == settingsfile::LinkKind::xmodem) settings.protocol = calclink::Protocol::xmodem;
  settings.name = file.name;
  settings.binary = file.mode == settingsfile::TransferMode::binary;
  if (tty::supportedBaud(file.baud)) settings.baud = file.baud;
}

// The protocols' byte port over the terminal device; Ctrl-C is the abort.
struct TtyBytePort : calclink::BytePort {
  tty::Device device;
  bool send(const uint8_t* data, size_t size) override { return tty::writeBytes(device, data, size); }
  int receive(int timeoutMs) override {
    // In slices, so that Ctrl-C is seen within a moment.
    for (int left = timeoutMs;;) {
      if (tty::interrupted()) return calclink::kAborted;
      const int slice = left < 200 ? left : 200;
      const int c = tty::readByte(device, slice);
      if (c == tty::kGone) return calclink::kLineGone;
      if (c >= 0) return c;
      left -= slice;
      if (left <= 0) return calclink::kTimedOut;
    }
  }
  void discardInput() override { tty::discardInput(device); }
  bool pause(int ms) override {
    tty::sleepMs(ms);
    return !tty::interrupted();
  }
};

int fail(const std::string& message) {
  std::fprintf(stderr, "telmix-link: %s\n", message.c_str());
  return 1;
}

// The file as the calculator gets it: the GROB text that S saves, or the
// binary object.
bool fileToSend(const std::string& path, bool binary, std::vector<uint8_t>& bytes, std::string& error) {
  GrobImage image;
  if (const Outcome<> read = pictureFromFile(path, FitMode::fit, MonoOptions{}, image); !read) {
    error = read.reason();
    return false;
  }
  if (binary) {
    bytes = binaryGrobObject(monoPictureOf(image), false, 'R');
  } else {
    const std::string text = grobFileText(encodeGrobDigits(image));
    bytes.assign(text.begin(), text.end());
  }
  return true;
}

// The received file to OUT: as it came (cut at the object's end when a
// block's padding follows it), or as a picture when OUT names PNG or PBM.
bool writeReceived(const std::string& out, std::vector<uint8_t>& bytes, bool cut, std::string& error) {
  const size_t extent = grobObjectExtent(bytes.data(), bytes.size());
  if (cut) {
    // XModem has no file length: without a whole GROB the end is not known.
    if (extent == 0) {
      error = "what arrived is not a whole GROB";
      return false;
    }
    bytes.resize(extent);
  }
  const OutputKind kind = outputKindOfName(out);
  if (kind == OutputKind::png || kind == OutputKind::pbm) {
    MonoPicture mono;
    const GrobForm form = grobFormOf(bytes.data(), bytes.size());
    const bool parsed = form == GrobForm::text ? parseGrobText(bytes.data(), bytes.size(), mono, error)
                                               : parseGrobBinary(bytes.data(), bytes.size(), mono, error);
    if (!parsed) return false;
    if (mono.width != kGrobWidth || mono.height != kGrobHeight) {
      error = "the picture is " + std::to_string(mono.width) + " x " + std::to_string(mono.height) +
              ", not 131 x 64";
      return false;
    }
    const GrobImage image = grobImageOf(mono);
    std::vector<unsigned char> picture;
    if (kind == OutputKind::pbm) picture = pbmBytes(image);
    else if (!pngBytes(image, picture)) {
      error = "cannot make the PNG";
      return false;
    }
    const Outcome<> written = writeFileWhole(out, picture);
    if (!written) error = written.reason();
    return written.ok();
  }
  const Outcome<> written = writeFileWhole(out, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  if (!written) error = written.reason();
  return written.ok();
}

// The bar on standard error while the transfer runs, when it is a terminal.
calclink::ProgressFn progressBar() {
  if (!tty::isTerminal(2)) return nullptr;
  return [](const calclink::Progress& p) {
    std::string bar;
    if (p.bytesTotal > 0) {
      const size_t filled = p.bytesDone * 30 / p.bytesTotal;
      bar = "[" + std::string(filled, '#') + std::string(30 - filled, '.') + "] ";
    }
    std::fprintf(stderr, "\r%s%zu%s bytes, %d packets, %d retries ", bar.c_str(), p.bytesDone,
                 p.bytesTotal ? (" of " + std::to_string(p.bytesTotal)).c_str() : "", p.packets, p.retries);
    std::fflush(stderr);
  };
}

bool number(const std::string& text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == 0 && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  applySettingsFile(settings);
  std::vector<std::string> args(argv + 1, argv + argc), words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    auto value = [&] {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    long n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("telmix-link %s\n", kTelmixVersion);
      return 0;
    } else if (a == "--port") {
      if (!value() || v.empty()) return fail("--port needs a device");
      settings.port = v;
    } else if (a == "--protocol") {
      if (!value() || (v != "kermit" && v != "xmodem")) return fail("--protocol needs kermit or xmodem");
      settings.protocol = v == "kermit" ? calclink::Protocol::kermit : calclink::Protocol::xmodem;
    } else if (a == "--name") {
      if (!value() || v.empty()) return fail("--name needs a variable name");
      settings.name = v;
    } else if (a == "--mode") {
      if (!value() || (v != "ascii" && v != "binary")) return fail("--mode needs ascii or binary");
      settings.binary = v == "binary";
    } else if (a == "--baud") {
      if (!value() || !number(v, 1, 1000000, n) || !tty::supportedBaud(n))
        return fail("--baud needs 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200");
      settings.baud = n;
    } else if (a == "--timeout") {
      if (!value() || !number(v, 1, 600, n)) return fail("--timeout needs seconds from 1 to 600");
      settings.options.timeoutMs = static_cast<int>(n * 1000);
    } else if (a == "--wait") {
      if (!value() || !number(v, 1, 86400, n)) return fail("--wait needs seconds from 1 to 86400");
      settings.options.firstWaitMs = static_cast<int>(n * 1000);
    } else if (a.size() > 1 && a[0] == '-') {
      return fail("unknown option '" + a + "' (see --help)");
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return fail("needs send, receive or get (see --help)");
  const std::string command = words[0];
  const size_t wanted = command == "get" ? 3 : 2;
  if ((command != "send" && command != "receive" && command != "get") || words.size() != wanted)
    return fail("needs send FILE, receive OUT or get NAME OUT (see --help)");
  if (command == "get" && settings.protocol != calclink::Protocol::kermit)
    return fail("get needs the calculator's Kermit SERVER (--protocol kermit)");
  const bool kermit = settings.protocol == calclink::Protocol::kermit;
  const char* protocolName = kermit ? "Kermit" : "XModem";

  std::string error;
  std::vector<uint8_t> file;
  if (command == "send" && !fileToSend(words[1], settings.binary, file, error)) return fail(error);

  TtyBytePort port;
  if (!tty::openDevice(settings.port, settings.baud, port.device, error)) return fail(error);
  tty::catchInterrupts();
  const calclink::ProgressFn progress = progressBar();

  calclink::Result result;
  std::string name;
  if (command == "send") {
    result = kermit ? calclink::kermitSend(port, settings.name, file, progress, settings.options)
                    : calclink::xmodemSend(port, file, progress, settings.options);
  } else if (command == "receive") {
    result = kermit ? calclink::kermitReceive(port, file, name, progress, settings.options)
                    : calclink::xmodemReceive(port, file, progress, settings.options);
  } else {
    name = words[1];
    result = calclink::kermitGet(port, name, file, progress, settings.options);
  }
  // The last ACK must leave before the device is closed.
  tty::drainOutput(port.device);
  tty::closeDevice(port.device);
  if (progress) std::fputc('\n', stderr);
  if (!result.ok) return fail(result.message);
  if (command == "send") {
    std::printf("telmix-link: sent %s (%zu bytes) by %s\n", kermit ? settings.name.c_str() : words[1].c_str(),
                file.size(), protocolName);
    return 0;
  }
  const std::string out = words.back();
  if (!writeReceived(out, file, !kermit, error)) return fail(out + ": " + error);
  std::printf("telmix-link: received %s%s(%zu bytes) by %s into %s\n", name.c_str(), name.empty() ? "" : " ",
              file.size(), protocolName, out.c_str());
  return 0;
}
