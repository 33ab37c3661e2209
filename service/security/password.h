#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vantix::service::security {

// Argon2id hashes in libsodium's self-describing text form. Each run takes
// 64 MiB, so only a few run at once; the rest wait for a free slot.
std::expected<std::string, std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// Spends the same work as verify_password on an account that does not exist
// or has no password, so timing does not tell which e-mails are registered.
void verify_against_nothing(std::string_view password);

}  // namespace vantix::service::security
