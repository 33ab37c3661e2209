/*
 * Signs and checks short texts with a key kept in the data directory, and holds the text encodings
 * that go with it. A Signer is built from the stored key or from a fresh one written on first use,
 * and its signatures come out as unpadded base64url. The other functions are free-standing
 * wrappers around libsodium that turn bytes into printable text and back.
 */
#include "service/security/signer.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vantix::service::security {

std::expected<Signer, std::string> Signer::load_or_create(const std::string& data_dir) {
  const auto path = std::filesystem::path(data_dir) / kSecretKeyFile;
  std::array<unsigned char, crypto_auth_hmacsha256_KEYBYTES> key{};
  if (std::ifstream in(path, std::ios::binary); in) {
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A key of the wrong length is an error and is not replaced, because a new key would make
    // earlier signatures fail.
    if (bytes.size() != key.size()) return std::unexpected("the secret key file " + path.string() + " is damaged");
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return Signer(key);
  }
  crypto_auth_hmacsha256_keygen(key.data());
  // The mask must be set before the file is opened, since permissions are fixed at creation. It
  // belongs to the whole process, so it is put back right after.
  const mode_t old_mask = umask(077);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(key.data()), static_cast<std::streamsize>(key.size()));
  // Closing flushes the buffer, so a failed write shows in the stream state tested below.
  out.close();
  umask(old_mask);
  if (!out) return std::unexpected("cannot write the secret key file " + path.string());
  return Signer(key);
}

std::string Signer::sign(std::string_view domain, std::string_view message) const {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key_.data(), key_.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(domain.data()), domain.size());
  // The zero byte marks where the domain ends, so "ab" with "c" and "a" with "bc" sign
  // differently. Domains must not contain a zero byte themselves.
  const unsigned char separator = 0;
  crypto_auth_hmacsha256_update(&state, &separator, 1);
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_final(&state, mac.data());
  return base64url(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

bool Signer::verify(std::string_view domain, std::string_view message, std::string_view signature) const {
  const std::string expected = sign(domain, message);
  // The lengths must match first because sodium_memcmp reads the same count from both sides; its
  // time does not depend on where they differ.
  return expected.size() == signature.size() && sodium_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

std::string base64url(std::string_view bytes) {
  const auto variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  // The encoded length counts a closing zero byte, which is cut here: 32 bytes need a buffer of 44
  // and give 43 characters.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::expected<std::string, std::string> from_base64url(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // Decoded bytes never outnumber the characters, so the buffer suffices. With no end pointer
  // given, libsodium fails unless the whole text was used.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return std::unexpected("not base64url");
  }
  out.resize(length);
  return out;
}

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // The extra byte takes the terminator that sodium_bin2hex writes, and pop_back removes it.
  std::string out(bytes * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
  out.pop_back();
  return out;
}

std::string sha256_hex(std::string_view text) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::string out(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), digest.data(), digest.size());
  out.pop_back();
  return out;
}

}  // namespace vantix::service::security
