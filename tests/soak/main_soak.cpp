// telmix-soak [SEED [STEPS]]: the editor on the headless host under a seeded
// random user: moves anywhere, presses and releases of both buttons, every
// key of the key table, random bytes and Alt+keypad codes, waits, dialogs
// opened and answered. The serial ports lead to a pseudo-terminal whose far
// end drains what is sent and now and then sends noise or a whole picture,
// but COM3 to a plain file; the printers write to files. Then Esc and Enter
// must leave with the exit text. Prints the steps per second; the status is
// 0 only for a clean end.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "exchange/grob_text.h"
#include "image/grob_image.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "../platform/script_steps.h"

namespace {

using headless::Step;

// The keys the editor and its dialogs answer, as script key names.
const char* const kKeyNames[] = {
    "Enter", "Esc", "Backspace", "Tab", "Space", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "F10", "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins", "Del", "+", "-",
    "P", "p", "C", "c", "Z", "z", "H", "h", "S", "s", "L", "l", "T", "t", "E", "e", "0", "1",
    "2", "3", "4", "5", "6", "7", "8", "9", "A", "x", ".", ":", "\\", "_", "y", "n", "Y", "N",
};
// The buttons that close the boxes no key closes (their centres): the config
// menu's arrow, the name dialog's cancel, the backup and look-small panels'
// crosses, the zoom's, the transfer menu's and the effects menu's arrows, the
// print dialog's cross.
constexpr int kCloseButtons[][2] = {{255, 270}, {311, 230}, {118, 358}, {264, 358},
                                    {311, 292}, {311, 257}, {253, 79}, {393, 238}};
constexpr int kCloseButtonCount = sizeof kCloseButtons / sizeof *kCloseButtons;
// The keys that open a dialog or a tool with a loop of its own.
const char* const kDialogKeys[] = {"S", "L", "P", "C", "Z", "H", "T", "E", "F1", "F2", "Esc", "Backspace", "+", "-"};

class RandomUser {
 public:
  explicit RandomUser(unsigned seed) : random_(seed) {}

  std::vector<Step> steps(long count) {
    std::vector<Step> out;
    out.reserve(static_cast<size_t>(count));
    while (static_cast<long>(out.size()) < count) addSome(out);
    out.resize(static_cast<size_t>(count));
    int line = 1;
    for (Step& step : out) {
      step.line = line;
      line += step.kind == Step::key && step.bytes.size() == 2 ? 2 : 1;
    }
    return out;
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  Step key(const std::string& name) {
    Step s;
    s.kind = Step::key;
    headless::keyBytes(name, s.bytes);
    return s;
  }
  Step byte(int value) {
    Step s;
    s.kind = Step::key;
    s.bytes.push_back(static_cast<uint8_t>(value));
    return s;
  }
  Step move(int x, int y) {
    Step s;
    s.kind = Step::move;
    s.x = x;
    s.y = y;
    return s;
  }
  Step button(Step::Kind kind, int bit) {
    Step s;
    s.kind = kind;
    s.value = bit;
    return s;
  }
  Step wait(int ms) {
    Step s;
    s.kind = Step::wait;
    s.value = ms;
    return s;
  }

  // A press and its release. Not the script's click, which waits until the
  // program reads the mouse: a loop that reads only keys would never take it.
  void click(std::vector<Step>& out, int bit) {
    out.push_back(button(Step::press, bit));
    if (below(2)) out.push_back(wait(below(50)));
    out.push_back(button(Step::release, bit));
  }

  void addSome(std::vector<Step>& out) {
    const int r = below(1000);
    const int bit = 1 + below(2);
    if (r < 250) {
      out.push_back(move(below(700) - 30, below(540) - 30));  // off the screen too: the driver holds it
    } else if (r < 300) {
      Step s;
      s.kind = Step::motion;
      s.x = below(81) - 40;
      s.y = below(81) - 40;
      out.push_back(s);
    } else if (r < 380) {
      out.push_back(button(below(2) ? Step::press : Step::release, bit));
    } else if (r < 450) {
      click(out, bit);
    } else if (r < 650) {
      out.push_back(key(kKeyNames[below(sizeof kKeyNames / sizeof *kKeyNames)]));
    } else if (r < 700) {
      out.push_back(byte(below(256)));  // a random byte, as an Alt+keypad code gives it
    } else if (r < 800) {
      out.push_back(wait(below(300)));
    } else if (r < 805) {
      out.push_back(wait(1000 + below(70000)));  // long enough for the screen saver
    } else if (r < 807) {
      Step s;
      s.kind = Step::close;
      out.push_back(s);
    } else if (r < 830) {
      // A user who knows the way out of a box.
      const auto& b = kCloseButtons[below(kCloseButtonCount)];
      out.push_back(move(b[0], b[1]));
      click(out, 1);
    } else {
      // A dialog opened and answered: its keys and clicks inside the middle
      // of the screen, where the boxes are.
      out.push_back(key(kDialogKeys[below(sizeof kDialogKeys / sizeof *kDialogKeys)]));
      out.push_back(wait(below(100)));
      if (below(3) == 0) {
        // A name of a file that is there, for the load, save and import.
        for (char c : std::string(below(2) ? "A.GRB" : "a.pcx")) out.push_back(byte(static_cast<uint8_t>(c)));
        out.push_back(key("Enter"));
        out.push_back(wait(below(200)));
      }
      for (int n = below(8); n > 0; --n) {
        const int what = below(4);
        if (what == 0) out.push_back(key(kKeyNames[below(sizeof kKeyNames / sizeof *kKeyNames)]));
        else if (what == 1) out.push_back(byte(32 + below(96)));
        else if (what == 2) out.push_back(move(60 + below(520), 100 + below(300)));
        else click(out, bit);
      }
    }
  }

  std::mt19937 random_;
};

// The far end of the serial cable: drains what the editor sends, and now and
// then sends noise or a whole picture stream.
class Peer {
 public:
  bool open(unsigned seed) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    slave_ = ::ptsname(master_);
    random_.seed(seed);
    thread_ = std::thread([this] { run(); });
    return true;
  }
  void close() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
  }
  const std::string& slave() const { return slave_; }

 private:
  void run() {
    std::string stream(grobKeyword);
    for (int i = 0; i < kGrobDigitCount; ++i) stream += hexDigits[(i * 5 + i / 34) % 16];
    while (!stop_) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) > 0 && (pfd.revents & POLLIN)) {
        char buffer[512];
        [[maybe_unused]] const auto got = ::read(master_, buffer, sizeof buffer);
      }
      const int r = std::uniform_int_distribution<int>(0, 999)(random_);
      if (r < 5) {
        [[maybe_unused]] const auto sent = ::write(master_, stream.data(), stream.size());
      } else if (r < 30) {
        char noise[16];
        for (char& c : noise) c = static_cast<char>(random_());
        [[maybe_unused]] const auto sent = ::write(master_, noise, sizeof noise);
      }
    }
  }

  int master_ = -1;
  std::string slave_;
  std::mt19937 random_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// One step as a script line, so that a failed run can be played again with
// telmix-play.
std::string scriptLine(const Step& s) {
  const char* button = s.value == 1 ? "left" : "right";
  switch (s.kind) {
    case Step::move: return "move " + std::to_string(s.x) + " " + std::to_string(s.y);
    case Step::motion: return "motion " + std::to_string(s.x) + " " + std::to_string(s.y);
    case Step::press: return std::string("press ") + button;
    case Step::release: return std::string("release ") + button;
    case Step::click: return std::string("click ") + button;
    case Step::wait: return "wait " + std::to_string(s.value);
    case Step::close: return "close";
    case Step::key:
      if (s.bytes.size() == 2) return "key code:0\nkey code:" + std::to_string(s.bytes[1]);
      return "key code:" + std::to_string(s.bytes.empty() ? 0 : s.bytes[0]);
    default: return "# ?";
  }
}

void writeScript(const std::vector<Step>& steps, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return;
  for (const Step& s : steps) std::fprintf(f, "%s\n", scriptLine(s).c_str());
  std::fclose(f);
}

// The steps that leave the editor from wherever the random user left it:
// both buttons up, then Esc and Enter. A box that only a click closes (the
// config menu's arrow, a panel's button) gets a click somewhere in the middle
// of the screen first, from the second round on.
std::vector<Step> leavingSteps(int round, std::mt19937& random) {
  std::string text = "release left\nrelease right\nwait 200\n";
  if (round > 1) {
    int x = std::uniform_int_distribution<int>(150, 500)(random);
    int y = std::uniform_int_distribution<int>(100, 420)(random);
    if (round % 2 == 0) {
      x = kCloseButtons[(round / 2 - 1) % kCloseButtonCount][0];
      y = kCloseButtons[(round / 2 - 1) % kCloseButtonCount][1];
    }
    text += "move " + std::to_string(x) + " " + std::to_string(y) + "\npress left\nwait 20\nrelease left\nwait 200\n";
  }
  text += "key Esc\nwait 200\nkey Enter\nwait 200\n";
  return scriptSteps(text);
}

// The files the random user finds in its folder: a GROB file and a 16-colour
// PCX picture of 320 x 200 in four planes.
bool writeFixtures(unsigned seed) {
  std::mt19937 random(seed);
  std::string grob(grobHeader);
  for (int i = 0; i < kGrobDigitCount - 1; ++i) grob += hexDigits[random() % 16];
  grob += "0\r\n";
  std::string pcx(128, '\0');
  pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 1;
  pcx[8] = static_cast<char>(319 & 0xFF), pcx[9] = static_cast<char>(319 >> 8), pcx[10] = static_cast<char>(199);
  for (int i = 0; i < 48; ++i) pcx[16 + i] = static_cast<char>(random());
  pcx[65] = 4, pcx[66] = 40;
  for (int n = 0; n < 200 * 4 * 40; ++n) {
    const auto b = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
    if (b >= 0xC0) pcx += static_cast<char>(0xC1);
    pcx += static_cast<char>(b);
  }
  std::FILE* g = std::fopen("A.GRB", "wb");
  std::FILE* p = std::fopen("A.PCX", "wb");
  bool ok = g && p && std::fwrite(grob.data(), 1, grob.size(), g) == grob.size() &&
            std::fwrite(pcx.data(), 1, pcx.size(), p) == pcx.size();
  if (g) ok = std::fclose(g) == 0 && ok;
  if (p) ok = std::fclose(p) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
  const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
  if (argc > 3 || count < 0) {
    std::fprintf(stderr, "usage: telmix-soak [SEED [STEPS]]\n");
    return 2;
  }
  char exe[PATH_MAX];
  if (::realpath(argv[0], exe) == nullptr) return 2;
  dosfiles::setProgramPath(exe);
  // The files the user saves, loads and prints go to a folder of the run's own.
  char folder[] = "/tmp/telmix-soak-XXXXXX";
  if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
    std::perror("telmix-soak: work folder");
    return 2;
  }
  if (!writeFixtures(seed)) {
    std::perror("telmix-soak: fixtures");
    return 2;
  }
  Peer peer;
  if (!peer.open(seed)) {
    std::perror("telmix-soak: pseudo-terminal");
    return 2;
  }
  // COM3 leads to a plain file, which is no serial line; the others to the peer.
  for (int n = 1; n <= 4; ++n)
    ::setenv(("TELMIX_COM" + std::to_string(n)).c_str(),
             n == 3 ? (std::string(folder) + "/com3.txt").c_str() : peer.slave().c_str(), 1);
  ::setenv("TELMIX_LPT1", (std::string(folder) + "/lpt1.prn").c_str(), 1);
  ::setenv("TELMIX_LPT2", (std::string(folder) + "/lpt2.prn").c_str(), 1);

  static headless::HeadlessHost host;
  host.setRealTimeTransfers(false);
  const std::vector<Step> steps = RandomUser(seed).steps(count);
  writeScript(steps, std::string(folder) + "/steps.play");
  host.setScript(steps, "random user");
  host.setPictureSource([](int x, int y) -> uint8_t { return workImage.at(x, y); });
  // When the random steps are used up, Esc and Enter; more rounds of them,
  // with a click, for a user left in boxes that only a click closes. An
  // editor that still runs after that many is a failure.
  constexpr int kLeavingRounds = 300;
  std::mt19937 leavingRandom(seed);
  int rounds = 0;
  bool failed = false;
  bool leaving = false;
  host.setEndHandler([&](bool stuck, const std::string& message) {
    if (stuck) {
      console::flush();
      std::fprintf(stderr, "telmix-soak: seed %u: %s\n(the steps are in %s/steps.play)\n", seed, message.c_str(), folder);
      std::_Exit(1);
    }
    if (++rounds > kLeavingRounds) {
      failed = true;
      headless::writeScreenPng(std::string(folder) + "/stuck.png");
      std::fprintf(stderr, "telmix-soak: seed %u: Esc and Enter did not leave the editor (its screen: %s/stuck.png)\n",
                   seed, folder);
      std::_Exit(1);
    }
    leaving = true;
    host.setScript(leavingSteps(rounds, leavingRandom), "leaving");
  });
  // A program that stops polling altogether hangs without any step to fail:
  // a watchdog ends the run when no poll came for a minute.
  static std::atomic<uint64_t> polls{0};
  host.setPollHook([](platform::Poll) { ++polls; });
  std::thread([seed] {
    for (uint64_t seen = polls;; seen = polls) {
      std::this_thread::sleep_for(std::chrono::seconds(60));
      if (polls == seen) {
        std::fprintf(stderr, "telmix-soak: seed %u: the program has not polled for a minute\n", seed);
        std::_Exit(1);
      }
    }
  }).detach();
  platform::installHost(&host);

  const auto start = std::chrono::steady_clock::now();
  // The random user may leave by the exit question or the window's close
  // button: the editor starts again and the user goes on.
  int status = 0;
  int restarts = -1;
  do {
    ++restarts;
    status = runTelmix("").ok() ? 0 : 1;
  } while (!leaving && status == 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  console::flush();
  peer.close();

  bool picture = true;
  for (uint8_t v : workImage.pixels) picture = picture && v <= 1;
  const bool exitText = console::transcript().find("Telmix") != std::string::npos;
  std::printf("soak: seed %u, %ld steps in %.1f s, %.0f steps/s; %d restarts; left after %d round%s of Esc and Enter\n",
              seed, count, seconds, seconds > 0 ? count / seconds : 0.0, restarts, rounds, rounds == 1 ? "" : "s");
  if (status != 0 || !picture || !exitText || failed) {
    std::fprintf(stderr, "telmix-soak: seed %u: status %d, picture %s, exit text %s\n", seed, status,
                 picture ? "whole" : "damaged", exitText ? "shown" : "missing");
    return 1;
  }
  return 0;
}
