/*
 * Resolves a tag id taken from a path to its row.
 */
#include "service/routes/tag_of_path.h"

#include <charconv>
#include <cstdint>

#include "service/http/reply.h"

namespace vantix::service::routes {

std::optional<db::TagRow> tag_of_path(http::Context& ctx, const std::string& text, Response& res) {
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  std::optional<db::TagRow> tag;
  // The whole text must be a number: "12abc" parses as 12 but stops early, so it gets 404.
  if (ec == std::errc() && end == text.data() + text.size()) tag = db::find_tag(ctx.db, id);
  if (!tag) http::reply_error(res, 404, "Tag not found");
  return tag;
}

}  // namespace vantix::service::routes
