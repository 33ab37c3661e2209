/*
 * Covers what the updater does around a release manifest: parse_manifest turns JSON into a release
 * or a reason for rejecting it, is_newer_version orders versions, and fill_endpoint builds the
 * address to ask. The functions take and return plain values, so no server is involved.
 */
#include "shell/updater/update_manifest.h"

#include <gtest/gtest.h>

namespace vantix::shell::updater {
namespace {

TEST(UpdateManifest, ReadsARelease) {
  auto manifest = parse_manifest(
      R"({"version":"0.2.0","notes":"Быстрее","pub_date":"2026-12-01T10:00:00Z","url":"http://h/v","signature":"s"})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version, "0.2.0");
  EXPECT_EQ(manifest->body, "Быстрее");
  EXPECT_EQ(manifest->date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(manifest->url, "http://h/v");
  // Notes and date may be left out; missing notes read as an empty body.
  EXPECT_EQ(parse_manifest(R"({"version":"0.2.0","url":"u","signature":"s"})")->body, "");
}

TEST(UpdateManifest, RejectsAReleaseWithoutUrlSignatureOrVersion) {
  struct Case {
    const char* json;
    const char* error;
  };
  // An empty signature counts as a missing one, and the version must parse as well as be present.
  // Empty input and a JSON array give the same "not a JSON object" error.
  const Case cases[] = {
      {R"({"version":"0.2.0","signature":"s"})", "update manifest rejected: missing \"url\""},
      {R"({"version":"0.2.0","url":"u"})", "update manifest rejected: missing \"signature\""},
      {R"({"version":"0.2.0","url":"u","signature":""})", "update manifest rejected: missing \"signature\""},
      {R"({"url":"u","signature":"s"})", "update manifest rejected: missing \"version\""},
      {R"({"version":"soon","url":"u","signature":"s"})", "update manifest rejected: invalid version \"soon\""},
      {R"([1,2])", "update manifest rejected: not a JSON object"},
      {"", "update manifest rejected: not a JSON object"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_manifest(c.json).error(), c.error) << c.json;
}

TEST(UpdateManifest, ComparesSemanticVersions) {
  EXPECT_TRUE(is_newer_version("0.2.0", "0.1.0"));
  // Parts compare as numbers, so 10 beats 9, and a leading "v" is ignored.
  EXPECT_TRUE(is_newer_version("v0.1.10", "0.1.9"));
  EXPECT_TRUE(is_newer_version("0.1.1-beta", "0.1.0"));
  // A pre-release ranks below its own release but above a lower version, as 0.1.1-beta does over
  // 0.1.0.
  EXPECT_TRUE(is_newer_version("1.0.0", "1.0.0-rc.1"));
  EXPECT_FALSE(is_newer_version("0.1.0", "0.1.0"));
  EXPECT_FALSE(is_newer_version("0.0.9", "0.1.0"));
  EXPECT_FALSE(is_newer_version("1.0.0-rc.1", "1.0.0"));
  // A version lacking its third part is not newer than anything, even where its numbers are
  // higher.
  EXPECT_FALSE(is_newer_version("1.0", "0.1.0"));
}

TEST(UpdateManifest, FillsTheEndpointTemplate) {
  EXPECT_EQ(fill_endpoint("http://api/api/v1/desktop/updates/{{target}}/{{arch}}/{{current_version}}", "linux",
                          "x86_64", "0.1.0"),
            "http://api/api/v1/desktop/updates/linux/x86_64/0.1.0");
}

}  // namespace
}  // namespace vantix::shell::updater
