#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vantix::testing {

// A loopback server on a free port, answering a fixed set of sample routes:
// /kick.wav (200), /moved (302 to /kick.wav), /away (302 to /kick.wav under
// the host name "localhost", another origin), /forbidden (403), /missing
// (404), /dropped (connection closed in the middle of the body), /stall (no
// answer at all) and /stall-body (headers and 100 bytes, then nothing);
// /big (kBigBody, ranges honoured) and /big-hangs (the same, except that an
// answer from the start hangs after kBigHangsAfter bytes). Hanging answers
// hang until the server goes away.
class LocalHttpServer final {
 public:
  static constexpr const char* kBody = "RIFF-pretend-sample-bytes";
  static constexpr std::size_t kBigHangsAfter = 64 * 1024;

  static std::string big_body() {
    std::string body(256 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 131) % 251);
    return body;
  }

  LocalHttpServer() {
    server_.Get("/kick.wav", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content(kBody, "audio/wav");
    });
    server_.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_redirect("/kick.wav");
    });
    server_.Get("/away", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_redirect("http://localhost:" + std::to_string(port_) + "/kick.wav");
    });
    server_.Get("/forbidden", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = 403;
      res.set_content("no", "text/plain");
    });
    server_.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = 404;
    });
    server_.Get("/dropped", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content_provider(1000, "audio/wav", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // closes the connection 100 bytes into 1000
        sink.write(std::string(100, 'x').data(), 100);
        return true;
      });
    });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response&) {
      ++requests_;
      hang();
    });
    server_.Get("/stall-body", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content_provider(1000, "audio/wav", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset == 0) return sink.write(std::string(100, 'x').data(), 100);
        hang();
        return false;
      });
    });
    for (const char* path : {"/big", "/big-hangs"}) {
      const bool hangs = std::string_view(path) == "/big-hangs";
      server_.Get(path, [this, hangs](const httplib::Request& req, httplib::Response& res) {
        ++requests_;
        const bool ranged = req.has_header("Range");
        {
          std::lock_guard lock(mutex_);
          last_range_ = req.get_header_value("Range");
        }
        res.set_content_provider(
            big_.size(), "audio/wav",
            [this, hangs, ranged](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
              if (hangs && !ranged && offset >= kBigHangsAfter) {
                hang();
                return false;
              }
              std::size_t end = offset + std::min<std::size_t>(length, 16 * 1024);
              if (hangs && !ranged) end = std::min(end, kBigHangsAfter);
              return sink.write(big_.data() + offset, end - offset);
            });
      });
    }
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    closed_.notify_all();
    server_.stop();
    thread_.join();
  }

  // Blocks until some request arrived, for a test that acts mid-transfer.
  void wait_for_request() const {
    while (requests_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return origin() + path; }
  int requests() const { return requests_; }
  // The Range header of the last /big or /big-hangs request ("" for none).
  std::string last_range() {
    std::lock_guard lock(mutex_);
    return last_range_;
  }

 private:
  void hang() {
    std::unique_lock lock(mutex_);
    closed_.wait(lock, [this] { return closing_; });
  }

  httplib::Server server_;
  std::mutex mutex_;
  std::condition_variable closed_;
  bool closing_ = false;
  const std::string big_ = big_body();
  std::string last_range_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace vantix::testing
