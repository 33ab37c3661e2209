#include "shell/scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "shell/content_policy.h"

namespace vantix::shell {

void register_app_scheme() {
  QWebEngineUrlScheme scheme(kAppScheme);
  // Host syntax makes vantix://localhost a secure origin with web storage.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
}

SchemeHandler::SchemeHandler(PackedSite site, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), site_(std::move(site)) {}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const auto path = job->requestUrl().path().toStdString();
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
