#include "service/security/password.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <semaphore>
#include <thread>

namespace vantix::service::security {
namespace {

// Bounds the memory of a burst of sign-ins; as many as there are cores.
std::counting_semaphore<>& hashing_slots() {
  static std::counting_semaphore<> slots(std::max(2u, std::thread::hardware_concurrency()));
  return slots;
}

class HashingSlot final {
 public:
  HashingSlot() { hashing_slots().acquire(); }
  HashingSlot(const HashingSlot&) = delete;
  HashingSlot& operator=(const HashingSlot&) = delete;
  ~HashingSlot() { hashing_slots().release(); }
};

}  // namespace

std::expected<std::string, std::string> hash_password(std::string_view password) {
  std::array<char, crypto_pwhash_STRBYTES> out{};
  HashingSlot slot;
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::unexpected("out of memory while hashing a password");
  }
  return std::string(out.data());
}

bool verify_password(const std::string& hash, std::string_view password) {
  HashingSlot slot;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_against_nothing(std::string_view password) {
  static const std::string dummy = hash_password("no account has this password").value_or("");
  (void)verify_password(dummy, password);
}

}  // namespace vantix::service::security
