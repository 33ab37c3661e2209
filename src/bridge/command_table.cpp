/*
 * Maps command names to handlers that check the page's JSON and then call the download manager or
 * the tag writer. A handler reads its arguments in turn, and the first bad one ends the call with
 * its error before any work starts. The two download commands also check the file name and the
 * address, and download_file the chosen folder, before they hand over. Outcomes are turned into
 * the bridge's JSON result at the end.
 */
#include "bridge/command_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "audio_metadata/write_audio_metadata.h"
#include "bridge/command_args.h"
#include "bridge/file_name_policy.h"
#include "bridge/path_text.h"
#include "download_manager/download_commands.h"
#include "download_manager/sanitize_filename.h"

namespace vantix::bridge {
namespace {

// The path goes through path_text() because nlohmann's dump() throws on invalid UTF-8 by default;
// for such a path the text differs from the real bytes.
Result path_result(const std::expected<std::filesystem::path, std::string>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return Json(path_text(*outcome));
}

Result null_result(const std::expected<void, std::string>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return Json(nullptr);
}

// Judges the sanitized name, since that is the one the download manager saves under; cleaning
// could otherwise turn an accepted name into one the rules refuse.
std::optional<std::string> name_refused(std::string_view command, const std::string& filename, bool into_downloads) {
  auto refused = file_name_refusal(download_manager::sanitize_filename(filename), into_downloads);
  if (!refused) return std::nullopt;
  return std::string(command) + ": filename refused: " + *refused;
}

// The download address is checked before anything is written or fetched,
// and each redirect hop again before its request goes out.
std::optional<std::string> address_refused(const std::string& url, const CommandContext& context) {
  if (auto refused = context.settings.addresses.refusal(url)) return "fetch failed: " + *refused;
  return std::nullopt;
}

// The lambda keeps a reference to the policy inside the settings, so it must not outlive them. It
// passes on the refusal text as it is, or std::nullopt to let the hop go ahead.
download_manager::AddressCheck hop_check(const CommandContext& context) {
  return [&policy = context.settings.addresses](const std::string& url) { return policy.refusal(url); };
}

// Upper and lower case digits both count, and the text itself is passed on unchanged.
bool is_sha256_hex(const std::string& text) {
  return text.size() == 64 && std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

Result download_file(const Json& json, const CommandContext& context) {
  CommandArgs args("download_file", json);
  auto url = args.required_string("url");
  if (!url) return std::unexpected(url.error());
  auto filename = args.required_string("filename");
  if (!filename) return std::unexpected(filename.error());
  auto dest_folder = args.optional_string("destFolder");
  if (!dest_folder) return std::unexpected(dest_folder.error());
  auto expected_size = args.optional_size("expectedSize");
  if (!expected_size) return std::unexpected(expected_size.error());
  auto sha256 = args.optional_string("sha256");
  if (!sha256) return std::unexpected(sha256.error());
  // A malformed digest ends the call before any transfer; an absent one is allowed.
  if (*sha256 && !is_sha256_hex(**sha256)) {
    return std::unexpected("download_file: argument \"sha256\" must be 64 hexadecimal digits");
  }
  // The policy sees the folder before the download manager creates it, so a refused call leaves no
  // new directory behind.
  if (*dest_folder && context.settings.dest_folder_policy) {
    if (auto refused = context.settings.dest_folder_policy(**dest_folder)) return std::unexpected(*refused);
  }
  // Without destFolder the file goes to the default folder, so the stricter Downloads rules apply:
  // a cleaned name of "kick.wav" passes and "notes.sh" is refused. With a folder given, only
  // length and control characters count.
  if (auto refused = name_refused("download_file", *filename, !*dest_folder)) return std::unexpected(*refused);
  if (auto refused = address_refused(*url, context)) return std::unexpected(*refused);
  // The empty braces pass value-initialized fetch limits. Size and digest travel as optionals, so
  // a value the page left out arrives as absent, not as zero or an empty text.
  return path_result(download_manager::download_file(*url, *filename, *dest_folder, {*expected_size, *sha256},
                                                     context.stop, {}, hop_check(context)));
}

Result download_to_temp(const Json& json, const CommandContext& context) {
  CommandArgs args("download_to_temp", json);
  auto url = args.required_string("url");
  if (!url) return std::unexpected(url.error());
  auto filename = args.required_string("filename");
  if (!filename) return std::unexpected(filename.error());
  auto sample_id = args.required_string("sampleId");
  if (!sample_id) return std::unexpected(sample_id.error());
  // The file goes to the temp cache, so the audio-name and hidden-file rules for Downloads are
  // switched off with false.
  if (auto refused = name_refused("download_to_temp", *filename, false)) return std::unexpected(*refused);
  if (auto refused = address_refused(*url, context)) return std::unexpected(*refused);
  return path_result(
      download_manager::download_to_temp(*url, *filename, *sample_id, context.stop, {}, hop_check(context)));
}

Result clear_temp_cache(const Json& json, const CommandContext&) {
  // This command takes no arguments, so only the outer shape is checked and extra keys are
  // ignored.
  if (auto checked = CommandArgs("clear_temp_cache", json).check_object(); !checked) {
    return std::unexpected(checked.error());
  }
  return null_result(download_manager::clear_temp_cache());
}

Result reveal_in_folder(const Json& json, const CommandContext&) {
  auto path = CommandArgs("reveal_in_folder", json).required_string("path");
  if (!path) return std::unexpected(path.error());
  return null_result(download_manager::reveal_in_folder(*path));
}

Result write_audio_metadata(const Json& json, const CommandContext& context) {
  CommandArgs args("write_audio_metadata", json);
  auto file_path = args.required_string("filePath");
  if (!file_path) return std::unexpected(file_path.error());
  auto title = args.required_string("title");
  if (!title) return std::unexpected(title.error());
  auto artist = args.required_string("artist");
  if (!artist) return std::unexpected(artist.error());
  auto sample_id = args.required_string("sampleId");
  if (!sample_id) return std::unexpected(sample_id.error());
  // Tempo, key and genre go into the file only when the page sends them.
  auto bpm = args.optional_size("bpm");
  if (!bpm) return std::unexpected(bpm.error());
  auto key = args.optional_string("key");
  if (!key) return std::unexpected(key.error());
  auto genre = args.optional_string("genre");
  if (!genre) return std::unexpected(genre.error());
  // ExtraTags gets plain strings, so an absent value becomes an empty one: bpm 128 turns into
  // "128", a missing bpm into "", and bpm 0 stays distinct as "0".
  audio_metadata::ExtraTags extra{
      .bpm = *bpm ? std::to_string(**bpm) : "", .key = key->value_or(""), .genre = genre->value_or("")};
  return null_result(audio_metadata::write_audio_metadata(*file_path, *title, *artist, *sample_id,
                                                          context.settings.web_origin, extra));
}

// A name added here becomes callable at once, because Bridge::is_command() and run_command() both
// look it up through find_command(). The array size must grow with it.
constexpr std::array<std::pair<std::string_view, CommandHandler>, 5> kCommands{{
    {"download_file", download_file},
    {"download_to_temp", download_to_temp},
    {"clear_temp_cache", clear_temp_cache},
    {"reveal_in_folder", reveal_in_folder},
    {"write_audio_metadata", write_audio_metadata},
}};

}  // namespace

// The match is exact and case-sensitive. The table is constant, so worker threads can search it at
// the same time without a lock.
CommandHandler find_command(std::string_view name) {
  for (const auto& [command, handler] : kCommands) {
    if (command == name) return handler;
  }
  return nullptr;
}

}  // namespace vantix::bridge
