/*
 * Starts the Qt application, puts the app scheme's handler on the default web profile and shows a
 * single web view until the event loop ends.
 */
#include "run.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "shell/scheme_handler.h"

namespace vantix {

void run() {
  // Qt WebEngine accepts custom schemes only before the application object exists, so this call
  // has to stay first.
  shell::register_app_scheme();
  // QApplication keeps a reference to argc and uses argv for its whole life, so both are locals
  // that outlive it.
  int argc = 1;
  char name[] = "vantix";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("VANTIX");
  QApplication::setApplicationVersion("0.1.0");

  auto* profile = QWebEngineProfile::defaultProfile();
  profile->installUrlSchemeHandler(shell::kAppScheme, new shell::SchemeHandler(&app));

  QWebEngineView view;
  view.setWindowTitle("vantix | samples library");
  view.setMinimumSize(500, 600);
  view.resize(1280, 800);
#ifdef VANTIX_UI_DEV_SERVER
  view.load(QUrl("http://localhost:5173/"));
#else
  view.load(QUrl(QString(shell::kAppOrigin) + "/index.html"));
#endif
  view.show();
  QApplication::exec();
}

}  // namespace vantix
