// A printer port whose device is a CUPS queue: "cups:QUEUE" (a rendered
// page), "cups:" (the default queue) or "cups:QUEUE:raw" (the PCL bytes as
// they are, for a printer that speaks PCL). A job's bytes are gathered and go
// to the queue as one job when it ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace cupsqueue {

struct Target {
  std::string queue;  // empty: the default queue
  bool raw = false;
};

// True when device names a CUPS queue; target then says which.
bool parseDevice(const std::string& device, Target& target);
// The queue's name for messages (the default queue's own name when there is one).
std::string queueName(const Target& target);
// Success when the queue exists; else why not, in CUPS's words (or that
// libcups could not be loaded, as every procedure here says then).
Outcome<> queueExists(const Target& target);
// Sends the job; a failure with CUPS's reason when the queue refuses it.
// Each of these talks to the server as cups_wait.h says, never for long.
Outcome<> submitJob(const Target& target, const std::vector<uint8_t>& pclJob);

}  // namespace cupsqueue
