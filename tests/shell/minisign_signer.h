/*
 * Produces minisign keys and signatures at run time with libsodium, so tests need no stored key
 * files. A Signer draws a new key pair when it is built; public_key() and sign() then lay its raw
 * bytes out as minisign text, passing the binary parts through base64().
 */
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

namespace vantix::shell::testing {

inline std::string base64(std::string_view bytes) {
  // The encoded length counts a closing NUL, which pop_back() drops: 3 input bytes give a length
  // of 5 and a 4-character result.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

// A minisign key pair, signing as the minisign tool does.
struct Signer {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
  std::string key_id = "\x01\x02\x03\x04\x05\x06\x07\x08";

  Signer() {
    // sodium_init() returns 1 when the library is already set up, so a second Signer passes too.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk.data(), sk.data());
  }
  std::string raw_sign(std::string_view message) const {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk.data());
    return sig;
  }
  std::string public_key() const {
    return "untrusted comment: minisign public key\n" +
           base64("Ed" + key_id + std::string(reinterpret_cast<const char*>(pk.data()), pk.size())) + "\n";
  }
  std::string sign(std::string_view data, bool prehashed = true, std::string trusted = "timestamp:1 file:app") const {
    std::string message(data);
    // The prehashed form signs the 64-byte BLAKE2b hash and is tagged "ED"; the other signs the
    // data itself and is tagged "Ed".
    if (prehashed) {
      std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
      crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      message.assign(reinterpret_cast<const char*>(hash.data()), hash.size());
    }
    const auto sig = raw_sign(message);
    // The last line signs the first signature's bytes followed by the trusted comment, which binds
    // that comment to this signature.
    return "untrusted comment: signature from minisign secret key\n" +
           base64(std::string(prehashed ? "ED" : "Ed") + key_id + sig) + "\ntrusted comment: " + trusted + "\n" +
           base64(raw_sign(sig + trusted)) + "\n";
  }
};

}  // namespace vantix::shell::testing
