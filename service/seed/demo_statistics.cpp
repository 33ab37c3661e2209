/*
 * Fills a demo database with random events for thirty whole days, the last being the day that
 * holds `now`. It registers the statistics chat, loads the samples once, then walks the days from
 * oldest to newest, drawing a random count for each event kind and recording the events one by
 * one. The first write that fails ends the run, and its error is returned.
 */
#include "service/seed/demo_statistics.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "service/db/favorites.h"
#include "service/db/samples.h"
#include "service/db/telegram.h"

namespace vantix::service::seed {
namespace {

constexpr int kDays = 30;
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr const char* kQueries[] = {"trap", "808",   "kick", "lo-fi",  "house loop", "dark pad", "snare",
                                    "bass", "chill", "hats", "techno", "ambient",    "pluck",    "vocal"};

struct DailyMean {
  const char* kind;
  double mean;
};
constexpr DailyMean kDailyMeans[] = {{"download", 40}, {"favorite", 12}, {"search", 60}};

}  // namespace

std::expected<void, std::string> seed_demo_statistics(db::Database& db, std::int64_t now) {
  if (auto ok = db::insert_channel(db, kDemoStatisticsChat, true); !ok) return ok;
  // Every sample: one page as long as the catalogue.
  const auto samples = db::match_samples(db, {}, db::match_samples(db, {}, 1, 0, 0).total, 0, 0).page;
  // Must come before `any_sample` is built: with no samples, `size() - 1` would wrap round to a
  // huge index.
  if (samples.empty()) return {};
  // The fixed seed makes runs with the same standard library, samples and `now` draw the same
  // events.
  std::mt19937 rng(30);
  std::uniform_int_distribution<std::size_t> any_sample(0, samples.size() - 1);
  // Popular queries come up more often than the rest.
  std::discrete_distribution<std::size_t> any_query({14, 12, 11, 9, 8, 7, 6, 5, 4, 4, 3, 2, 2, 1});
  std::uniform_int_distribution<std::int64_t> any_second(0, kDay - 1);
  // Rounds down to a multiple of 86400, which is midnight UTC for a Unix time in seconds.
  const std::int64_t today = now - now % kDay;
  for (int day = kDays - 1; day >= 0; --day) {
    const std::int64_t start = today - day * kDay;
    // Busier towards the present, and on weekends.
    const int weekday = static_cast<int>((start / kDay + 4) % 7);  // 0 is Sunday
    // The oldest day has a factor of 1 + 1/30, today 2.0, and today on a weekend 2.6, so downloads
    // then average 40 * 2.6 = 104.
    const double load = (1.0 + (kDays - day) / 30.0) * (weekday == 0 || weekday == 6 ? 1.3 : 1.0);
    for (const auto& [kind, mean] : kDailyMeans) {
      const int count = std::poisson_distribution<int>(mean * load)(rng);
      for (int i = 0; i < count; ++i) {
        // Today's random second may lie ahead of `now`; the clamp keeps events out of the future.
        const std::int64_t at = std::min(start + any_second(rng), now);
        const bool search = std::string_view(kind) == "search";
        const auto sample = search ? std::nullopt : std::optional(samples[any_sample(rng)]);
        const auto query = search ? std::optional<std::string>(kQueries[any_query(rng)]) : std::nullopt;
        if (auto ok = db::record_event(db, kind, std::nullopt, sample, query, at); !ok) return ok;
      }
    }
  }
  return {};
}

}  // namespace vantix::service::seed
