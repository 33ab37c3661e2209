#include "service/routes/pack_contents.h"

#include <charconv>
#include <set>

#include "service/db/samples.h"
#include "service/processing/enqueue.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxSamplesPerCall = 500;
constexpr std::size_t kMaxIdLength = 64;

bool is_open_to_authors(const std::string& moderation_status) {
  return moderation_status == "draft" || moderation_status == "rejected";
}
}  // namespace

std::expected<std::vector<std::int64_t>, Refusal> samples_to_attach(http::Context& ctx, const db::PackRow& pack,
                                                                    const nlohmann::json& ids,
                                                                    const db::UserRow* author) {
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxSamplesPerCall) {
    return std::unexpected(Refusal{422, "Invalid sample_ids"});
  }
  std::set<std::int64_t> seqs;
  for (const auto& id : ids) {
    if (!id.is_string() || id.get_ref<const std::string&>().size() > kMaxIdLength) {
      return std::unexpected(Refusal{422, "Invalid sample_ids"});
    }
    const auto sample = db::find_sample(ctx.db, id.get<std::string>(), std::nullopt);
    if (!sample || (author && sample->owner_id != author->id)) {
      return std::unexpected(Refusal{404, "Sample not found: " + id.get<std::string>()});
    }
    // Taking a sample out of a published or waiting pack would change it behind the moderators' back.
    if (author && sample->pack && sample->pack->id != pack.id && !is_open_to_authors(sample->pack->moderation_status)) {
      return std::unexpected(Refusal{409, "Sample belongs to a " + sample->pack->moderation_status + " pack"});
    }
    seqs.insert(sample->seq);
  }
  return std::vector<std::int64_t>(seqs.begin(), seqs.end());
}

std::optional<db::TagRow> tag_of_path(http::Context& ctx, const std::string& text) {
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return db::find_tag(ctx.db, id);
}

std::expected<void, std::string> queue_tag_recalculation(http::Context& ctx, const db::PackRow& pack,
                                                         const std::vector<std::int64_t>& sample_seqs,
                                                         double threshold) {
  constexpr char kFailure[] = "Cannot queue the pack's samples";
  auto transaction = db::Transaction::begin(ctx.db);
  if (!transaction) return std::unexpected(kFailure);
  for (const auto& sample : db::load_samples(ctx.db, sample_seqs, std::nullopt)) {
    const processing::SampleJob job{
        .sample_id = sample.id, .tag = true, .tag_threshold = threshold, .tag_pack_id = pack.id};
    if (!processing::enqueue(ctx.db, job)) return std::unexpected(kFailure);
  }
  if (!transaction->commit()) return std::unexpected(kFailure);
  return {};
}

}  // namespace vantix::service::routes
