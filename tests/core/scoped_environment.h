#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace vantix::testing {

// A fresh folder that HOME, XDG_CONFIG_HOME and TMPDIR point into for the
// test's lifetime, so nothing touches the real user's folders. Every variable
// set or unset through it gets its earlier value back at the end, so no later
// test starts inside a folder that is gone.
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
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path config() const { return root_ / "config"; }
  std::filesystem::path tmp() const { return root_ / "tmp"; }

  void set(const char* name, const std::filesystem::path& value) {
    remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    ::unsetenv(name);
  }

 private:
  // Keeps the value from before the first change only.
  void remember(const char* name) {
    if (saved_.contains(name)) return;
    const char* value = std::getenv(name);
    saved_.emplace(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace vantix::testing
