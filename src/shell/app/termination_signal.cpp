#include "shell/app/termination_signal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace vantix::shell {
namespace {

// The handler may only write to a descriptor; the notifier reads the other end
// on the main thread.
int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_signal_pipe[0], &byte, 1);
}

void set_handler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  // Without the pair the default action stays: the process ends at once.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_pipe) != 0) return;
  for (const int fd : g_signal_pipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  notifier_ = std::make_unique<QSocketNotifier>(g_signal_pipe[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(g_signal_pipe[1], &byte, 1);
    emit received();
  });
  set_handler(on_signal);
}

TerminationSignal::~TerminationSignal() {
  if (!notifier_) return;
  set_handler(SIG_DFL);
  notifier_.reset();
  for (int& fd : g_signal_pipe) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace vantix::shell
