#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace vantix::testing {

// A fresh folder that HOME, XDG_CONFIG_HOME and TMPDIR point into for the
// test's lifetime, so nothing touches the real user's folders.
class ScopedEnvironment final {
 public:
  ScopedEnvironment() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("vantix-core-test-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
    set("HOME", root_ / "home");
    set("XDG_CONFIG_HOME", root_ / "config");
    set("TMPDIR", root_ / "tmp");
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "tmp");
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path config() const { return root_ / "config"; }
  std::filesystem::path tmp() const { return root_ / "tmp"; }

  static void set(const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); }
  static void unset(const char* name) { ::unsetenv(name); }

 private:
  std::filesystem::path root_;
};

}  // namespace vantix::testing
