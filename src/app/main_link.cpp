// telmix-link: a picture to or from the calculator's own Kermit or XModem,
// over a terminal device (a USB cable, a serial port, an emulator's
// pseudo-terminal).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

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
#include "platform/line_speed.h"
#include "platform/outcome.h"
#include "platform/settings_file.h"
#include "platform/tty_port.h"

namespace {

constexpr const char* kUsageBeforeBaud =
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
    "  --baud N           ";
constexpr const char* kUsageAfterBaud =
    "\n"
    "  --timeout S        seconds to wait for one packet or block (default 10)\n"
    "  --wait S           seconds a receive waits for the first packet (default 120)\n"
    "  --max-size BYTES   the largest file receive and get take (default 8388608, 8 MB)\n"
    "  --help, --version\n"
    "Defaults for all but --timeout, --wait and --max-size come from\n"
    "~/.config/telmix/telmix.conf (com2 or com1, link, name, mode, baud), when it says so.\n"
    "A packet or block is waited for --timeout seconds and sent again up to 10 times:\n"
    "a calculator that stops answering is given up after about 110 s.\n";

// The line speeds as --help gives them, the default marked.
std::string baudChoices() {
  std::string words;
  for (const linespeed::Rate& rate : linespeed::kRates) {
    if (!words.empty()) words += ", ";
    words += std::to_string(rate.baud);
    if (rate.baud == linespeed::kDesignedBaud) words += " (the default)";
  }
  return words;
}

// The most a receive takes unless --max-size says otherwise: far more
// than any picture, far less than a peer that sends without end would fill.
constexpr size_t kDefaultMaxFileBytes = 8u << 20;
// The most of a peer's file name a line shows.
constexpr size_t kShownNameMax = 60;

struct Settings {
  std::string port = "/dev/ttyUSB0";
  calclink::Protocol protocol = calclink::Protocol::kermit;
  std::string name = "PIC";
  bool binary = false;
  long baud = linespeed::kDesignedBaud;
  calclink::Options options;
  // Where the port, the protocol and the name came from, as the start line
  // says it: "--port", "TELMIX_COM2", "com2 of the settings file", "default".
  std::string portFrom = "default", protocolFrom = "default", nameFrom = "default";

  Settings() { options.maxFileBytes = kDefaultMaxFileBytes; }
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
    if (device.empty()) continue;
    settings.port = device;
    const std::string variable = "TELMIX_COM" + std::to_string(n);
    const char* named = std::getenv(variable.c_str());
    settings.portFrom = named != nullptr && device == named ? variable : "com" + std::to_string(n) + " of the settings file";
  }
  if (file.link == settingsfile::LinkKind::xmodem) {
    settings.protocol = calclink::Protocol::xmodem;
    settings.protocolFrom = "link of the settings file";
  } else if (file.link == settingsfile::LinkKind::kermit) {
    settings.protocolFrom = "link of the settings file";
  }
  if (file.name != settings.name) settings.nameFrom = "name of the settings file";
  settings.name = file.name;
  settings.binary = file.mode == settingsfile::TransferMode::binary;
  if (linespeed::supported(file.baud)) settings.baud = file.baud;
}

// The line's terminal settings as they were before the transfer made it
// raw, put back when it ends, so that a pseudo-terminal or a console port
// is left as it was found (echo, line editing).
struct SavedLineSettings {
  bool saved = false;
  termios before{};

  void save(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    saved = ::tcgetattr(fd, &before) == 0;
    ::close(fd);
  }
  void restore(const std::string& path) const {
    if (!saved) return;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    (void)::tcsetattr(fd, TCSANOW, &before);
    ::close(fd);
  }
};

// The protocols' byte port over the terminal device; Ctrl-C is the abort.
struct TtyBytePort : calclink::BytePort {
  tty::Device device;
  SavedLineSettings line;
  bool send(const uint8_t* data, size_t size) override { return tty::writeBytes(device, data, size); }
  int receive(int timeoutMs) override {
    // In slices, so that Ctrl-C is seen within a moment.
    for (int left = timeoutMs;;) {
      if (tty::interrupted()) return calclink::kAborted;
      // A timeout of 450 ms is read as 200, 200 and 50, with the interrupt test before each. A
      // timeout of 0 still makes one read, so a byte already waiting is returned.
      const int slice = left < 200 ? left : 200;
      const int c = tty::readByte(device, slice);
      if (c == tty::kGone) return calclink::kLineGone;
      if (c >= 0) return c;
      // Reached when the slice brought no byte; the whole slice is charged, even if the read
      // returned early.
      left -= slice;
      if (left <= 0) return calclink::kTimedOut;
    }
  }
  void discardInput() override { tty::discardInput(device); }
  bool pause(int ms) override {
    // The sleep runs first and the interrupt is tested after it, so false means Ctrl-C was seen by
    // the end of the pause.
    tty::sleepMs(ms);
    return !tty::interrupted();
  }
};

// Returns 1 so that main can print the message and end with a failing exit status in one
// statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "telmix-link: %s\n", message.c_str());
  return 1;
}

// The file as the calculator gets it: the GROB text that S saves, or the
// binary object.
Outcome<> fileToSend(const std::string& path, bool binary, std::vector<uint8_t>& bytes) {
  GrobImage image;
  if (const Outcome<> read = pictureFromFile(path, FitMode::fit, MonoOptions{}, image); !read) return read.failure();
  if (binary) {
    bytes = binaryGrobObject(monoPictureOf(image), false, 'R');
  } else {
    const std::string text = grobFileText(encodeGrobDigits(image));
    bytes.assign(text.begin(), text.end());
  }
  return {};
}

// The received file to OUT: as it came (cut at the object's end when a
// block's padding follows it), or as a picture when OUT names PNG or PBM.
Outcome<> writeReceived(const std::string& out, std::vector<uint8_t>& bytes, bool cut) {
  // A file of no bytes holds no picture: OUT stays as it was.
  if (bytes.empty()) return failure("the calculator sent an empty file (0 bytes), nothing written");
  const size_t extent = grobObjectExtent(bytes.data(), bytes.size());
  if (cut) {
    // XModem has no file length: without a whole GROB the end is not known.
    if (extent == 0) return failure("what arrived is not a whole GROB");
    bytes.resize(extent);
  }
  const OutputKind kind = outputKindOfName(out);
  if (kind == OutputKind::png || kind == OutputKind::pbm) {
    MonoPicture mono;
    const GrobForm form = grobFormOf(bytes.data(), bytes.size());
    const Outcome<> parsed = form == GrobForm::text ? parseGrobText(bytes.data(), bytes.size(), mono)
                                                    : parseGrobBinary(bytes.data(), bytes.size(), mono);
    if (!parsed) return parsed;
    if (mono.width != kGrobWidth || mono.height != kGrobHeight)
      return failure("the picture is " + std::to_string(mono.width) + " x " + std::to_string(mono.height) +
                     ", not 131 x 64");
    const GrobImage image = grobImageOf(mono);
    std::vector<unsigned char> picture;
    if (kind == OutputKind::pbm) picture = pbmBytes(image);
    else if (!pngBytes(image, picture)) return failure("cannot make the PNG");
    return writeFileWhole(out, picture);
  }
  return writeFileWhole(out, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// "1 block", "2 retries": a count and its word.
std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The progress line: a bar (once the size is known), the bytes, the
// packets or blocks, the retries and, while the peer is waited for, how
// long it may still take.
std::string progressText(const calclink::Progress& p, bool xmodem) {
  // Before anything came, the wait alone.
  if (p.wait.active && p.packets == 0 && p.bytesDone == 0) return calclink::waitLine(p.wait);
  std::string line;
  if (p.bytesTotal > 0) {
    const size_t filled = std::min(p.bytesDone, p.bytesTotal) * 30 / p.bytesTotal;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a
    // literal added to a temporary string.
    line.append("[").append(filled, '#').append(30 - filled, '.').append("] ");
  }
  line.append(std::to_string(p.bytesDone));
  if (p.bytesTotal > 0) line.append(" of ").append(std::to_string(p.bytesTotal));
  line.append(" bytes, ").append(xmodem ? counted(p.packets, "block", "blocks") : counted(p.packets, "packet", "packets"));
  line.append(", ").append(counted(p.retries, "retry", "retries"));
  if (p.wait.active) line.append(", ").append(calclink::waitLine(p.wait));
  return line;
}

// The progress on standard error while the transfer runs: on a terminal a
// line redrawn in place; otherwise (a log, a pipe) one plain line each time
// a wait for the calculator begins or goes to another try.
calclink::ProgressFn progressBar(bool xmodem) {
  if (!tty::isTerminal(2)) {
    return [last = calclink::Wait{}](const calclink::Progress& p) mutable {
      const bool fresh = p.wait.active && (!last.active || last.retry != p.wait.retry);
      last = p.wait;
      if (fresh) std::fprintf(stderr, "telmix-link: %s\n", calclink::waitLine(p.wait).c_str());
    };
  }
  return [xmodem, shown = size_t{0}](const calclink::Progress& p) mutable {
    std::string line = progressText(p, xmodem);
    const size_t length = line.size();
    if (length < shown) line.append(shown - length, ' ');  // over the end of a longer line before
    shown = length;
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
  };
}

bool number(const std::string& text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be digits strtol accepts: "12x" stops at x and fails. Empty text needs its
  // own test because it would otherwise read as 0. A number too large for long comes back as the
  // largest long, which the upper limit rejects. value is written even when the result is false.
  return !text.empty() && *end == 0 && value >= low && value <= high;
}

// What the command line asks for besides a command.
enum class Asked { command, usage, version };

// The options into settings, the other words (the command and its files)
// into words, in the order given: --help before a bad option still helps.
Outcome<Asked> readOptions(const std::vector<std::string>& args, Settings& settings,
                           std::vector<std::string>& words) {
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
      return Asked::usage;
    } else if (a == "--version") {
      return Asked::version;
    } else if (a == "--port") {
      if (!value() || v.empty()) return failure("--port needs a device");
      settings.port = v;
      settings.portFrom = "--port";
    } else if (a == "--protocol") {
      if (!value() || (v != "kermit" && v != "xmodem")) return failure("--protocol needs kermit or xmodem");
      settings.protocol = v == "kermit" ? calclink::Protocol::kermit : calclink::Protocol::xmodem;
      settings.protocolFrom = "--protocol";
    } else if (a == "--name") {
      if (!value() || v.empty()) return failure("--name needs a variable name");
      settings.name = v;
      settings.nameFrom = "--name";
    } else if (a == "--mode") {
      if (!value() || (v != "ascii" && v != "binary")) return failure("--mode needs ascii or binary");
      settings.binary = v == "binary";
    } else if (a == "--baud") {
      if (!value() || !number(v, 1, 1000000, n) || !linespeed::supported(n))
        return failure("--baud needs " + linespeed::spelledOut(", ", " or "));
      settings.baud = n;
    } else if (a == "--timeout") {
      if (!value() || !number(v, 1, 600, n)) return failure("--timeout needs seconds from 1 to 600");
      settings.options.timeoutMs = static_cast<int>(n * 1000);
    } else if (a == "--wait") {
      if (!value() || !number(v, 1, 86400, n)) return failure("--wait needs seconds from 1 to 86400");
      settings.options.firstWaitMs = static_cast<int>(n * 1000);
    } else if (a == "--max-size") {
      if (!value() || !number(v, 1, 1L << 30, n)) return failure("--max-size needs bytes from 1 to 1073741824");
      settings.options.maxFileBytes = static_cast<size_t>(n);
    } else if (a.size() > 1 && a[0] == '-') {
      return failure("unknown option '" + a + "' (see --help)");
    } else {
      words.push_back(a);
    }
  }
  return Asked::command;
}

// The command and its files: send FILE, receive OUT or get NAME OUT, get
// only of Kermit.
Outcome<> checkCommand(const std::vector<std::string>& words, const Settings& settings) {
  if (words.empty()) return failure("needs send, receive or get (see --help)");
  const std::string command = words[0];
  const size_t wanted = command == "get" ? 3 : 2;
  if ((command != "send" && command != "receive" && command != "get") || words.size() != wanted)
    return failure("needs send FILE, receive OUT or get NAME OUT (see --help)");
  if (command == "get" && settings.protocol != calclink::Protocol::kermit)
    return failure("get needs the calculator's Kermit SERVER (--protocol kermit)");
  return {};
}

const char* protocolName(const Settings& settings) {
  return settings.protocol == calclink::Protocol::kermit ? "Kermit" : "XModem";
}

// What the transfer uses and where each came from, on standard error
// before it starts: a protocol taken from the settings file is never a
// surprise.
void sayWhatIsUsed(const Settings& settings, bool sends) {
  std::string line = std::string(protocolName(settings)) + " (" + settings.protocolFrom + ") on " + settings.port +
                     " (" + settings.portFrom + ") at " + std::to_string(settings.baud) + " baud";
  if (sends && settings.protocol == calclink::Protocol::kermit)
    line += ", as " + settings.name + " (" + settings.nameFrom + ")";
  if (sends) line += settings.binary ? ", binary" : ", ascii";
  std::fprintf(stderr, "telmix-link: %s\n", line.c_str());
}

// The line open at the settings' speed, Ctrl-C caught from here on; its
// settings before are kept to be put back.
Outcome<> openLine(const Settings& settings, TtyBytePort& port) {
  port.line.save(settings.port);
  if (Outcome<> opened = tty::openDevice(settings.port, settings.baud, port.device); !opened) return opened.failure();
  tty::catchInterrupts();
  return {};
}

// The last ACK must leave before the device is closed.
void closeLine(TtyBytePort& port, const std::string& path, const calclink::ProgressFn& progress) {
  tty::drainOutput(port.device);
  tty::closeDevice(port.device);
  port.line.restore(path);
  if (progress && tty::isTerminal(2)) std::fputc('\n', stderr);
}

// A transfer's failure names its protocol: "XModem: No answer from the calculator".
int failTransfer(const Settings& settings, const std::string& reason) {
  return fail(std::string(protocolName(settings)) + ": " + reason);
}

// send FILE: the picture, converted, stored on the calculator.
int sendCommand(const std::string& path, const Settings& settings) {
  const bool kermit = settings.protocol == calclink::Protocol::kermit;
  std::vector<uint8_t> file;
  if (const Outcome<> made = fileToSend(path, settings.binary, file); !made) return fail(made.reason());
  sayWhatIsUsed(settings, true);
  TtyBytePort port;
  if (const Outcome<> line = openLine(settings, port); !line) return fail(line.reason());
  const calclink::ProgressFn progress = progressBar(!kermit);
  const Outcome<> result = kermit ? calclink::kermitSend(port, settings.name, file, progress, settings.options)
                                   : calclink::xmodemSend(port, file, progress, settings.options);
  closeLine(port, settings.port, progress);
  if (!result.ok()) return failTransfer(settings, result.reason());
  std::printf("telmix-link: sent %s (%zu bytes) by %s\n", kermit ? settings.name.c_str() : path.c_str(),
              file.size(), protocolName(settings));
  return 0;
}

// What receive and get brought, written to OUT and told.
int keepReceived(const std::string& out, const std::string& name, std::vector<uint8_t>& file,
                 const Settings& settings) {
  const bool kermit = settings.protocol == calclink::Protocol::kermit;
  if (const Outcome<> written = writeReceived(out, file, !kermit); !written) return fail(out + ": " + written.reason());
  // XModem names no file: then only the bytes are said.
  const std::string what = name.empty() ? std::to_string(file.size()) + " bytes"
                                        : calclink::printableLine(name, kShownNameMax) + " (" +
                                              std::to_string(file.size()) + " bytes)";
  std::printf("telmix-link: received %s by %s into %s\n", what.c_str(), protocolName(settings), out.c_str());
  return 0;
}

// receive OUT: waits for the calculator's SEND (or XSEND).
int receiveCommand(const std::string& out, const Settings& settings) {
  const bool kermit = settings.protocol == calclink::Protocol::kermit;
  sayWhatIsUsed(settings, false);
  TtyBytePort port;
  if (const Outcome<> line = openLine(settings, port); !line) return fail(line.reason());
  const calclink::ProgressFn progress = progressBar(!kermit);
  std::vector<uint8_t> file;
  std::string name;
  Outcome<> result;
  if (kermit) {
    const Outcome<calclink::KermitReceived> received =
        calclink::kermitReceive(port, file, name, progress, settings.options);
    if (!received) result = received.failure();
  } else {
    result = calclink::xmodemReceive(port, file, progress, settings.options);
  }
  closeLine(port, settings.port, progress);
  if (!result.ok()) return failTransfer(settings, result.reason());
  return keepReceived(out, name, file, settings);
}

// get NAME OUT: asks the calculator's Kermit SERVER for the variable.
int getCommand(const std::string& name, const std::string& out, const Settings& settings) {
  sayWhatIsUsed(settings, false);
  TtyBytePort port;
  if (const Outcome<> line = openLine(settings, port); !line) return fail(line.reason());
  const calclink::ProgressFn progress = progressBar(false);
  std::vector<uint8_t> file;
  const Outcome<> result = calclink::kermitGet(port, name, file, progress, settings.options);
  closeLine(port, settings.port, progress);
  if (!result.ok()) return failTransfer(settings, result.reason());
  return keepReceived(out, name, file, settings);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  applySettingsFile(settings);
  std::vector<std::string> words;
  const Outcome<Asked> asked = readOptions(std::vector<std::string>(argv + 1, argv + argc), settings, words);
  if (!asked) return fail(asked.reason());
  if (asked.value() == Asked::usage) {
    std::fputs((kUsageBeforeBaud + baudChoices() + kUsageAfterBaud).c_str(), stdout);
    return 0;
  }
  if (asked.value() == Asked::version) {
    std::printf("telmix-link %s\n", kTelmixVersion);
    return 0;
  }
  if (const Outcome<> fits = checkCommand(words, settings); !fits) return fail(fits.reason());
  if (words[0] == "send") return sendCommand(words[1], settings);
  if (words[0] == "receive") return receiveCommand(words[1], settings);
  return getCommand(words[1], words[2], settings);
}
