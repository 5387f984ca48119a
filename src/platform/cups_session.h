// A conversation with the CUPS server that cannot hold the program: it runs
// on a thread of its own over a connection of its own, while the calling
// thread services the host (the window stays drawn and answers) and a
// watcher shows the wait. A server that accepts and never answers, or
// answers a byte at a time, is given up after kGiveUpSeconds of the host's
// clock; the watcher (a key) or the window's close button stops it sooner.
#pragma once
#include <cups/cups.h>

#include <functional>
#include <string>

#include "platform/cups_library.h"
#include "platform/cups_wait.h"
#include "platform/outcome.h"

namespace cupssession {

using cupswait::kGiveUpSeconds;

// What the conversation does over its connection, on the conversation's
// thread: libcups's own calls with http, and its reasons
// (cupsLastErrorString is the thread's); its value is whatever the caller
// asked for (a queue's name), or empty. It owns all it uses: a conversation
// that does not end when stopped is left to end on its own.
using Conversation = std::function<Outcome<std::string>(const cupslibrary::Procedures& cups, http_t* http)>;
// The conversation's outcome; a failure naming the server when it could not
// be reached, did not answer in time ("CUPS at 127.0.0.1:46311 does not
// answer") or the wait was stopped. A server that did not answer is not
// asked again until the next watchWaits (the next print): the failure of
// then comes back at once.
Outcome<std::string> converse(const cupslibrary::Procedures& cups, Conversation conversation);
}  // namespace cupssession
