// The SDL window's Wayland display, seen through an event queue of our own:
// the shared-memory frames and the clipboard bind the globals they need
// there, so that their events are never dispatched by SDL's pump (which
// reads them from the socket for us) and SDL's never by ours.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_surface;
struct wl_interface;

namespace platform {

// SDL's display and the window's surface; both null when the window is no
// Wayland one (or the program is built without Wayland).
struct WaylandWindow {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
};
WaylandWindow waylandWindowOf(SDL_Window* window);

class WaylandQueue {
 public:
  // Learns the display's globals with one round trip on the new queue.
  explicit WaylandQueue(wl_display* display);
  ~WaylandQueue();
  WaylandQueue(const WaylandQueue&) = delete;
  WaylandQueue& operator=(const WaylandQueue&) = delete;

  // The global of that interface, bound on this queue at the lower of its
  // version and mostVersion; null when the display has none.
  void* bind(const wl_interface* interface, uint32_t mostVersion);
  // Hands this queue's events, read from the socket meanwhile, to their
  // listeners; roundtrip first waits for the display to answer all asked.
  void dispatch();
  bool roundtrip();
  wl_display* display() const { return display_; }

 private:
  struct Global {
    uint32_t name = 0;
    std::string interface;
    uint32_t version = 0;
  };
  static void announce(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version);
  static void withdraw(void*, wl_registry*, uint32_t) {}

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  std::vector<Global> globals_;
};

}  // namespace platform
