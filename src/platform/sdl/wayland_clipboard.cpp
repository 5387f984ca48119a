/*
 * Puts a copied picture or text on the Wayland selection and reads what other programs put there.
 * The listeners at the end feed state that the methods share: the latest input serial, the offers
 * with their types, and the source set here. That state changes while the queue is dispatched or
 * makes a roundtrip, so offer() and take() bring it up to date before they act. The data itself
 * travels through pipes: send() writes one for a program that pastes, receive() reads one filled
 * by the selection's owner. Both wait for a limited time, so a hanging program cannot block the
 * editor for good.
 */
#include "platform/sdl/wayland_clipboard.h"

#if defined(TELMIX_HAVE_WAYLAND)
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/wayland_queue.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// wl_seat has its release request from version 5 on; the destructor asks for the version actually
// bound before using it.
constexpr uint32_t kSeatVersion = 5;
// Version 3 brought the drag actions, whose events have empty entries in the offer and source
// listeners below.
constexpr uint32_t kDataDeviceManagerVersion = 3;

// The picture types the converter reads, best first, and the text types.
constexpr const char* kImageTypes[] = {"image/png",
                                       "image/x-portable-anymap",
                                       "image/x-portable-pixmap",
                                       "image/x-portable-graymap",
                                       "image/x-portable-bitmap",
                                       "image/x-pcx",
                                       "image/vnd.zbrush.pcx"};
// take() tries these in order, and offer() announces each of them for the same text.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING",
                                      "TEXT"};

// send() uses this to choose between the picture and the text for the type a program asks for.
bool isImageType(const std::string& type) {
  for (const char* t : kImageTypes)
    if (type == t) return true;
  return false;
}

// Waits for fd to be ready for events (POLLIN or POLLOUT) until deadline.
bool awaitReady(int fd, short events, Clock::time_point deadline) {
  // Rounded up, so that 0.3 ms left becomes a wait of 1 ms; rounded down it would be 0 and end the
  // wait early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(left)) > 0;
}

// Owns the seat, the manager and what is made from them. Objects made from a Wayland proxy inherit
// its event queue, so their listeners run when that queue is dispatched.
class WaylandClipboard final : public DesktopClipboard {
 public:
  WaylandClipboard(std::unique_ptr<WaylandQueue> queue, wl_seat* seat, wl_data_device_manager* manager);
  ~WaylandClipboard() override;
  Outcome<> offer(DesktopOffer offer) override;
  Outcome<DesktopContent> take() override;
  // Requests from pasting programs arrive as events, so they are answered when the queue is
  // dispatched. A send() runs inside this call and can hold it for up to kClipboardAnswerWait.
  void serve() override { queue_->dispatch(); }

 private:
  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;
  static const wl_pointer_listener kPointerListener;
  static const wl_data_device_listener kDeviceListener;
  static const wl_data_offer_listener kOfferListener;
  static const wl_data_source_listener kSourceListener;

  // For listeners registered with this as their data. The offer listener gets a vector of types
  // instead and must not use it.
  static WaylandClipboard& of(void* data) { return *static_cast<WaylandClipboard*>(data); }
  void heard(uint32_t serial) { serial_ = serial; }
  void setCapabilities(uint32_t capabilities);
  void setSelection(wl_data_offer* offer);
  void send(const char* type, int fd);
  Outcome<std::vector<unsigned char>> receive(const std::string& type);
  void dropSource();
  // A drag passing over the window: SDL's own data device takes drops.
  void forgetDrag();

  // Outlives the destructor's body, where the proxies are destroyed, so the queue goes after them.
  std::unique_ptr<WaylandQueue> queue_;
  wl_seat* seat_ = nullptr;
  wl_data_device_manager* manager_ = nullptr;
  wl_data_device* device_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  uint32_t serial_ = 0;  // of the latest input event on the seat
  // Offers the display made, with the types each has; selection_ is the
  // clipboard's (null: empty), drag_ a drag's passing over the window.
  std::map<wl_data_offer*, std::vector<std::string>> offers_;
  // Also a key of offers_ while not null; the entry and the proxy go together.
  wl_data_offer* selection_ = nullptr;
  wl_data_offer* drag_ = nullptr;
  wl_data_source* source_ = nullptr;  // the selection set here, while it holds
  // What source_ serves; read by send() and, while source_ is set, by take().
  DesktopOffer offered_;
};

WaylandClipboard::WaylandClipboard(std::unique_ptr<WaylandQueue> queue, wl_seat* seat,
                                   wl_data_device_manager* manager)
    : queue_(std::move(queue)), seat_(seat), manager_(manager) {
  // Listeners are added before the roundtrip, which delivers the first events to them.
  wl_seat_add_listener(seat_, &kSeatListener, this);
  device_ = wl_data_device_manager_get_data_device(manager_, seat_);
  wl_data_device_add_listener(device_, &kDeviceListener, this);
  queue_->roundtrip();  // the seat's devices, and the selection there is now
}

// From their release's version on, the objects are released, not only
// forgotten by the client.
uint32_t versionOf(void* proxy) { return wl_proxy_get_version(static_cast<wl_proxy*>(proxy)); }

WaylandClipboard::~WaylandClipboard() {
  dropSource();
  // Covers the selection's and a drag's offer too, as both are in the map.
  for (auto& [offer, types] : offers_) wl_data_offer_destroy(offer);
  if (keyboard_ && versionOf(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(keyboard_);
  else if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_ && versionOf(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(pointer_);
  else if (pointer_) wl_pointer_destroy(pointer_);
  if (versionOf(device_) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION) wl_data_device_release(device_);
  else wl_data_device_destroy(device_);
  wl_data_device_manager_destroy(manager_);
  if (versionOf(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(seat_);
  else wl_seat_destroy(seat_);
}

void WaylandClipboard::setCapabilities(uint32_t capabilities) {
  // The seat may announce its capabilities more than once; the null check keeps it to one keyboard
  // and one pointer.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  }
}

// A null offer means the clipboard is now empty. The former offer is destroyed here because the
// protocol leaves that to the client; its type list goes with it, since the proxy's listener
// points into that list.
void WaylandClipboard::setSelection(wl_data_offer* offer) {
  if (selection_ && selection_ != offer) {
    offers_.erase(selection_);
    wl_data_offer_destroy(selection_);
  }
  selection_ = offer;
}

// Another program pastes what was offered here.
void WaylandClipboard::send(const char* type, int fd) {
  const std::vector<unsigned char> text(offered_.text.begin(), offered_.text.end());
  const std::vector<unsigned char>& bytes = isImageType(type) ? offered_.png : text;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // One deadline for the whole transfer, not for each write: a reader that takes a few bytes at a
  // time cannot stretch it.
  const auto deadline = Clock::now() + kClipboardAnswerWait;
  size_t done = 0;
  // A pipe may take only part of the data: if 65536 of 100000 bytes fit, done becomes 65536 and
  // the next write starts there with the remaining 34464. Once the pipe is full, write gives
  // EAGAIN and the loop waits for room.
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += size_t(wrote);
    } else if (wrote < 0 && errno == EAGAIN && awaitReady(fd, POLLOUT, deadline)) {
      continue;
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the other program went, or hangs: its affair
    }
  }
  ::close(fd);
}

// Called on enter, leave and drop, so it has to do nothing when no drag is held.
void WaylandClipboard::forgetDrag() {
  if (!drag_) return;
  offers_.erase(drag_);
  wl_data_offer_destroy(drag_);
  drag_ = nullptr;
}

void WaylandClipboard::dropSource() {
  if (source_) wl_data_source_destroy(source_);
  source_ = nullptr;
}

Outcome<> WaylandClipboard::offer(DesktopOffer offer) {
  queue_->dispatch();  // the serial of the key that asked for this
  // The old source goes before the new one is made. The cancelled listener drops whatever source_
  // holds, and libwayland discards events for a destroyed proxy, so a late cancel of the old
  // source cannot take down the new one.
  dropSource();
  offered_ = std::move(offer);
  source_ = wl_data_device_manager_create_data_source(manager_);
  wl_data_source_add_listener(source_, &kSourceListener, this);
  if (!offered_.png.empty()) wl_data_source_offer(source_, "image/png");
  for (const char* type : kTextTypes) wl_data_source_offer(source_, type);
  wl_data_device_set_selection(device_, source_, serial_);
  // Waits until the display has handled the request. If it cancels the source at once, the
  // listener clears source_ during this roundtrip, which the next check reports as a refusal.
  if (!queue_->roundtrip()) return failure("the Wayland display went away");
  if (!source_) return failure("the desktop's clipboard refused the picture");
  return {};
}

// The bytes of the selection in that type, read from a pipe the selection's
// owner writes into.
Outcome<std::vector<unsigned char>> WaylandClipboard::receive(const std::string& type) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return failure("cannot read the desktop's clipboard");
  // The local write end is closed right after this: read reports the end of the data only once no
  // write end is left open.
  wl_data_offer_receive(selection_, type.c_str(), pipe[1]);
  ::close(pipe[1]);  // the request carries a copy of it
  // Sends the request out now; nothing else here would, and the owner would never hear of it while
  // this waits for bytes.
  wl_display_flush(queue_->display());
  std::vector<unsigned char> bytes;
  const auto deadline = Clock::now() + kClipboardAnswerWait;
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(pipe[0], chunk, sizeof chunk);
    if (got > 0) {
      bytes.insert(bytes.end(), chunk, chunk + got);
      // Checked after the chunk is added, so bytes can pass the limit by at most one chunk of
      // 65536 before reading stops.
      if (bytes.size() <= kClipboardMostBytes) continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EINTR) && awaitReady(pipe[0], POLLIN, deadline)) {
      continue;
    }
    ::close(pipe[0]);
    // Reached on end of data, on too much data, or on an error or timeout. The size comes first
    // because got is positive in that case; a got of 0 means the owner closed its end, and what
    // was read is returned, even if empty.
    if (bytes.size() > kClipboardMostBytes) return failure("the desktop's clipboard holds too much");
    if (got < 0) return failure("the program holding the clipboard did not answer");
    return bytes;
  }
}

Outcome<DesktopContent> takeSdlText() {
  // SDL hands over a string the caller must free, so it is copied before SDL_free.
  char* text = SDL_GetClipboardText();
  const std::string held = text ? text : "";
  SDL_free(text);
  if (held.empty()) return failure("the desktop's clipboard gave nothing");
  return DesktopContent{false, {held.begin(), held.end()}};
}

// Pictures are tried before text, and a type that fails or comes back empty gives way to the next.
// With image/png and text/plain on offer and an empty picture, the text is returned. Each attempt
// has its own deadline.
Outcome<DesktopContent> WaylandClipboard::take() {
  queue_->roundtrip();
  // Answered from memory: reading through a pipe would wait for send(), which runs only when the
  // queue is dispatched, and receive() does not dispatch it.
  if (source_) {  // the selection set here: what was offered
    if (!offered_.png.empty()) return DesktopContent{true, offered_.png};
    return DesktopContent{false, {offered_.text.begin(), offered_.text.end()}};
  }
  if (!selection_) return failure("the desktop's clipboard is empty");
  // The reference stays good through the loops below, since receive() dispatches no events that
  // could replace the selection.
  const std::vector<std::string>& types = offers_[selection_];
  const auto offers = [&](const char* type) {
    for (const std::string& t : types)
      if (t == type) return true;
    return false;
  };
  bool image = false;
  for (const char* type : kImageTypes) {
    if (!offers(type)) continue;
    image = true;
    if (Outcome<std::vector<unsigned char>> read = receive(type); read && !read->empty())
      return DesktopContent{true, std::move(read.value())};
  }
  bool text = false;
  for (const char* type : kTextTypes) {
    if (!offers(type)) continue;
    text = true;
    if (Outcome<std::vector<unsigned char>> read = receive(type); read && !read->empty())
      return DesktopContent{false, std::move(read.value())};
  }
  // A compositor may answer only one data device of a client (weston answers
  // the first made, SDL's own) and close the others' pipes unwritten: the
  // text then comes through SDL's clipboard, a picture not at all.
  if (text) return takeSdlText();
  // A picture type was announced, but no read of it gave bytes, and there was no text to fall back
  // on.
  if (image) return failure("the desktop's clipboard gave no picture");
  return failure("the desktop's clipboard holds no picture and no text");
}

// The listeners. Of the input events only the serials are kept: the
// editor's keys and clicks come through SDL.
const wl_seat_listener WaylandClipboard::kSeatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) { of(data).setCapabilities(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

// The keymap arrives as a file descriptor that belongs to the client, so it is closed even though
// the keymap is not used. Entering the window and key presses or releases give the serials.
const wl_keyboard_listener WaylandClipboard::kKeyboardListener = {
    [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { ::close(fd); },
    [](void* data, wl_keyboard*, uint32_t serial, wl_surface*, wl_array*) { of(data).heard(serial); },
    [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    [](void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t) { of(data).heard(serial); },
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

// libwayland aborts when an event meets a null listener function, so unused events still get an
// empty one.
const wl_pointer_listener WaylandClipboard::kPointerListener = {
    [](void* data, wl_pointer*, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
      of(data).heard(serial);
    },
    [](void*, wl_pointer*, uint32_t, wl_surface*) {},
    [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t, uint32_t) { of(data).heard(serial); },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

// The display introduces an offer first, then lists its types, and only then says whether it is
// the selection or a drag. Each offer is therefore recorded at once, before its role is known.
const wl_data_device_listener WaylandClipboard::kDeviceListener = {
    [](void* data, wl_data_device*, wl_data_offer* offer) {
      of(data).offers_[offer];
      // The listener keeps a pointer to the map's value. A std::map does not move its elements
      // when others come or go, so the pointer holds until this entry is erased.
      wl_data_offer_add_listener(offer, &kOfferListener, &of(data).offers_[offer]);
    },
    [](void* data, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer* offer) {
      of(data).forgetDrag();
      of(data).drag_ = offer;
    },
    [](void* data, wl_data_device*) { of(data).forgetDrag(); },
    [](void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void* data, wl_data_device*) { of(data).forgetDrag(); },
    [](void* data, wl_data_device*, wl_data_offer* offer) { of(data).setSelection(offer); },
};

// Called once for each type, in the order the display lists them.
const wl_data_offer_listener WaylandClipboard::kOfferListener = {
    [](void* types, wl_data_offer*, const char* type) {
      static_cast<std::vector<std::string>*>(types)->push_back(type);
    },
    [](void*, wl_data_offer*, uint32_t) {},
    [](void*, wl_data_offer*, uint32_t) {},
};

const wl_data_source_listener WaylandClipboard::kSourceListener = {
    [](void*, wl_data_source*, const char*) {},
    [](void* data, wl_data_source*, const char* type, int32_t fd) { of(data).send(type, fd); },
    [](void* data, wl_data_source*) { of(data).dropSource(); },  // another program's selection now
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*, uint32_t) {},
};

}  // namespace

std::unique_ptr<DesktopClipboard> makeWaylandClipboard(wl_display* display) {
  auto queue = std::make_unique<WaylandQueue>(display);
  auto* seat = static_cast<wl_seat*>(queue->bind(&wl_seat_interface, kSeatVersion));
  auto* manager = static_cast<wl_data_device_manager*>(
      queue->bind(&wl_data_device_manager_interface, kDataDeviceManagerVersion));
  // Both are needed. Whichever was bound is destroyed by hand here, while the queue still exists;
  // it is freed on return.
  if (!seat || !manager) {
    if (seat) wl_seat_destroy(seat);
    if (manager) wl_data_device_manager_destroy(manager);
    return nullptr;
  }
  // From here on the clipboard owns the queue, the seat and the manager.
  return std::make_unique<WaylandClipboard>(std::move(queue), seat, manager);
}

}  // namespace platform

#else

namespace platform {
std::unique_ptr<DesktopClipboard> makeWaylandClipboard(wl_display*) { return nullptr; }
}  // namespace platform

#endif
