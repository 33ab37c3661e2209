#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vantix::service::security {

// A place in the short line of requests that hash a password. The line is
// bounded, so that a burst of sign-ins is told at once to come back instead
// of waiting behind one another for many seconds; one who holds a turn may
// still wait a little for a hashing slot.
class HashingTurn final {
 public:
  // Nothing when the line is full.
  static std::optional<HashingTurn> take();
  HashingTurn(HashingTurn&& other) noexcept : held_(other.held_) { other.held_ = false; }
  HashingTurn(const HashingTurn&) = delete;
  HashingTurn& operator=(const HashingTurn&) = delete;
  HashingTurn& operator=(HashingTurn&&) = delete;
  ~HashingTurn();

 private:
  HashingTurn() = default;
  bool held_ = true;
};

// Argon2id hashes in libsodium's self-describing text form. Each run takes
// 64 MiB, so only a few run at once; the rest wait for a free slot.
std::expected<std::string, std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// Spends the same work as verify_password on an account that does not exist
// or has no password, so timing does not tell which e-mails are registered.
void verify_against_nothing(std::string_view password);

}  // namespace vantix::service::security
