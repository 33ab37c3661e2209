#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vantix::download_manager {

// SHA-256 fed piece by piece.
class Sha256 final {
 public:
  Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  ~Sha256();

  void update(std::string_view bytes);
  // Starts over, as if nothing had been fed.
  void reset();
  // The digest of what was fed, as 64 lower-case hex digits.
  std::string hex_digest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Feeds the whole file at `path` to `hash`; the error is the operating
// system's display text.
std::expected<void, std::string> hash_file(const std::filesystem::path& path, Sha256& hash);

}  // namespace vantix::download_manager
