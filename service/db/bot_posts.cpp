/*
 * Stores bot posts and reads them back through the calling thread's database connection, one
 * statement for each.
 */
#include "service/db/bot_posts.h"

namespace vantix::service::db {
namespace {
constexpr char kInsert[] =
    "INSERT INTO bot_posts (chat_id, topic_id, text, posted_at) VALUES (:chat_id, :topic_id, :text, :posted_at)";
constexpr char kList[] = "SELECT chat_id, topic_id, text, posted_at FROM bot_posts ORDER BY id";
}  // namespace

std::expected<void, std::string> insert_bot_post(Database& db, const BotPostRow& post) {
  auto q = db.query(kInsert);
  q.bind(":chat_id", post.chat_id).bind(":topic_id", post.topic_id).bind(":text", post.text);
  q.bind(":posted_at", post.posted_at);
  return q.run();
}

std::vector<BotPostRow> list_bot_posts(Database& db) {
  auto q = db.query(kList);
  return q.rows([](const Query& r) {
    // The columns are read by position, so they must follow the order in kList. The null test is
    // needed because integer() gives 0 for NULL, which would pass for a topic id.
    return BotPostRow{r.text(0), r.is_null(1) ? std::nullopt : std::optional(r.integer(1)), r.text(2), r.integer(3)};
  });
}

}  // namespace vantix::service::db
