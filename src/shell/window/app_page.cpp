#include "shell/window/app_page.h"

#include <QWebEngineNewWindowRequest>

#include "shell/channel/shell_channel.h"
#include "shell/facilities/opener_facility.h"
#include "shell/site/scheme_handler.h"

namespace vantix::shell {
namespace {

void open_outside(const QUrl& url) { facilities::open_with_system(Json{{"path", url.toString().toStdString()}}); }

}  // namespace

AppPage::AppPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent)
    : QWebEnginePage(profile, parent), home_origin_(origin_of(home)) {
  connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
    if (request.isUserInitiated()) open_outside(request.requestedUrl());
  });
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  if (origin_of(url) == home_origin_) return true;
  // A frame of another origin would be one more page script beside the
  // bridge; the analytics frame is the app's own, with its own origin.
  if (!is_main_frame) return url.scheme() == "about" || origin_of(url) == kAnalyticsOrigin;
  if (type == NavigationTypeLinkClicked) open_outside(url);
  return false;
}

}  // namespace vantix::shell
