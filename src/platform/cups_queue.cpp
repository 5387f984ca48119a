#include "platform/cups_queue.h"

#include <cups/cups.h>

#include "platform/pcl_page.h"

namespace cupsqueue {
namespace {

constexpr const char* kJobTitle = "Telmix picture";

// The editor has no way to ask for a password: a queue that wants one
// refuses the job instead of waiting on the terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

void quietCups() { cupsSetPasswordCB2(noPassword, nullptr); }

std::string lastReason() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "the job was refused";
}

// The default queue's name, empty when there is none.
std::string defaultQueue() {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return {};
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

std::string resolvedQueue(const Target& target) { return target.queue.empty() ? defaultQueue() : target.queue; }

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
  quietCups();
  const std::string name = defaultQueue();
  return name.empty() ? "(default)" : name;
}

bool queueExists(const Target& target, std::string& reason) {
  quietCups();
  const std::string queue = resolvedQueue(target);
  cups_dest_t* dest = queue.empty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (dest == nullptr) {
    reason = queue.empty() ? "there is no default CUPS queue" : lastReason();
    return false;
  }
  cupsFreeDests(1, dest);
  return true;
}

bool submitJob(const Target& target, const std::vector<uint8_t>& pclJob, std::string& reason) {
  quietCups();
  const std::string queue = resolvedQueue(target);
  if (queue.empty()) {
    reason = "there is no default CUPS queue";
    return false;
  }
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
    optionCount = cupsAddOption("ppi", std::to_string(page.dotsPerInch).c_str(), optionCount, &options);
    optionCount = cupsAddOption("media", "A4", optionCount, &options);
    if (document.empty()) {
      cupsFreeOptions(optionCount, options);
      reason = "the page could not be rendered";
      return false;
    }
  }
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), kJobTitle, optionCount, options);
  cupsFreeOptions(optionCount, options);
  if (job == 0) {
    reason = lastReason();
    return false;
  }
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, kJobTitle, format, 1) != HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(document.data()), document.size()) !=
          HTTP_STATUS_CONTINUE ||
      cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) != IPP_STATUS_OK) {
    reason = lastReason();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    return false;
  }
  return true;
}

}  // namespace cupsqueue
