#pragma once

#include <sodium.h>

#include <array>
#include <expected>
#include <string>
#include <string_view>

namespace vantix::service::security {

constexpr char kSecretKeyFile[] = "secret.key";

// HMAC-SHA256 signatures with the service's secret key. The domain keeps
// signatures of one kind (tokens, addresses) from passing as another.
class Signer final {
 public:
  // Reads DATA/secret.key, creating it (owner-only) on first start.
  static std::expected<Signer, std::string> load_or_create(const std::string& data_dir);
  explicit Signer(const std::array<unsigned char, crypto_auth_hmacsha256_KEYBYTES>& key) : key_(key) {}

  std::string sign(std::string_view domain, std::string_view message) const;
  bool verify(std::string_view domain, std::string_view message, std::string_view signature) const;

 private:
  std::array<unsigned char, crypto_auth_hmacsha256_KEYBYTES> key_;
};

std::string base64url(std::string_view bytes);
std::expected<std::string, std::string> from_base64url(std::string_view text);
// A random text of 2*bytes hexadecimal digits.
std::string random_hex(std::size_t bytes);
std::string sha256_hex(std::string_view text);

}  // namespace vantix::service::security
