// The SDL2 host. One thread: the program's own polls and delays drive it.
//
// Pumping: every input poll pumps the SDL event queue, at most once a
// millisecond. Presenting: a frame goes out when the VGA state, the pointer or
// the window changed, at most 60 times a second; the first change after a
// quiet spell goes out at once. Where the only renderer is a software one (no
// GPU: OpenGL drawn by the CPU, as under Xvfb), the frame is scaled on the CPU
// into the window's own surface instead, and only the rows that changed are
// scaled and sent, so a palette animation costs little (Wayland gives a
// window no such surface: there the renderer stays). Idling: when many polls in a row found no
// event and no change for a while, a pump blocks in SDL_WaitEventTimeout
// until an event comes, for at most kLongestSleep, so an idle program sleeps
// (some ten wake-ups a second) but wakes at once on input. One poll of each
// pass of the program's loop sleeps, the kind that slept last: a pass that
// tests the mouse, then its timers, then the keyboard sleeps once, not twice.
//
// A press and its release that arrive in one pump would never be seen by a
// polling program; a release is therefore held back until the program has
// polled the mouse since the press (or a little while has passed, for loops
// that poll only the keyboard).
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_host_class.h"
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/calculator_charset.h"
#include "platform/capture_policy.h"
#include "platform/console.h"
#include "platform/desktop_clipboard.h"
#include "platform/drop.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/printer.h"
#include "platform/serial.h"
#include "platform/vga.h"

namespace platform {
namespace {

// The captured mouse's motion in logical pixels becomes the mickeys that
// move the pointer as far at the driver's reset ratios: one a pixel across,
// two a pixel down.
constexpr double kMickeysAcross = double(mousedrv::kResetRatioX) / mousedrv::kRatioPixels;
constexpr double kMickeysDown = double(mousedrv::kResetRatioY) / mousedrv::kRatioPixels;

volatile sig_atomic_t stopRequested = 0;  // SIGINT or SIGTERM arrived
void onStopSignal(int) { stopRequested = 1; }

}  // namespace

SdlHost::SdlHost() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void SdlHost::checkStop() {
  if (!stopRequested) return;
  closeDisplay();
  serial::closeAll();
  printer::closeAll();
  console::flush();
  std::exit(0);
}

void SdlHost::poll(Poll kind) {
  checkStop();
  if (!window_) return;
  ++quietPolls_;
  if (kind == Poll::key && awaitSerialByte()) return;
  const auto now = Clock::now();
  // In a receive the key test between two bytes needs no pump of its own:
  // the waits for the bytes watch the window's events.
  const bool receiving = kind == Poll::key && eventFd_ >= 0 && serial::transferInProgress();
  const bool mayIdle = sleepsHere(kind, now);
  if (now - lastPump_ >= (receiving ? kSerialPumpInterval : kPumpInterval) || (mayIdle && idle(now))) {
    if (mayIdle) sleptOn_ = kind;
    pump(mayIdle);
  }
  // The program reads the driver right after this poll: it has seen every
  // press so far.
  if (kind == Poll::mouse) unseen_ = 0;
}

// A receive tests the line, then the keyboard, and again. When the line had
// no byte and no key is waiting, the key test sleeps until a byte or an event
// arrives (or a frame is due), so the loop runs once a byte instead of on and
// on; the events are handled as they come. The kernel keeps the bytes that
// arrive meanwhile: none is lost. False when this poll is an ordinary one.
bool SdlHost::awaitSerialByte() {
  const int line = serial::awaitedDescriptor();
  if (line < 0 || held_ || kbd::waitingBytes() > 0) return false;
  if (eventsWaiting()) {  // read from the display already: a wait would not see them
    pump(false);
    return true;
  }
  int timeout = eventFd_ >= 0 ? kLongestSleepMs : 1;
  if (changed()) {
    const auto due = std::chrono::ceil<milliseconds>(lastPresent_ + kFrameInterval - Clock::now()).count();
    timeout = static_cast<int>(std::clamp<long long>(due, 0, timeout));
  }
  pollfd fds[2] = {{line, POLLIN, 0}, {eventFd_, POLLIN, 0}};
  const int woke = ::poll(fds, eventFd_ >= 0 ? 2 : 1, timeout);
  // A byte alone needs no pump: the program reads it next.
  if (woke <= 0 || eventFd_ < 0 || fds[1].revents != 0 || changed()) pump(false);
  return true;
}

void SdlHost::delay(unsigned ms) {
  checkStop();
  const auto deadline = Clock::now() + milliseconds(ms);
  if (!window_) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  for (;;) {
    pump(false);
    const auto now = Clock::now();
    if (now >= deadline) break;
    auto wait = deadline - now;
    if (changed()) wait = std::min<Clock::duration>(wait, lastPresent_ + kFrameInterval - now);
    // Rounded up: a wait cut to whole milliseconds would end just short of
    // the deadline and sleep once more for the rest.
    const auto waitMs = std::chrono::ceil<milliseconds>(wait).count();
    SDL_Event e;
    if (held_ || waitMs < 1) {
      std::this_thread::sleep_for(std::min<Clock::duration>(wait, milliseconds(1)));
    } else if (SDL_WaitEventTimeout(&e, static_cast<int>(waitMs))) {
      if (!handle(e)) {
        heldEvent_ = e;
        held_ = true;
      }
    }
    checkStop();
  }
}

double SdlHost::secondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto whole = std::chrono::floor<std::chrono::seconds>(now);
  const std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction = std::chrono::duration<double>(now - whole).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// Plainly idle-polling: many polls in a row, and a while, without an event
// or a change.
bool SdlHost::idle(Clock::time_point now) const {
  return quietPolls_ >= kIdlePolls && now - lastActivity_ >= kQuietSpell;
}

// Whether a poll of this kind may sleep: the kind that slept last, or any
// once the pass after that sleep is plainly over (the program has gone on to
// a loop that polls another way).
bool SdlHost::sleepsHere(Poll kind, Clock::time_point now) const {
  return kind == sleptOn_ || now - woke_ >= kPassSpell;
}

// Handles queued events (not while a release is held back), presents when due
// and, when mayIdle and the program is plainly idle-polling, sleeps until an
// event comes or kLongestSleep has passed.
void SdlHost::pump(bool mayIdle) {
  const auto now = Clock::now();
  lastPump_ = now;
  serveDesktopClipboard();
  const uint64_t serialNow = serial::activityCount();
  bool active = serialNow != seenSerial_ || changed();
  seenSerial_ = serialNow;
  // The first frame goes up before the window's first events are handled:
  // those (its focus, the pointer's capture) take milliseconds, and the
  // window would stand empty meanwhile.
  if (!presented_) presentIfDue();

  if (releaseHeld()) {
    SDL_Event e;
    while (!held_ && SDL_PollEvent(&e)) {
      active = true;
      if (!handle(e)) {
        heldEvent_ = e;
        held_ = true;
      }
    }
  }
  presentIfDue();
  if (capture::documentSerial() != seenDocument_) showTitle();

  if (active || held_) {
    lastActivity_ = now;
    quietPolls_ = 0;
    return;
  }
  if (mayIdle && idle(now)) sleepUntilEvent();
}

void SdlHost::sleepUntilEvent() {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, kLongestSleepMs)) {
    if (!handle(e)) {
      heldEvent_ = e;
      held_ = true;
    }
    lastActivity_ = Clock::now();
    quietPolls_ = 0;
  }
  woke_ = lastPump_ = Clock::now();
}

// Passes on a held release once its press has been seen; true when nothing
// is held any more.
bool SdlHost::releaseHeld() {
  if (!held_) return true;
  held_ = false;
  if (!handle(heldEvent_)) held_ = true;
  return !held_;
}

bool SdlHost::handle(const SDL_Event& e) {
  // Closing the only window also queues a quit: one press of the close
  // button is one request, or the exit question, cancelled by it, would
  // come back at once.
  const bool afterClose = closeEvent_;
  closeEvent_ = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE;
  switch (e.type) {
    case SDL_QUIT:
      if (!afterClose) requestClose();
      break;
    case SDL_WINDOWEVENT:
      handleWindow(e.window);
      break;
    case SDL_KEYDOWN:
      handleKeyDown(e.key);
      break;
    case SDL_KEYUP:
      handleKeyUp(e.key);
      break;
    case SDL_TEXTINPUT:
      handleText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (capture_ == capture::State::captured) {
        mousedrv::notifyMotion(kMickeysAcross * e.motion.xrel / fit_.mouseScale,
                               kMickeysDown * e.motion.yrel / fit_.mouseScale);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      return handleButton(e.button, true);
    case SDL_MOUSEBUTTONUP:
      return handleButton(e.button, false);
    // A file manager's drop (SDL has these events on from its start): the
    // files of one drop, then its end.
    case SDL_DROPFILE:
      addDroppedFile(e.drop.file);
      SDL_free(e.drop.file);
      break;
    case SDL_DROPTEXT:
      SDL_free(e.drop.file);
      break;
    case SDL_DROPCOMPLETE:
      endDrop();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      windowDirty_ = true;
      break;
    default:
      break;
  }
  return true;
}

void SdlHost::handleWindow(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      apply(capture::Event::focusGained);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      altCode_ = -1;
      apply(capture::Event::focusLost);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      requestClose();
      break;
    default:
      windowDirty_ = true;  // shown, exposed, resized, restored: show it anew
      break;
  }
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& k) {
  const SDL_Keysym& key = k.keysym;
  // SDL sends a key's text just after the key itself.
  typingPlace_ = digitRowPlace(key);
  if (key.sym == SDLK_F10 && (key.mod & KMOD_CTRL)) {
    apply(capture::Event::releaseHotkey);  // never reaches the program
    return;
  }
  if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) {
    if (!k.repeat) {
      const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      windowDirty_ = true;
    }
    return;
  }
  if (key.mod & KMOD_ALT) {
    const int digit = keypadDigit(key.scancode);
    if (digit >= 0) {
      // The BIOS keeps the number in one byte.
      if (!k.repeat) altCode_ = ((std::max(altCode_, 0) * 10) + digit) & 0xFF;
      return;
    }
  }
  if (const uint8_t scan = extendedScan(key)) {
    kbd::pushExtended(scan);
    return;
  }
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: kbd::pushChar(13); return;
    case SDLK_ESCAPE: kbd::pushChar(27); return;
    case SDLK_BACKSPACE: kbd::pushChar(8); return;
    case SDLK_TAB: kbd::pushChar(9); return;
    default: break;
  }
  // Ctrl + letter gives the control code; no text comes for it.
  if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    kbd::pushChar(static_cast<uint8_t>(key.sym - SDLK_a + 1));
  }
}

void SdlHost::handleKeyUp(const SDL_KeyboardEvent& k) {
  if (k.keysym.sym != SDLK_LALT && k.keysym.sym != SDLK_RALT) return;
  if (altCode_ > 0) kbd::pushChar(static_cast<uint8_t>(altCode_));
  altCode_ = -1;
}

void SdlHost::handleText(const char* utf8) {
  // Digits of an Alt code, and Alt + letter, are not characters.
  if (altCode_ >= 0 || (SDL_GetModState() & KMOD_LALT)) return;
  // Mended: typed text goes in the calculator's set, which the text tool's
  // font draws, not in the console's code page (an e acute was drawn as a nabla).
  for (char32_t cp : charset::codePoints(utf8)) kbd::pushTyped(cp, typingPlace_);
  typingPlace_ = 0;
}

bool SdlHost::handleButton(const SDL_MouseButtonEvent& b, bool down) {
  const uint16_t bit = buttonBit(b.button);
  if (bit == 0) return true;
  if (down) {
    const auto decision = capture::decide(capture_, capture::Event::click);
    setCapture(decision.next);
    if (!decision.passOn) {
      swallowed_ |= bit;
      return true;
    }
    buttons_ |= bit;
    unseen_ |= bit;
    pressTime_ = Clock::now();
    mousedrv::notifyButtons(buttons_);
    return true;
  }
  if (swallowed_ & bit) {
    swallowed_ &= static_cast<uint16_t>(~bit);
    return true;
  }
  if (!(buttons_ & bit)) return true;
  if ((unseen_ & bit) && Clock::now() - pressTime_ < kHeldReleaseLimit) return false;
  buttons_ &= static_cast<uint16_t>(~bit);
  unseen_ &= static_cast<uint16_t>(~bit);
  mousedrv::notifyButtons(buttons_);
  return true;
}

void SdlHost::apply(capture::Event event) { setCapture(capture::decide(capture_, event).next); }

void SdlHost::setCapture(capture::State next) {
  if (next == capture_) return;
  const bool was = capture_ == capture::State::captured;
  const bool now = next == capture::State::captured;
  capture_ = next;
  if (was != now) {
    SDL_SetRelativeMouseMode(now ? SDL_TRUE : SDL_FALSE);
    if (!now && buttons_ != 0) {
      buttons_ = unseen_ = 0;
      mousedrv::notifyButtons(0);
    }
  }
  showTitle();
}

void SdlHost::showTitle() {
  seenDocument_ = capture::documentSerial();
  SDL_SetWindowTitle(window_, capture::windowTitle(capture_, capture::document()).c_str());
}

std::unique_ptr<Host> makeSdlHost() { return std::make_unique<SdlHost>(); }

}  // namespace platform
