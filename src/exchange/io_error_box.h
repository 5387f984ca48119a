// The box that says a GROB file or transfer failed, and the flag that the
// file and the transfers leave for it.
#pragma once
#include <cstdint>
#include <string>

extern uint8_t grobIoError;  // failed checks of the last GROB file operation or transfer; 0 when it succeeded
// Why the last GROB file operation failed, the file's name first
// ("PIC.GRB: no such file"); empty when it succeeded or nothing is known.
extern std::string grobIoReason;

// Returns after a key or a button. While the box is up the message box at
// the bottom gives grobIoReason, when there is one.
void showIoErrorBox();
// A reason made to fit one line of the message box (58 characters): a long
// path is cut to its last name, then its start is left out.
std::string fitMessageLine(const std::string& text);
