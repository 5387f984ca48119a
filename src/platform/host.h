// The machine under the program: a window (or a test double) that shows the
// VGA memory, feeds the mouse driver and the keyboard buffer, and keeps time.
// The services of this folder call into the host on every input poll and
// delay, which is where a host pumps its events, presents a changed frame and
// sleeps when the program is plainly idle-polling.
#pragma once

namespace platform {

enum class Poll { mouse, key, delay };

class Host {
 public:
  virtual ~Host() = default;
  // The graphics driver's registration: false when there is no display.
  virtual bool openDisplay() = 0;
  virtual void closeDisplay() = 0;
  virtual bool mouseAttached() = 0;
  // One input poll of the program: the mouse driver's 03h, the key test or
  // the key read.
  virtual void poll(Poll kind) = 0;
  virtual void delay(unsigned milliseconds) = 0;
  virtual double secondsSinceMidnight() = 0;
};

void installHost(Host* host);
Host& host();

// A close request from the host (the window's close button). It stays
// pending, however often the button is pressed, until one of the places
// where the user can be asked takes it: the title picture only looks at it
// (and ends), the exit question takes it as its cancel, and the main loop
// takes it to ask the exit question. Every other loop leaves it alone.
void requestClose();
bool closePending();
bool takeCloseRequest();

// Ends the program with the run-time error report of the machine: the
// message on standard error and the error number as exit status.
[[noreturn]] void runtimeError(int number, const char* what);

}  // namespace platform
