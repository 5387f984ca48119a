/*
 * Offers a picture and text to other X programs and fetches theirs, over an Xlib connection with a
 * window that is never mapped. The first offer or take opens the connection. Every wait goes
 * through awaitEvent, which passes the events it is not looking for to handle, so other programs
 * are answered even while this one waits. Between such calls, serve has to be called for their
 * requests to be met. Answers to this clipboard's own requests all land in one property, so
 * conversions run one at a time.
 */
#include "platform/sdl/x11_clipboard.h"

#if defined(TELMIX_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The picture types the converter reads, best first, and the text types.
constexpr const char* kImageTypes[] = {"image/png",
                                       "image/x-portable-anymap",
                                       "image/x-portable-pixmap",
                                       "image/x-portable-graymap",
                                       "image/x-portable-bitmap",
                                       "image/x-pcx",
                                       "image/vnd.zbrush.pcx"};
// One list for both directions: take tries these in order, putTarget announces them and isTextType
// recognises them.
constexpr const char* kTextTypes[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT",
                                      "text/plain"};

// A requestor's window may be gone before its answer: that is the other
// program's affair, and Xlib's own handler would end the editor.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Property data as Xlib hands it: items of 8, 16 or 32 bits, the last kept
// in a long each.
size_t propertyBytes(int format, unsigned long items) {
  // Where a long has 8 bytes, three atoms take 24 bytes here, though 12 on the wire.
  if (format == 32) return items * sizeof(long);
  return items * static_cast<size_t>(format / 8);
}

class X11Clipboard final : public DesktopClipboard {
 public:
  explicit X11Clipboard(std::string displayName) : displayName_(std::move(displayName)) {}
  ~X11Clipboard() override;
  Outcome<> offer(DesktopOffer offer) override;
  Outcome<DesktopContent> take() override;
  void serve() override;

 private:
  struct Property {
    Atom type = None;
    int format = 8;
    // For format 32 these are whole longs, as propertyBytes counts them.
    std::vector<unsigned char> bytes;
  };

  Outcome<> open();
  Time serverTime();
  template <typename Match>
  bool awaitEvent(Match match, XEvent& event, Clock::time_point deadline);
  void handle(const XEvent& event);
  void answer(const XSelectionRequestEvent& request);
  bool putTarget(const XSelectionRequestEvent& request, Atom property);
  bool isTextType(Atom target) const;
  Outcome<Property> convert(Atom target);
  Outcome<Property> readProperty(bool remove);
  Outcome<Property> readIncrements();
  std::vector<Atom> targetsOffered();
  Outcome<DesktopContent> takeOwnOffer() const;

  std::string displayName_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Atom clipboard_ = None, targets_ = None, timestamp_ = None, png_ = None, utf8_ = None, incr_ = None;
  Atom property_ = None;  // where answers to this clipboard's own requests land
  // True from a confirmed claim in offer until handle sees the selection cleared; answer refuses
  // requests while it is false.
  bool owner_ = false;
  // The time the selection was claimed with, given out again for TIMESTAMP.
  Time ownedSince_ = CurrentTime;
  DesktopOffer offered_;
};

X11Clipboard::~X11Clipboard() {
  // Without a connection there is no window either: open makes both.
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

Outcome<> X11Clipboard::open() {
  // Both offer and take call this first; after a failure display_ stays null, so the next call
  // tries again.
  if (display_) return {};
  // A null name makes Xlib use the DISPLAY environment variable.
  display_ = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_) return failure("cannot reach the X display's clipboard");
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  // serverTime and readIncrements wait for property changes on this window, which come only if
  // selected; selection events need no mask.
  XSelectInput(display_, window_, PropertyChangeMask);
  clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  timestamp_ = XInternAtom(display_, "TIMESTAMP", False);
  png_ = XInternAtom(display_, "image/png", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  incr_ = XInternAtom(display_, "INCR", False);
  property_ = XInternAtom(display_, "TELMIX_CLIPBOARD", False);
  return {};
}

// Reads and handles events until one matches or the deadline passes,
// answering other programs' requests meanwhile.
template <typename Match>
bool X11Clipboard::awaitEvent(Match match, XEvent& event, Clock::time_point deadline) {
  // The request whose answer is awaited may still sit in Xlib's output buffer.
  XFlush(display_);
  for (;;) {
    // Xlib's queue is emptied before the clock is looked at or the socket polled: events already
    // read from the socket would not wake poll.
    while (XPending(display_) > 0) {
      XNextEvent(display_, &event);
      if (match(event)) return true;
      handle(event);
    }
    // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as passed.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // The result of poll is not needed: after data, a timeout or a signal, the loop checks the
    // queue and the clock again.
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
  }
}

// The server's time now, for the selection's owner to name: a property
// change on the clipboard's own window reports it.
Time X11Clipboard::serverTime() {
  // Appending nothing leaves the property's value alone but still brings a PropertyNotify with the
  // server's time.
  XChangeProperty(display_, window_, property_, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  const auto isChange = [this](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property_;
  };
  // CurrentTime stands in when no notice comes before the deadline.
  return awaitEvent(isChange, event, Clock::now() + kClipboardAnswerWait) ? event.xproperty.time : CurrentTime;
}

void X11Clipboard::serve() {
  if (!display_) return;
  // XNextEvent would block on an empty queue, so it is called only while something is pending.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    handle(event);
  }
}

void X11Clipboard::handle(const XEvent& event) {
  if (event.type == SelectionRequest) {
    answer(event.xselectionrequest);
  } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
    // Another program copied: what this one offered is no longer the clipboard.
    owner_ = false;
    offered_ = {};
  }
}

bool X11Clipboard::isTextType(Atom target) const {
  for (const char* name : kTextTypes)
    if (target == XInternAtom(display_, name, True)) return true;
  return false;
}

// Writes the target asked for into the requestor's property; false when
// this clipboard has no such type.
bool X11Clipboard::putTarget(const XSelectionRequestEvent& request, Atom property) {
  // The count is in items of the format, not bytes: one timestamp is 1 item of 32 bits, a PNG as
  // many items of 8 as it has bytes.
  const auto put = [&](Atom type, int format, const void* data, size_t items) {
    XChangeProperty(display_, request.requestor, property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), static_cast<int>(items));
  };
  if (request.target == targets_) {
    std::vector<Atom> types = {targets_, timestamp_};
    // Listed under the same condition as the PNG branch below, so that no picture is promised that
    // would then be refused.
    if (!offered_.png.empty()) types.push_back(png_);
    for (const char* name : kTextTypes) types.push_back(XInternAtom(display_, name, False));
    // An Atom is an unsigned long, which is the layout Xlib expects for format 32.
    put(XA_ATOM, 32, types.data(), types.size());
  } else if (request.target == timestamp_) {
    // Format 32 data must be handed over as a long, whatever its value.
    const long since = static_cast<long>(ownedSince_);
    put(XA_INTEGER, 32, &since, 1);
  } else if (request.target == png_ && !offered_.png.empty()) {
    put(png_, 8, offered_.png.data(), offered_.png.size());
  } else if (isTextType(request.target)) {
    // The GROB text is ASCII: the same bytes in every text type.
    const Atom type = request.target == XInternAtom(display_, "TEXT", False) ? utf8_ : request.target;
    // TEXT leaves the encoding to the owner, so the answer names a real type, UTF8_STRING; other
    // targets are answered under their own name.
    put(type, 8, offered_.text.data(), offered_.text.size());
  } else {
    // Nothing has been written at this point; answer turns this into a refusal.
    return false;
  }
  return true;
}

void X11Clipboard::answer(const XSelectionRequestEvent& request) {
  // A client of the obsolete kind names no property: the target is its name.
  const Atom property = request.property == None ? request.target : request.property;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  // The handler stays in place until XSync has brought back any error from the property write or
  // the event.
  const XErrorHandler before = XSetErrorHandler(ignoreXError);
  const bool ours = owner_ && request.selection == clipboard_;
  // The data is written before the event goes out, since the requestor reads the property on
  // receiving it. None tells it the request was refused.
  reply.xselection.property = ours && putTarget(request, property) ? property : None;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XSync(display_, False);
  // Error handlers belong to the whole process, not to one connection, so the former one is put
  // back.
  XSetErrorHandler(before);
}

Outcome<> X11Clipboard::offer(DesktopOffer offer) {
  if (Outcome<> opened = open(); !opened) return opened;
  offered_ = std::move(offer);
  ownedSince_ = serverTime();
  XSetSelectionOwner(display_, clipboard_, window_, ownedSince_);
  // XSetSelectionOwner reports no result, and the server ignores a claim older than the current
  // owner's; asking back shows whether it held.
  owner_ = XGetSelectionOwner(display_, clipboard_) == window_;
  if (!owner_) {
    offered_ = {};
    return failure("the X display refused the clipboard");
  }
  return {};
}

Outcome<X11Clipboard::Property> X11Clipboard::readProperty(bool remove) {
  Property read;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units and large enough to take the property in one read; the server
  // deletes a property only when nothing of it is left unread.
  if (XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, remove ? True : False,
                         AnyPropertyType, &read.type, &read.format, &items, &after, &data) != Success)
    return failure("the clipboard's answer could not be read");
  if (data) {
    read.bytes.assign(data, data + propertyBytes(read.format, items));
    XFree(data);
  }
  return read;
}

// An answer too large for one property comes in pieces: each a new value
// of the property, deleted when read, the empty one last.
Outcome<X11Clipboard::Property> X11Clipboard::readIncrements() {
  Property whole;
  for (;;) {
    XEvent event;
    // Only new values count: deleting each piece after reading raises a PropertyNotify too.
    const auto isPiece = [this](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property_ &&
             e.xproperty.state == PropertyNewValue;
    };
    // The wait starts anew for each piece, so a long transfer may exceed it in total as long as
    // the pieces keep coming.
    if (!awaitEvent(isPiece, event, Clock::now() + kClipboardAnswerWait))
      return failure("the program holding the clipboard stopped answering");
    Outcome<Property> piece = readProperty(true);
    if (!piece) return piece;
    if (piece->bytes.empty()) return whole;
    whole.type = piece->type;
    whole.format = piece->format;
    // Checked before the append, so the collected bytes never pass the limit.
    if (whole.bytes.size() + piece->bytes.size() > kClipboardMostBytes)
      return failure("the clipboard holds too much");
    whole.bytes.insert(whole.bytes.end(), piece->bytes.begin(), piece->bytes.end());
  }
}

// Asks the selection's owner for the target and reads its answer.
Outcome<X11Clipboard::Property> X11Clipboard::convert(Atom target) {
  // Removes what an earlier request may have left, so that it is not read as this one's answer.
  XDeleteProperty(display_, window_, property_);
  XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
  XEvent event;
  const auto isNotify = [this](const XEvent& e) {
    return e.type == SelectionNotify && e.xselection.requestor == window_ &&
           e.xselection.selection == clipboard_;
  };
  if (!awaitEvent(isNotify, event, Clock::now() + kClipboardAnswerWait))
    return failure("the program holding the clipboard does not answer");
  // None here is the refusal that answer, on the other side, sends as well.
  if (event.xselection.property == None) return failure("the clipboard has no such type");
  // Read and deleted at once: for an INCR answer the value only announces the transfer, and the
  // deletion starts it.
  Outcome<Property> read = readProperty(true);
  if (!read || read->type != incr_) return read;
  XFlush(display_);  // the deletion above tells the owner to send the pieces
  return readIncrements();
}

std::vector<Atom> X11Clipboard::targetsOffered() {
  std::vector<Atom> types;
  Outcome<Property> read = convert(targets_);
  // Any other format would not hold longs; the empty list tells take that the targets are unknown.
  if (!read || read->format != 32) return types;
  const size_t count = read->bytes.size() / sizeof(long);
  for (size_t i = 0; i < count; ++i) {
    long value;
    // Copied out, because the byte vector is not an array of longs to be read in place.
    std::memcpy(&value, read->bytes.data() + i * sizeof(long), sizeof value);
    types.push_back(static_cast<Atom>(value));
  }
  return types;
}

Outcome<DesktopContent> X11Clipboard::takeOwnOffer() const {
  if (!offered_.png.empty()) return DesktopContent{true, offered_.png};
  return DesktopContent{false, {offered_.text.begin(), offered_.text.end()}};
}

Outcome<DesktopContent> X11Clipboard::take() {
  if (Outcome<> opened = open(); !opened) return opened.failure();
  const Window owner = XGetSelectionOwner(display_, clipboard_);
  if (owner == None) return failure("the desktop's clipboard is empty");
  // Its own offer is returned directly, without a conversion through the server.
  if (owner == window_ && owner_) return takeOwnOffer();
  const std::vector<Atom> types = targetsOffered();
  const auto offers = [&](Atom type) {
    for (Atom t : types)
      if (t == type) return true;
    return false;
  };
  // The order of kImageTypes decides, not the owner's: with image/x-pcx listed before image/png,
  // the PNG is still asked for first. A failed or empty conversion moves on to the next type.
  for (const char* name : kImageTypes) {
    const Atom type = XInternAtom(display_, name, False);
    if (!offers(type)) continue;
    if (Outcome<Property> read = convert(type); read && !read->bytes.empty())
      return DesktopContent{true, std::move(read->bytes)};
  }
  // An owner that does not list its targets may still give text.
  for (const char* name : kTextTypes) {
    const Atom type = XInternAtom(display_, name, False);
    // With no list each text type is tried in turn; with one, only those it names. Pictures are
    // asked for only when listed.
    if (!types.empty() && !offers(type)) continue;
    if (Outcome<Property> read = convert(type); read && !read->bytes.empty())
      return DesktopContent{false, std::move(read->bytes)};
  }
  return failure("the desktop's clipboard holds no picture and no text");
}

}  // namespace

std::unique_ptr<DesktopClipboard> makeX11Clipboard(const char* displayName) {
  // Nothing is connected yet: an unreachable display shows up as a failure of the first offer or
  // take. A null name becomes the empty one, which open turns back into null.
  return std::make_unique<X11Clipboard>(displayName ? displayName : "");
}

}  // namespace platform

#else

namespace platform {
std::unique_ptr<DesktopClipboard> makeX11Clipboard(const char*) { return nullptr; }
}  // namespace platform

#endif
