/*
 * Finds the Wayland display and surface beneath an SDL window and runs a private event queue on
 * that display. The constructor creates the queue, asks for the registry on it and waits one round
 * trip, during which announce fills the list that bind later searches. After that, events reach
 * their listeners when dispatch or roundtrip is called. Whatever was bound here must be destroyed
 * before the queue is.
 */
#include "platform/sdl/wayland_queue.h"

#include <SDL_syswm.h>

#include <algorithm>

#if defined(TELMIX_HAVE_WAYLAND)
#include <wayland-client.h>
#endif

namespace platform {

WaylandWindow waylandWindowOf(SDL_Window* window) {
#if defined(TELMIX_HAVE_WAYLAND) && defined(SDL_VIDEO_DRIVER_WAYLAND)
  SDL_SysWMinfo wm;
  // SDL reads the caller's version from the struct, so it is set before the call.
  SDL_VERSION(&wm.version);
  if (window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_WAYLAND)
    return {wm.info.wl.display, wm.info.wl.surface};
#else
  (void)window;
#endif
  return {};
}

#if defined(TELMIX_HAVE_WAYLAND)

WaylandQueue::WaylandQueue(wl_display* display) : display_(display) {
  queue_ = wl_display_create_queue(display);
  // The registry is asked for through a wrapper on our queue, so that it,
  // and every global bound from it, sends its events there.
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
  registry_ = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  // Static, because the registry keeps a pointer to the listener, not a copy.
  static const wl_registry_listener listener = {announce, withdraw};
  wl_registry_add_listener(registry_, &listener, this);
  wl_display_roundtrip_queue(display_, queue_);
}

WaylandQueue::~WaylandQueue() {
  if (registry_) wl_registry_destroy(registry_);
  // What the display still sends to the objects destroyed lands nowhere.
  wl_display_flush(display_);
  if (queue_) wl_event_queue_destroy(queue_);
}

void WaylandQueue::announce(void* data, wl_registry*, uint32_t name, const char* interface,
                            uint32_t version) {
  static_cast<WaylandQueue*>(data)->globals_.push_back({name, interface, version});
}

void* WaylandQueue::bind(const wl_interface* interface, uint32_t mostVersion) {
  const auto found = std::find_if(globals_.begin(), globals_.end(),
                                  [&](const Global& g) { return g.interface == interface->name; });
  if (found == globals_.end()) return nullptr;
  // With version 6 announced and mostVersion 1 this binds 1; with 1 announced and 4 allowed, 1 as
  // well.
  return wl_registry_bind(registry_, found->name, interface, std::min(found->version, mostVersion));
}

void WaylandQueue::dispatch() { wl_display_dispatch_queue_pending(display_, queue_); }

bool WaylandQueue::roundtrip() { return wl_display_roundtrip_queue(display_, queue_) >= 0; }

#endif

}  // namespace platform
