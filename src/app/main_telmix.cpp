// telmix [FILE]: the editor in an SDL window.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "convert/convert.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
  std::string startFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: telmix [FILE]\n"
          "Editor for the HP48 calculator's 131 x 64 pictures (GROBs).\n"
          "FILE, when given, is opened once the editing screen is up: an ASCII GROB, or any\n"
          "picture telmix-convert reads (PNG, PBM/PGM/PPM, PCX), converted with its defaults.\n"
          "\n"
          "  --help     this text\n"
          "  --version  the version\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("telmix %s\n", kTelmixVersion);
      return 0;
    }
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
  const int status = runTelmix(startFile);
  platform::installHost(nullptr);
  return status;
}
