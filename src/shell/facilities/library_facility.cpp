/*
 * Answers the page's calls on the sample library by checking the arguments, opening the index file
 * and handing the work to the library code. call_library finds the operation by name in a fixed
 * table and wraps the arguments in a reader that carries the call's name for error texts. Calls
 * that take a folder pass it through the scope before the index is opened, so a refused folder
 * never reaches it. No state is kept here between calls; what lasts is in the index file.
 */
#include "shell/facilities/library_facility.h"

#include <cmath>
#include <limits>
#include <map>

#include "bridge/command_args.h"
#include "library/library_index.h"
#include "library/library_scan.h"
#include "library/musical_key.h"
#include "library/pack_cover.h"

namespace vantix::shell::facilities {
namespace {

using library::LibraryIndex;

constexpr std::int64_t kDefaultPageSize = 50;
constexpr std::int64_t kMaxPageSize = 200;

// Opened anew for each call, so no handle is shared between worker threads. The error is prefixed
// with the call's name, as the other failures here are.
std::expected<LibraryIndex, std::string> open_index(const bridge::CommandArgs& args,
                                                    const std::filesystem::path& file) {
  auto index = LibraryIndex::open(file);
  if (!index) return std::unexpected(args.call() + " failed: " + index.error());
  return index;
}

// Returns the path as the scope resolved it, not the text the page sent; callers must go on with
// this result so that the checked path is the one used.
std::expected<std::filesystem::path, std::string> scoped_folder(const bridge::CommandArgs& args, const FsScope& scope) {
  auto folder = args.required_string("folder");
  if (!folder) return std::unexpected(folder.error());
  auto resolved = scope.check(*folder);
  if (!resolved) return std::unexpected(args.call() + ": " + resolved.error());
  return resolved;
}

// Reads an optional whole number from 0 to `most`, both included; a missing one gives `fallback`.
// With `most` 200, 200 passes, 201 and -1 fail the range, and 12.5 fails because its floor is 12.
// NaN passes both range tests but differs from its own floor, so it is refused before the cast.
std::expected<std::int64_t, std::string> count(const bridge::CommandArgs& args, std::string_view key,
                                               std::int64_t fallback, std::int64_t most) {
  auto value = args.optional_number(key);
  if (!value) return std::unexpected(value.error());
  if (!*value) return fallback;
  if (**value < 0 || **value > static_cast<double>(most) || std::floor(**value) != **value) {
    return std::unexpected(args.call() + ": argument \"" + std::string(key) + "\" must be a whole number from 0 to " +
                           std::to_string(most));
  }
  return static_cast<std::int64_t>(**value);
}

Json track_json(const library::LibraryTrack& track, const std::filesystem::path& cover) {
  Json peaks = Json::array();
  // Each peak is one byte scaled to 0..1 and rounded to three decimals, which keeps the JSON
  // short: 128 / 255 = 0.50196 becomes 0.502. The unsigned cast matters where char is signed, as
  // bytes from 128 up would otherwise come out negative.
  for (char peak : track.peaks) peaks.push_back(std::round(static_cast<unsigned char>(peak) / 255.0 * 1000) / 1000);
  return {
      {"path", track.path},
      {"fileName", std::filesystem::path(track.path).filename().string()},
      {"title", track.title},
      {"pack", track.pack},
      {"sampleId", track.sample_id},
      {"sampleUrl", track.sample_url},
      {"bpm", track.bpm ? Json(*track.bpm) : Json(nullptr)},
      {"key", track.key},
      {"genre", track.genre},
      {"duration", track.duration_seconds},
      {"format", track.format},
      {"size", track.size},
      {"peaks", std::move(peaks)},
      {"cover", cover.string()},
  };
}

Result scan(const bridge::CommandArgs& args, const FsScope& scope, const std::filesystem::path& index_file) {
  auto folder = scoped_folder(args, scope);
  if (!folder) return std::unexpected(folder.error());
  auto index = open_index(args, index_file);
  if (!index) return std::unexpected(index.error());
  auto report = library::scan_library(*folder, *index);
  if (!report) return std::unexpected(args.call() + " failed: " + report.error());
  // Skipped files don't fail the scan; they are listed with their reasons beside the counts.
  Json skipped = Json::array();
  for (const auto& file : report->skipped) skipped.push_back({{"path", file.path}, {"reason", file.reason}});
  return Json{{"added", report->added},     {"updated", report->updated},     {"removed", report->removed},
              {"renamed", report->renamed}, {"unchanged", report->unchanged}, {"skipped", std::move(skipped)}};
}

Result stale(const bridge::CommandArgs& args, const FsScope& scope, const std::filesystem::path& index_file) {
  auto folder = scoped_folder(args, scope);
  if (!folder) return std::unexpected(folder.error());
  auto index = open_index(args, index_file);
  if (!index) return std::unexpected(index.error());
  auto is_stale = library::library_stale(*folder, *index);
  if (!is_stale) return std::unexpected(args.call() + " failed: " + is_stale.error());
  return Json{{"stale", *is_stale}};
}

// Takes no folder, so there is nothing to check against the scope; the numbers come from the index
// itself.
Result scan_progress(const bridge::CommandArgs& args, const std::filesystem::path& index_file) {
  auto index = open_index(args, index_file);
  if (!index) return std::unexpected(index.error());
  auto progress = index->progress();
  if (!progress) return std::unexpected(args.call() + " failed: " + progress.error());
  return Json{{"done", progress->done}, {"total", progress->total}, {"running", progress->running}};
}

// Checks and converts every argument before the index is opened, so a bad request costs no file
// access.
Result search(const bridge::CommandArgs& args, const FsScope& scope, const std::filesystem::path& index_file) {
  auto folder = scoped_folder(args, scope);
  if (!folder) return std::unexpected(folder.error());
  library::SearchQuery query;
  // Joining an empty part ends the folder with a separator: /music becomes /music/, which is not a
  // prefix of /music2/a.wav.
  query.folder = (*folder / "").string();
  // The three text filters share one loop through pointers to their fields. A missing argument
  // becomes an empty string, a wrong one ends the search with its error.
  for (auto [key, field] : {std::pair{"text", &query.text}, {"pack", &query.pack}, {"key", &query.key}}) {
    auto value = args.optional_string(key);
    if (!value) return std::unexpected(value.error());
    *field = value->value_or("");
  }
  // An empty result from catalogue_key means the text is no key. It is refused here, since an
  // empty key is also what a search without a key filter carries.
  if (!query.key.empty()) {
    query.key = library::catalogue_key(query.key);
    if (query.key.empty()) return std::unexpected(args.call() + ": argument \"key\" must be a musical key");
  }
  // A missing bound stays unset instead of becoming 0.
  for (auto [key, field] : {std::pair{"bpmMin", &query.bpm_min}, {"bpmMax", &query.bpm_max}}) {
    auto value = args.optional_number(key);
    if (!value) return std::unexpected(value.error());
    *field = *value;
  }
  auto limit = count(args, "limit", kDefaultPageSize, kMaxPageSize);
  if (!limit) return std::unexpected(limit.error());
  // The fallback 0 starts at the first match; the upper bound is 2147483647.
  auto offset = count(args, "offset", 0, std::numeric_limits<std::int32_t>::max());
  if (!offset) return std::unexpected(offset.error());
  query.limit = *limit;
  query.offset = *offset;

  auto index = open_index(args, index_file);
  if (!index) return std::unexpected(index.error());
  auto page = index->search(query);
  if (!page) return std::unexpected(args.call() + " failed: " + page.error());
  // Looked up as the page is read, so a cover added to a pack folder shows without a scan.
  std::map<std::filesystem::path, std::filesystem::path> covers;
  Json items = Json::array();
  for (const auto& track : page->items) {
    auto pack_folder = std::filesystem::path(track.path).parent_path();
    // Tracks of one pack share a parent folder, so the map asks for each folder's cover once per
    // page. An empty answer is kept too and is not looked up again.
    auto cover = covers.find(pack_folder);
    if (cover == covers.end()) {
      // Loose files in the download folder itself belong to no pack.
      cover =
          covers
              .emplace(pack_folder, pack_folder == *folder ? std::filesystem::path() : library::pack_cover(pack_folder))
              .first;
    }
    items.push_back(track_json(track, cover->second));
  }
  return Json{{"items", std::move(items)}, {"total", page->total}};
}

// Entries share one signature so that a single call fits them all; scan_progress needs a lambda to
// drop the scope it has no use for.
constexpr LibraryOperation kOperations[] = {
    {"scan", scan},
    {"stale", stale},
    {"scan_progress", [](const bridge::CommandArgs& args, const FsScope&,
                         const std::filesystem::path& index_file) { return scan_progress(args, index_file); }},
    {"search", search},
};

}  // namespace

std::span<const LibraryOperation> library_operations() { return kOperations; }

Result call_library(std::string_view operation, const Json& args, const FsScope& scope,
                    const std::filesystem::path& index_file) {
  bridge::CommandArgs reader("library|" + std::string(operation), args);
  for (const auto& entry : kOperations)
    if (entry.name == operation) return entry.run(reader, scope, index_file);
  return std::unexpected(reader.call() + ": unknown operation");
}

}  // namespace vantix::shell::facilities
