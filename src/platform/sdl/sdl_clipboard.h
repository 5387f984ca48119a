// The desktop clipboard of the SDL host's window: under X11 the CLIPBOARD
// selection on a connection of its own, with the picture both as GROB text
// and as image/png; on any other display (Wayland) SDL's own clipboard,
// which carries text only, so the GROB text goes and comes that way.
#pragma once
#include <SDL.h>

namespace platform {

// Installs the clipboard for the window's display; remove drops it (and
// with it what was offered).
void installSdlClipboard(SDL_Window* window);
void removeSdlClipboard();

}  // namespace platform
