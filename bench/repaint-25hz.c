/* repaint-25hz WIDTH HEIGHT: the cheapest SDL2 program that repaints its
 * window whole 25 times a second, the yardstick of the title animation's
 * CPU (bench/startup.sh): each 40 ms the window's own surface is filled with
 * the next colour and sent whole, and between two the program sleeps in
 * SDL_WaitEventTimeout. Ends on SIGTERM or when its window is closed. */
#include <SDL.h>
#include <signal.h>
#include <stdlib.h>

static volatile sig_atomic_t stop = 0;
static void onStop(int signal) {
  (void)signal;
  stop = 1;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  signal(SIGTERM, onStop);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("repaint-25hz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        atoi(argv[1]), atoi(argv[2]), 0);
  if (!window) return 1;
  Uint32 next = SDL_GetTicks();
  Uint8 level = 0;
  while (!stop) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    level = (Uint8)(level + 1);
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, level, 255 - level, 64));
    SDL_UpdateWindowSurface(window);
    next += 40;
    for (;;) {
      const Sint32 left = (Sint32)(next - SDL_GetTicks());
      if (left <= 0 || stop) break;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, left) && e.type == SDL_QUIT) stop = 1;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
