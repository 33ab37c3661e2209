/*
 * Finds, downloads, verifies and installs a newer release of the app in steps that build on each
 * other. check keeps the manifest in release_, download fetches its address and keeps the bytes in
 * package_ once verified, and install_now writes them to disk. A step called before the one it
 * needs answers with an error. Network replies arrive on the object's thread while verifying and
 * installing run on workers, so mutex_ guards both kept values.
 */
#include "shell/facilities/updater_facility.h"

#include <unistd.h>
#include <QNetworkReply>
#include <QPromise>

#include <memory>

#include "bridge/command_args.h"
#include "shell/channel/facility_table.h"
#include "shell/platform/system_names.h"
#include "shell/platform/update_install.h"
#include "shell/updater/signed_release.h"

namespace vantix::shell::facilities {
namespace {

using Fetched = std::expected<std::optional<QByteArray>, std::string>;

}  // namespace

// `config` is held by reference and must outlive this object.
UpdaterFacility::UpdaterFacility(const AppConfig& config, std::filesystem::path executable,
                                 const std::filesystem::path& app_data, QObject* parent)
    : QObject(parent), config_(config), executable_(std::move(executable)), user_copy_(app_data) {}

// The table sits inside a member function because the operations it points to are private.
std::span<const UpdaterFacility::Operation> UpdaterFacility::operations() {
  static constexpr Operation kOperations[] = {
      {"check", &UpdaterFacility::check},
      {"download", &UpdaterFacility::download},
      {"install", &UpdaterFacility::install},
      {"download_and_install", &UpdaterFacility::download_and_install},
  };
  return kOperations;
}

// Starts the request and returns at once. The handler shares ownership of the promise, which keeps
// it alive until the reply finishes; HTTP and network failures become error values, not
// exceptions.
QFuture<Fetched> UpdaterFacility::get(const std::string& call, const QString& url) {
  auto promise = std::make_shared<QPromise<Fetched>>();
  auto future = promise->future();
  promise->start();
  QNetworkReply* reply = network_.get(QNetworkRequest(QUrl(url)));
  connect(reply, &QNetworkReply::finished, this, [reply, promise, call] {
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    // Without an HTTP answer the attribute is unset and converts to 0, which marks a network
    // failure; there the reply's own error text is used instead of a status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Fetched fetched;
    if (status == 0) {
      fetched = std::unexpected(call + " failed: " + reply->errorString().toStdString());
    } else if (status == 204) {
      fetched = std::nullopt;
    } else if (status < 200 || status > 299) {
      const auto reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
      fetched = std::unexpected(call + " failed: HTTP " + std::to_string(status) + " " + reason);
    } else {
      fetched = reply->readAll();
    }
    promise->addResult(std::move(fetched));
    promise->finish();
  });
  return future;
}

QFuture<Result> UpdaterFacility::check(const std::string& call, const Json&) {
  if (config_.api_origin.empty()) return answered(std::unexpected(call + ": no update endpoint configured"));
  const auto url =
      updater::fill_endpoint(config_.updater_endpoint(), platform::update_target(), platform::arch_name(), kAppVersion);
  // Passing `this` as context runs the continuation on this object's thread.
  return get(call, QString::fromStdString(url)).then(this, [this, call](Fetched fetched) -> Result {
    if (!fetched) return std::unexpected(fetched.error());
    if (!*fetched) return nullptr;
    auto manifest = updater::parse_manifest(std::string_view((*fetched)->constData(), (*fetched)->size()));
    if (!manifest) return std::unexpected(call + ": " + manifest.error());
    if (!updater::is_newer_version(manifest->version, kAppVersion)) return nullptr;
    // A newly found release discards the package kept so far, so install needs another download
    // before it can go on.
    std::scoped_lock lock(mutex_);
    release_ = *manifest;
    package_.reset();
    return Json{{"available", true},
                {"currentVersion", std::string(kAppVersion)},
                {"version", manifest->version},
                {"date", manifest->date},
                {"body", manifest->body}};
  });
}

QFuture<Result> UpdaterFacility::download(const std::string& call, const Json& args) {
  auto version = bridge::CommandArgs(call, args).optional_string("version");
  if (!version) return answered(std::unexpected(version.error()));
  // Copied under the lock and then used without it, so the mutex is not held during the transfer.
  std::optional<updater::UpdateManifest> release;
  {
    std::scoped_lock lock(mutex_);
    release = release_;
  }
  if (!release) return answered(std::unexpected(call + ": no update was found by a check"));
  // The page can name the version it showed the user: if it asks for 1.2.0 while the kept release
  // is 1.3.0, the call is refused before anything is fetched.
  if (*version && **version != release->version)
    return answered(std::unexpected(call + ": version " + **version + " is not the update found by the check"));
  return get(call, QString::fromStdString(release->url))
      .then(QtFuture::Launch::Async, [this, call, release](Fetched fetched) -> Result {
        if (!fetched) return std::unexpected(fetched.error());
        if (!*fetched) return std::unexpected(call + " failed: the update address answered with no content");
        const auto& bytes = **fetched;
        // The signature is checked together with the version, target and architecture expected
        // here; the bytes reach package_ only after this succeeds.
        auto verified = updater::verify_release(std::string_view(bytes.constData(), bytes.size()), release->signature,
                                                config_.updater_pubkey,
                                                {.version = release->version,
                                                 .target = platform::update_target(),
                                                 .arch = platform::arch_name(),
                                                 .running_version = kAppVersion});
        if (!verified) return std::unexpected(call + ": " + verified.error());
        std::scoped_lock lock(mutex_);
        package_ = bytes;
        return nullptr;
      });
}

QFuture<Result> UpdaterFacility::install(const std::string& call, const Json&) {
  return on_worker([this, call] { return install_now(call); });
}

// The continuation is already on a pool thread, so it calls install_now directly. A failed
// download passes its error on and nothing is installed.
QFuture<Result> UpdaterFacility::download_and_install(const std::string& call, const Json& args) {
  return download(call, args).then(QtFuture::Launch::Async, [this, call](Result downloaded) -> Result {
    if (!downloaded) return downloaded;
    return install_now(call);
  });
}

// Holds the lock until it returns, so release_ and package_ cannot change during the install.
// Blocking: call it from a worker.
Result UpdaterFacility::install_now(const std::string& call) {
  std::scoped_lock lock(mutex_);
  if (!package_ || !release_) return std::unexpected(call + ": no verified update was downloaded");
  const auto destination = platform::may_replace(executable_) ? executable_ : user_copy_.executable;
  std::error_code error;
  std::filesystem::create_directories(destination.parent_path(), error);
  auto installed = platform::install_update(std::string_view(package_->constData(), package_->size()), destination);
  if (!installed) return std::unexpected(call + " failed: " + installed.error());
  // The release is recorded only for the user's own copy. Comparing the files themselves also
  // covers the case where the running executable is that copy; it comes after the install because
  // the file must exist to be compared.
  if (std::filesystem::equivalent(destination, user_copy_.executable, error)) {
    auto recorded = updater::record_release(user_copy_, release_->signature, release_->version);
    if (!recorded) return std::unexpected(call + " failed: " + recorded.error());
  }
  // Dropped only on success: after a failure install can be tried again with the same package,
  // after a success it needs a new download.
  package_.reset();
  return nullptr;
}

}  // namespace vantix::shell::facilities
