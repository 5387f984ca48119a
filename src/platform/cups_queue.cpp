/*
 * Reads a printer device string into a target, and looks up queues and sends jobs through CUPS.
 * Calls that need the server first get the function table, then pass their exchange to
 * cupssession::converse as a function taking that table and a connection. A job's document is
 * built before that, so a page that cannot be rendered fails without an exchange.
 */
#include "platform/cups_queue.h"

#include <cups/cups.h>

#include "platform/cups_library.h"
#include "platform/cups_session.h"
#include "platform/pcl_page.h"

namespace cupsqueue {
namespace {

using Cups = cupslibrary::Procedures;

constexpr const char* kJobTitle = "Telmix picture";

Outcome<const Cups*> loadedCups() { return cupslibrary::procedures(); }

std::string lastReason(const Cups& cups) {
  const char* text = cups.lastErrorString();
  return text != nullptr && *text != '\0' ? text : "the job was refused";
}

// The default queue's name, empty when there is none.
std::string defaultQueue(const Cups& cups, http_t* http) {
  cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) return {};
  // The name belongs to the destination record, so it is copied before the record is freed.
  std::string name = dest->name;
  cups.freeDests(1, dest);
  return name;
}

std::string resolvedQueue(const Cups& cups, http_t* http, const Target& target) {
  return target.queue.empty() ? defaultQueue(cups, http) : target.queue;
}

// The document CUPS gets and its format and options: the PCL bytes as they
// are, or the page rendered.
struct Document {
  std::vector<uint8_t> bytes;
  const char* format = CUPS_FORMAT_RAW;
  int dotsPerInch = 0;  // of a rendered page
};

Outcome<Document> documentOf(const Target& target, const std::vector<uint8_t>& pclJob) {
  Document document;
  if (target.raw) {
    document.bytes = pclJob;
    // dotsPerInch stays 0 here, which makes sendJob leave out the page options.
    return document;
  }
  const pcl::PageImage page = pcl::renderPage(pclJob);
  document.bytes = pcl::encodePng(page);
  if (document.bytes.empty()) return failure("the page could not be rendered");
  document.format = "image/png";
  document.dotsPerInch = page.dotsPerInch;
  return document;
}

// The job sent over http: created, its one document written, finished.
Outcome<std::string> sendJob(const Cups& cups, http_t* http, const Target& target, const Document& document) {
  const std::string queue = resolvedQueue(cups, http, target);
  if (queue.empty()) return failure("there is no default CUPS queue");
  cups_option_t* options = nullptr;
  int optionCount = 0;
  if (document.dotsPerInch != 0) {
    // The sheet is A4 at the job's resolution: printed at that size, not fitted.
    optionCount = cups.addOption("ppi", std::to_string(document.dotsPerInch).c_str(), optionCount, &options);
    optionCount = cups.addOption("media", "A4", optionCount, &options);
  }
  const int job = cups.createJob(http, queue.c_str(), kJobTitle, optionCount, options);
  // Freed before the job number is tested, so the failure return below does not leak the options.
  cups.freeOptions(optionCount, options);
  // CUPS numbers jobs from 1; 0 means that none was created, so there is nothing to cancel.
  if (job == 0) return failure(lastReason(cups));
  // The steps must run in this order, and the chain stops at the first that fails.
  // HTTP_STATUS_CONTINUE means the server is ready for more data; only finishing the document
  // yields the final IPP status.
  if (cups.startDocument(http, queue.c_str(), job, kJobTitle, document.format, 1) != HTTP_STATUS_CONTINUE ||
      cups.writeRequestData(http, reinterpret_cast<const char*>(document.bytes.data()), document.bytes.size()) !=
          HTTP_STATUS_CONTINUE ||
      cups.finishDocument(http, queue.c_str()) != IPP_STATUS_OK) {
    const std::string reason = lastReason(cups);  // before the cancel has CUPS say something else
    // The job already exists on the server, so it is cancelled rather than left in the queue
    // without its complete document.
    cups.cancelJob2(http, queue.c_str(), job, 0);
    return failure(reason);
  }
  // The text carries nothing: submitJob looks only at whether the exchange succeeded.
  return std::string();
}

}  // namespace

bool parseDevice(const std::string& device, Target& target) {
  if (device.rfind("cups:", 0) != 0) return false;
  std::string rest = device.substr(5);
  target = Target{};
  // Only a last part of exactly "raw" is cut off: "cups:office:raw" gives queue "office" and raw,
  // "cups::raw" the default queue and raw, but "cups:raw" a queue named "raw". Any other colon
  // stays in the name.
  const size_t colon = rest.rfind(':');
  if (colon != std::string::npos && rest.substr(colon + 1) == "raw") {
    target.raw = true;
    rest.resize(colon);
  }
  target.queue = rest;
  return true;
}

std::string queueName(const Target& target) {
  // A named queue is returned without loading CUPS or asking the server.
  if (!target.queue.empty()) return target.queue;
  const Outcome<const Cups*> cups = loadedCups();
  if (!cups) return "(default)";
  const Outcome<std::string> name = cupssession::converse(
      *cups.value(), [](const Cups& c, http_t* http) -> Outcome<std::string> { return defaultQueue(c, http); });
  // A failed exchange and a missing default queue both end in the placeholder, so a message always
  // has a name to show.
  return name && !name.value().empty() ? name.value() : "(default)";
}

Outcome<> queueExists(const Target& target) {
  const Outcome<const Cups*> cups = loadedCups();
  if (!cups) return cups.failure();
  const Outcome<std::string> found =
      cupssession::converse(*cups.value(), [target](const Cups& c, http_t* http) -> Outcome<std::string> {
        const std::string queue = resolvedQueue(c, http, target);
        // An empty name skips the lookup, so the failure below can tell a missing default queue
        // from a named one that CUPS does not find.
        cups_dest_t* dest = queue.empty() ? nullptr : c.getNamedDest(http, queue.c_str(), nullptr);
        if (dest == nullptr) return failure(queue.empty() ? "there is no default CUPS queue" : lastReason(c));
        c.freeDests(1, dest);
        return std::string();
      });
  if (!found) return found.failure();
  return {};
}

Outcome<> submitJob(const Target& target, const std::vector<uint8_t>& pclJob) {
  const Outcome<const Cups*> cups = loadedCups();
  if (!cups) return cups.failure();
  Outcome<Document> document = documentOf(target, pclJob);
  if (!document) return document.failure();
  // The document is moved into the function, which then owns its bytes and its own copy of the
  // target, and refers to nothing local to this call.
  const Outcome<std::string> sent = cupssession::converse(
      *cups.value(), [target, document = std::move(document.value())](const Cups& c, http_t* http) {
        return sendJob(c, http, target, document);
      });
  if (!sent) return sent.failure();
  return {};
}

}  // namespace cupsqueue
