// telmix [FILE]: the editor in an SDL window.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "convert/convert.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "platform/settings_file.h"

namespace {

// The options that change a setting for this run: "--KEY VALUE" or
// "--KEY=VALUE", KEY a key of the settings file.
constexpr const char* kSettingOptions[] = {"link", "name", "mode", "baud", "com1", "com2",
                                           "com3", "com4", "lpt1", "lpt2"};

// 1 when argv[i] is such an option and was taken (i moved past its value),
// 0 when it is none, -1 when it is one with a missing or bad value (said).
int takeSettingOption(int argc, char** argv, int& i) {
  const std::string arg = argv[i];
  for (const char* key : kSettingOptions) {
    // The key is compared in its full "--KEY" form, so a bare word such as com1 matches nothing
    // here and is left to main as a file name.
    const std::string option = std::string("--") + key;
    std::string value;
    // In the two-word form the next argument is the value whatever it looks like: "--name --help"
    // sets the name to "--help" and prints no usage.
    if (arg == option) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "telmix: %s needs a value (see --help)\n", option.c_str());
        return -1;
      }
      // i is main's own loop index, so moving it here keeps the value from being read again as a
      // file or an option.
      value = argv[++i];
    } else if (arg.rfind(option + "=", 0) == 0) {
      // The "=" is part of the match and is skipped with the option: for "--com1=/dev/ttyS4",
      // option.size() is 6 and the value starts at index 7. Nothing after the "=" gives an empty
      // value, which goes to applyOption as it is.
      value = arg.substr(option.size() + 1);
    } else {
      continue;
    }
    if (const Outcome<> set = settingsfile::applyOption(key, value); !set) {
      std::fprintf(stderr, "telmix: %s: %s\n", option.c_str(), set.reason().c_str());
      return -1;
    }
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string startFile;
  // Loaded before the arguments are read, so that an option given for this run is applied over the
  // file's setting.
  settingsfile::loadSettings("telmix");
  for (int i = 1; i < argc; ++i) {
    // Arguments are taken in order, so an unknown option ahead of --help ends the run with an
    // error before the usage is printed.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: telmix [OPTION]... [FILE]\n"
          "Editor for the HP48 calculator's 131 x 64 pictures (GROBs).\n"
          "FILE, when given, is opened once the editing screen is up: an ASCII GROB, or any\n"
          "picture telmix-convert reads (PNG, PBM/PGM/PPM, PCX), converted with its defaults.\n"
          "\n"
          "These change a setting of %s for this run:\n"
          "  --link raw|kermit|xmodem  how + and - talk to the calculator (raw: the bare\n"
          "                            stream at 9600 baud, which needs a receiving program\n"
          "                            on the calculator; kermit, xmodem: its own protocols)\n"
          "  --name NAME               the calculator variable a sent picture goes to (PIC)\n"
          "  --mode ascii|binary       a sent picture as GROB text or as a binary object\n"
          "  --baud N                  Kermit and XModem line speed, 1200..115200 (9600)\n"
          "  --com1 .. --com4 DEVICE   the device of a serial port (/dev/ttyS0..3)\n"
          "  --lpt1, --lpt2 DEVICE     the printer of a port: a device (/dev/usb/lp0, lp1),\n"
          "                            or cups:QUEUE, cups: (the default printer) and\n"
          "                            cups:QUEUE:raw for a CUPS queue\n"
          "\n"
          "  --help     this text\n"
          "  --version  the version\n",
          settingsfile::settingsPath().c_str());
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("telmix %s\n", kTelmixVersion);
      return 0;
    }
    if (const int taken = takeSettingOption(argc, argv, i); taken != 0) {
      if (taken < 0) return 1;
      continue;
    }
    // A lone "-" passes this test and is taken as the file name.
    if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::fprintf(stderr, "telmix: unknown option '%s' (see --help)\n", argv[i]);
      return 1;
    }
    if (!startFile.empty()) {
      std::fprintf(stderr, "telmix: one picture at a time (see --help)\n");
      return 1;
    }
    startFile = argv[i];
  }
  dosfiles::setProgramPath(argv[0]);
  const auto host = platform::makeSdlHost();
  platform::installHost(host.get());
  const Outcome<> run = runTelmix(startFile);
  // The host is uninstalled while the object still exists; host is destroyed only when main
  // returns, so the platform layer isn't left with a dangling pointer.
  platform::installHost(nullptr);
  if (!run) {
    std::fprintf(stderr, "telmix: cannot start: %s\n", run.reason().c_str());
    return 1;
  }
  return 0;
}
