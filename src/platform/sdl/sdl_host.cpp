// The SDL2 host. One thread: the program's own polls and delays drive it.
//
// Pumping: every input poll pumps the SDL event queue, at most once a
// millisecond. Presenting: a frame goes out when the VGA state, the pointer or
// the window changed, at most 60 times a second; the first change after a
// quiet spell goes out at once. Where the only renderer is a software one (no
// GPU: OpenGL drawn by the CPU, as under Xvfb), the frame is scaled on the CPU
// into the window's own surface instead, and only the rows that changed are
// scaled and sent, so a palette animation costs little. Idling: when many polls in a row found no
// event and no change for a while, a pump blocks in SDL_WaitEventTimeout for a
// few milliseconds, so an idle program sleeps but wakes at once on input.
//
// A press and its release that arrive in one pump would never be seen by a
// polling program; a release is therefore held back until the program has
// polled the mouse since the press (or a little while has passed, for loops
// that poll only the keyboard).
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>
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

#include "platform/capture_policy.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/printer.h"
#include "platform/serial.h"
#include "platform/vga.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kPumpInterval = std::chrono::microseconds(1000);
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
constexpr auto kQuietSpell = milliseconds(50);  // before a poll loop counts as idle
constexpr int kIdlePolls = 100;                 // ... and this many quiet polls
constexpr int kIdleWaitMs = 10;                 // one idle sleep
constexpr auto kHeldReleaseLimit = milliseconds(100);

constexpr int kLogicalWidth = vga::kWidth;
constexpr int kLogicalHeight = vga::kHeight;

// Where no desktop answers, SDL falls back to video drivers that draw into
// memory, or on a console without a picture: a window there would wait,
// unseen, for a key that nobody can give. They count as no display unless
// the user chose the driver by name.
bool showsNothing(const char* driver) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return false;
  if (!driver) return true;
  const std::string name = driver;
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

volatile sig_atomic_t stopRequested = 0;  // SIGINT or SIGTERM arrived
void onStopSignal(int) { stopRequested = 1; }

class SdlHost final : public Host {
 public:
  SdlHost() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  }
  ~SdlHost() override { closeDisplay(); }

  bool openDisplay() override;
  void closeDisplay() override;
  bool mouseAttached() override { return true; }
  void poll(Poll kind) override;
  void delay(unsigned milliseconds) override;
  double secondsSinceMidnight() override;

 private:
  void checkStop();
  bool idle(Clock::time_point now) const;
  void pump(bool mayIdle);
  bool releaseHeld();
  bool handle(const SDL_Event& e);  // false: the event is held back
  void handleKeyDown(const SDL_KeyboardEvent& k);
  void handleKeyUp(const SDL_KeyboardEvent& k);
  void handleText(const char* utf8);
  bool handleButton(const SDL_MouseButtonEvent& b, bool down);
  void handleWindow(const SDL_WindowEvent& w);
  void apply(capture::Event event);
  void setCapture(capture::State next);
  bool changed() const;
  void presentIfDue();
  void present();
  void presentSurface();
  void layout();
  bool softwareOnly() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool useSurface_ = false;  // no renderer: frames are scaled into the window surface
  std::vector<uint32_t> frame_ = std::vector<uint32_t>(kLogicalWidth * kLogicalHeight);
  std::vector<uint32_t> shown_;  // the frame last scaled into the surface; empty: none
  std::vector<int> columnOf_;    // window column -> logical column, for the surface's scale
  std::vector<SDL_Rect> bands_;  // the window rows a present changed
  SDL_Rect viewport_{0, 0, kLogicalWidth, kLogicalHeight};
  double mouseScale_ = 1;  // window pixels per logical pixel

  capture::State capture_ = capture::State::initial;
  uint16_t buttons_ = 0;    // buttons as the driver has them
  uint16_t unseen_ = 0;     // pressed since the program last polled the mouse
  uint16_t swallowed_ = 0;  // pressed to capture: their release is not passed on
  Clock::time_point pressTime_{};
  bool held_ = false;  // heldEvent_ waits until its press has been seen
  SDL_Event heldEvent_{};
  int altCode_ = -1;  // Alt + keypad digits so far, -1 when none
  bool closeEvent_ = false;  // the last event handled was the window's close

  bool windowDirty_ = true;
  uint64_t seenVga_ = 0;
  uint64_t seenMouse_ = 0;
  uint64_t seenSerial_ = 0;
  Clock::time_point lastPump_{};
  Clock::time_point lastPresent_{};
  Clock::time_point lastActivity_{};
  int quietPolls_ = 0;
};

bool SdlHost::openDisplay() {
  if (window_) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The editor blanks its own screen; the desktop's saver may run as usual.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "telmix: no display: %s\n", SDL_GetError());
    return false;
  }
  if (showsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w / kLogicalWidth, usable.h / kLogicalHeight));
  }
  window_ = SDL_CreateWindow(std::string(capture::windowTitle(capture_)).c_str(),
                             SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kLogicalWidth * scale, kLogicalHeight * scale, SDL_WINDOW_RESIZABLE);
  // TELMIX_PRESENT=surface or =renderer chooses the way; by default the
  // surface is used when no hardware renderer is there.
  const char* way = std::getenv("TELMIX_PRESENT");
  const std::string chosen = way ? way : "";
  useSurface_ = chosen == "surface";
  if (window_ && !useSurface_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ && chosen != "renderer" && softwareOnly()) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      useSurface_ = true;
    }
  }
  // The window's own surface, not one that SDL would put on a renderer
  // again: X11 then blits it with shared memory.
  if (useSurface_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (window_ && useSurface_ && !SDL_GetWindowSurface(window_)) useSurface_ = false;
  if (window_ && !useSurface_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kLogicalWidth, kLogicalHeight);
  }
  shown_.clear();
  if (!texture_ && !useSurface_) {
    std::fprintf(stderr, "telmix: cannot open a window: %s\n", SDL_GetError());
    closeDisplay();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kLogicalWidth / 2, kLogicalHeight / 2);
  SDL_StartTextInput();
  capture_ = capture::State::initial;
  buttons_ = unseen_ = swallowed_ = 0;
  held_ = false;
  altCode_ = -1;
  windowDirty_ = true;
  lastActivity_ = lastPump_ = Clock::now();
  lastPresent_ = lastActivity_ - kFrameInterval;
  quietPolls_ = 0;
  return true;
}

// The window goes; SDL's video stays initialised until the process ends, since
// quitting it unloads the X libraries, which leaves their allocations to the
// leak checker as leaks.
void SdlHost::closeDisplay() {
  if (!window_) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_StopTextInput();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_PumpEvents();  // let the window go from the screen now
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
  const auto now = Clock::now();
  if (now - lastPump_ >= kPumpInterval || idle(now)) pump(true);
  // The program reads the driver right after this poll: it has seen every
  // press so far.
  if (kind == Poll::mouse) unseen_ = 0;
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
    const auto waitMs = std::chrono::duration_cast<milliseconds>(wait).count();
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

// Handles queued events (not while a release is held back), presents when due
// and, when mayIdle and the program is plainly idle-polling, sleeps until an
// event comes or a few milliseconds have passed.
void SdlHost::pump(bool mayIdle) {
  const auto now = Clock::now();
  lastPump_ = now;
  const uint64_t serialNow = serial::activityCount();
  bool active = serialNow != seenSerial_ || changed();
  seenSerial_ = serialNow;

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

  if (active || held_) {
    lastActivity_ = now;
    quietPolls_ = 0;
    return;
  }
  if (!mayIdle || !idle(now)) return;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, kIdleWaitMs)) {
    if (!handle(e)) {
      heldEvent_ = e;
      held_ = true;
    }
    lastActivity_ = Clock::now();
    quietPolls_ = 0;
  }
  lastPump_ = Clock::now();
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
        mousedrv::notifyMotion(e.motion.xrel / mouseScale_, 2.0 * e.motion.yrel / mouseScale_);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      return handleButton(e.button, true);
    case SDL_MOUSEBUTTONUP:
      return handleButton(e.button, false);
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
  for (char32_t cp : codePoints(utf8)) {
    if (const uint8_t code = console::cp437Of(cp)) kbd::pushChar(code);
  }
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
  SDL_SetWindowTitle(window_, std::string(capture::windowTitle(capture_)).c_str());
}

bool SdlHost::changed() const {
  return windowDirty_ || vga::changeCount() != seenVga_ || mousedrv::changeCount() != seenMouse_;
}

void SdlHost::presentIfDue() {
  if (changed() && Clock::now() - lastPresent_ >= kFrameInterval) present();
}

void SdlHost::layout() {
  int outW = kLogicalWidth;
  int outH = kLogicalHeight;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const int whole = std::min(outW / kLogicalWidth, outH / kLogicalHeight);
  int w;
  int h;
  if (whole >= 1) {
    w = kLogicalWidth * whole;
    h = kLogicalHeight * whole;
  } else {  // smaller than the logical screen: shrink, aspect kept
    const double s = std::min(double(outW) / kLogicalWidth, double(outH) / kLogicalHeight);
    w = std::max(1, int(kLogicalWidth * s));
    h = std::max(1, int(kLogicalHeight * s));
  }
  viewport_ = {(outW - w) / 2, (outH - h) / 2, w, h};
  int winW = outW;
  int winH = outH;
  SDL_GetWindowSize(window_, &winW, &winH);
  mouseScale_ = (double(w) / kLogicalWidth) * (outW > 0 ? double(winW) / outW : 1.0);
  if (mouseScale_ <= 0) mouseScale_ = 1;
}

// True when the renderer draws with the CPU: SDL's own software renderer,
// or OpenGL whose driver rasterises in software (Mesa's llvmpipe, softpipe,
// swrast), which spends far more of the CPU than a plain blit.
bool SdlHost::softwareOnly() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return false;
  const std::string name = info.name;
  if (name == "software") return true;
  if (name.rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = getString(kGlRenderer);
  if (!text) return false;
  const std::string renderer = reinterpret_cast<const char*>(text);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

// The frame scaled on the CPU into the window surface: the largest whole
// factor that fits, centred on black, as the renderer shows it. Only the
// logical rows that differ from the frame last shown are scaled and sent.
void SdlHost::presentSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface) return;
  const bool whole = windowDirty_ || shown_.empty();
  renderFrame(frame_.data(), true);
  if (whole) {
    int winW = surface->w, winH = surface->h;
    SDL_GetWindowSize(window_, &winW, &winH);
    const int outW = surface->w, outH = surface->h;
    const int factor = std::min(outW / kLogicalWidth, outH / kLogicalHeight);
    int w, h;
    if (factor >= 1) {
      w = kLogicalWidth * factor;
      h = kLogicalHeight * factor;
    } else {
      const double sc = std::min(double(outW) / kLogicalWidth, double(outH) / kLogicalHeight);
      w = std::max(1, int(kLogicalWidth * sc));
      h = std::max(1, int(kLogicalHeight * sc));
    }
    viewport_ = {(outW - w) / 2, (outH - h) / 2, w, h};
    mouseScale_ = (double(w) / kLogicalWidth) * (outW > 0 ? double(winW) / outW : 1.0);
    if (mouseScale_ <= 0) mouseScale_ = 1;
    columnOf_.resize(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columnOf_[x] = x * kLogicalWidth / w;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    shown_.assign(frame_.size(), 0);
  }
  const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
                      surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  bands_.clear();
  const int w = viewport_.w, h = viewport_.h;
  int lastRow = -1;
  bool rowChanged = false;
  for (int y = 0; y < h; ++y) {
    const int row = y * kLogicalHeight / h;
    const uint32_t* src = frame_.data() + row * kLogicalWidth;
    if (row != lastRow) {
      rowChanged = whole || !std::equal(src, src + kLogicalWidth, shown_.data() + row * kLogicalWidth);
      lastRow = row;
    }
    if (!rowChanged) continue;
    auto* dst = reinterpret_cast<uint8_t*>(surface->pixels) + (viewport_.y + y) * surface->pitch;
    if (direct) {
      auto* out = reinterpret_cast<uint32_t*>(dst) + viewport_.x;
      for (int x = 0; x < w; ++x) out[x] = src[columnOf_[x]];
    } else {
      for (int x = 0; x < w; ++x) {
        const uint32_t c = src[columnOf_[x]];
        const uint32_t mapped = SDL_MapRGB(surface->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        std::memcpy(dst + (viewport_.x + x) * surface->format->BytesPerPixel, &mapped, surface->format->BytesPerPixel);
      }
    }
    const int top = viewport_.y + y;
    if (!bands_.empty() && bands_.back().y + bands_.back().h == top) {
      ++bands_.back().h;
    } else {
      bands_.push_back({viewport_.x, top, w, 1});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  shown_ = frame_;
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!bands_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
  }
}

void SdlHost::present() {
  seenVga_ = vga::changeCount();
  seenMouse_ = mousedrv::changeCount();
  if (useSurface_) {
    presentSurface();
    windowDirty_ = false;
    lastPresent_ = Clock::now();
    return;
  }
  windowDirty_ = false;
  lastPresent_ = Clock::now();
  layout();

  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    if (pitch == kLogicalWidth * 4) {
      renderFrame(static_cast<uint32_t*>(pixels), true);
    } else {
      renderFrame(frame_.data(), true);
      for (int y = 0; y < kLogicalHeight; ++y) {
        std::copy_n(frame_.data() + y * kLogicalWidth, kLogicalWidth,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch));
      }
    }
    SDL_UnlockTexture(texture_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &viewport_);
  SDL_RenderPresent(renderer_);
}

}  // namespace

std::unique_ptr<Host> makeSdlHost() { return std::make_unique<SdlHost>(); }

}  // namespace platform
