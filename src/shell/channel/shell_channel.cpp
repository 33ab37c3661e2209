/*
 * Takes a call from the page as text and gives back its answer as text. A call passes the origin
 * check, then JSON parsing, then goes to the native commands or to the facility table by its name.
 * Refusals and real answers alike leave through finished_on, so the reply is put into its envelope
 * on this object's thread.
 */
#include "shell/channel/shell_channel.h"

#include <QWebEnginePage>

#include "shell/channel/facility_table.h"
#include "shell/channel/main_thread_answer.h"
#include "shell/channel/native_commands.h"

namespace vantix::shell {
namespace {

QString envelope(const Result& reply) {
  const Json answer = reply ? Json{{"ok", true}, {"value", *reply}} : Json{{"ok", false}, {"error", reply.error()}};
  // Paths are bytes on Linux; anything not UTF-8 becomes U+FFFD for the page.
  return QString::fromStdString(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

QString origin_of(const QUrl& url) {
  return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                      QUrl::StripTrailingSlash);
}

ShellChannel::ShellChannel(QWebEnginePage* page, QUrl app_origin, NativeCommands& commands,
                           const FacilityTable& facilities, QObject* parent)
    : QObject(parent), page_(page), app_origin_(origin_of(app_origin)), commands_(commands), facilities_(facilities) {}

QFuture<QString> ShellChannel::invoke(const QString& name, const QString& args) {
  const auto call = name.toStdString();
  auto answer = [&]() -> QFuture<Result> {
    // Only the app's own pages may call, never a page the view was led to.
    if (!page_ || origin_of(page_->url()) != app_origin_)
      return answered(std::unexpected(call + ": not allowed from this page"));
    // Exceptions are turned off: malformed text gives a discarded value instead of a throw.
    auto parsed = Json::parse(args.toStdString(), nullptr, false);
    if (parsed.is_discarded()) return answered(std::unexpected(call + ": arguments must be a JSON object"));
    return NativeCommands::is_command(call) ? commands_.call(call, parsed) : facilities_.call(call, parsed);
  }();
  return finished_on(this, call, std::move(answer)).then(QtFuture::Launch::Sync, [](Result reply) {
    return envelope(reply);
  });
}

}  // namespace vantix::shell
