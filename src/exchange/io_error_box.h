// The box that says a GROB file or transfer failed, and the flag that the
// file and the transfers leave for it.
#pragma once
#include <cstdint>

extern uint8_t grobIoError;  // failed checks of the last GROB file operation or transfer; 0 when it succeeded

// Returns after a key or a button.
void showIoErrorBox();
