// The window's frames on X11 without a GPU: the screen's pixels go at their
// own size into shared memory, the rows that changed are put into a pixmap
// on the server, and the server scales them into the window (XRender,
// nearest pixel, a whole factor). The process scales nothing and does not
// wait for the server: SDL's window surface is scaled here (four times the
// bytes at the usual factor of 2) and each of its updates waits for the
// server's answer. A layout that is no whole multiple of the screen (a
// window shrunk below it) is left to the surface.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/letterbox.h"
#include "platform/present.h"

namespace platform {

class X11Frames {
 public:
  virtual ~X11Frames() = default;
  // The image the server reads, 640 x 480 words: the frame present() is
  // given must be kept in it (FrameRows::keepIn), so that nothing is copied
  // on the way.
  virtual uint32_t* pixels() = 0;
  // Before the frame is brought up to date in the image: waits, when it has
  // not said so yet, until the server has read what it was last given.
  virtual void awaitServer() = 0;
  // The frame as `fit` places it in a window of `pixels`, black around it:
  // its changed rows, or all of it when whole (the window was shown,
  // resized or exposed). False when the layout is no whole multiple:
  // nothing was drawn, and the next frame drawn here goes whole.
  virtual bool present(const FrameRows& frame, const letterbox::Fit& fit, letterbox::Size pixels,
                       bool whole) = 0;
};

// Null where the window is no X11 one, or the server lacks shared memory
// or XRender, or refuses them (a remote display, another IPC namespace).
std::unique_ptr<X11Frames> makeX11Frames(SDL_Window* window);

}  // namespace platform
