#include "service/security/password.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <semaphore>
#include <thread>

namespace vantix::service::security {
namespace {

// Hashes running at once: each takes a core and 64 MiB. One core is left to
// every other request, so that sign-ins cannot starve the catalogue.
const std::ptrdiff_t kHashingSlots = std::max(2u, std::thread::hardware_concurrency()) - 1;
// Requests in the line per slot: at about 0.2 s a hash, the last waits about a second.
constexpr std::ptrdiff_t kTurnsPerSlot = 5;

std::counting_semaphore<>& hashing_slots() {
  static std::counting_semaphore<> slots(kHashingSlots);
  return slots;
}

std::atomic<std::ptrdiff_t> turns_taken{0};

class HashingSlot final {
 public:
  HashingSlot() { hashing_slots().acquire(); }
  HashingSlot(const HashingSlot&) = delete;
  HashingSlot& operator=(const HashingSlot&) = delete;
  ~HashingSlot() { hashing_slots().release(); }
};

}  // namespace

std::optional<HashingTurn> HashingTurn::take() {
  if (turns_taken.fetch_add(1) >= kHashingSlots * kTurnsPerSlot) {
    turns_taken.fetch_sub(1);
    return std::nullopt;
  }
  return HashingTurn();
}

HashingTurn::~HashingTurn() {
  if (held_) turns_taken.fetch_sub(1);
}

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
