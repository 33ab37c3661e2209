#include "shell/site/scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "shell/site/local_audio.h"
#include "shell/window/content_policy.h"

namespace vantix::shell {

void register_app_scheme() {
  QWebEngineUrlScheme scheme(kAppScheme);
  // Host syntax makes vantix://localhost a secure origin with web storage.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
}

SchemeHandler::SchemeHandler(PackedSite site, const FsScope& scope, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), site_(std::move(site)), scope_(scope) {}

void SchemeHandler::serve_local_audio(QWebEngineUrlRequestJob* job) const {
  // Only the UI's own page plays local files; the analytics frame may not
  // even learn whether one exists.
  if (job->initiator() != QUrl(kAppOrigin)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  auto path = QUrlQuery(job->requestUrl()).queryItemValue("path", QUrl::FullyDecoded).toStdString();
  auto audio = local_audio_file(path, scope_);
  if (!audio) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* file = new QFile(QString::fromStdString(audio->file.string()), job);
  if (!file->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  job->reply(QByteArray::fromStdString(audio->media_type), file);
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const auto path = job->requestUrl().path().toStdString();
  if (job->requestUrl().host() == "localhost" && path == kLocalAudioPath) {
    serve_local_audio(job);
    return;
  }
  const bool analytics = job->requestUrl().host() == kAnalyticsHost;
  if (analytics ? path != kAnalyticsPage : job->requestUrl().host() != "localhost") {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto file = site_.get(path);
  if (!file) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* buffer = new QBuffer(job);
  // Qt 6.4 sets no response headers for a scheme, so the policy goes into the
  // UI's pages; the analytics frame is the one place the counter's script runs.
  const bool ui_page = !analytics && file->media_type.starts_with("text/html");
  buffer->setData(QByteArray::fromStdString(ui_page ? with_content_policy(file->body) : file->body));
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray::fromStdString(file->media_type), buffer);
}

}  // namespace vantix::shell
