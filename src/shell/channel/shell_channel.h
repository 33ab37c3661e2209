#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebEnginePage;

namespace vantix::shell {

class FacilityTable;
class NativeCommands;

// The object the page reaches over the web channel as window.__VANTIX_SHELL__.
// It only forwards: the native commands to the core's bridge, everything else
// to the facility table, which holds the permissions. Arguments and answers
// travel as JSON text; the answer is {"ok":true,"value":…} or
// {"ok":false,"error":"…"} and the page script turns it into its promise.
// "scheme://host[:port]" of an address.
QString origin_of(const QUrl& url);

class ShellChannel final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(ShellChannel)

 public:
  ShellChannel(QWebEnginePage* page, QUrl app_origin, NativeCommands& commands, const FacilityTable& facilities,
               QObject* parent = nullptr);

  Q_INVOKABLE QFuture<QString> invoke(const QString& name, const QString& args);

 private:
  QPointer<QWebEnginePage> page_;
  QString app_origin_;
  NativeCommands& commands_;
  const FacilityTable& facilities_;
};

}  // namespace vantix::shell
