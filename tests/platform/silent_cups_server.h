// A CUPS server for the tests that takes every connection and never answers.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A CUPS server of the test's own that takes every connection and never
// answers it: silent, or a byte every 50 ms that never makes a line (each
// byte is news to libcups, so its own time-out never comes).
class HostileServer {
 public:
  explicit HostileServer(bool trickle) : trickle_(trickle) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~HostileServer() {
    ending_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : clients_) ::close(fd);
    ::close(listener_);
  }
  int port() const { return port_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  int connections() const { return accepted_; }

 private:
  void serve() {
    while (!ending_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) == 1) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) clients_.push_back(client);
        ++accepted_;
      }
      if (!trickle_) continue;
      for (int fd : clients_) (void)::send(fd, "H", 1, MSG_NOSIGNAL);
    }
  }
  bool trickle_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::vector<int> clients_;
  std::atomic<bool> ending_{false};
  std::atomic<int> accepted_{0};
};

