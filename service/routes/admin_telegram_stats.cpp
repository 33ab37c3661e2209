/*
 * Serves the administrators' settings for a daily statistics message: one stored JSON object with
 * the chat, topic, on/off flag and send time. A write normalises the body and stores the whole
 * object, and a later read hands that object back. The chat check takes its id from the request
 * and leaves the stored configuration alone, while the test post works from the stored one and
 * needs it to exist. Both go through the same reachability check, whose refusal comes back as a
 * 200 with "ok" false, not as an HTTP error.
 */
#include <regex>

#include "service/db/settings.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/routes/handlers.h"
#include "service/telegram/bot_stand_in.h"
#include "service/telegram/daily_stats.h"

namespace vantix::service::routes {
namespace {

constexpr char kDefaultSendTime[] = "09:00";
// In seconds, the unit of the timestamp arithmetic in test_daily_stats.
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::size_t kMaxChatIdLength = 64;

// A public "@handle" or a numeric chat id (groups and channels are negative).
bool is_chat_id(const std::string& text) {
  // regex_match must cover the whole text, so no anchors are needed: "-100200" and "@abcde" pass,
  // while "@abc" is too short and "abcde" lacks the "@".
  static const std::regex pattern("@[A-Za-z0-9_]{5,32}|-?[0-9]{1,20}");
  return std::regex_match(text, pattern);
}

bool is_send_time(const std::string& text) {
  // The leading zero is required: "09:00" and "23:59" pass, "9:00" and "24:00" do not.
  static const std::regex pattern("([01][0-9]|2[0-3]):[0-5][0-9]");
  return std::regex_match(text, pattern);
}

nlohmann::json reach(http::Context& ctx, const std::string& chat_id) {
  if (const auto refusal = telegram::refusal_to_post(ctx.db, chat_id)) return {{"ok", false}, {"error", *refusal}};
  return {{"ok", true}};
}

std::expected<nlohmann::json, std::string> config_from_body(const nlohmann::json& body) {
  const auto chat_id = http::string_field(body, "chat_id", kMaxChatIdLength);
  if (!chat_id) return std::unexpected(chat_id.error());
  // Trimming comes before the empty test, so a blank string is reported as missing, the same as an
  // absent field. The trimmed text is what gets stored.
  const auto chat = http::trim(chat_id->value_or(""));
  if (chat.empty()) return std::unexpected("Missing chat_id");
  if (!is_chat_id(chat)) return std::unexpected("Invalid chat_id");
  // Stays a JSON null when no topic is given, so the stored object has the key either way.
  nlohmann::json topic = nullptr;
  if (const auto it = body.find("topic_id"); it != body.end() && !it->is_null()) {
    // The type test must come first, because get() throws on a value such as a string. A fraction
    // like 5.0 is refused too.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0) return std::unexpected("Invalid topic_id");
    topic = it->get<std::int64_t>();
  }
  // The object is replaced as a whole, so leaving "enabled" out turns sending on again instead of
  // keeping the stored value.
  bool enabled = true;
  if (const auto it = body.find("enabled"); it != body.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::unexpected("Invalid enabled");
    enabled = it->get<bool>();
  }
  const auto send_time = http::string_field(body, "send_time", 5);
  if (!send_time) return std::unexpected(send_time.error());
  const std::string time = send_time->value_or(kDefaultSendTime);
  if (!is_send_time(time)) return std::unexpected("Invalid send_time");
  return nlohmann::json{{"chat_id", chat}, {"topic_id", topic}, {"enabled", enabled}, {"send_time", time}};
}

}  // namespace

void get_daily_stats_config(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto stored = db::find_setting(ctx.db, telegram::kDailyStatsSetting);
  if (!stored) return http::reply_error(res, 404, "Daily statistics are not configured");
  http::reply_json(res, 200, nlohmann::json::parse(*stored));
}

void put_daily_stats_config(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto config = config_from_body(*body);
  // A body that cannot be read as an object gets 400 above; a readable one with a wrong field gets
  // 422.
  if (!config) return http::reply_error(res, 422, config.error());
  if (!db::store_setting(ctx.db, telegram::kDailyStatsSetting, config->dump())) {
    return http::reply_error(res, 500, "Cannot save the configuration");
  }
  http::reply_json(res, 200, *config);
}

void check_daily_stats_chat(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto chat_id = http::text_param(req, "chat_id", kMaxChatIdLength);
  if (!chat_id) return http::reply_error(res, 422, chat_id.error());
  // Two layers: the outer result holds a read error, the inner optional tells whether the
  // parameter was there, hence the double dereference below.
  if (!*chat_id) return http::reply_error(res, 422, "Missing chat_id");
  if (!is_chat_id(**chat_id)) return http::reply_error(res, 422, "Invalid chat_id");
  http::reply_json(res, 200, reach(ctx, **chat_id));
}

void test_daily_stats(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto with_stats = req.has_param("with_stats") ? req.get_param_value("with_stats") : "false";
  if (with_stats != "true" && with_stats != "false") return http::reply_error(res, 422, "Invalid with_stats");
  const auto config = telegram::read_daily_stats_config(ctx.db);
  if (!config) return http::reply_error(res, 404, "Daily statistics are not configured");
  // Asked before any text is built, so an unreachable chat costs no statistics query. Nothing in
  // this handler looks at the enabled flag.
  auto answer = reach(ctx, config->chat_id);
  if (!answer["ok"]) return http::reply_json(res, 200, answer);
  const auto now = ctx.now();
  std::string text = "Тестовое сообщение VANTIX.";
  // Subtracting the remainder rounds down to the start of the day: 200000 % 86400 is 27200, which
  // gives 172800. The end is now + 1, so the current second is included even if the end is
  // exclusive.
  if (with_stats == "true") text += "\n\n" + telegram::statistics_text(ctx.db, now - now % kDay, now + 1);
  if (!telegram::post(ctx.db, config->chat_id, config->topic_id, text, now)) {
    return http::reply_error(res, 500, "Cannot post the message");
  }
  // The bot is a stand-in: the message it posted is handed back too.
  answer["text"] = text;
  http::reply_json(res, 200, answer);
}

}  // namespace vantix::service::routes
