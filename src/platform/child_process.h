#pragma once

#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

namespace vantix::platform {

// Starts `argv[0]` (looked up in PATH) with these arguments and no shell,
// its output discarded. The error is the operating system's display text.
std::expected<pid_t, std::string> start_program(const std::vector<std::string>& argv);

// Waits for a started program; true when it exited with status 0.
bool wait_for_success(pid_t pid);

// Reaps a started program on a thread of its own so it leaves no zombie.
void reap_in_background(pid_t pid);

}  // namespace vantix::platform
