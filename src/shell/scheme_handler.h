#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "shell/packed_site.h"

namespace vantix::shell {

inline constexpr char kAppScheme[] = "vantix";
inline constexpr char kAppOrigin[] = "vantix://localhost";

// Registers the app scheme; must run before the QApplication exists.
void register_app_scheme();

// Serves the packed UI under vantix://localhost/.
class SchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
  Q_DISABLE_COPY(SchemeHandler)

 public:
  SchemeHandler(PackedSite site, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  PackedSite site_;
};

}  // namespace vantix::shell
