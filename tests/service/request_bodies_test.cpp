/*
 * Sends oversized, endless or incomplete requests to a running service and checks that it refuses
 * them early and keeps serving. Most go over a raw socket, where a test can announce a body and
 * never send it, or go on sending after an answer. Memory is measured for the whole test process,
 * in which the service runs too.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class RequestBodies : public ServiceTest {};

// A raw connection: the HTTP client would not send these requests.
class RawConnection final {
 public:
  // A failed socket() gives -1, which then shows up as a failed connect below.
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    timeval timeout{.tv_sec = 30, .tv_usec = 0};  // guards against a hang only
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  // The destructor closes the descriptor, so a copy would close it a second time.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() { ::close(fd_); }

  bool send_all(std::string_view bytes) {
    while (!bytes.empty()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
      // connection closed by the peer into an error result; without it SIGPIPE would end the test
      // process.
      const auto n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Everything the service sends until it closes the connection.
  std::string read_until_closed() {
    std::string all;
    char buffer[4096];
    for (;;) {
      const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
      // Zero means that the peer closed, and a negative result is an error or the 30-second
      // timeout; either way the bytes received so far are returned.
      if (n <= 0) return all;
      all.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

// VmHWM is the highest resident size the process has reached, in KiB. It does not fall when memory
// is released, so a difference between two readings shows only new peaks. Returns 0 if the line is
// not found.
std::int64_t peak_memory_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
  }
  return 0;
}

TEST_F(RequestBodies, RefusedBeforeTheyAreRead) {
  struct Case {
    std::string request;
    std::string status_line;
  };
  // Only headers are sent, so each answer has to be decided from them; a service that waited for
  // the announced body would leave the reader without a status line.
  const std::vector<Case> cases = {
      {"POST /api/v1/auth/signin HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"POST /api/v1/auth/signin HTTP/1.1\r\nHost: a\r\nContent-Length: 1048576\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"PUT /storage/avatars/x.png HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000000\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      // No length and no body: answered at once instead of waiting for the peer to close.
      {"POST /api/v1/users/me/avatar/upload-url HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 401 Unauthorized"},
  };
  for (const auto& c : cases) {
    RawConnection connection(service_->port());
    ASSERT_TRUE(connection.send_all(c.request));
    const auto answer = connection.read_until_closed();
    EXPECT_TRUE(answer.starts_with(c.status_line)) << c.request << answer;
  }
  const auto refused = send("POST", "/api/v1/auth/signin", std::string(300 * 1024, ' '));
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body["detail"], "Request body is too large");
}

TEST_F(RequestBodies, AHugeChunkedBodyDoesNotRaiseMemory) {
  constexpr std::size_t kAttackBytes = 400u * 1024 * 1024;
  // The chunk size is written in hexadecimal: 100000 is 1048576 bytes, exactly the 1 MiB of data
  // that follows.
  const std::string chunk = [] {
    const std::string data(1024 * 1024, 'x');
    return "100000\r\n" + data + "\r\n";
  }();
  const auto before = peak_memory_kib();
  RawConnection connection(service_->port());
  ASSERT_TRUE(
      connection.send_all("POST /api/v1/auth/signin HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"));
  std::size_t sent = 0;
  while (sent < kAttackBytes && connection.send_all(chunk)) sent += chunk.size();
  // Sending ends early only when the service closes the connection, so reaching the full 400 MiB
  // means that it kept reading. The peak may grow by up to 64 MiB.
  EXPECT_LT(sent, kAttackBytes) << "the service read the whole body";
  EXPECT_LT(peak_memory_kib() - before, 64 * 1024);
  EXPECT_EQ(get("/api/v1/tags?limit=1").status, 200);
}

TEST_F(RequestBodies, AnEndlessRequestLineIsCutOff) {
  RawConnection connection(service_->port());
  // The result is ignored because the service may close the connection before the whole line is
  // sent.
  connection.send_all(std::string(1024 * 1024, 'A'));
  EXPECT_EQ(connection.read_until_closed().find("200"), std::string::npos);
  EXPECT_EQ(get("/api/v1/tags?limit=1").status, 200);
}

}  // namespace
}  // namespace vantix::service::testing
