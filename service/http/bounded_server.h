#pragma once

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <string>

namespace vantix::service::http {

// An HTTP server that bounds what one request can make it read, which the
// bundled library does not: it reads a chunked body whole whatever its size,
// reads a request line of any length, and waits for the peer to close when a
// POST carries neither Content-Length nor Transfer-Encoding.
//
// Here a request head may take at most kMaxHeadBytes; a request without a
// length has an empty body; a chunked body is refused with 411 and a declared
// body larger than its route allows with 413, both before any of it is read,
// and the connection is then closed so the unread bytes are never parsed.
class BoundedServer : public httplib::Server {
 public:
  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;

  // The largest body the route of a request accepts.
  using BodyLimit = std::function<std::size_t(const std::string& method, const std::string& path)>;
  explicit BoundedServer(BodyLimit body_limit);

  // Binds to `port` (0: any free one) with a queue of kListenQueue waiting
  // connections; the port bound, or -1.
  int bind(const std::string& host, int port);

 private:
  // The library listens with a queue of 5, built into its shared object: a
  // burst of connections beyond it had some closed unanswered.
  static constexpr int kListenQueue = 1024;

  bool process_and_close_socket(socket_t sock) override;

  BodyLimit body_limit_;
  socket_t listening_socket_ = INVALID_SOCKET;
};

}  // namespace vantix::service::http
