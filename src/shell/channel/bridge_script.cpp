/*
 * Assembles the script that connects the page to the shell object. Qt's own channel client and the
 * bootstrap are joined inside one strict-mode function, with the settings and the object's name
 * filled in. A page call then goes out as a name and JSON text, and the JSON answer settles its
 * promise.
 */
#include "shell/channel/bridge_script.h"

#include <QFile>

namespace vantix::shell {
namespace {

constexpr char kWebChannelScript[] = ":/qtwebchannel/qwebchannel.js";

// Calls made before the channel is ready wait on the host promise. Missing or null arguments are
// sent as {}, and arguments that cannot be serialised reject without reaching the shell. The
// frozen object sits in a non-writable property, so page code cannot swap invoke.
constexpr char kBootstrap[] = R"JS(
  window.__VANTIX_CONFIG__ = %1;
  var host = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) { resolve(channel.objects['%2']); });
  });
  var shell = Object.freeze({
    invoke: function (name, args) {
      var text;
      try {
        text = JSON.stringify(args === undefined || args === null ? {} : args);
      } catch (error) {
        return Promise.reject(String(name) + ': arguments must be a JSON object');
      }
      return host.then(function (object) {
        return new Promise(function (resolve, reject) {
          object.invoke(String(name), text, function (answer) {
            var reply = JSON.parse(answer);
            if (reply.ok) resolve(reply.value);
            else reject(reply.error);
          });
        });
      });
    },
  });
  Object.defineProperty(window, '__VANTIX_SHELL__', { value: shell, enumerable: false });
)JS";

}  // namespace

std::expected<QWebEngineScript, std::string> make_bridge_script(const Json& page_config) {
  QFile file(kWebChannelScript);
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(std::string("missing ") + kWebChannelScript);
  // Escaping to ASCII keeps characters such as U+2028 from appearing raw in the script source, and
  // the replace handler stops invalid UTF-8 in a setting from throwing.
  const auto config = QString::fromStdString(page_config.dump(-1, ' ', true, Json::error_handler_t::replace));
  QWebEngineScript script;
  script.setName("vantix-bridge");
  // Passing both values to one arg() call fills them in a single pass, so a "%2" inside the
  // settings stays as it is.
  script.setSourceCode("(function () {\n'use strict';\n" + QString::fromUtf8(file.readAll()) +
                       QString(kBootstrap).arg(config, kChannelObjectName) + "})();\n");
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  // The main world is the one the page's own scripts run in; in an isolated world they would not
  // see the two window properties.
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace vantix::shell
