// telmix-play SCRIPT [FILE]: runs the editor on the headless host with a
// script of user input, writing the screenshots and pictures the script asks
// for; FILE is opened at the start as "telmix FILE" does.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "image/grob_image.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/settings_file.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: telmix-play SCRIPT [FILE]\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "telmix-play: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  Outcome<std::vector<headless::Step>> steps = headless::parseScript(text.str());
  if (!steps) {
    std::fprintf(stderr, "telmix-play: %s: %s\n", argv[1], steps.reason().c_str());
    return 2;
  }

  dosfiles::setProgramPath(argv[0]);
  settingsfile::loadSettings("telmix-play");
  static headless::HeadlessHost host;
  host.setScript(std::move(steps.value()), argv[1]);
  host.setPictureSource([](int x, int y) -> uint8_t { return workImage.at(x, y); });
  platform::installHost(&host);

  const Outcome<> run = runTelmix(argc == 3 ? argv[2] : "");
  console::flush();
  if (const Outcome<> finished = host.finishAfterExit(); !finished) {
    std::fprintf(stderr, "telmix-play: %s\n", finished.reason().c_str());
    return 1;
  }
  // A start that failed ends as telmix's does.
  if (!run) {
    std::fprintf(stderr, "telmix-play: cannot start: %s\n", run.reason().c_str());
    return 1;
  }
  return 0;
}
