// The real machine: an SDL2 window that shows the VGA memory (640 x 480,
// scaled by a whole factor), the host mouse captured in relative mode and fed
// to the mouse driver, the host keyboard fed to the BIOS buffer, and the wall
// clock. Every input poll and delay pumps the window, presents a changed
// frame and sleeps while the program is plainly idle-polling.
#pragma once
#include <memory>

#include "platform/host.h"

namespace platform {

std::unique_ptr<Host> makeSdlHost();

}  // namespace platform
