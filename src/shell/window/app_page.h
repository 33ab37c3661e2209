#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace vantix::shell {

// The page of the main window. It never leaves the app's origin: an outside
// page would be handed the bridge and a UI with no way back. A link the user
// follows to an outside address, in place or to a new window, opens in the
// system browser through the opener; every other attempt to leave is dropped.
class AppPage final : public QWebEnginePage {
  Q_OBJECT
  Q_DISABLE_COPY(AppPage)

 public:
  AppPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent = nullptr);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

 private:
  QString home_origin_;
};

}  // namespace vantix::shell
