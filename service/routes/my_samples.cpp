/*
 * Lets authors ask for an upload address, register an uploaded sample and list their samples.
 * Creation checks the body and any pack it names before create_sample takes over and answers.
 * Listing has two paths: administrators naming a pack see that pack's samples whoever owns them,
 * and everyone else sees only their own, optionally within one of their own packs.
 */
#include <algorithm>

#include "service/db/packs.h"
#include "service/db/samples.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/routes/own_pack.h"
#include "service/routes/sample_creation.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxIdLength = 64;
constexpr std::int64_t kDefaultPageSize = 50;
}  // namespace

void my_sample_upload_url(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  reply_sample_upload_address(ctx, req, res, *author);
}

void create_my_sample(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto input = read_new_sample(*body);
  if (!input) return http::reply_error(res, 422, input.error());
  // A named pack must belong to the author, but its status is not checked here. find_own_pack has
  // answered 404 when this returns.
  if (input->tag_pack_id && !find_own_pack(ctx, *author, *input->tag_pack_id, res)) return;
  create_sample(ctx, req, res, *author, *input);
}

void list_my_samples(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto page = http::page_params(req, kDefaultPageSize);
  if (!page) return http::reply_error(res, 422, page.error());
  // The outer value fails on a bad parameter; the inner optional is empty when no pack was named,
  // which is why it is dereferenced twice below.
  const auto pack_id = http::text_param(req, "pack_id", kMaxIdLength);
  if (!pack_id) return http::reply_error(res, 422, pack_id.error());
  const http::Views views(ctx, http::request_origin(req), author);
  // Administrators' upload wizard resumes any author's draft: they see every sample of any pack.
  if (*pack_id && author->role == "admin") {
    // This branch has to come before the author path, where find_own_pack would answer 404 for
    // another author's pack. An administrator who names no pack falls through and gets their own
    // samples.
    const auto pack = db::find_pack(ctx.db, **pack_id);
    if (!pack) return http::reply_error(res, 404, "Pack not found");
    const auto all = db::pack_sample_seqs(ctx.db, pack->seq);
    // The page is cut out of the full list, with both ends clamped to its size so that the
    // iterators stay in range. With 120 samples, offset 100 and limit 50 give 100 to 120; offset
    // 150 gives 120 to 120, an empty page.
    const auto begin = std::min<std::int64_t>(static_cast<std::int64_t>(all.size()), page->offset());
    const auto end = std::min<std::int64_t>(static_cast<std::int64_t>(all.size()), begin + page->limit);
    const std::vector<std::int64_t> seqs(all.begin() + begin, all.begin() + end);
    // The total is the size of the whole pack, not of the page cut from it.
    return http::reply_json(res, 200,
                            http::page_envelope(*page, static_cast<std::int64_t>(all.size()),
                                                views.samples(db::load_samples(ctx.db, seqs, author->id))));
  }
  // Left empty, this means no restriction to a pack, for the listing and for the count alike.
  std::optional<std::int64_t> pack_seq;
  if (*pack_id) {
    const auto pack = find_own_pack(ctx, *author, **pack_id, res);
    if (!pack) return;
    pack_seq = pack->seq;
  }
  const auto seqs = db::owner_sample_seqs(ctx.db, author->id, pack_seq, page->limit, page->offset());
  http::reply_json(res, 200,
                   http::page_envelope(*page, db::count_owner_samples(ctx.db, author->id, pack_seq),
                                       views.samples(db::load_samples(ctx.db, seqs, author->id))));
}

}  // namespace vantix::service::routes
