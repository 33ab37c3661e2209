/*
 * Computes SHA-256 through OpenSSL, either from pieces given to update or from a whole file read
 * by hash_file. The running state lives in one context, so pieces must be fed in file order.
 */
#include "download_manager/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "files/file_descriptor.h"
#include "files/staged_file.h"

namespace vantix::download_manager {
namespace {

// 1 MiB, held on the heap by hash_file.
constexpr std::size_t kReadBlock = 1 << 20;

}  // namespace

// OpenSSL's digest uses the CPU's SHA instructions where there are some.
struct Sha256::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { reset(); }
Sha256::~Sha256() = default;

void Sha256::reset() { EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr); }

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()); }

std::string Sha256::hex_digest() const {
  // Finishes a copy, so more may still be fed.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  EVP_MD_CTX_copy_ex(copy, state_->context);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(copy, digest.data(), &length);
  EVP_MD_CTX_free(copy);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xA7 becomes "a7".
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0F]);
  }
  return hex;
}

// Does not reset `hash`, so the file's bytes follow whatever was fed before. After a read error
// the hash may already contain part of the file.
std::expected<void, std::string> hash_file(const std::filesystem::path& path, Sha256& hash) {
  files::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(files::os_error_text(errno));
  std::vector<char> block(kReadBlock);
  for (;;) {
    ssize_t got = ::read(file.get(), block.data(), block.size());
    // A signal interrupted the read before any byte came; nothing is lost by asking again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(files::os_error_text(errno));
    if (got == 0) return {};
    hash.update(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace vantix::download_manager
