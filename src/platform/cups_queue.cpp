#include "platform/cups_queue.h"

#include <cups/cups.h>

#include "platform/cups_library.h"
#include "platform/pcl_page.h"

namespace cupsqueue {
namespace {

using Cups = cupslibrary::Procedures;

constexpr const char* kJobTitle = "Telmix picture";

// The editor has no way to ask for a password: a queue that wants one
// refuses the job instead of waiting on the terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// libcups, loaded at the first call and quietened.
Outcome<const Cups*> quietCups() {
  Outcome<const Cups*> cups = cupslibrary::procedures();
  if (cups) cups.value()->setPasswordCB2(noPassword, nullptr);
  return cups;
}

std::string lastReason(const Cups& cups) {
  const char* text = cups.lastErrorString();
  return text != nullptr && *text != '\0' ? text : "the job was refused";
}

// The default queue's name, empty when there is none.
std::string defaultQueue(const Cups& cups) {
  cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return {};
  std::string name = dest->name;
  cups.freeDests(1, dest);
  return name;
}

std::string resolvedQueue(const Cups& cups, const Target& target) {
  return target.queue.empty() ? defaultQueue(cups) : target.queue;
}

}  // namespace

bool parseDevice(const std::string& device, Target& target) {
  if (device.rfind("cups:", 0) != 0) return false;
  std::string rest = device.substr(5);
  target = Target{};
  const size_t colon = rest.rfind(':');
  if (colon != std::string::npos && rest.substr(colon + 1) == "raw") {
    target.raw = true;
    rest.resize(colon);
  }
  target.queue = rest;
  return true;
}

std::string queueName(const Target& target) {
  if (!target.queue.empty()) return target.queue;
  const Outcome<const Cups*> cups = quietCups();
  const std::string name = cups ? defaultQueue(*cups.value()) : std::string();
  return name.empty() ? "(default)" : name;
}

Outcome<> queueExists(const Target& target) {
  const Outcome<const Cups*> loaded = quietCups();
  if (!loaded) return loaded.failure();
  const Cups* cups = loaded.value();
  const std::string queue = resolvedQueue(*cups, target);
  cups_dest_t* dest = queue.empty() ? nullptr : cups->getNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (dest == nullptr) return failure(queue.empty() ? "there is no default CUPS queue" : lastReason(*cups));
  cups->freeDests(1, dest);
  return {};
}

Outcome<> submitJob(const Target& target, const std::vector<uint8_t>& pclJob) {
  const Outcome<const Cups*> loaded = quietCups();
  if (!loaded) return loaded.failure();
  const Cups* cups = loaded.value();
  const std::string queue = resolvedQueue(*cups, target);
  if (queue.empty()) return failure("there is no default CUPS queue");
  std::vector<uint8_t> document;
  const char* format = CUPS_FORMAT_RAW;
  cups_option_t* options = nullptr;
  int optionCount = 0;
  if (target.raw) {
    document = pclJob;
  } else {
    const pcl::PageImage page = pcl::renderPage(pclJob);
    document = pcl::encodePng(page);
    format = "image/png";
    // The sheet is A4 at the job's resolution: printed at that size, not fitted.
    optionCount = cups->addOption("ppi", std::to_string(page.dotsPerInch).c_str(), optionCount, &options);
    optionCount = cups->addOption("media", "A4", optionCount, &options);
    if (document.empty()) {
      cups->freeOptions(optionCount, options);
      return failure("the page could not be rendered");
    }
  }
  const int job = cups->createJob(CUPS_HTTP_DEFAULT, queue.c_str(), kJobTitle, optionCount, options);
  cups->freeOptions(optionCount, options);
  if (job == 0) return failure(lastReason(*cups));
  if (cups->startDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, kJobTitle, format, 1) != HTTP_STATUS_CONTINUE ||
      cups->writeRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(document.data()), document.size()) !=
          HTTP_STATUS_CONTINUE ||
      cups->finishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) != IPP_STATUS_OK) {
    const std::string reason = lastReason(*cups);  // before the cancel has CUPS say something else
    cups->cancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    return failure(reason);
  }
  return {};
}

}  // namespace cupsqueue
