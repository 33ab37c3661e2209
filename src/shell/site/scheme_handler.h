#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "shell/access/fs_scope.h"
#include "shell/site/packed_site.h"

namespace vantix::shell {

inline constexpr char kAppScheme[] = "vantix";
inline constexpr char kAppOrigin[] = "vantix://localhost";
// The analytics counter's frame, an origin of its own beside the UI's: the
// counter's outside script runs there, out of reach of the bridge.
inline constexpr char kAnalyticsHost[] = "analytics";
inline constexpr char kAnalyticsOrigin[] = "vantix://analytics";
inline constexpr char kAnalyticsPage[] = "/analytics-frame.html";

// Registers the app scheme; must run before the QApplication exists.
void register_app_scheme();

// Serves the packed UI under vantix://localhost/, the UI's own page alone
// the audio files of its library (local_audio.h), and under
// vantix://analytics/ the analytics frame's page alone.
class SchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
  Q_DISABLE_COPY(SchemeHandler)

 public:
  SchemeHandler(PackedSite site, const FsScope& scope, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  void serve_local_audio(QWebEngineUrlRequestJob* job) const;

  PackedSite site_;
  const FsScope& scope_;
};

}  // namespace vantix::shell
