// The box that says a GROB file operation or transfer failed, and what such
// an operation returns for it.
#pragma once
#include <string>

#include "platform/outcome.h"

// How a GROB file operation or transfer ends: success, or a failure whose
// reason names the file first ("PIC.GRB: no such file"). The reason may be
// empty when nothing is known. A fault of the serial line is no GrobIoError:
// the transfer box says it while the transfer runs.
using GrobIoError = Outcome<>;

// Returns after a key or a button. While the box is up the message box at
// the bottom gives the reason of grobIoError, when there is one.
void showIoErrorBox(const GrobIoError& grobIoError);
// A reason made to fit one line of the message box (58 characters): a long
// path is cut to its last name, then its start is left out.
std::string fitMessageLine(const std::string& text);
