#pragma once

#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/app/app_config.h"
#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"
#include "shell/updater/update_manifest.h"
#include "shell/updater/user_copy.h"

namespace vantix::shell::facilities {

// check: asks the update endpoint; answers null (204, or not newer) or
//   {available, currentVersion, version, date, body} and keeps the release.
// download: fetches the kept release and verifies its minisign signature
//   against the configured public key (an empty key fails every check).
// install: puts the verified package in place of the running executable, or,
//   when a package manager installed that read-only, into the user's own copy
//   that the installed app starts in its place (updater/user_copy.h).
// download_and_install: both; `version`, when given, must be the kept one.
// Lives on the main thread; file work runs on the worker pool.
class UpdaterFacility final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(UpdaterFacility)

 public:
  UpdaterFacility(const AppConfig& config, std::filesystem::path executable, const std::filesystem::path& app_data,
                  QObject* parent = nullptr);

  using Operation = FacilityOperation<QFuture<Result> (UpdaterFacility::*)(const std::string& call, const Json& args)>;
  // Each takes its call's full name ("updater|check") for its error texts.
  static std::span<const Operation> operations();

 private:
  QFuture<Result> check(const std::string& call, const Json& args);
  QFuture<Result> download(const std::string& call, const Json& args);
  QFuture<Result> install(const std::string& call, const Json& args);
  QFuture<Result> download_and_install(const std::string& call, const Json& args);
  Result install_now(const std::string& call);
  // The body of a GET, or an error text starting with `call`; 204 gives null.
  QFuture<std::expected<std::optional<QByteArray>, std::string>> get(const std::string& call, const QString& url);

  const AppConfig& config_;
  std::filesystem::path executable_;
  updater::UserCopy user_copy_;
  QNetworkAccessManager network_;
  std::mutex mutex_;
  std::optional<updater::UpdateManifest> release_;
  std::optional<QByteArray> package_;  // downloaded and verified
};

}  // namespace vantix::shell::facilities
