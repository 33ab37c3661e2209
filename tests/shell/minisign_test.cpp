/*
 * Checks signature verification at two levels: verify_minisign, which ties bytes to a key and
 * hands back the trusted comment, and verify_release, which also holds that comment against the
 * release on offer. Signer makes the keys and signatures during the run, so they differ between
 * runs while the expected error texts stay fixed. The rejection tables pin the exact message,
 * which shows not just that a check failed but which one.
 */
#include "shell/updater/minisign.h"
#include "shell/updater/signed_release.h"

#include <gtest/gtest.h>

#include <string>

#include "minisign_signer.h"

namespace vantix::shell::updater {
namespace {

using testing::base64;
using testing::Signer;

TEST(Minisign, AcceptsAGoodSignatureInEveryForm) {
  const Signer signer;
  const std::string data = "new executable bytes";
  EXPECT_TRUE(verify_minisign(data, signer.sign(data), signer.public_key()));
  // Passing false signs the bytes themselves rather than their hash, and both forms must verify.
  EXPECT_TRUE(verify_minisign(data, signer.sign(data, false), signer.public_key()));
  // Manifests and configuration carry the files' text in base64.
  EXPECT_TRUE(verify_minisign(data, base64(signer.sign(data)), base64(signer.public_key())));
  // The key alone, as the minisign tool prints it.
  auto key_line = signer.public_key().substr(signer.public_key().find('\n') + 1);
  EXPECT_TRUE(verify_minisign(data, signer.sign(data), key_line));
}

TEST(Minisign, RejectsWhatWasNotSignedByTheConfiguredKey) {
  const Signer signer;
  Signer stranger;
  // A different id lets the verifier report another key before the signature itself comes into
  // question.
  stranger.key_id = "\x09\x09\x09\x09\x09\x09\x09\x09";
  const std::string data = "new executable bytes";
  auto forged_key_id = stranger;
  // This signer keeps the stranger's key pair but claims the expected id, so comparing ids is not
  // enough and the mismatch has to show in the signature.
  forged_key_id.key_id = signer.key_id;
  auto altered_comment = signer.sign(data);
  // Only the readable comment changes, by text of the same length. The signature over the data
  // still matches, so the failure must come from the signature over the comment.
  altered_comment.replace(altered_comment.find("file:app"), 8, "file:xyz");

  struct Case {
    std::string name;
    std::string data, signature, key;
    std::string error;
  };
  const Case cases[] = {
      {"empty key", data, signer.sign(data), "", "signature verification failed: no public key configured"},
      {"changed file", data + "!", signer.sign(data), signer.public_key(),
       "signature verification failed: the signature does not match the file"},
      {"other key", data, stranger.sign(data), signer.public_key(),
       "signature verification failed: signed with another key"},
      {"same key id, other key", data, forged_key_id.sign(data), signer.public_key(),
       "signature verification failed: the signature does not match the file"},
      {"altered trusted comment", data, altered_comment, signer.public_key(),
       "signature verification failed: the trusted comment was altered"},
      {"garbage signature", data, "hello", signer.public_key(), "signature verification failed: malformed signature"},
      {"garbage key", data, signer.sign(data), "RWQ not a key", "signature verification failed: malformed public key"},
  };
  for (const auto& c : cases) {
    auto verified = verify_minisign(c.data, c.signature, c.key);
    // ASSERT leaves the test here on an unexpected success, so error() is not read from a result
    // that holds none.
    ASSERT_FALSE(verified) << c.name;
    EXPECT_EQ(verified.error(), c.error) << c.name;
  }
}

TEST(Minisign, GivesTheTrustedComment) {
  const Signer signer;
  // The comment must come back byte for byte, including the tab, because its fields are read from
  // it later.
  EXPECT_EQ(verify_minisign("bytes", signer.sign("bytes", true, "version:0.2.0\ttarget:linux"), signer.public_key()),
            "version:0.2.0\ttarget:linux");
}

TEST(SignedRelease, InstallsOnlyANewerVersionSignedForThisPlatform) {
  const Signer signer;
  const std::string package = "new executable bytes";
  // The rows share this offer unless they test the version order: 0.2.0 offered to a running
  // 0.1.0.
  const OfferedRelease offered{.version = "0.2.0", .target = "linux", .arch = "x86_64", .running_version = "0.1.0"};
  auto tampered = signer.sign(package, true, "timestamp:1 version:0.1.5 target:linux arch:x86_64");
  // After the swap the comment names the offered version, target and arch, so comparing fields
  // would accept it; the signature still covers 0.1.5 and gives the change away.
  tampered.replace(tampered.find("version:0.1.5"), 13, "version:0.2.0");
  const std::string failed = "signature verification failed: ";
  struct Case {
    std::string name;
    std::string signature;
    OfferedRelease offered;
    // nullopt means the release must be accepted.
    std::optional<std::string> error;
  };
  // The signed version must equal the offered one and also be newer than the running one. Signed
  // 0.1.5 is newer than 0.1.0 yet is refused, because the offer says 0.2.0; signed and offered
  // 0.0.9 agree but fail against 0.1.0. The first row mixes tabs and spaces between fields, and
  // both must separate them.
  const Case cases[] = {
      {"as signed", signer.sign(package, true, "timestamp:1\tfile:vantix\tversion:0.2.0 target:linux arch:x86_64"),
       offered, std::nullopt},
      {"legacy form", signer.sign(package, false, "version:0.2.0 target:linux arch:x86_64"), offered, std::nullopt},
      {"rollback: an older build offered as newer",
       signer.sign(package, true, "version:0.1.5 target:linux arch:x86_64"), offered,
       failed + "signed for version 0.1.5, offered for 0.2.0"},
      {"rollback: signed and offered as older",
       signer.sign(package, true, "version:0.0.9 target:linux arch:x86_64"),
       {.version = "0.0.9", .target = "linux", .arch = "x86_64", .running_version = "0.1.0"},
       failed + "version 0.0.9 is not newer than the running 0.1.0"},
      {"the running version again",
       signer.sign(package, true, "version:0.1.0 target:linux arch:x86_64"),
       {.version = "0.1.0", .target = "linux", .arch = "x86_64", .running_version = "0.1.0"},
       failed + "version 0.1.0 is not newer than the running 0.1.0"},
      {"another target", signer.sign(package, true, "version:0.2.0 target:darwin arch:x86_64"), offered,
       failed + "signed for target darwin, offered for linux"},
      {"another arch", signer.sign(package, true, "version:0.2.0 target:linux arch:aarch64"), offered,
       failed + "signed for arch aarch64, offered for x86_64"},
      {"no version", signer.sign(package, true, "timestamp:1 file:vantix"), offered,
       failed + "the trusted comment names no version"},
      {"tampered comment", tampered, offered, failed + "the trusted comment was altered"},
      {"changed package", signer.sign(package + "!", true, "version:0.2.0 target:linux arch:x86_64"), offered,
       failed + "the signature does not match the file"},
  };
  for (const auto& c : cases) {
    // The package passed in stays the same for all rows, which is why "changed package" signs
    // other bytes instead of altering it.
    auto verified = verify_release(package, c.signature, signer.public_key(), c.offered);
    if (c.error) {
      ASSERT_FALSE(verified) << c.name;
      EXPECT_EQ(verified.error(), *c.error) << c.name;
    } else {
      // The streamed text is evaluated only if the expectation fails, so error() is not touched on
      // success.
      EXPECT_TRUE(verified) << c.name << ": " << verified.error();
    }
  }
}

}  // namespace
}  // namespace vantix::shell::updater
