/*
 * Starts a program either beside this process, with posix_spawn, or in its place, with execv. Both
 * pass the path as the only argument, so this process's own command line is not carried over.
 */
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

#include <system_error>

#include "shell/platform/relaunch.h"

extern char** environ;

namespace vantix::shell::platform {

std::expected<void, std::string> relaunch(const std::filesystem::path& executable) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // Sockets and files without close-on-exec (a listening debug port, say) stay ours.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Closes descriptor 3 and up in the child, leaving it standard input, output and error.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string path = executable.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so errno is not consulted.
  const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return std::unexpected(std::generic_category().message(error));
  return {};
}

std::filesystem::path running_executable() {
  std::error_code error;
  // On failure the path is empty and nothing is thrown.
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::string exec_instead(const std::filesystem::path& executable) {
  std::string path = executable.string();
  char* argv[] = {path.data(), nullptr};
  execv(path.c_str(), argv);
  // Reached only when execv failed, since success never returns.
  return std::generic_category().message(errno);
}

}  // namespace vantix::shell::platform
