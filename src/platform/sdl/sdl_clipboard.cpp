/*
 * Picks one clipboard for the window's display, trying X11, then Wayland, then SDL's text-only
 * one. The choice is owned here, while the desktop clipboard layer is handed a bare pointer to it.
 */
#include "platform/sdl/sdl_clipboard.h"

#include <SDL_syswm.h>

#include <memory>
#include <string>

#include "platform/sdl/wayland_clipboard.h"
#include "platform/sdl/wayland_queue.h"
#include "platform/sdl/x11_clipboard.h"

namespace platform {
namespace {

// SDL's clipboard: text only, which is what a display without the X
// selection (Wayland) gets.
class SdlTextClipboard final : public DesktopClipboard {
 public:
  Outcome<> offer(DesktopOffer offer) override {
    if (SDL_SetClipboardText(offer.text.c_str()) != 0)
      return failure(std::string("the clipboard took nothing: ") + SDL_GetError());
    return {};
  }
  Outcome<DesktopContent> take() override {
    char* text = SDL_GetClipboardText();
    // Copied before SDL's buffer is freed; a null result becomes an empty string and so ends as
    // the failure below.
    const std::string held = text ? text : "";
    SDL_free(text);
    if (held.empty()) return failure("the desktop's clipboard holds no text");
    return DesktopContent{false, {held.begin(), held.end()}};
  }
};

std::unique_ptr<DesktopClipboard> current;

}  // namespace

void installSdlClipboard(SDL_Window* window) {
  current.reset();
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11 && wm.info.x11.display)
    current = makeX11Clipboard(DisplayString(wm.info.x11.display));
#endif
  if (const WaylandWindow wayland = waylandWindowOf(window); !current && wayland.display)
    current = makeWaylandClipboard(wayland.display);
  // Also reached when an X11 or Wayland maker returned null, so a clipboard is always installed.
  if (!current) current = std::make_unique<SdlTextClipboard>();
  installDesktopClipboard(current.get());
}

void removeSdlClipboard() {
  // Withdrawn before the object is destroyed, so no dangling pointer stays installed.
  installDesktopClipboard(nullptr);
  current.reset();
}

}  // namespace platform
