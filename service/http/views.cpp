/*
 * Turns database rows into the JSON objects sent to clients. Stored file keys pass through
 * file_address(), which makes them signed addresses with an expiry derived from the current time.
 * A sample is the richest view: it nests its pack and tags, looks up its processing error and file
 * digest, and consults the channel gate before giving out a stream address. Absent values mostly
 * appear as null, but a few sample keys are left out altogether, so clients must handle both.
 */
#include "service/http/views.h"

#include <cmath>

#include "service/db/jobs.h"
#include "service/http/channel_gate.h"
#include "service/storage/object_digest.h"
#include "service/storage/signed_address.h"

namespace vantix::service::http {

nlohmann::json Views::tag(const db::TagRow& tag) const {
  return {{"id", tag.id}, {"name", tag.name}, {"category", tag.category}};
}

nlohmann::json Views::tags(const std::vector<db::TagRow>& tags) const {
  auto out = nlohmann::json::array();
  for (const auto& t : tags) out.push_back(tag(t));
  return out;
}

nlohmann::json Views::file_address(const std::optional<std::string>& key) const {
  // Rows without a file, such as a pack with no cover, get null in place of an address.
  if (!key) return nullptr;
  return storage::read_address(ctx_.signer, origin_, *key, storage::read_address_expiry(ctx_.now()));
}

nlohmann::json Views::sample(const db::SampleRow& s) const {
  auto peaks = nlohmann::json::array();
  // Scales a byte to the range 0 to 1 with three decimals: 128 / 255.0 * 1000 is about 501.96,
  // which rounds to 502 and gives 0.502.
  for (unsigned char p : s.peaks) peaks.push_back(std::round(p / 255.0 * 1000) / 1000);
  nlohmann::json pack = nullptr;
  if (s.pack) pack = {{"id", s.pack->id}, {"title", s.pack->title}, {"cover_url", file_address(s.pack->cover_path)}};
  // duration_seconds is rounded to milliseconds, so 1.23456 becomes 1.235.
  nlohmann::json out = {{"id", s.id},
                        {"title", s.title},
                        {"description", s.description ? nlohmann::json(*s.description) : nullptr},
                        {"sample_type", s.sample_type},
                        {"bpm", s.bpm ? nlohmann::json(*s.bpm) : nullptr},
                        {"key", s.key ? nlohmann::json(*s.key) : nullptr},
                        {"duration_seconds", std::round(s.duration_seconds * 1000) / 1000},
                        {"waveform_peaks", std::move(peaks)},
                        {"file_path", s.file_path},
                        {"sample_pack", std::move(pack)},
                        {"tags", tags(s.tags)},
                        {"is_favorite", s.is_favorite},
                        {"processing_status", s.processing_status},
                        {"created_at", s.created_at}};
  // Unlike bpm or key, an absent filename leaves the key out instead of sending null.
  if (s.filename) out["filename"] = *s.filename;
  // Why processing gave up, so that whoever uploaded the file can act on it.
  out["processing_error"] = nullptr;
  if (s.processing_status == "failed") {
    // A failed sample with no recorded job error still gets a text, so the field is null only for
    // samples that have not failed.
    out["processing_error"] = db::sample_job_error(ctx_.db, s.id).value_or("Processing failed");
  }
  // When no digest is available, both file_size and sha256 are left out.
  if (auto digest = storage::object_digest(ctx_.db, ctx_.storage_dir, s.file_path)) {
    out["file_size"] = digest->size;
    out["sha256"] = digest->sha256;
  }
  const bool gated = s.pack && s.pack->telegram_channel;
  // An ungated sample gets its address without consulting the gate. For a gated one, an unset
  // caller_ withholds the address, and so does a refusal, whose reason is dropped here: the client
  // just sees no stream_url. A set caller_ can still stand for an anonymous request, which the
  // gate refuses.
  if (!gated || (caller_ && !channel_gate_refusal(ctx_, s, *caller_))) out["stream_url"] = file_address(s.file_path);
  return out;
}

nlohmann::json Views::samples(const std::vector<db::SampleRow>& samples) const {
  auto out = nlohmann::json::array();
  for (const auto& s : samples) out.push_back(sample(s));
  return out;
}

nlohmann::json Views::pack(const db::PackRow& p) const {
  auto optional = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  nlohmann::json creator = nullptr;
  // The creator record needs both id and username; with only one of them it stays null, while
  // creator_username and created_by below still show whichever is known.
  if (p.owner_id && p.owner_username) creator = {{"id", *p.owner_id}, {"username", *p.owner_username}};
  return {{"id", p.id},
          {"title", p.title},
          {"description", optional(p.description)},
          {"cover_url", file_address(p.cover_path)},
          {"cover_path", optional(p.cover_path)},
          {"creator_username", optional(p.owner_username)},
          {"created_by", optional(p.owner_id)},
          {"creator", std::move(creator)},
          {"moderation_status", p.moderation_status},
          {"created_at", p.created_at},
          {"telegram_channel", optional(p.telegram_channel)},
          {"rejection_reason", optional(p.rejection_reason)},
          {"sample_count", p.sample_count}};
}

// Of the linked Telegram account only its presence and username are sent, not its id. The e-mail
// address is included for whichever user is passed in.
nlohmann::json Views::user(const db::UserRow& u) const {
  return {{"id", u.id},
          {"username", u.username},
          {"email", u.email},
          {"role", u.role},
          {"avatar_url", file_address(u.avatar_path)},
          {"avatar_path", u.avatar_path ? nlohmann::json(*u.avatar_path) : nullptr},
          {"telegram_linked", u.telegram_account_id.has_value()},
          {"telegram_username", u.telegram_username ? nlohmann::json(*u.telegram_username) : nullptr},
          {"is_active", u.is_active},
          {"created_at", u.created_at}};
}

}  // namespace vantix::service::http
