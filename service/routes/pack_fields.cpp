/*
 * Copies the editable fields of a JSON body onto a pack row, for creation and update alike. A key
 * that is absent leaves its field alone, while a present one is checked, tidied and written at
 * once. The row is therefore partly changed when a later field fails, and callers must save it
 * only on success.
 */
#include "service/routes/pack_fields.h"

#include "service/http/request_reader.h"
#include "service/routes/telegram_channel.h"
#include "service/routes/upload_key.h"
#include "service/storage/signed_address.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxTitleLength = 200;
constexpr std::size_t kMaxDescriptionLength = 5000;
constexpr std::size_t kMaxChannelLength = 256;
}  // namespace

std::expected<void, std::string> apply_pack_fields(http::Context& ctx, const db::UserRow& uploader,
                                                   const nlohmann::json& body, db::PackRow& pack) {
  if (body.contains("title")) {
    const auto title = http::required_string_field(body, "title", kMaxTitleLength);
    if (!title) return std::unexpected(title.error());
    // The length limit applies to the text as sent, before trimming. Trimming can leave nothing,
    // so emptiness is tested afterwards: "   " is refused, " Drums " becomes "Drums".
    pack.title = http::trim(*title);
    if (pack.title.empty()) return std::unexpected("Invalid title");
  }
  if (body.contains("description")) {
    const auto description = http::string_field(body, "description", kMaxDescriptionLength);
    if (!description) return std::unexpected(description.error());
    // Unlike the title, a description can be cleared: no value and a text of only spaces both end
    // up as nullopt, so an empty string is never stored.
    pack.description = *description ? std::optional(http::trim(**description)) : std::nullopt;
    if (pack.description && pack.description->empty()) pack.description.reset();
  }
  if (body.contains("telegram_channel")) {
    const auto channel = http::string_field(body, "telegram_channel", kMaxChannelLength);
    if (!channel) return std::unexpected(channel.error());
    const auto text = *channel ? http::trim(**channel) : std::string();
    // An empty result has two causes, told apart by `text` on the next line: blank input clears
    // the channel, but text that normalize_channel cannot read is an error.
    pack.telegram_channel = text.empty() ? std::nullopt : normalize_channel(text);
    if (!text.empty() && !pack.telegram_channel) return std::unexpected("Invalid telegram_channel");
  }
  if (body.contains("cover_path")) {
    const auto cover = http::string_field(body, "cover_path", storage::kMaxKeyLength);
    if (!cover) return std::unexpected(cover.error());
    // The stored cover stays acceptable; a new one must be the uploader's own.
    if (*cover && *cover != pack.cover_path && !is_own_upload(ctx.db, kCovers, uploader.id, **cover)) {
      return std::unexpected("Invalid cover_path");
    }
    // With no value given, the ownership check above is skipped and the cover is removed.
    pack.cover_path = *cover;
  }
  return {};
}

}  // namespace vantix::service::routes
