#include "platform/sdl/wayland_shm.h"

#include <dirent.h>

#include <cstring>

#if defined(TELMIX_HAVE_WAYLAND)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/sdl/wayland_queue.h"
#endif

namespace platform {

bool gpuRenderNodeHere() {
  DIR* dri = ::opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dri))
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) found = true;
  ::closedir(dri);
  return found;
}

#if defined(TELMIX_HAVE_WAYLAND)
namespace {

constexpr uint32_t kBlack = 0;
constexpr int kBytesPerPixel = 4;
// Two take turns; a third only when the compositor is slow to give one back.
constexpr size_t kMostBuffers = 3;
// The surface's damage in buffer pixels came with this version of wl_surface.
constexpr uint32_t kDamageBufferVersion = 4;

struct Buffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;  // its place in the pool's mapping
  bool busy = false;           // the compositor reads it until it says release
  // The frame drawn in it and the viewport it was laid into; null: none.
  std::unique_ptr<uint32_t[]> shows;
  letterbox::Rect viewport;
};

class ShmFrames final : public WaylandFrames {
 public:
  ShmFrames(const WaylandWindow& window, std::unique_ptr<WaylandQueue> queue, wl_shm* shm)
      : window_(window), queue_(std::move(queue)), shm_(shm) {}
  ~ShmFrames() override {
    dropBuffers();
    wl_shm_destroy(shm_);
  }
  bool present(const uint32_t* frame, letterbox::Size picture, letterbox::Size pixels,
               const letterbox::Fit& fit, bool whole) override;

 private:
  static void release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
  bool makePool(letterbox::Size pixels);
  Buffer* addBuffer();
  void dropBuffers();
  Buffer* freeBuffer();
  void drawRows(Buffer& buffer, const uint32_t* frame, letterbox::Size picture, const letterbox::Fit& fit);
  void damageChanged(const Buffer& buffer, letterbox::Size picture, bool whole);

  WaylandWindow window_;
  std::unique_ptr<WaylandQueue> queue_;
  wl_shm* shm_ = nullptr;
  wl_shm_pool* pool_ = nullptr;
  void* mapping_ = MAP_FAILED;
  size_t mappingBytes_ = 0;
  letterbox::Size size_;  // the window's pixels the buffers have
  std::array<Buffer, kMostBuffers> buffers_;
  size_t made_ = 0;
  const Buffer* attached_ = nullptr;  // the buffer last committed
  std::vector<int> columnOf_;         // buffer column -> picture column
};

// One mapping with room for every buffer; the pages of a buffer not drawn
// in cost nothing.
bool ShmFrames::makePool(letterbox::Size pixels) {
  const size_t bufferBytes = size_t(pixels.w) * size_t(pixels.h) * kBytesPerPixel;
  const int fd = ::memfd_create("telmix-frames", MFD_CLOEXEC);
  if (fd < 0) return false;
  mappingBytes_ = bufferBytes * kMostBuffers;
  if (::ftruncate(fd, static_cast<off_t>(mappingBytes_)) != 0 ||
      (mapping_ = ::mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  pool_ = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(mappingBytes_));
  ::close(fd);  // the request carries a copy of it
  size_ = pixels;
  return true;
}

Buffer* ShmFrames::addBuffer() {
  if (made_ == kMostBuffers || !pool_) return nullptr;
  Buffer& b = buffers_[made_];
  const int32_t stride = size_.w * kBytesPerPixel;
  const size_t offset = size_t(stride) * size_t(size_.h) * made_;
  b.buffer = wl_shm_pool_create_buffer(pool_, static_cast<int32_t>(offset), size_.w, size_.h, stride,
                                       WL_SHM_FORMAT_XRGB8888);
  static const wl_buffer_listener listener = {release};
  wl_buffer_add_listener(b.buffer, &listener, &b);
  b.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mapping_) + offset);
  b.busy = false;
  b.shows.reset();
  ++made_;
  return &b;
}

// A buffer the compositor has let go of may be destroyed at once; one it
// still shows stays on the screen until the next one is attached.
void ShmFrames::dropBuffers() {
  for (size_t i = 0; i < made_; ++i) {
    wl_buffer_destroy(buffers_[i].buffer);
    buffers_[i] = Buffer{};
  }
  made_ = 0;
  attached_ = nullptr;
  if (pool_) wl_shm_pool_destroy(pool_);
  pool_ = nullptr;
  if (mapping_ != MAP_FAILED) ::munmap(mapping_, mappingBytes_);
  mapping_ = MAP_FAILED;
  size_ = {};
}

// A free buffer, the one that shows a frame already before a blank one.
Buffer* ShmFrames::freeBuffer() {
  queue_->dispatch();  // the releases read from the socket meanwhile
  Buffer* blank = nullptr;
  for (size_t i = 0; i < made_; ++i) {
    Buffer& b = buffers_[i];
    if (b.busy || &b == attached_) continue;
    if (b.shows) return &b;
    blank = &b;
  }
  if (blank) return blank;
  return addBuffer();
}

bool ShmFrames::present(const uint32_t* frame, letterbox::Size picture, letterbox::Size pixels,
                        const letterbox::Fit& fit, bool whole) {
  if (pixels.w <= 0 || pixels.h <= 0) return true;  // not on the screen yet
  if (pixels.w != size_.w || pixels.h != size_.h) {
    dropBuffers();
    if (!makePool(pixels)) return false;
  }
  Buffer* buffer = freeBuffer();
  if (!buffer) return false;
  drawRows(*buffer, frame, picture, fit);
  wl_surface_attach(window_.surface, buffer->buffer, 0, 0);
  damageChanged(*buffer, picture, whole);
  wl_surface_commit(window_.surface);
  wl_display_flush(window_.display);
  buffer->busy = true;
  attached_ = buffer;
  return true;
}

// The buffer brought to the frame: laid out anew (black around the screen)
// when it shows nothing yet or another layout, else only the picture rows
// that differ from what it shows.
void ShmFrames::drawRows(Buffer& b, const uint32_t* frame, letterbox::Size picture,
                         const letterbox::Fit& fit) {
  const letterbox::Rect& v = fit.viewport;
  const bool fresh = !b.shows || std::memcmp(&b.viewport, &v, sizeof v) != 0;
  const size_t framePixels = size_t(picture.w) * size_t(picture.h);
  if (fresh) {
    std::fill_n(b.pixels, size_t(size_.w) * size_t(size_.h), kBlack);
    if (!b.shows) b.shows = std::make_unique_for_overwrite<uint32_t[]>(framePixels);
    b.viewport = v;
  }
  columnOf_.resize(size_t(std::max(v.w, 0)));
  for (int x = 0; x < v.w; ++x) columnOf_[x] = letterbox::toPicture(fit, picture, {v.x + x, v.y}).x;
  const int factor = v.w / picture.w;
  const bool wholeFactor = factor >= 1 && v.w == picture.w * factor;
  int lastRow = -1;
  bool rowChanged = false;
  for (int y = 0; y < v.h; ++y) {
    const int row = letterbox::toPicture(fit, picture, {v.x, v.y + y}).y;
    const uint32_t* src = frame + size_t(row) * size_t(picture.w);
    uint32_t* dst = b.pixels + size_t(v.y + y) * size_t(size_.w) + v.x;
    if (row != lastRow) {
      rowChanged =
          fresh || !std::equal(src, src + picture.w, b.shows.get() + size_t(row) * size_t(picture.w));
      lastRow = row;
    } else if (rowChanged) {  // the buffer row above shows the same picture row
      std::copy_n(dst - size_.w, v.w, dst);
      continue;
    }
    if (!rowChanged) continue;
    if (wholeFactor) {
      for (int x = 0; x < picture.w; ++x) std::fill_n(dst + x * factor, factor, src[x]);
    } else {
      for (int x = 0; x < v.w; ++x) dst[x] = src[columnOf_[x]];
    }
  }
  std::copy_n(frame, framePixels, b.shows.get());
}

// The buffer's rows that differ from the buffer shown before it, as bands of
// whole picture rows; all of it when whole or nothing was shown.
void ShmFrames::damageChanged(const Buffer& b, letterbox::Size picture, bool whole) {
  const bool inPixels =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(window_.surface)) >= kDamageBufferVersion;
  const bool all = whole || !attached_ ||
                   std::memcmp(&attached_->viewport, &b.viewport, sizeof b.viewport) != 0 || !inPixels;
  if (all) {
    if (inPixels) {
      wl_surface_damage_buffer(window_.surface, 0, 0, size_.w, size_.h);
    } else {
      wl_surface_damage(window_.surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    return;
  }
  const letterbox::Rect& v = b.viewport;
  const letterbox::Fit fit{v, 1};
  int bandTop = -1;
  for (int row = 0; row <= picture.h; ++row) {
    const size_t at = size_t(std::min(row, picture.h - 1)) * size_t(picture.w);
    const bool differs = row < picture.h && !std::equal(b.shows.get() + at, b.shows.get() + at + picture.w,
                                                        attached_->shows.get() + at);
    if (differs && bandTop < 0) bandTop = row;
    if (differs || bandTop < 0) continue;
    const int top = letterbox::toDrawable(fit, picture, {0, bandTop}).y;
    const int bottom = row < picture.h ? letterbox::toDrawable(fit, picture, {0, row}).y : v.y + v.h;
    wl_surface_damage_buffer(window_.surface, v.x, top, v.w, bottom - top);
    bandTop = -1;
  }
}

}  // namespace

std::unique_ptr<WaylandFrames> makeWaylandFrames(SDL_Window* window) {
  const WaylandWindow wayland = waylandWindowOf(window);
  if (!wayland.display || !wayland.surface) return nullptr;
  auto queue = std::make_unique<WaylandQueue>(wayland.display);
  auto* shm = static_cast<wl_shm*>(queue->bind(&wl_shm_interface, 1));
  if (!shm) return nullptr;
  return std::make_unique<ShmFrames>(wayland, std::move(queue), shm);
}

#else

std::unique_ptr<WaylandFrames> makeWaylandFrames(SDL_Window*) { return nullptr; }

#endif

}  // namespace platform
