/*
 * Checks two signatures with one key: the first covers the data or its hash, the global one covers
 * the first signature's bytes followed by the trusted comment. Key and signature texts both pass
 * through file_lines, which reduces either accepted form to trimmed, non-empty lines. The comment
 * is returned only after both checks pass.
 */
#include "shell/updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace vantix::shell::updater {
namespace {

constexpr std::size_t kKeyIdSize = 8;
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::unexpected<std::string> failure(std::string_view why) {
  return std::unexpected("signature verification failed: " + std::string(why));
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Base64 decodes to fewer bytes than it has characters, so a buffer of the text's length suffices.
// Spaces and line breaks are skipped; any other character outside the alphabet gives nullopt.
std::optional<std::string> decode_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \r\n",
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

// The minisign file's lines, whether given as such or wrapped in base64.
std::vector<std::string> file_lines(std::string_view text) {
  std::string file(trim(text));
  // The decoded text is taken only if it starts with the untrusted comment. A bare base64 key line
  // therefore stays as it is and becomes the single line returned.
  if (!file.starts_with(kUntrusted)) {
    if (auto decoded = decode_base64(file); decoded && trim(*decoded).starts_with(kUntrusted)) file = *decoded;
  }
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= file.size();) {
    auto end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::string line(trim(std::string_view(file).substr(start, end - start)));
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool verify(std::string_view signature, std::string_view message, const unsigned char* key) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(), key) == 0;
}

}  // namespace

std::expected<std::string, std::string> verify_minisign(std::string_view data, std::string_view signature,
                                                        std::string_view public_key) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) return failure("libsodium unavailable");
  if (trim(public_key).empty()) return failure("no public key configured");

  auto key_lines = file_lines(public_key);
  // Taking the last line accepts a key with or without its comment line.
  auto key = decode_base64(key_lines.empty() ? "" : key_lines.back());
  // The decoded key is 2 bytes of algorithm, 8 of key id and 32 of key, 42 in all; a signature has
  // 64 bytes in the last place, 74 in all.
  if (!key || key->size() != 2 + kKeyIdSize + crypto_sign_PUBLICKEYBYTES || !key->starts_with("Ed"))
    return failure("malformed public key");

  auto lines = file_lines(signature);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return failure("malformed signature");
  auto sig = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  if (!sig || sig->size() != 2 + kKeyIdSize + crypto_sign_BYTES || !global || global->size() != crypto_sign_BYTES)
    return failure("malformed signature");
  const auto algorithm = std::string_view(*sig).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return failure("unknown signature algorithm");
  if (std::string_view(*sig).substr(2, kKeyIdSize) != std::string_view(*key).substr(2, kKeyIdSize))
    return failure("signed with another key");

  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key->data() + 2 + kKeyIdSize);
  const auto signature_bytes = std::string_view(*sig).substr(2 + kKeyIdSize);
  std::string message(data);
  // "ED" signs the 64-byte hash of the data, "Ed" the data itself, so the message to verify is
  // swapped here.
  if (algorithm == "ED") {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    message.assign(reinterpret_cast<const char*>(hash.data()), hash.size());
  }
  if (!verify(signature_bytes, message, key_bytes)) return failure("the signature does not match the file");

  const std::string comment = lines[2].substr(kTrusted.size());
  // The signed text excludes the "trusted comment: " prefix, which is why it is cut off first.
  if (!verify(*global, std::string(signature_bytes) + comment, key_bytes))
    return failure("the trusted comment was altered");
  return comment;
}

}  // namespace vantix::shell::updater
