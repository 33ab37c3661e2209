#include <httplib.h>

#include <cstdio>
#include <filesystem>

#include "service/options.h"
#include "service/web_root.h"

int main(int argc, char** argv) {
  const auto options = vantix::service::parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "vantix-service: %s\n", options.error().c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options->data_dir, ec);
  if (ec) {
    std::fprintf(stderr, "vantix-service: cannot create %s: %s\n", options->data_dir.c_str(), ec.message().c_str());
    return 1;
  }

  httplib::Server server;
  if (!options->web_root.empty() && !vantix::service::mount_web_root(server, options->web_root)) {
    std::fprintf(stderr, "vantix-service: no web root at %s\n", options->web_root.c_str());
    return 1;
  }
  const int port = options->port == 0 ? server.bind_to_any_port(options->host) : options->port;
  if (options->port != 0 && !server.bind_to_port(options->host, port)) {
    std::fprintf(stderr, "vantix-service: cannot listen on %s:%d\n", options->host.c_str(), port);
    return 1;
  }
  std::printf("vantix-service: listening on http://%s:%d\n", options->host.c_str(), port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
