#include "service/http/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <optional>

#include "service/http/reply.h"

namespace vantix::service::http {
namespace {

constexpr int kMillisecondsPerSecond = 1000;

std::string address_text(const sockaddr_storage& address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  const void* raw = address.ss_family == AF_INET6
                        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr)
                        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(address).sin_addr);
  return inet_ntop(address.ss_family, raw, text.data(), text.size()) ? std::string(text.data()) : std::string();
}

int port_of(const sockaddr_storage& address) {
  return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                             : reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// The socket of one connection, read through a buffer (the library reads a
// request head one byte at a time), with a budget of bytes per request head.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(socket_t sock, int read_timeout_ms, int write_timeout_ms)
      : sock_(sock), read_timeout_ms_(read_timeout_ms), write_timeout_ms_(write_timeout_ms) {}

  // Called before each request: its head may use kMaxHeadBytes from here on.
  void start_request() { head_budget_ = BoundedServer::kMaxHeadBytes; }
  // Called once the head is read: the body is bounded by its declared length.
  void head_done() { head_budget_.reset(); }
  bool wait_readable(int timeout_ms) const { return buffered() > 0 || poll_for(POLLIN, timeout_ms); }

  bool is_readable() const override { return wait_readable(read_timeout_ms_); }
  bool is_writable() const override { return poll_for(POLLOUT, write_timeout_ms_); }

  ssize_t read(char* ptr, size_t size) override {
    if (head_budget_) {
      if (*head_budget_ == 0) return -1;
      size = std::min(size, *head_budget_);
    }
    if (buffered() == 0) {
      if (!poll_for(POLLIN, read_timeout_ms_)) return -1;
      const auto n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const auto n = std::min(size, buffered());
    std::copy_n(buffer_.data() + begin_, n, ptr);
    begin_ += n;
    if (head_budget_) *head_budget_ -= n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    ip = address_text(address);
    port = port_of(address);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    ip = address_text(address);
    port = port_of(address);
  }

  socket_t socket() const override { return sock_; }

 private:
  std::size_t buffered() const { return end_ - begin_; }

  bool poll_for(short events, int timeout_ms) const {
    pollfd entry{.fd = sock_, .events = events, .revents = 0};
    return ::poll(&entry, 1, timeout_ms) > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }

  socket_t sock_;
  int read_timeout_ms_;
  int write_timeout_ms_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::optional<std::size_t> head_budget_;
};

std::optional<std::size_t> declared_length(const httplib::Request& req) {
  if (!req.has_header("Content-Length")) return std::nullopt;
  const auto text = req.get_header_value("Content-Length");
  std::size_t length = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (ec != std::errc() || end != text.data() + text.size()) return SIZE_MAX;  // unreadable: too large
  return length;
}

// The refusal decided for the request being read on this thread, answered by
// the pre-routing handler that runs next on the same thread.
thread_local int refusal_status = 0;

}  // namespace

BoundedServer::BoundedServer(BodyLimit body_limit) : body_limit_(std::move(body_limit)) {
  set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listening_socket_ = sock;
  });
  set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (refusal_status == 0) return HandlerResponse::Unhandled;
    reply_error(res, refusal_status,
                refusal_status == 411 ? "Request body must have a Content-Length" : "Request body is too large");
    return HandlerResponse::Handled;
  });
}

int BoundedServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return -1;
  // Listening again on the bound socket widens its queue.
  return ::listen(listening_socket_, kListenQueue) == 0 ? bound : -1;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  ConnectionStream stream(sock, static_cast<int>(read_timeout_sec_ * kMillisecondsPerSecond),
                          static_cast<int>(write_timeout_sec_ * kMillisecondsPerSecond));
  const auto admit = [&](httplib::Request& req) {
    stream.head_done();
    refusal_status = 0;
    const auto length = declared_length(req);
    if (req.has_header("Transfer-Encoding")) {
      refusal_status = 411;
    } else if (length && *length > body_limit_(req.method, req.path)) {
      refusal_status = 413;
    } else if (!length && req.method != "GET" && req.method != "HEAD" && req.method != "OPTIONS") {
      // A request with neither header has no body; the library would wait for the peer to close.
      req.set_header("Content-Length", "0");
    }
    // The refusal is answered before the body is read; no "100 Continue" invites it.
    if (refusal_status != 0) req.headers.erase("Expect");
  };
  for (auto left = keep_alive_max_count_; left > 0; --left) {
    if (!stream.wait_readable(static_cast<int>(keep_alive_timeout_sec_ * kMillisecondsPerSecond))) break;
    stream.start_request();
    bool connection_closed = false;
    const bool ok = process_request(stream, left == 1, connection_closed, admit);
    const bool refused = refusal_status != 0;
    refusal_status = 0;
    if (!ok || connection_closed || refused) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace vantix::service::http
