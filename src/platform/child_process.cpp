/*
 * Starts helper programs through posix_spawnp and collects their exit status; a started pid must
 * go to exactly one of the two waiting functions, or it stays a zombie after it exits.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace vantix::platform {

std::expected<pid_t, std::string> start_program(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // `argv` owns the strings and must hold at least the program name, which is read as args[0]
  // below.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The error number is the return value, not errno.
  int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::unexpected(std::generic_category().message(error));
  return pid;
}

bool wait_for_success(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A program ended by a signal fails WIFEXITED and counts as unsuccessful.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reap_in_background(pid_t pid) {
  std::thread([pid] { wait_for_success(pid); }).detach();
}

}  // namespace vantix::platform
