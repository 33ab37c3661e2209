/*
 * Lets an author change the samples and tags of one of their own packs. Every handler goes through
 * author_and_editable_pack first, and continues only with a pack that is theirs and still open to
 * changes. The work itself is left to the helpers shared with other routes, which also answer
 * their own refusals.
 */
#include "service/db/samples.h"
#include "service/http/caller.h"
#include "service/routes/handlers.h"
#include "service/routes/own_pack.h"
#include "service/routes/pack_contents.h"

namespace vantix::service::routes {
namespace {

// The calling author and their pack named by the path, while it is editable;
// nullopt once answered.
std::optional<std::pair<db::UserRow, db::PackRow>> author_and_editable_pack(http::Context& ctx, const Request& req,
                                                                            Response& res) {
  auto author = http::require_artist(ctx, req, res);
  if (!author) return std::nullopt;
  // Ownership is checked before the status: a stranger's pack gets the plain 404 of find_own_pack
  // and never reaches the 409 text, which would reveal its moderation status.
  auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return std::nullopt;
  return std::pair{std::move(*author), std::move(*pack)};
}

}  // namespace

void add_my_pack_samples(http::Context& ctx, const Request& req, Response& res) {
  const auto target = author_and_editable_pack(ctx, req, res);
  if (!target) return;
  const auto& [author, pack] = *target;
  // Passing the author, not null, restricts the move to their own samples. A failed attach has
  // already answered, so only success replies here.
  if (attach_samples_of_body(ctx, req, res, pack, &author)) reply_own_pack(ctx, req, res, pack.id);
}

void add_my_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  if (const auto target = author_and_editable_pack(ctx, req, res)) add_tag_of_path(ctx, req, res, target->second);
}

void remove_my_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  if (const auto target = author_and_editable_pack(ctx, req, res)) remove_tag_of_path(ctx, req, res, target->second);
}

void recalculate_my_pack_tags(http::Context& ctx, const Request& req, Response& res) {
  const auto target = author_and_editable_pack(ctx, req, res);
  if (!target) return;
  const auto& [author, pack] = *target;
  // The count serves as the page limit with offset 0, so one call covers the whole pack: with 120
  // samples the limit is 120.
  const auto seqs =
      db::owner_sample_seqs(ctx.db, author.id, pack.seq, db::count_owner_samples(ctx.db, author.id, pack.seq), 0);
  recalculate_tags(ctx, req, res, pack, seqs);
}

}  // namespace vantix::service::routes
