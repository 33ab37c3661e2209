#include <chrono>
#include <cstdio>

#include "service/app.h"
#include "service/options.h"
#include "service/seed/demo_catalogue.h"

int main(int argc, char** argv) {
  using namespace vantix::service;
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "vantix-service: %s\n", options.error().c_str());
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  auto app = App::create(*options);
  if (!app) {
    std::fprintf(stderr, "vantix-service: %s\n", app.error().c_str());
    return 1;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  std::printf("vantix-service: ready in %lld ms, listening on http://%s:%d\n", static_cast<long long>(ms),
              options->host.c_str(), (*app)->port());
  std::printf("vantix-service: demo accounts (password \"%s\"):", seed::demo_password().c_str());
  for (const char* role : seed::kDemoRoles) std::printf(" %s%s", role, seed::kDemoEmailDomain);
  std::printf("\n");
  std::fflush(stdout);
  return (*app)->listen() ? 0 : 1;
}
