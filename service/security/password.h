#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vantix::service::security {

// Argon2id hashes in libsodium's self-describing text form.
std::expected<std::string, std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);

}  // namespace vantix::service::security
