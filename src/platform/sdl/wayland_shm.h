// The window's frames on Wayland without a GPU, scaled by the CPU into
// shared-memory buffers of our own and attached to SDL's wl_surface: no
// renderer, so OpenGL (Mesa's llvmpipe, its threads and some 70 MB) is never
// loaded. Two buffers take turns (a third when the compositor holds both);
// each keeps the frame it shows, so that only the rows that differ are
// scaled again, and only the rows that changed on the screen are damaged.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/letterbox.h"

namespace platform {

class WaylandFrames {
 public:
  virtual ~WaylandFrames() = default;
  // The frame (XRGB words, `picture` in size) laid into the window's
  // `pixels` as `fit` places it, black around it. whole: the window was
  // shown, resized or exposed. False when the compositor still holds every
  // buffer: nothing went up, and the frame is owed.
  virtual bool present(const uint32_t* frame, letterbox::Size picture, letterbox::Size pixels,
                       const letterbox::Fit& fit, bool whole) = 0;
};

// Whether the machine has a GPU for Wayland's OpenGL to draw on: a render
// node under /dev/dri. Asked before anything loads OpenGL.
bool gpuRenderNodeHere();

// Null where the window is no Wayland one, or the display has no wl_shm.
std::unique_ptr<WaylandFrames> makeWaylandFrames(SDL_Window* window);

}  // namespace platform
