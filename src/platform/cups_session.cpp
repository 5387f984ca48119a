#include "platform/cups_session.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/host.h"

namespace cupssession {
namespace {

using Cups = cupslibrary::Procedures;

// How long libcups waits on the socket before it asks whether to go on: a
// stopped conversation ends within this much.
constexpr double kAskSeconds = 0.1;
// The connect gives up at the wait's end at the latest; the cancel ends it
// sooner.
constexpr int kConnectMilliseconds = kGiveUpSeconds * 1000;
// A server that answers at once is waited for without servicing the host
// (nothing moves on its clock): a print to a healthy CUPS takes no time of
// the program's. Only a longer wait services the host.
constexpr auto kAnswerAtOnce = std::chrono::milliseconds(500);
// The host is serviced this often while the conversation runs.
constexpr unsigned kServiceMilliseconds = 40;
constexpr auto kFinishedLook = std::chrono::milliseconds(1);
// A stopped conversation ends within kAskSeconds, unless libcups connects
// anew to a server that never takes the connection: it is waited for this
// long, then left to end on its own.
constexpr double kStopGraceSeconds = 2;
constexpr double kSecondsPerDay = 24 * 3600;

cupswait::WaitWatcher watcher = nullptr;

// The server that did not answer (or whose wait was stopped) in this print,
// and what was said of it: the rest of the print (the second try of its
// start, its end, the queue's name) is told so at once instead of waiting
// again. A new print (watchWaits) asks it again.
struct Unanswered {
  std::mutex lock;
  std::string server, reason;
};
Unanswered unanswered;

void rememberUnanswered(const std::string& server, const std::string& reason) {
  std::lock_guard<std::mutex> hold(unanswered.lock);
  unanswered.server = server;
  unanswered.reason = reason;
}

// Empty when the server may be asked.
std::string unansweredReason(const std::string& server) {
  std::lock_guard<std::mutex> hold(unanswered.lock);
  return server == unanswered.server ? unanswered.reason : std::string();
}

// The editor has no way to ask for a password: a queue that wants one
// refuses the job instead of waiting on the terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// What the two threads share. The socket is named by its descriptor and its
// inode, so that a stop never shuts down a descriptor that has come to name
// another file meanwhile.
struct Shared {
  const Cups* cups = nullptr;
  Conversation conversation;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  int cancel = 0;  // libcups's cancel flag of a connect; read through atomic_ref
  std::string server;  // named by the conversation's thread: libcups keeps the server a thread
  int fd = -1;
  ino_t inode = 0;
  Outcome<std::string> result = std::string();
};

void publishSocket(Shared& shared, int fd) {
  struct stat info {};
  const bool known = fd >= 0 && ::fstat(fd, &info) == 0;
  std::lock_guard<std::mutex> hold(shared.lock);
  shared.fd = known ? fd : -1;
  shared.inode = known ? info.st_ino : 0;
}

bool stopped(Shared& shared) { return std::atomic_ref<int>(shared.cancel).load() != 0; }

// libcups's question after kAskSeconds without a byte: 1 waits on. libcups
// may have connected anew meanwhile, so the socket is named again.
int stillWaiting(http_t* http, void* data) {
  Shared& shared = *static_cast<Shared*>(data);
  publishSocket(shared, shared.cups->getFd(http));
  return stopped(shared) ? 0 : 1;
}

std::string serverName(const Cups& cups) {
  const char* host = cups.server();
  const std::string name = host != nullptr ? host : "";
  if (!name.empty() && name.front() == '/') return name;  // a local socket has no port
  return name + ":" + std::to_string(cups.port());
}

// The conversation's thread; shared outlives the caller's wait.
void talk(std::shared_ptr<Shared> shared) {
  const Cups& cups = *shared->cups;
  cups.setPasswordCB2(noPassword, nullptr);  // libcups keeps it a thread
  const std::string server = serverName(cups);
  {
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->server = server;
  }
  Outcome<std::string> result = std::string();
  if (const std::string reason = unansweredReason(server); !reason.empty()) {
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->result = failure(reason);
    shared->done = true;
    shared->finished.notify_all();
    return;
  }
  http_t* http = cups.connect2(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                               kConnectMilliseconds, &shared->cancel);
  if (http == nullptr) {
    result = failure("CUPS at " + shared->server + " cannot be reached (" + std::strerror(errno) + ")");
  } else {
    cups.setTimeout(http, kAskSeconds, stillWaiting, shared.get());
    publishSocket(*shared, cups.getFd(http));
    result = shared->conversation(cups, http);
    publishSocket(*shared, -1);
    cups.close(http);
  }
  std::lock_guard<std::mutex> hold(shared->lock);
  shared->result = result;
  shared->done = true;
  shared->finished.notify_all();
}

// Ends a conversation still running: libcups's next question is answered
// no, and a read or write it is in returns at once.
void stop(Shared& shared) {
  std::atomic_ref<int>(shared.cancel).store(1);
  struct stat info {};
  if (shared.fd >= 0 && ::fstat(shared.fd, &info) == 0 && info.st_ino == shared.inode)
    ::shutdown(shared.fd, SHUT_RDWR);
}

double secondsSince(double start) {
  const double waited = platform::host().secondsSinceMidnight() - start;
  return waited < 0 ? waited + kSecondsPerDay : waited;  // across midnight
}

enum class WaitEnd { answered, gaveUp, stoppedByUser };

std::string serverOf(Shared& shared) {
  std::lock_guard<std::mutex> hold(shared.lock);
  return shared.server;
}

// Services the host until the conversation ends, or the wait does (after
// seconds; with the watcher's word when watched).
WaitEnd waitForAnswer(Shared& shared, double seconds, bool watched) {
  {
    std::unique_lock<std::mutex> hold(shared.lock);
    if (shared.finished.wait_for(hold, kAnswerAtOnce, [&] { return shared.done; })) return WaitEnd::answered;
  }
  const double start = platform::host().secondsSinceMidnight();
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(shared.lock);
      if (shared.finished.wait_for(hold, kFinishedLook, [&] { return shared.done; })) return WaitEnd::answered;
    }
    platform::host().delay(kServiceMilliseconds);
    const double waited = secondsSince(start);
    if (waited >= seconds) return WaitEnd::gaveUp;
    if (!watched) continue;
    if (platform::closePending()) return WaitEnd::stoppedByUser;
    if (watcher != nullptr && !watcher(serverOf(shared), static_cast<int>(waited), kGiveUpSeconds))
      return WaitEnd::stoppedByUser;
  }
}

}  // namespace

Outcome<std::string> converse(const Cups& cups, Conversation conversation) {
  auto shared = std::make_shared<Shared>();
  shared->cups = &cups;
  shared->conversation = std::move(conversation);
  std::thread worker(talk, shared);
  WaitEnd end = waitForAnswer(*shared, kGiveUpSeconds, true);
  {
    std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->done) end = WaitEnd::answered;  // it came as the wait ended
    else stop(*shared);
  }
  if (end == WaitEnd::answered || waitForAnswer(*shared, kStopGraceSeconds, false) == WaitEnd::answered)
    worker.join();
  else
    worker.detach();
  if (end == WaitEnd::answered) {
    std::lock_guard<std::mutex> hold(shared->lock);
    return shared->result;
  }
  const std::string server = serverOf(*shared);
  const std::string reason = end == WaitEnd::gaveUp ? "CUPS at " + server + " does not answer"
                                                    : "stopped: CUPS at " + server + " did not answer";
  rememberUnanswered(server, reason);
  return failure(reason);
}

}  // namespace cupssession

void cupswait::watchWaits(WaitWatcher w) {
  cupssession::watcher = w;
  cupssession::rememberUnanswered("", "");
}
