// How long a print waits for CUPS, and who watches the wait. Every question
// to the server goes on a thread of its own while the calling thread
// services the host, so the window stays drawn (platform/cups_session).
#pragma once
#include <string>

namespace cupswait {

// A server that does not answer is given up after this many seconds of the
// host's clock, with "CUPS at 127.0.0.1:46311 does not answer".
constexpr int kGiveUpSeconds = 30;
// Called every few milliseconds while CUPS is waited for, on the calling
// thread, with the server ("127.0.0.1:631", or a local socket's path), the
// whole seconds waited and those allowed; false stops the wait (a key).
using WaitWatcher = bool (*)(const std::string& server, int secondsWaited, int secondsAllowed);
// The watcher of every later wait; nullptr: none (the wait is bounded all
// the same, and the window's close button stops it). A print calls it at its
// start: a server that did not answer (or whose wait was stopped) is told so
// at once for the rest of the print, and asked again after this call.
void watchWaits(WaitWatcher watcher);

}  // namespace cupswait
