// download_file against `curl -o` for the same 50 MB file on a loopback server.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_timing.h"
#include "download_manager/download_commands.h"

namespace {

// The product is worked out in int before it becomes a size_t: 50 * 1024 * 1024 is 52,428,800,
// which fits, while 2048 MB would overflow.
const std::size_t kFileSize = (vantix::bench::small_run() ? 1 : 50) * 1024 * 1024;
const int kRounds = vantix::bench::small_run() ? 3 : 9;

}  // namespace

int main() {
  const std::string body(kFileSize, 'v');
  httplib::Server server;
  server.Get("/sample.wav", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(body.size(), "audio/wav",
                             [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               // Each call hands over at most 1 MiB; the server calls again with a
                               // later offset until body.size() bytes have gone out.
                               sink.write(body.data() + offset, std::min<std::size_t>(length, 1 << 20));
                               return true;
                             });
  });
  // Binding comes before the thread starts, because the URL below needs the port number.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto folder = std::filesystem::temp_directory_path() / ("vantix-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/sample.wav";
  const std::string curl = "curl -s -o '" + (folder / "curl.wav").string() + "' '" + url + "'";

  std::printf("download %zu MB from loopback\n", kFileSize >> 20);
  vantix::bench::compare(
      "download_file",
      [&] {
        // A failed transfer aborts, so that a quick failure is not timed as a quick download.
        if (!vantix::download_manager::download_file(url, "ours.wav", folder.string())) std::abort();
      },
      "curl -o",
      [&] {
        if (std::system(curl.c_str()) != 0) std::abort();
      },
      kRounds);

  std::filesystem::remove_all(folder);
  server.stop();
  // listen_after_bind() returns only once the server is stopped, so stop() must come before this
  // join.
  listener.join();
}
