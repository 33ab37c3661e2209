/*
 * Fills a database with a demo catalogue: users, Telegram accounts, tags, and packs whose covers
 * and sounds are generated on the spot. A fixed table of pack plans drives the work. For each plan
 * the Seeder draws a tempo and key per sample, renders and encodes the sound, stores the bytes,
 * and then adds the row and its tags. Users and tags must be in place before the packs, since
 * packs look up their ids in maps filled earlier. Everything runs in one database transaction that
 * is committed only when the statistics have been added as well.
 */
#include "service/seed/demo_catalogue.h"

#include <array>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "service/clock.h"
#include "service/db/objects.h"
#include "service/db/packs.h"
#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/db/telegram.h"
#include "service/db/users.h"
#include "service/ids.h"
#include "service/musical_key.h"
#include "service/processing/peaks.h"
#include "service/security/password.h"
#include "service/seed/audio_encoding.h"
#include "service/seed/cover_image.h"
#include "service/seed/demo_statistics.h"
#include "service/storage/object_digest.h"
#include "service/time_text.h"

namespace vantix::service::seed {
namespace {

// The 12 approved plans get 25 samples each and the other 3 get 4 each, 312 in all.
constexpr int kSamplesPerPack = 25;
constexpr int kUnpublishedSamplesPerPack = 4;
constexpr int kCoverSize = 256;

// The sounds a plan can ask for. A new one needs an entry in both info and render.
enum class Kind { kick, snare, hat, clap, drum_loop, bass_shot, bass_loop, pad_shot, pad_loop, pluck_loop, preset };

// How a kind appears in the catalogue. The title goes into sample names and must suit a file name;
// the instrument must be a name in tag_vocabulary; sample_type also selects the Loop, Preset or
// One-Shot tag.
struct KindInfo {
  const char* title;
  const char* instrument;
  const char* sample_type;
  // Lets the key into the sample title. It should agree with render: a kind that yields a key but
  // is not marked here would lose the key from its title.
  bool pitched;
  bool has_bpm;
};

KindInfo info(Kind kind) {
  switch (kind) {
    case Kind::kick:
      return {"Kick", "Kick", "one_shot", false, false};
    case Kind::snare:
      return {"Snare", "Snare", "one_shot", false, false};
    case Kind::hat:
      return {"Hat", "Hi-Hat", "one_shot", false, false};
    case Kind::clap:
      return {"Clap", "Clap", "one_shot", false, false};
    case Kind::drum_loop:
      return {"Drum_Loop", "Drums", "loop", false, true};
    case Kind::bass_shot:
      return {"Bass", "Bass", "one_shot", true, false};
    case Kind::bass_loop:
      return {"Bass_Loop", "Bass", "loop", true, true};
    case Kind::pad_shot:
      return {"Pad_Chord", "Pad", "one_shot", true, false};
    case Kind::pad_loop:
      return {"Pad_Loop", "Pad", "loop", true, true};
    case Kind::pluck_loop:
      return {"Pluck_Loop", "Pluck", "loop", true, true};
    case Kind::preset:
      return {"Synth_Preset", "Synth", "preset", true, false};
  }
  return {"Sample", "Synth", "one_shot", false, false};
}

// The fixed recipe for one pack. Genre, mood and both characters are used as tag names, so each
// must be spelled exactly as in tag_vocabulary. A null description, channel or rejection reason is
// stored as no value.
struct PackPlan {
  const char* title;
  const char* description;
  // The role must be one of kDemoRoles, as seed_pack looks the account up by it in users_.
  const char* owner;  // demo role whose account owns the pack
  const char* genre;
  const char* mood;
  std::array<const char*, 2> characters;
  // Samples walk through this list in turn, and a kind listed twice comes up twice as often. It
  // must not be empty, because its size is used as a divisor.
  std::vector<Kind> kinds;
  // Both ends are included and low must not exceed high; equal values fix the tempo, as with 140
  // and 140.
  int bpm_low, bpm_high;
  Colour from, to;
  const char* channel;
  const char* status;
  const char* rejection_reason = nullptr;
};

// Position in this table matters: it sets the pack's random seed, cover pattern and age. A plan
// put in the middle changes those of the plans after it, and the audio formats too, so new ones
// disturb least at the end.
const std::vector<PackPlan>& pack_plans() {
  using enum Kind;
  static const std::vector<PackPlan> plans = {
      {"Midnight Trap Drums",
       "Hard-hitting trap kicks, snares and hats for late-night sessions.",
       "artist",
       "Trap",
       "Dark",
       {"Punchy", "Crisp"},
       {kick, snare, hat, clap, drum_loop},
       130,
       150,
       {40, 10, 60},
       {200, 30, 90},
       nullptr,
       "approved"},
      {"Lo-Fi Dust Tapes",
       "Dusty drums, mellow keys and warm pads straight from a worn cassette.",
       "artist",
       "Lo-Fi",
       "Chill",
       {"Warm", "Vintage"},
       {drum_loop, pad_loop, pluck_loop, kick, snare},
       70,
       90,
       {90, 60, 40},
       {220, 170, 120},
       nullptr,
       "approved"},
      {"Deep House Foundations",
       "Rolling basslines and grooves for deep house.",
       "partner",
       "House",
       "Uplifting",
       {"Deep", "Warm"},
       {bass_loop, drum_loop, pad_loop, bass_shot},
       120,
       126,
       {10, 40, 80},
       {40, 180, 200},
       "@vantix_partner",
       "approved"},
      {"Warehouse Techno Tools",
       "Driving kicks, rumbling bass and percussion for the warehouse.",
       "artist",
       "Techno",
       "Aggressive",
       {"Gritty", "Punchy"},
       {kick, drum_loop, bass_loop, hat},
       128,
       136,
       {20, 20, 20},
       {120, 120, 140},
       nullptr,
       "approved"},
      {"Liquid DnB Essentials",
       "Fast breaks and lush pads for liquid drum & bass.",
       "artist",
       "Drum & Bass",
       "Dreamy",
       {"Airy", "Clean"},
       {drum_loop, pad_loop, bass_loop, pluck_loop},
       170,
       176,
       {10, 60, 70},
       {120, 220, 180},
       nullptr,
       "approved"},
      {"Ambient Textures",
       "Slow evolving pads and chords for ambient scores.",
       "admin",
       "Ambient",
       "Melancholic",
       {"Airy", "Warm"},
       {pad_loop, pad_shot, preset},
       60,
       80,
       {30, 30, 80},
       {160, 140, 230},
       nullptr,
       "approved"},
      {"808 Bass Collection",
       "Tuned 808s and bass loops for hip-hop and trap.",
       "partner",
       "Hip-Hop",
       "Dark",
       {"Deep", "Distorted"},
       {bass_shot, bass_loop},
       80,
       100,
       {60, 10, 10},
       {240, 120, 40},
       nullptr,
       "approved"},
      {"Dreamy Pluck Melodies",
       "Bright plucked melodies in every key.",
       "artist",
       "Pop",
       "Uplifting",
       {"Clean", "Airy"},
       {pluck_loop, pad_shot, pluck_loop},
       100,
       120,
       {80, 20, 100},
       {250, 160, 220},
       nullptr,
       "approved"},
      {"Boom Bap Classics",
       "Dusty boom bap breaks and one-shots.",
       "artist",
       "Hip-Hop",
       "Chill",
       {"Vintage", "Punchy"},
       {drum_loop, kick, snare, hat},
       86,
       96,
       {70, 50, 20},
       {230, 200, 90},
       nullptr,
       "approved"},
      {"Dubstep Pressure",
       "Heavy bass and half-time drums.",
       "artist",
       "Dubstep",
       "Aggressive",
       {"Distorted", "Gritty"},
       {bass_loop, drum_loop, bass_shot},
       140,
       140,
       {20, 60, 10},
       {170, 240, 60},
       "@vantix_closed",
       "approved"},
      {"Synthwave Presets",
       "Retro synth patches, previewed as audio.",
       "admin",
       "Synthwave",
       "Energetic",
       {"Analog", "Warm"},
       {preset, pad_loop, pluck_loop},
       100,
       118,
       {60, 10, 80},
       {250, 80, 160},
       nullptr,
       "approved"},
      {"Percussion Toolkit",
       "Claps, hats, snares and kicks for any genre.",
       "partner",
       "House",
       "Energetic",
       {"Crisp", "Clean"},
       {clap, hat, snare, kick},
       120,
       128,
       {10, 70, 40},
       {200, 230, 90},
       nullptr,
       "approved"},
      {"Future Garage Sketches",
       "Shuffled garage grooves awaiting review.",
       "artist",
       "Garage",
       "Melancholic",
       {"Airy", "Deep"},
       {drum_loop, pad_loop},
       130,
       134,
       {30, 30, 30},
       {90, 90, 160},
       nullptr,
       "pending"},
      {"Untitled Draft",
       nullptr,
       "artist",
       "Techno",
       "Dark",
       {"Gritty", "Deep"},
       {kick, bass_loop},
       130,
       130,
       {50, 50, 50},
       {100, 100, 100},
       nullptr,
       "draft"},
      {"Ambient Field Notes",
       "Long evolving pads recorded at dawn.",
       "artist",
       "Ambient",
       "Dreamy",
       {"Airy", "Warm"},
       {pad_loop, pluck_loop},
       90,
       100,
       {20, 60, 70},
       {150, 200, 190},
       nullptr,
       "rejected",
       "The pads clip at the loop point; please fix the edits and send the pack again."},
  };
  return plans;
}

// Name and category of each tag. Samples find their tags by name through a lookup that throws when
// the name is absent, so a word used in a plan or in info has to be here too.
const std::vector<std::pair<const char*, const char*>>& tag_vocabulary() {
  static const std::vector<std::pair<const char*, const char*>> tags = {
      {"Trap", "genre"},          {"Lo-Fi", "genre"},        {"House", "genre"},      {"Techno", "genre"},
      {"Drum & Bass", "genre"},   {"Ambient", "genre"},      {"Hip-Hop", "genre"},    {"Pop", "genre"},
      {"Dubstep", "genre"},       {"Synthwave", "genre"},    {"Garage", "genre"},     {"Kick", "instrument"},
      {"Snare", "instrument"},    {"Hi-Hat", "instrument"},  {"Clap", "instrument"},  {"Drums", "instrument"},
      {"Bass", "instrument"},     {"808", "instrument"},     {"Pad", "instrument"},   {"Pluck", "instrument"},
      {"Synth", "instrument"},    {"Dark", "mood"},          {"Chill", "mood"},       {"Uplifting", "mood"},
      {"Aggressive", "mood"},     {"Dreamy", "mood"},        {"Melancholic", "mood"}, {"Energetic", "mood"},
      {"Punchy", "character"},    {"Crisp", "character"},    {"Warm", "character"},   {"Vintage", "character"},
      {"Deep", "character"},      {"Gritty", "character"},   {"Airy", "character"},   {"Clean", "character"},
      {"Distorted", "character"}, {"Analog", "character"},   {"Loop", "other"},       {"One-Shot", "other"},
      {"Preset", "other"},        {"Royalty-Free", "other"},
  };
  return tags;
}

// A sound with the facts known from making it. Tempo is set only for loops, and key only for
// sounds with a pitch; the empty ones stay empty in the sample row.
struct Rendered {
  Signal signal;
  std::optional<double> bpm;
  std::optional<std::string> key;
};

// Makes the sound for a kind. Root counts semitones from 0 to 11, and minor picks a third of 3
// semitones instead of 4. Sounds with random parts draw from the pack's generator, so the number
// of draws here affects the samples that follow.
Rendered render(Kind kind, int bpm, int root, bool minor, std::mt19937& rng) {
  // MIDI notes 48 to 59, the octave from C below middle C.
  const int midi_root = 48 + root;
  const std::string key = key_name(root, minor);
  switch (kind) {
    case Kind::kick:
      return {kick(rng), std::nullopt, std::nullopt};
    case Kind::snare:
      return {snare(rng), std::nullopt, std::nullopt};
    case Kind::hat:
      return {hat(rng, bpm % 2 == 0), std::nullopt, std::nullopt};
    case Kind::clap:
      return {clap(rng), std::nullopt, std::nullopt};
    case Kind::drum_loop:
      return {drum_loop(bpm, rng), bpm, std::nullopt};
    case Kind::bass_shot:
      // One octave lower than the other sounds, notes 36 to 47. A single note has no third, so its
      // key is named without regard to minor.
      return {bass_note(midi_root - 12, 0.9, 0.7), std::nullopt, key_name(root, false)};
    case Kind::bass_loop:
      return {bass_loop(bpm, midi_root, minor, rng), bpm, key};
    case Kind::pad_shot:
      // A plain triad of root, third and fifth: root 0 in minor gives notes 48, 51 and 55.
      return {pad_chord({midi_root, midi_root + (minor ? 3 : 4), midi_root + 7}, 2.0), std::nullopt, key};
    case Kind::pad_loop:
      return {pad_loop(bpm, midi_root, minor), bpm, key};
    case Kind::pluck_loop:
      return {pluck_loop(bpm, midi_root, minor, rng), bpm, key};
    case Kind::preset:
      // The third is moved up an octave for a wider chord: root 0 in minor gives 48, 55 and 63.
      return {pad_chord({midi_root, midi_root + 7, midi_root + 12 + (minor ? 3 : 4)}, 1.6), std::nullopt, key};
  }
  return {};
}

struct Format {
  const char* extension;
  const char* content_type;
};

// Of each ten samples one is MP3, one is FLAC and eight are WAV, so the catalogue has all three
// formats. The first pack has MP3 at 3, 13 and 23, and FLAC at 7 and 17.
Format format_for(int index) {
  if (index % 10 == 3) return {"mp3", "audio/mpeg"};
  if (index % 10 == 7) return {"flac", "audio/flac"};
  return {"wav", "audio/wav"};
}

// Makes a genre fit for a file name. Spaces and ampersands become one underscore however many
// stand together, and hyphens vanish: "Drum & Bass" gives "Drum_Bass" and "Lo-Fi" gives "LoFi".
std::string title_word(const char* text) {
  std::string word;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '&') {
      if (!word.empty() && word.back() != '_') word += '_';
    } else if (*p != '-') {
      word += *p;
    }
  }
  return word;
}

// Holds the ids gathered on the way, so that later steps can refer to earlier rows. It is meant
// for a single run; the first failure ends the run and is passed up.
class Seeder {
 public:
  // The time is read once, so all dates in the catalogue are counted back from the same moment.
  Seeder(db::Database& db, std::filesystem::path storage_dir)
      : db_(db), storage_dir_(std::move(storage_dir)), now_(system_now()) {}

  std::expected<void, std::string> run(const std::string& password) {
    if (auto ok = seed_users(password); !ok) return ok;
    if (auto ok = seed_telegram(); !ok) return ok;
    // Ids are remembered by name here, before the packs, because seed_pack attaches tags by id.
    for (const auto& [name, category] : tag_vocabulary()) {
      const auto id = db::insert_tag(db_, name, category);
      if (!id) return std::unexpected(std::string("cannot add tag ") + name);
      tags_[name] = *id;
    }
    int pack_index = 0;
    for (const auto& plan : pack_plans()) {
      if (auto ok = seed_pack(plan, pack_index++); !ok) return ok;
    }
    return {};
  }

 private:
  std::expected<void, std::string> seed_users(const std::string& password) {
    // One hash for every demo account: they share the password, and Argon2 is slow on purpose.
    const auto hash = security::hash_password(password);
    if (!hash) return std::unexpected(hash.error());
    // The role doubles as user name and as the key under which plans find their owner.
    for (const char* role : kDemoRoles) {
      const db::UserRow user{.id = new_id(),
                             .email = std::string(role) + kDemoEmailDomain,
                             .username = role,
                             .password_hash = *hash,
                             .role = role,
                             .created_at = iso8601(now_ - 86400 * 30)};
      if (auto ok = db::insert_user(db_, user); !ok) return std::unexpected("cannot add demo user: " + ok.error());
      users_[role] = user.id;
    }
    return {};
  }

  // Needs seed_users first, because one of the accounts is linked to the partner's user id. The
  // two channels are those named in the pack plans.
  std::expected<void, std::string> seed_telegram() {
    const auto created = iso8601(now_);
    // A braced list is evaluated from left to right, so channels and accounts exist before the
    // subscriptions to them. All the calls are made before the loop looks at the results, and the
    // first failure in the list is the one reported.
    for (auto ok : {db::insert_channel(db_, "@vantix_partner", true), db::insert_channel(db_, "@vantix_closed", false),
                    db::insert_account(db_, {"100001", "vantix_fan", std::nullopt}, created),
                    db::insert_account(db_, {"100002", "casual_listener", std::nullopt}, created),
                    db::insert_account(db_, {"100003", "partner_channel_owner", users_["partner"]}, created),
                    db::subscribe(db_, "@vantix_partner", "100001"), db::subscribe(db_, "@vantix_partner", "100003")}) {
      if (!ok) return std::unexpected("cannot add demo Telegram data: " + ok.error());
    }
    return {};
  }

  // Adds one pack with its cover, samples and tags. The index is the plan's place in the table.
  std::expected<void, std::string> seed_pack(const PackPlan& plan, int index) {
    // A fixed seed for each pack repeats the same draws on each run with the same library, and
    // keeps a change in one pack from altering the draws of another.
    std::mt19937 rng(static_cast<std::mt19937::result_type>(1000 + index));
    db::PackRow pack{
        .id = new_id(),
        .title = plan.title,
        .description = plan.description ? std::optional<std::string>(plan.description) : std::nullopt,
        .owner_id = users_[plan.owner],
        .moderation_status = plan.status,
        .created_at = iso8601(now_ - 86400 * (40 - index)),
        .telegram_channel = plan.channel ? std::optional<std::string>(plan.channel) : std::nullopt,
        .rejection_reason = plan.rejection_reason ? std::optional<std::string>(plan.rejection_reason) : std::nullopt};
    const auto cover = cover_png(kCoverSize, plan.from, plan.to, index);
    if (!cover) return std::unexpected(cover.error());
    // The path is built from the pack id and must be set before insert_pack, which takes the
    // finished row.
    pack.cover_path = "covers/" + pack.id + ".png";
    if (auto ok = store(*pack.cover_path, *cover, "image/png", pack.owner_id); !ok) return ok;
    const auto pack_seq = db::insert_pack(db_, pack);
    if (!pack_seq) return std::unexpected(std::string("cannot add pack ") + plan.title);

    const bool published = std::string_view(plan.status) == "approved";
    const int count = published ? kSamplesPerPack : kUnpublishedSamplesPerPack;
    // Counts how often each full title has come up in this pack, so repeated titles can be told
    // apart.
    std::map<std::string, int> numbering;
    for (int i = 0; i < count; ++i) {
      const Kind kind = plan.kinds[static_cast<std::size_t>(i) % plan.kinds.size()];
      const KindInfo kind_info = info(kind);
      // Tempo, root and mode are drawn for each sample, even for kinds that ignore them. The order
      // of draws is part of the result: moving one changes the rest of the pack.
      const int bpm = std::uniform_int_distribution<int>(plan.bpm_low, plan.bpm_high)(rng);
      const int root = std::uniform_int_distribution<int>(0, 11)(rng);
      // Two of the three outcomes are not zero, so two samples in three are minor on average.
      const bool minor = std::uniform_int_distribution<int>(0, 2)(rng) != 0;
      auto rendered = render(kind, bpm, root, minor, rng);
      // Levelling comes before encoding and before the peaks, so both describe the same signal.
      normalize(rendered.signal);

      std::string title = title_word(plan.genre) + "_" + kind_info.title;
      if (rendered.key && kind_info.pitched) title += "_" + *rendered.key;
      if (rendered.bpm) title += "_" + std::to_string(bpm);
      const int number = ++numbering[title];
      // The first of a title has no number, the second gets "_02" and the tenth "_10". In the trap
      // pack the kicks run from "Trap_Kick" to "Trap_Kick_05".
      if (number > 1) title += "_" + std::string(number < 10 ? "0" : "") + std::to_string(number);

      // The counter runs on across packs, so small packs do not all start again with the same
      // formats.
      const Format format = format_for(sample_counter_++);
      // Starts as an empty success only because the type needs a value; one of the three branches
      // replaces it.
      std::expected<std::string, std::string> bytes = std::string();
      if (std::string_view(format.extension) == "mp3") {
        bytes = encode_mp3(rendered.signal);
      } else if (std::string_view(format.extension) == "flac") {
        bytes = encode_flac(rendered.signal);
      } else {
        bytes = encode_wav(rendered.signal);
      }
      if (!bytes) return std::unexpected(bytes.error());

      db::SampleRow sample{.id = new_id(),
                           .title = title,
                           .sample_type = kind_info.sample_type,
                           .bpm = rendered.bpm,
                           .key = rendered.key,
                           .duration_seconds = static_cast<double>(rendered.signal.size()) / kSampleRate,
                           .peaks = processing::compute_peaks(rendered.signal),
                           .filename = title + "." + format.extension,
                           .processing_status = "ready",
                           .created_at = pack.created_at};
      sample.file_path = "samples/" + pack.id + "/" + sample.id + "." + format.extension;
      // The bytes are stored under the same path that the row will carry, and a failure here stops
      // before the row is added.
      if (auto ok = store(sample.file_path, *bytes, format.content_type, pack.owner_id); !ok) return ok;
      const auto seq = db::insert_sample(db_, sample, *pack_seq, pack.owner_id);
      if (!seq) return std::unexpected("cannot add sample " + title);

      // The two characters take turns. In a pack with an even number of kinds, each place in the
      // list therefore gets the same character every time.
      std::vector<std::string> names = {plan.genre, kind_info.instrument, plan.mood,
                                        plan.characters[static_cast<std::size_t>(i) % 2]};
      names.push_back(std::string_view(kind_info.sample_type) == "loop"     ? "Loop"
                      : std::string_view(kind_info.sample_type) == "preset" ? "Preset"
                                                                            : "One-Shot");
      // Among the present plans only the 808 pack meets both conditions, on its 13 bass one-shots.
      if (kind == Kind::bass_shot && std::string_view(plan.genre) == "Hip-Hop") names.push_back("808");
      // Samples 0, 3, 6 and so on: 9 in a full pack and 2 in a short one.
      if (i % 3 == 0) names.push_back("Royalty-Free");
      for (const auto& name : names) {
        // Tags are joined to the number insert_sample returned, not to the sample's text id.
        if (auto ok = db::add_sample_tag(db_, *seq, tags_.at(name)); !ok) return std::unexpected(ok.error());
      }
    }
    return {};
  }

  // Passes the bytes on with a record of their path, type, size, owner and date. The size is taken
  // from the bytes themselves, so it cannot disagree with them. Covers and sounds both go through
  // here.
  std::expected<void, std::string> store(const std::string& key, const std::string& bytes, const char* content_type,
                                         const std::optional<std::string>& owner) {
    return storage::store_object(
        db_, storage_dir_, {key, content_type, static_cast<std::int64_t>(bytes.size()), owner, iso8601(now_)}, bytes);
  }

  db::Database& db_;
  std::filesystem::path storage_dir_;
  std::int64_t now_;
  // User ids by role, filled by seed_users.
  std::map<std::string, std::string> users_;
  // Tag ids by name, filled by run before the first pack.
  std::map<std::string, std::int64_t> tags_;
  int sample_counter_ = 0;
};

}  // namespace

std::string demo_password() {
  const char* value = std::getenv(kDemoPasswordVariable);
  // A variable that is set but empty counts as not set, so the password does not become empty by
  // accident.
  return value && *value ? value : kDefaultDemoPassword;
}

std::expected<void, std::string> seed_demo_catalogue(db::Database& db, const std::filesystem::path& storage_dir,
                                                     const std::string& password) {
  auto transaction = db::Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  // An error returns before the commit. The statistics come after the catalogue and belong to the
  // same transaction, so the database gets both or neither.
  if (auto ok = Seeder(db, storage_dir).run(password); !ok) return ok;
  if (auto ok = seed_demo_statistics(db, system_now()); !ok) return ok;
  return transaction->commit();
}

}  // namespace vantix::service::seed
