// The SDL2 host's one object, shared by its two halves: the event pump,
// input and capture (sdl_host.cpp), and the window and its presentation
// (sdl_window.cpp). Only those two files include it.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/capture_policy.h"
#include "platform/host.h"
#include "platform/letterbox.h"
#include "platform/present.h"
#include "platform/sdl/wayland_shm.h"
#include "platform/sdl/x11_frames.h"
#include "platform/vga.h"

namespace platform {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kPumpInterval = std::chrono::microseconds(1000);
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
constexpr auto kQuietSpell = milliseconds(50);  // before a poll loop counts as idle
constexpr int kIdlePolls = 100;                 // ... and this many quiet polls
// The longest sleep at rest: whatever the program's logic times (the screen
// saver's minute, a message's second, a transfer's deadline) it checks at
// least this often, so nothing it does is late by more.
constexpr int kLongestSleepMs = 100;
constexpr auto kLongestSleep = milliseconds(kLongestSleepMs);
// After a sleep, the program's polls of other kinds run free for this long:
// they belong to the same pass of its loop, which goes on to its timed logic.
constexpr auto kPassSpell = std::chrono::microseconds(2000);
constexpr auto kSerialPumpInterval = milliseconds(10);  // the pump between a receive's bytes
constexpr auto kHeldReleaseLimit = milliseconds(100);

constexpr int kLogicalWidth = vga::kWidth;
constexpr int kLogicalHeight = vga::kHeight;
constexpr int kLogicalPixels = kLogicalWidth * kLogicalHeight;
constexpr letterbox::Size kLogicalSize{kLogicalWidth, kLogicalHeight};

class SdlHost final : public Host {
 public:
  SdlHost();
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
  bool sleepsHere(Poll kind, Clock::time_point now) const;
  void pump(bool mayIdle);
  void sleepUntilEvent();
  bool awaitSerialByte();
  bool releaseHeld();
  bool handle(const SDL_Event& e);  // false: the event is held back
  void handleKeyDown(const SDL_KeyboardEvent& k);
  void handleKeyUp(const SDL_KeyboardEvent& k);
  void handleText(const char* utf8);
  bool handleButton(const SDL_MouseButtonEvent& b, bool down);
  void handleWindow(const SDL_WindowEvent& w);
  void apply(capture::Event event);
  void setCapture(capture::State next);
  void showTitle();  // the capture state and the editor's document
  bool changed() const;
  void presentIfDue();
  void present();
  void presentSurface();
  bool presentX11();
  void presentRenderer();
  void fillTexture();
  void layOutSurface(SDL_Surface* surface, bool fresh);
  struct Span {  // viewport columns begin .. end - 1
    int begin, end;
  };
  void scaleChangedRows(SDL_Surface* surface, bool whole);
  Span windowSpan(int from, int to) const;
  void noteBand(int x, int y, int w);
  void scaleRow(uint8_t* dst, const uint32_t* src, const SDL_PixelFormat* format, bool direct, Span span) const;
  void layout(int drawableW, int drawableH);
  bool softwareOnly() const;
  void choosePresentation();
  void findEventSource();
  bool eventsWaiting() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool useSurface_ = false;  // no renderer: frames are scaled into the window surface
  // Wayland without a GPU: frames in shared memory of our own, no renderer.
  std::unique_ptr<WaylandFrames> waylandFrames_;
  // X11 without a GPU: frames scaled by the server; a layout that is no
  // whole multiple of the screen goes to the window surface instead.
  std::unique_ptr<X11Frames> x11Frames_;
  FrameRows frame_;  // the screen's pixels, made again only where they changed
  bool surfaceShown_ = false;  // the surface holds a frame laid out whole
  bool textureFilled_ = false;  // the texture holds a whole frame
  SDL_Surface* surface_ = nullptr;  // the window surface last presented into
  std::vector<int> columnOf_;    // window column -> logical column, for the surface's scale
  std::vector<SDL_Rect> bands_;  // the window rows a present changed
  letterbox::Fit fit_{{0, 0, kLogicalWidth, kLogicalHeight}, 1};  // the screen's place in the window

  capture::State capture_ = capture::State::initial;
  uint16_t buttons_ = 0;    // buttons as the driver has them
  uint16_t unseen_ = 0;     // pressed since the program last polled the mouse
  uint16_t swallowed_ = 0;  // pressed to capture: their release is not passed on
  Clock::time_point pressTime_{};
  bool held_ = false;  // heldEvent_ waits until its press has been seen
  SDL_Event heldEvent_{};
  int altCode_ = -1;  // Alt + keypad digits so far, -1 when none
  uint8_t typingPlace_ = 0;  // the digit-row place of the key whose text comes next
  bool closeEvent_ = false;  // the last event handled was the window's close
  uint64_t seenDocument_ = 0;  // capture::documentSerial() the title shows

  bool windowDirty_ = true;
  bool presented_ = false;  // a frame has gone up in this window
  uint64_t seenVga_ = 0;
  uint64_t seenMouse_ = 0;
  uint64_t seenSerial_ = 0;
  Clock::time_point lastPump_{};
  Clock::time_point lastPresent_{};
  Clock::time_point lastActivity_{};
  int quietPolls_ = 0;
  Poll sleptOn_ = Poll::mouse;   // the kind of poll that slept last
  Clock::time_point woke_{};     // when that sleep ended
  int eventFd_ = -1;  // the display connection the window's events come on; -1: unknown
  struct _XDisplay* xDisplay_ = nullptr;  // that connection, where it is X
  struct wl_display* wlDisplay_ = nullptr;  // ... where it is Wayland
};

}  // namespace platform
