#include "platform/sdl/x11_frames.h"

#if defined(TELMIX_HAVE_XRENDER)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#endif

namespace platform {

#if defined(TELMIX_HAVE_XRENDER)
namespace {

constexpr int kWidth = vga::kWidth;
constexpr int kHeight = vga::kHeight;

// An X error while the frames are set up means the server refuses them;
// SDL's own handler would end the program.
bool setupFailed = false;
int noteSetupError(Display*, XErrorEvent*) {
  setupFailed = true;
  return 0;
}

// The window's size in its own pixels on the server, and its visual.
struct WindowOnServer {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
};

bool windowOnServer(SDL_Window* window, WindowOnServer& out) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display)
    return false;
  out.display = wm.info.x11.display;
  out.window = wm.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(out.display, out.window, &attributes)) return false;
  out.visual = attributes.visual;
  out.depth = attributes.depth;
  return true;
}

class RenderFrames final : public X11Frames {
 public:
  explicit RenderFrames(const WindowOnServer& w) : w_(w) {}
  ~RenderFrames() override;
  bool setUp();
  uint32_t* pixels() override { return reinterpret_cast<uint32_t*>(image_->data); }
  void awaitServer() override;
  bool present(const FrameRows& frame, const letterbox::Fit& fit, letterbox::Size pixels,
               bool whole) override;

 private:
  bool makeImage();
  void setFactor(int factor);
  void fillBorders(const letterbox::Rect& v, letterbox::Size pixels);
  void sendRows(int first, int last, int from, int to, const letterbox::Rect& v, bool lastOfPresent);

  WindowOnServer w_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
  Picture source_ = 0, target_ = 0;
  int factor_ = 0;             // the scale the source's transform has
  bool owed_ = true;           // the image and the window need the frame whole
  unsigned long lastPut_ = 0;  // the request that last read the image
};

// The image in shared memory, at the screen's size, in the frame's own
// words (0xAARRGGBB little-endian, which a 24-bit TrueColor server takes as
// it is); any other layout is left to the surface.
bool RenderFrames::makeImage() {
  image_ = XShmCreateImage(w_.display, w_.visual, static_cast<unsigned>(w_.depth), ZPixmap, nullptr,
                           &segment_, kWidth, kHeight);
  if (!image_) return false;
  if (image_->bits_per_pixel != 32 || image_->bytes_per_line != kWidth * 4 || image_->red_mask != 0xFF0000 ||
      image_->green_mask != 0xFF00 || image_->blue_mask != 0xFF || image_->byte_order != LSBFirst)
    return false;
  segment_.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  if (segment_.shmid < 0) return false;
  void* memory = shmat(segment_.shmid, nullptr, 0);
  // Marked for removal at once: it goes when the last of us and the server
  // lets go, however the program ends.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return false;
  segment_.shmaddr = image_->data = static_cast<char*>(memory);
  segment_.readOnly = False;
  return true;
}

bool RenderFrames::setUp() {
  Display* d = w_.display;
  int event = 0, error = 0;
  if (!XShmQueryExtension(d) || !XRenderQueryExtension(d, &event, &error)) return false;
  XRenderPictFormat* format = XRenderFindVisualFormat(d, w_.visual);
  if (!format || !makeImage()) return false;
  XSync(d, False);
  setupFailed = false;
  const auto previous = XSetErrorHandler(noteSetupError);
  attached_ = XShmAttach(d, &segment_);
  pixmap_ = XCreatePixmap(d, w_.window, kWidth, kHeight, static_cast<unsigned>(w_.depth));
  gc_ = XCreateGC(d, pixmap_, 0, nullptr);
  source_ = XRenderCreatePicture(d, pixmap_, format, 0, nullptr);
  target_ = XRenderCreatePicture(d, w_.window, format, 0, nullptr);
  XRenderSetPictureFilter(d, source_, const_cast<char*>(FilterNearest), nullptr, 0);
  XSync(d, False);
  XSetErrorHandler(previous);
  return attached_ && !setupFailed;
}

RenderFrames::~RenderFrames() {
  Display* d = w_.display;
  // What a refused setup left half made is let go of quietly, too.
  XSync(d, False);
  const auto previous = XSetErrorHandler(noteSetupError);
  if (target_) XRenderFreePicture(d, target_);
  if (source_) XRenderFreePicture(d, source_);
  if (gc_) XFreeGC(d, gc_);
  if (pixmap_) XFreePixmap(d, pixmap_);
  if (attached_) XShmDetach(d, &segment_);
  XSync(d, False);  // the server has let go of the memory before it goes
  XSetErrorHandler(previous);
  if (image_) {
    image_->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image_);
  }
  if (segment_.shmaddr) shmdt(segment_.shmaddr);
}

// The image is written again only once the server has read it: the put's
// completion event, which SDL's pump reads, says so; it is awaited only when
// it has not come yet.
void RenderFrames::awaitServer() {
  if (lastPut_ != 0 && static_cast<long>(LastKnownRequestProcessed(w_.display) - lastPut_) < 0)
    XSync(w_.display, False);
}

// The source is read through a transform from window pixels to screen
// pixels: each window pixel's centre falls inside the screen pixel that
// letterbox::toPicture names, for a whole factor.
void RenderFrames::setFactor(int factor) {
  if (factor == factor_) return;
  XTransform scale{};
  scale.matrix[0][0] = XDoubleToFixed(1.0 / factor);
  scale.matrix[1][1] = XDoubleToFixed(1.0 / factor);
  scale.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(w_.display, source_, &scale);
  factor_ = factor;
}

void RenderFrames::fillBorders(const letterbox::Rect& v, letterbox::Size pixels) {
  const XRectangle borders[4] = {
      {0, 0, static_cast<unsigned short>(pixels.w), static_cast<unsigned short>(v.y)},
      {0, static_cast<short>(v.y + v.h), static_cast<unsigned short>(pixels.w),
       static_cast<unsigned short>(std::max(pixels.h - v.y - v.h, 0))},
      {0, static_cast<short>(v.y), static_cast<unsigned short>(v.x), static_cast<unsigned short>(v.h)},
      {static_cast<short>(v.x + v.w), static_cast<short>(v.y),
       static_cast<unsigned short>(std::max(pixels.w - v.x - v.w, 0)), static_cast<unsigned short>(v.h)},
  };
  const XRenderColor black{0, 0, 0, 0xFFFF};
  XRenderFillRectangles(w_.display, PictOpSrc, target_, &black, borders, 4);
}

// Screen rows first..last, columns from..to, from the image to the pixmap
// and, scaled, into the window. Only a present's last put asks for the
// server's word that it has read the image: the server reads in order.
void RenderFrames::sendRows(int first, int last, int from, int to, const letterbox::Rect& v,
                            bool lastOfPresent) {
  const int w = to - from + 1, h = last - first + 1, f = factor_;
  if (lastOfPresent) lastPut_ = NextRequest(w_.display);
  XShmPutImage(w_.display, pixmap_, gc_, image_, from, first, from, first, static_cast<unsigned>(w),
               static_cast<unsigned>(h), lastOfPresent ? True : False);
  XRenderComposite(w_.display, PictOpSrc, source_, 0, target_, from * f, first * f, 0, 0, v.x + from * f,
                   v.y + first * f, static_cast<unsigned>(w * f), static_cast<unsigned>(h * f));
}

bool RenderFrames::present(const FrameRows& frame, const letterbox::Fit& fit, letterbox::Size pixels,
                           bool whole) {
  const letterbox::Rect& v = fit.viewport;
  const int factor = v.w / kWidth;
  if (factor < 1 || v.w != kWidth * factor || v.h != kHeight * factor) {
    owed_ = true;
    return false;
  }
  whole = whole || owed_;
  if (!whole && !frame.anyChanged()) return true;
  setFactor(factor);
  if (whole) {
    fillBorders(v, pixels);
    sendRows(0, kHeight - 1, 0, kWidth - 1, v, true);
  } else {
    // Each run of changed rows goes as one band, across the columns any of
    // them changed; a band is sent once the next is found, the last at the end.
    int first = -1, last = -1, from = kWidth, to = -1;
    for (int y = 0; y < kHeight; ++y) {
      if (!frame.rowChanged(y)) continue;
      if (first >= 0 && y != last + 1) {
        sendRows(first, last, from, to, v, false);
        first = -1, from = kWidth, to = -1;
      }
      if (first < 0) first = y;
      last = y;
      from = std::min(from, frame.changedFrom(y));
      to = std::max(to, frame.changedTo(y));
    }
    sendRows(first, last, from, to, v, true);
  }
  XFlush(w_.display);
  owed_ = false;
  return true;
}

}  // namespace

std::unique_ptr<X11Frames> makeX11Frames(SDL_Window* window) {
  WindowOnServer w;
  if (!windowOnServer(window, w)) return nullptr;
  auto frames = std::make_unique<RenderFrames>(w);
  if (!frames->setUp()) return nullptr;
  return frames;
}

#else

std::unique_ptr<X11Frames> makeX11Frames(SDL_Window*) { return nullptr; }

#endif

}  // namespace platform
