// The X11 CLIPBOARD selection, served and read with Xlib on a connection of
// the clipboard's own (SDL's would swallow the selection's events), opened
// on first use. Offers TARGETS, TIMESTAMP, image/png and the text types;
// takes image/png (or another picture type the converter reads) before text,
// INCR transfers included.
#pragma once
#include <memory>

#include "platform/desktop_clipboard.h"

namespace platform {

// On the display of that name (SDL's own); null when the program is built
// without Xlib.
std::unique_ptr<DesktopClipboard> makeX11Clipboard(const char* displayName);

}  // namespace platform
