/*
 * Checks the desktop update endpoint: 204 when there is nothing to offer, otherwise a manifest
 * whose link leads to the package bytes.
 */
#include <fstream>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

TEST(Updates, NoUpdateByDefault) {
  RunningService service;
  auto client = service.client();
  EXPECT_EQ(client.Get("/api/v1/desktop/updates/darwin/aarch64/0.1.0")->status, 204);
}

TEST(Updates, OffersANewerPackageWithItsSignature) {
  const auto folder = std::filesystem::temp_directory_path() / "vantix-update-test";
  std::filesystem::create_directories(folder);
  const auto package = folder / "VANTIX.app.tar.gz";
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // before the service starts.
  std::ofstream(package, std::ios::binary) << "package bytes";
  std::ofstream(package.string() + ".sig", std::ios::binary) << "untrusted comment: signature\nRWQ...";
  Options options;
  options.update_package = package.string();
  options.update_version = "0.2.0";
  options.update_notes = "Исправления";
  RunningService service(options);
  auto client = service.client();

  const auto offered = client.Get("/api/v1/desktop/updates/darwin/aarch64/0.1.0");
  ASSERT_EQ(offered->status, 200);
  const auto manifest = nlohmann::json::parse(offered->body);
  EXPECT_EQ(manifest["version"], "0.2.0");
  EXPECT_EQ(manifest["notes"], "Исправления");
  EXPECT_EQ(manifest["signature"], "untrusted comment: signature\nRWQ...");
  const std::string url = manifest["url"];
  // The link is cut down to its path from /updates/ on, since the client already knows its host.
  EXPECT_EQ(client.Get(url.substr(url.find("/updates/")).c_str())->body, "package bytes");

  // Equal or newer versions get no offer. Parts compare as numbers: 0.10.0 is newer than 0.2.0,
  // although it sorts first as text.
  for (const auto* current : {"0.2.0", "0.10.0", "1.0"}) {
    EXPECT_EQ(client.Get((std::string("/api/v1/desktop/updates/darwin/aarch64/") + current).c_str())->status, 204)
        << current;
  }
  // Text that is no version is an error, not "no update".
  EXPECT_EQ(client.Get("/api/v1/desktop/updates/darwin/aarch64/latest")->status, 422);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vantix::service::testing
