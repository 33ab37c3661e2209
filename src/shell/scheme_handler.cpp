#include "shell/scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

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
  auto file = site_.get(path);
  if (!file) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray::fromStdString(file->body));
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray::fromStdString(file->media_type), buffer);
}

}  // namespace vantix::shell
