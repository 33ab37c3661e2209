/*
 * Splits a download into two requests. The first decides whether the caller may have the sample,
 * records the download and returns a signed address that expires. The second identifies no caller:
 * it relies on that signed address and redirects to another one for the file itself.
 */
#include "service/db/favorites.h"
#include "service/db/samples.h"
#include "service/db/telegram.h"
#include "service/http/caller.h"
#include "service/http/channel_gate.h"
#include "service/http/reply.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/storage/signed_address.h"
#include "service/time_text.h"

namespace vantix::service::routes {

void sample_download_address(http::Context& ctx, const Request& req, Response& res) {
  std::optional<db::UserRow> caller;
  if (!http::identify_optional(ctx, req, res, caller)) return;
  const auto user_id = caller ? std::optional(caller->id) : std::nullopt;
  const auto sample = db::find_sample(ctx.db, req.matches[1], user_id);
  // An approved pack is open to everyone, an unapproved one to its owner and staff, and a sample
  // without a pack to staff only. The rest get 404, so the answer does not confirm that a hidden
  // sample exists.
  const bool visible =
      sample && ((sample->pack && sample->pack->moderation_status == "approved") || http::is_staff(caller) ||
                 (caller && sample->pack && sample->pack->owner_id == caller->id));
  if (!visible) return http::reply_error(res, 404, "Sample not found");
  if (auto refusal = http::channel_gate_refusal(ctx, *sample, caller)) return http::reply_error(res, 403, *refusal);
  if (caller) {
    // A signed-in caller gets no address unless the history entry was saved. The event below is
    // also recorded for anonymous callers, and its failure does not stop the download.
    if (auto ok = db::record_download(ctx.db, caller->id, sample->seq, iso8601(ctx.now())); !ok) {
      return http::reply_error(res, 500, "Cannot record the download");
    }
  }
  (void)db::record_event(ctx.db, "download", user_id, sample->seq, std::nullopt, ctx.now());
  // The address and the expires_in field use the same constant, so the client is told the lifetime
  // that was signed.
  const auto address = storage::download_address(ctx.signer, http::request_origin(req), sample->id,
                                                 ctx.now() + storage::kDownloadAddressSeconds);
  http::reply_json(res, 200, {{"download_url", address}, {"expires_in", storage::kDownloadAddressSeconds}});
}

void follow_download(http::Context& ctx, const Request& req, Response& res) {
  const std::string sample_id = req.matches[1];
  // Checked before the database is touched, so a refused address cannot be used to find out which
  // ids exist.
  if (auto refusal = storage::refuse_download(ctx.signer, req, sample_id, ctx.now())) {
    return http::reply_error(res, 403, *refusal);
  }
  const auto sample = db::find_sample(ctx.db, sample_id, std::nullopt);
  if (!sample) return http::reply_error(res, 404, "Sample not found");
  // Without a stored filename the id takes the extension of the file path, dot included: id "ab12"
  // with path "x/kick.wav" gives "ab12.wav".
  const auto filename = sample->filename.value_or(sample->id + sample->file_path.substr(sample->file_path.rfind('.')));
  res.set_redirect(storage::read_address(ctx.signer, http::request_origin(req), sample->file_path,
                                         ctx.now() + storage::kDownloadAddressSeconds, filename),
                   302);
}

}  // namespace vantix::service::routes
