// libcups, opened on the first print to a CUPS queue rather than at every
// start: it brings some twenty libraries of its own (TLS, Kerberos, Avahi)
// that every program would otherwise pay for in loading time, while only a
// "cups:" printer port ever needs them. The record holds the procedures that
// cups_queue uses; <cups/cups.h> still gives their types and constants.
#pragma once
#include <cups/cups.h>

#include <string>

#include "platform/outcome.h"

namespace cupslibrary {

struct Procedures {
  decltype(&cupsSetPasswordCB2) setPasswordCB2;
  decltype(&cupsLastErrorString) lastErrorString;
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsAddOption) addOption;
  decltype(&cupsFreeOptions) freeOptions;
  decltype(&cupsCreateJob) createJob;
  decltype(&cupsStartDocument) startDocument;
  decltype(&cupsWriteRequestData) writeRequestData;
  decltype(&cupsFinishDocument) finishDocument;
  decltype(&cupsCancelJob2) cancelJob2;
  // A connection of the print's own, so that its waits can be bounded.
  decltype(&cupsServer) server;
  decltype(&ippPort) port;
  decltype(&cupsEncryption) encryption;
  decltype(&httpConnect2) connect2;
  decltype(&httpSetTimeout) setTimeout;
  decltype(&httpGetFd) getFd;
  decltype(&httpClose) close;
};

// The procedures, loaded at the first call; a failure says that libcups or
// one of them is missing, and is kept, not retried.
Outcome<const Procedures*> procedures();

// The file the next load opens instead of libcups.so.2, forgetting an earlier
// load: for the test of a machine without CUPS.
void useLibraryFile(const char* file);

}  // namespace cupslibrary
