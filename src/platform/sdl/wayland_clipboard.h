// The Wayland display's selection (wl_data_device_manager), served and read
// on an event queue of the clipboard's own on SDL's display: SDL's clipboard
// carries text only. Offers image/png and the text types; takes image/png
// (or another picture type the converter reads) before text. Setting the
// selection needs the serial of a recent input event: the clipboard binds a
// keyboard and a pointer of its own on the seat to learn them.
#pragma once
#include <memory>

#include "platform/desktop_clipboard.h"

struct wl_display;

namespace platform {

// Null when the display has no seat or no data device manager, or the
// program is built without Wayland.
std::unique_ptr<DesktopClipboard> makeWaylandClipboard(wl_display* display);

}  // namespace platform
