#include "app/idle.h"

#include "app/title_picture.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "platform/clock.h"
#include "platform/host.h"

double timeOfDaySeconds() { return dosclock::secondsOfDay(); }

void resetIdleTimer() { idleStamp = timeOfDaySeconds(); }

// Across midnight the difference is negative, so the blanking waits until
// activity has restarted the stamp.
bool idleTimeElapsed() { return timeOfDaySeconds() - idleStamp > idleLimit; }

void runScreenSaver() {
  flushKeys();
  waitRelease();
  blankDisplay(true);
  pollMouse();
  idlePointerX = mouseState.pointerX;
  idlePointerY = mouseState.pointerY;
  for (;;) {
    pollMouse();
    if (anyButtonHeld() || mouseState.pointerX != idlePointerX || mouseState.pointerY != idlePointerY) break;
    if (keyWaiting()) break;
    // The window's close button wakes the screen too; the main loop then
    // asks the exit question.
    if (platform::closePending()) break;
  }
  blankDisplay(false);
  flushKeys();
  waitRelease();
}
