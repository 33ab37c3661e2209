/*
 * Runs the service from the command line until listen() returns. The exit code is 2 for bad
 * options, 1 when the app cannot be created or listen() fails, and 0 otherwise. The signals are
 * blocked before App::create because a thread takes over the mask in force when it is made.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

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
  // SIGINT and SIGTERM end the service through stop(), so that the processing
  // worker finishes its job in hand; every thread inherits the blocked set.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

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
  // When stdout is a pipe or a file it is buffered in full, so without the flush these lines could
  // stay unseen while listen() blocks.
  std::fflush(stdout);
  // sigwait() takes the pending signal in an ordinary thread, so stop() is not bound by the narrow
  // rules for signal handlers.
  std::thread([&stop_signals, &app] {
    int received = 0;
    sigwait(&stop_signals, &received);
    (*app)->stop();
  }).detach();
  return (*app)->listen() ? 0 : 1;
}
