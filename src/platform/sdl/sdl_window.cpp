// The SDL2 host's window: opening it, laying the logical screen into it, and
// presenting frames through the renderer or, where the only renderer draws
// with the CPU, straight into the window's surface.
#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/compose_cache.h"
#include "platform/letterbox.h"
#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_host_class.h"

namespace platform {
namespace {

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

// Whether the video driver gives a window a surface of its own to draw
// into, with no renderer behind it; Wayland's has none.
bool videoDriverHasSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || SDL_strcasecmp(driver, "wayland") != 0;
}

// Whether a renderer would draw on a GPU, decided before anything loads
// OpenGL: once loaded, a CPU-drawn OpenGL (Mesa's llvmpipe) stays in the
// process with its threads and some 70 MB, even after its renderer is gone.
// A render driver the user named is taken as it is. An X server offers the
// GPU to its clients through DRI2 or DRI3 (with a GPU device on this
// machine) or NVIDIA's GLX; one without them (Xvfb, a plain VNC server)
// leaves OpenGL to the CPU. Other video drivers are taken to have a GPU;
// should OpenGL turn out to be drawn by the CPU there after all, the window
// still falls back to its surface.
bool gpuLikely(SDL_Window* window) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && *driver) return SDL_strcasecmp(driver, "software") != 0;
  bool accelerated = false;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) accelerated = true;
  }
  if (!accelerated) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return true;
  // One round trip for the server's whole list, rather than one a name.
  using ListExtensions = char** (*)(Display*, int*);
  using FreeExtensionList = int (*)(char**);
  void* x11 = SDL_LoadObject("libX11.so.6");
  const auto list = x11 ? reinterpret_cast<ListExtensions>(SDL_LoadFunction(x11, "XListExtensions")) : nullptr;
  const auto release = x11 ? reinterpret_cast<FreeExtensionList>(SDL_LoadFunction(x11, "XFreeExtensionList")) : nullptr;
  bool offered = !list || !release;  // no way to ask: as on other systems
  int count = 0;
  if (char** names = offered ? nullptr : list(wm.info.x11.display, &count)) {
    // DRI hands the client a GPU device of this machine: none here (a
    // container without one), and OpenGL falls back to the CPU.
    const bool devices = ::access("/dev/dri", F_OK) == 0;
    for (int i = 0; i < count; ++i) {
      const std::string name = names[i];
      if (name == "NV-GLX" || (devices && (name == "DRI3" || name == "DRI2"))) offered = true;
    }
    release(names);
  }
  if (x11) SDL_UnloadObject(x11);
  return offered;
#else
  (void)window;
  return true;
#endif
}

// SDL's video start asks the session bus for an input method. With no
// session bus to find (no address, no $XDG_RUNTIME_DIR/bus: a bare X server,
// an ssh -X login, Xvfb), libdbus would autolaunch one, forking dbus-launch
// for a bus daemon that outlives the editor, some 20 ms of start-up for a
// bus the editor never uses. An address of no known kind makes it give up
// at once. True when the address was set here, to be taken back.
bool keepBusFromAutolaunch() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  if (runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode))
    return false;
  return ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
}

// Where OpenGL is drawn by the CPU (Mesa's llvmpipe: Wayland without a
// GPU), it draws in the editor's own thread: a pool of a thread a core buys
// nothing for one small texture a frame. Only llvmpipe reads the count, once,
// as OpenGL starts (on Wayland that is with the window); a count the user set
// is kept. True when the count was set here, to be taken back.
bool drawOpenGlInThisThread() {
  const char* threads = std::getenv("LP_NUM_THREADS");
  return !(threads && *threads) && ::setenv("LP_NUM_THREADS", "0", 1) == 0;
}

// Whether the display is plainly an X server of this machine: DISPLAY names
// one whose socket is there, and neither a Wayland display nor a video
// driver is named.
bool localXServerNamed() {
  for (const char* other : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(other);
    if (value && *value) return false;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display) return false;
  std::string name = display;
  if (name.rfind("unix:", 0) == 0) name.erase(0, 4);
  if (name.empty() || name[0] != ':') return false;  // a server on another host
  const std::string number = name.substr(1, name.find('.') - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  struct stat socket {};
  return ::stat(("/tmp/.X11-unix/X" + number).c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode);
}

// An X server that regenerates (as Xvfb and Xorg do when their last client
// leaves) drops the connections that come meanwhile. A start right after
// another X program ended could find its display refused for a moment; SDL
// then tried Wayland instead, which said "XDG_RUNTIME_DIR is invalid or not
// set" and failed, and the start failed with it (mended). Where the display
// is plainly a local X server, SDL is held to X and asked again for a while;
// only then does it choose among its drivers as usual.
constexpr auto kXRefusalSpell = std::chrono::seconds(3);
constexpr auto kXRetryPause = std::chrono::milliseconds(50);

bool startVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (localXServerNamed()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const auto deadline = Clock::now() + kXRefusalSpell;
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    while (!started && Clock::now() < deadline && localXServerNamed()) {
      std::this_thread::sleep_for(kXRetryPause);
      started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) return true;
  }
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool SdlHost::openDisplay() {
  if (window_) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The editor blanks its own screen; the desktop's saver may run as usual.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const bool busKept = keepBusFromAutolaunch();
  // The input method is opened in SDL's video start; it alone reads these.
  const std::string composeCache = composeCacheFolder(::getuid() == 0);
  if (!composeCache.empty()) ::setenv("XCOMPOSECACHE", composeCache.c_str(), 1);
  const bool started = startVideo();
  if (busKept) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (!composeCache.empty()) ::unsetenv("XCOMPOSECACHE");
  if (!started) {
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
  const bool oneThread = drawOpenGlInThisThread();
  // On a display of high density the drawable has more pixels than the
  // window has points: the screen is laid into the pixels, crisp, rather
  // than scaled up again and blurred by the compositor.
  window_ = SDL_CreateWindow(capture::windowTitle(capture_, capture::document()).c_str(),
                             SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLogicalWidth * scale,
                             kLogicalHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) choosePresentation();
  if (oneThread) ::unsetenv("LP_NUM_THREADS");
  surfaceShown_ = textureFilled_ = false;
  if (!texture_ && !useSurface_ && !waylandFrames_) {
    std::fprintf(stderr, "telmix: cannot open a window: %s\n", SDL_GetError());
    closeDisplay();
    return false;
  }
  findEventSource();
  installSdlClipboard(window_);
  SDL_SetWindowMinimumSize(window_, kLogicalWidth / 2, kLogicalHeight / 2);
  SDL_StartTextInput();
  capture_ = capture::State::initial;
  buttons_ = unseen_ = swallowed_ = 0;
  held_ = false;
  altCode_ = -1;
  windowDirty_ = true;
  presented_ = false;
  lastActivity_ = lastPump_ = Clock::now();
  lastPresent_ = lastActivity_ - kFrameInterval;
  quietPolls_ = 0;
  return true;
}

// How frames reach the window. TELMIX_PRESENT=surface or =renderer chooses
// the way; by default the window's own surface is used when no GPU is
// there, chosen before OpenGL is loaded. A video driver without a surface
// of its own (Wayland) gets frames in shared memory of our own where no GPU
// is there, else the renderer whatever draws it (mended): SDL
// would put the surface on a renderer anyway, and with that forbidden (the
// hint below) neither the surface nor SDL's software renderer, which draws
// into it, could be made, and no window opened.
void SdlHost::choosePresentation() {
  const char* way = std::getenv("TELMIX_PRESENT");
  const std::string chosen = way ? way : "";
  const bool surfaceOffered = videoDriverHasSurface();
  // Wayland without a GPU: frames of our own, no renderer and no OpenGL context.
  if (!surfaceOffered && chosen != "renderer" && (chosen == "surface" || !gpuRenderNodeHere()))
    waylandFrames_ = makeWaylandFrames(window_);
  if (waylandFrames_) return;
  useSurface_ = surfaceOffered && (chosen == "surface" || (chosen != "renderer" && !gpuLikely(window_)));
  if (!useSurface_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ && surfaceOffered && chosen == "renderer" && softwareOnly()) {
      std::fprintf(stderr, "telmix: TELMIX_PRESENT=renderer: no GPU here, the renderer draws with the CPU "
                           "and is slow; without TELMIX_PRESENT the window does without it\n");
    } else if (renderer_ && surfaceOffered && chosen != "renderer" && softwareOnly()) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      useSurface_ = true;
    }
  }
  // Without a GPU on X11 the server scales the frames, unless the surface
  // was asked for by name.
  if (useSurface_ && chosen != "surface") x11Frames_ = makeX11Frames(window_);
  if (x11Frames_) frame_.keepIn(x11Frames_->pixels());
  // The window's own surface, not one that SDL would put on a renderer
  // again: X11 then blits it with shared memory. Beside the server's
  // scaling it is made only once a layout needs it.
  if (useSurface_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (useSurface_ && !x11Frames_ && !SDL_GetWindowSurface(window_)) useSurface_ = false;
  if (!useSurface_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kLogicalWidth, kLogicalHeight);
  }
}

// The window goes; SDL's video stays initialised until the process ends, since
// quitting it unloads the X libraries, which leaves their allocations to the
// leak checker as leaks.
void SdlHost::closeDisplay() {
  if (!window_) return;
  removeSdlClipboard();
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_StopTextInput();
  waylandFrames_.reset();
  frame_.keepIn(nullptr);  // the image goes with the frames
  x11Frames_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  eventFd_ = -1;
  xDisplay_ = nullptr;
  wlDisplay_ = nullptr;
  SDL_PumpEvents();  // let the window go from the screen now
}

namespace {

// libwayland-client's calls, from the library SDL has loaded already, so
// that the editor is not linked to it.
struct WaylandCalls {
  int (*getFd)(struct wl_display*) = nullptr;
  int (*dispatchPending)(struct wl_display*) = nullptr;
};
const WaylandCalls& waylandCalls() {
  static const WaylandCalls calls = [] {
    WaylandCalls found;
    void* library = SDL_LoadObject("libwayland-client.so.0");  // kept, as SDL keeps it
    if (!library) return found;
    found.getFd = reinterpret_cast<int (*)(struct wl_display*)>(SDL_LoadFunction(library, "wl_display_get_fd"));
    found.dispatchPending =
        reinterpret_cast<int (*)(struct wl_display*)>(SDL_LoadFunction(library, "wl_display_dispatch_pending"));
    if (!found.getFd || !found.dispatchPending) found = {};
    return found;
  }();
  return calls;
}

}  // namespace

// The descriptor on which the display's events reach the window (the X
// connection, or the Wayland display's socket), for a wait on it together
// with a serial line; -1 where the video driver does not tell. Without it a
// receive's key test would wake every millisecond (mended for Wayland).
void SdlHost::findEventSource() {
  eventFd_ = -1;
  xDisplay_ = nullptr;
  wlDisplay_ = nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window_, &wm)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (wm.subsystem == SDL_SYSWM_X11 && wm.info.x11.display) {
    xDisplay_ = wm.info.x11.display;
    eventFd_ = ConnectionNumber(wm.info.x11.display);
  }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (wm.subsystem == SDL_SYSWM_WAYLAND && wm.info.wl.display && waylandCalls().getFd) {
    wlDisplay_ = wm.info.wl.display;
    eventFd_ = waylandCalls().getFd(wlDisplay_);
  }
#endif
}

// True when events have come in already (read from the display's descriptor
// into memory), so that a wait on the descriptor would not see them. On
// Wayland, events read meanwhile (OpenGL reads the socket as it presents)
// are handed to SDL here, as its own pump hands them.
bool SdlHost::eventsWaiting() const {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  using EventsQueued = int (*)(Display*, int);
  static const EventsQueued queued = [] {
    void* x11 = SDL_LoadObject("libX11.so.6");  // kept: SDL has it loaded anyway
    return x11 ? reinterpret_cast<EventsQueued>(SDL_LoadFunction(x11, "XEventsQueued")) : nullptr;
  }();
  if (xDisplay_ && (!queued || queued(xDisplay_, QueuedAlready) > 0)) return true;
#endif
  if (wlDisplay_ && waylandCalls().dispatchPending(wlDisplay_) > 0) return true;
  return false;
}

bool SdlHost::changed() const {
  return windowDirty_ || vga::changeCount() != seenVga_ || mousedrv::changeCount() != seenMouse_;
}

void SdlHost::presentIfDue() {
  if (changed() && Clock::now() - lastPresent_ >= kFrameInterval) present();
}

// The screen laid into the window's drawable of these pixels.
void SdlHost::layout(int drawableW, int drawableH) {
  int winW = drawableW;
  int winH = drawableH;
  SDL_GetWindowSize(window_, &winW, &winH);
  fit_ = letterbox::fit({drawableW, drawableH}, {winW, winH}, kLogicalSize);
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

namespace {

// Maps every page of a window surface just made, in one call rather than
// one fault a page: the first frame writes it all, and the surface is large
// (4.9 MB at twice the logical size). Where the kernel cannot, the writes
// fault the pages in as before.
void prefault(SDL_Surface* surface) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(surface->pixels);
  const uintptr_t end = begin + static_cast<uintptr_t>(surface->pitch) * static_cast<uintptr_t>(surface->h);
  if (page == 0 || begin % page != 0) return;  // not a mapping of its own
  ::madvise(surface->pixels, end - begin, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

// Black around the viewport; inside it, the whole frame is written next.
void fillBorders(SDL_Surface* surface, const letterbox::Rect& viewport) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect borders[4] = {
      {0, 0, surface->w, viewport.y},
      {0, viewport.y + viewport.h, surface->w, surface->h - viewport.y - viewport.h},
      {0, viewport.y, viewport.x, viewport.h},
      {viewport.x + viewport.w, viewport.y, surface->w - viewport.x - viewport.w, viewport.h},
  };
  for (const SDL_Rect& border : borders)
    if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
}

}  // namespace

// The frame scaled on the CPU into the window surface: the largest whole
// factor that fits, centred on black, as the renderer shows it. Only the
// logical rows that changed since the frame last shown are scaled and sent.
void SdlHost::presentSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface) return;
  const bool fresh = surface != surface_;
  surface_ = surface;
  const bool whole = windowDirty_ || !surfaceShown_ || fresh;
  frame_.update(true);
  if (whole) layOutSurface(surface, fresh);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    surfaceShown_ = false;  // the rows changed now go out with the next frame, whole
    return;
  }
  scaleChangedRows(surface, whole);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  surfaceShown_ = true;
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!bands_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
  }
}

// A surface to be written whole: the screen laid into it, each of its
// columns told the logical column it shows, black around the screen.
void SdlHost::layOutSurface(SDL_Surface* surface, bool fresh) {
  layout(surface->w, surface->h);
  const letterbox::Rect& v = fit_.viewport;
  columnOf_.resize(static_cast<size_t>(v.w));
  for (int x = 0; x < v.w; ++x) columnOf_[x] = letterbox::toPicture(fit_, kLogicalSize, {v.x + x, v.y}).x;
  if (fresh) prefault(surface);
  fillBorders(surface, v);
}

// Every window row of the viewport whose logical row changed since the frame
// last shown (all of them when whole), across the window columns that show
// its changed pixels, noted in bands_ for the update.
void SdlHost::scaleChangedRows(SDL_Surface* surface, bool whole) {
  const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
                      surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
  bands_.clear();
  const letterbox::Rect& v = fit_.viewport;
  const int bytesPerPixel = surface->format->BytesPerPixel;
  int lastRow = -1;
  bool rowChanged = false;
  Span span{0, v.w};
  for (int y = 0; y < v.h; ++y) {
    const int row = letterbox::toPicture(fit_, kLogicalSize, {v.x, v.y + y}).y;
    const bool again = row == lastRow;  // the window row above shows the same logical row
    if (!again) {
      rowChanged = whole || frame_.rowChanged(row);
      span = whole ? Span{0, v.w} : windowSpan(frame_.changedFrom(row), frame_.changedTo(row));
      lastRow = row;
    }
    if (!rowChanged || span.end <= span.begin) continue;
    auto* dst = reinterpret_cast<uint8_t*>(surface->pixels) + (v.y + y) * surface->pitch;
    if (again) {
      const int left = (v.x + span.begin) * bytesPerPixel;
      std::memcpy(dst + left, dst - surface->pitch + left, static_cast<size_t>(span.end - span.begin) * bytesPerPixel);
    } else {
      scaleRow(dst, frame_.row(row), surface->format, direct, span);
    }
    noteBand(v.x + span.begin, v.y + y, span.end - span.begin);
  }
}

// The viewport's columns that show logical columns from .. to.
SdlHost::Span SdlHost::windowSpan(int from, int to) const {
  const auto begin = std::lower_bound(columnOf_.begin(), columnOf_.end(), from);
  const auto end = std::upper_bound(begin, columnOf_.end(), to);
  return {static_cast<int>(begin - columnOf_.begin()), static_cast<int>(end - columnOf_.begin())};
}

// One window row more for the update: it joins the band above it (which
// grows to cover both rows' columns) or starts one of its own.
void SdlHost::noteBand(int x, int y, int w) {
  if (!bands_.empty() && bands_.back().y + bands_.back().h == y) {
    SDL_Rect& band = bands_.back();
    const int right = std::max(band.x + band.w, x + w);
    band.x = std::min(band.x, x);
    band.w = right - band.x;
    ++band.h;
  } else {
    bands_.push_back({x, y, w, 1});
  }
}

// One logical row into the window row dst, across the viewport's columns of
// span. direct: the surface's pixels are the frame's own XRGB words.
void SdlHost::scaleRow(uint8_t* dst, const uint32_t* src, const SDL_PixelFormat* format, bool direct,
                       Span span) const {
  const letterbox::Rect& v = fit_.viewport;
  const int factor = v.w / kLogicalWidth;  // a whole factor when w is its multiple
  if (direct && factor >= 1 && v.w == kLogicalWidth * factor && span.begin % factor == 0 && span.end % factor == 0) {
    auto* out = reinterpret_cast<uint32_t*>(dst) + v.x;
    const int from = span.begin / factor, to = span.end / factor;
    if (factor == 2) {  // the usual case, kept to a plain loop the compiler can widen
      for (int x = from; x < to; ++x) out[2 * x] = out[2 * x + 1] = src[x];
    } else {
      for (int x = from; x < to; ++x)
        for (int k = 0; k < factor; ++k) out[x * factor + k] = src[x];
    }
  } else if (direct) {
    auto* out = reinterpret_cast<uint32_t*>(dst) + v.x;
    for (int x = span.begin; x < span.end; ++x) out[x] = src[columnOf_[x]];
  } else {
    for (int x = span.begin; x < span.end; ++x) {
      const uint32_t c = src[columnOf_[x]];
      const uint32_t mapped = SDL_MapRGB(format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      std::memcpy(dst + (v.x + x) * format->BytesPerPixel, &mapped, format->BytesPerPixel);
    }
  }
}

namespace {

// Row y of a locked texture's pixels.
uint32_t* textureRow(void* pixels, int pitch, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
}

}  // namespace

void SdlHost::present() {
  presented_ = true;
  seenVga_ = vga::changeCount();
  seenMouse_ = mousedrv::changeCount();
  if (waylandFrames_) {
    // The buffers keep what they show: a present that could not take one
    // leaves the window dirty for the next.
    int pixelsW = 0;
    int pixelsH = 0;
    SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
    layout(pixelsW, pixelsH);
    frame_.update(true);
    windowDirty_ =
        !waylandFrames_->present(frame_.pixels(), kLogicalSize, {pixelsW, pixelsH}, fit_, windowDirty_);
    lastPresent_ = Clock::now();
    return;
  }
  if (x11Frames_ && presentX11()) {
    windowDirty_ = false;
    lastPresent_ = Clock::now();
    return;
  }
  if (useSurface_) {
    presentSurface();
  } else {
    presentRenderer();
  }
  windowDirty_ = false;
  lastPresent_ = Clock::now();
}

// The frame scaled by the X server. False when the layout is no whole
// multiple of the screen: the surface then takes it, whole.
bool SdlHost::presentX11() {
  int pixelsW = 0;
  int pixelsH = 0;
  SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
  layout(pixelsW, pixelsH);
  x11Frames_->awaitServer();
  frame_.update(true);
  if (x11Frames_->present(frame_, fit_, {pixelsW, pixelsH}, windowDirty_)) return true;
  windowDirty_ = true;
  return false;
}

// The frame through the renderer: the rows that changed go into the texture
// (the whole frame when it holds none yet), and the texture is drawn
// scaled into the viewport.
void SdlHost::presentRenderer() {
  int drawableW = kLogicalWidth;
  int drawableH = kLogicalHeight;
  SDL_GetRendererOutputSize(renderer_, &drawableW, &drawableH);
  layout(drawableW, drawableH);
  const SDL_Rect viewport{fit_.viewport.x, fit_.viewport.y, fit_.viewport.w, fit_.viewport.h};
  frame_.update(true);
  if (!textureFilled_ || windowDirty_) {
    fillTexture();
  } else if (frame_.anyChanged()) {
    int first = 0, last = kLogicalHeight - 1;
    while (!frame_.rowChanged(first)) ++first;
    while (!frame_.rowChanged(last)) --last;
    const SDL_Rect rows{0, first, kLogicalWidth, last - first + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) == 0) {
      for (int y = first; y <= last; ++y)
        std::copy_n(frame_.row(y), kLogicalWidth, textureRow(pixels, pitch, y - first));
      SDL_UnlockTexture(texture_);
    } else {
      textureFilled_ = false;  // the rows changed now go in with the next frame, whole
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &viewport);
  SDL_RenderPresent(renderer_);
}

void SdlHost::fillTexture() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kLogicalHeight; ++y) std::copy_n(frame_.row(y), kLogicalWidth, textureRow(pixels, pitch, y));
  SDL_UnlockTexture(texture_);
  textureFilled_ = true;
}

}  // namespace platform
