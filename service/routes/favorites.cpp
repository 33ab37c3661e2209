/*
 * Lets a signed-in user mark and unmark favourite samples and page through their favourites and
 * past downloads. Marking and unmarking share one visibility lookup, which sends its own 404. The
 * two lists share one body and differ only in the pair of database functions handed to it.
 */
#include "service/db/favorites.h"
#include "service/db/samples.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

// The favourite toggle works on any sample the user can see.
std::optional<db::SampleRow> visible_sample(http::Context& ctx, const Request& req, Response& res,
                                            const db::UserRow& user) {
  // Looking the sample up for this user is what makes is_favorite meaningful to add_favorite.
  auto sample = db::find_sample(ctx.db, req.matches[1], user.id);
  // The same rule as for a download address: approved pack, staff, or the pack's owner. The reply
  // is sent here, so on an empty result the caller must return without writing another.
  if (!sample || !((sample->pack && sample->pack->moderation_status == "approved") || http::is_staff(user) ||
                   (sample->pack && sample->pack->owner_id == user.id))) {
    http::reply_error(res, 404, "Sample not found");
    return std::nullopt;
  }
  return sample;
}

using SeqLister = std::vector<std::int64_t> (*)(db::Database&, const std::string&, std::int64_t, std::int64_t);
using Counter = std::int64_t (*)(db::Database&, const std::string&);

// The two functions must describe the same set of samples, or the total in the envelope will not
// fit the pages.
void list_user_samples(http::Context& ctx, const Request& req, Response& res, SeqLister list, Counter count) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  const auto page = http::page_params(req);
  if (!page) return http::reply_error(res, 422, page.error());
  // Paging happens on the sequence numbers, so full rows are loaded for one page only. The user id
  // goes along again when they are loaded, as the rows depend on who is looking.
  const auto seqs = list(ctx.db, user->id, page->limit, page->offset());
  const http::Views views(ctx, http::request_origin(req), user);
  http::reply_json(
      res, 200,
      http::page_envelope(*page, count(ctx.db, user->id), views.samples(db::load_samples(ctx.db, seqs, user->id))));
}

}  // namespace

void add_favorite(http::Context& ctx, const Request& req, Response& res) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  const auto sample = visible_sample(ctx, req, res, *user);
  if (!sample) return;
  // Marking a favourite again skips both the write and the event, so repeated requests do not
  // inflate the event log. The answer is 204 in either case.
  if (!sample->is_favorite) {
    if (auto ok = db::add_favorite(ctx.db, user->id, sample->seq, iso8601(ctx.now())); !ok) {
      return http::reply_error(res, 500, "Cannot save the favourite");
    }
    (void)db::record_event(ctx.db, "favorite", user->id, sample->seq, std::nullopt, ctx.now());
  }
  http::reply_no_content(res);
}

void remove_favorite(http::Context& ctx, const Request& req, Response& res) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  const auto sample = visible_sample(ctx, req, res, *user);
  if (!sample) return;
  // The current state is not tested first, and no event is recorded for a removal.
  if (auto ok = db::remove_favorite(ctx.db, user->id, sample->seq); !ok) {
    return http::reply_error(res, 500, "Cannot remove the favourite");
  }
  http::reply_no_content(res);
}

void list_favorites(http::Context& ctx, const Request& req, Response& res) {
  list_user_samples(ctx, req, res, db::favorite_seqs, db::count_favorites);
}

void list_downloads(http::Context& ctx, const Request& req, Response& res) {
  // Draws on the downloads recorded per user, so anonymous ones have no place in this list.
  list_user_samples(ctx, req, res, db::downloaded_seqs, db::count_downloaded);
}

}  // namespace vantix::service::routes
