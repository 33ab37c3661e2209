/*
 * Builds the library record for one audio file in two stages, tags first and then the decoded
 * waveform. read_track calls read_track_tags_only and fills in the duration and peaks which that
 * leaves empty. If either stage fails, the caller gets the error alone and no partial record. The
 * tag comment is also searched for a sample link, the source of the sample id and address.
 */
#include "library/track_reader.h"

#include <algorithm>
#include <cctype>

#include "library/musical_key.h"
#include "library/track_tags.h"
#include "library/waveform.h"

namespace vantix::library {
namespace {

constexpr std::string_view kSampleLinkPart = "/sample/";

std::string lower_extension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // extension() includes the dot: ".WAV" becomes "wav", and a name without an extension gives an
  // empty string.
  if (!extension.empty()) extension.erase(0, 1);
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

// The tag writer's comment ends in the sample's address, ".../sample/<id>".
void read_sample_link(const std::string& comment, LibraryTrack& track) {
  // The last occurrence counts, so the same part earlier in the comment does not interfere.
  auto at = comment.rfind(kSampleLinkPart);
  if (at == std::string::npos) return;
  auto start = comment.rfind(' ', at);
  start = start == std::string::npos ? 0 : start + 1;
  auto end = comment.find_first_of(" \t\r\n", at);
  // With at = 20 and end = 32, the id is the 32 - 20 - 8 = 4 characters starting at 28.
  std::string id = comment.substr(at + kSampleLinkPart.size(),
                                  end == std::string::npos ? std::string::npos : end - at - kSampleLinkPart.size());
  bool plain =
      !id.empty() && std::ranges::all_of(id, [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
  // An id with any other character, such as a slash or a question mark, drops the whole link, so
  // id and address are set together or not at all.
  if (!plain || !comment.substr(start).starts_with("http")) return;
  track.sample_id = id;
  track.sample_url = comment.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::expected<LibraryTrack, std::string> read_track_tags_only(const std::filesystem::path& file,
                                                              const std::filesystem::path& folder,
                                                              const FileStamp& stamp) {
  auto tags = read_track_tags(file);
  if (!tags) return std::unexpected(tags.error());
  LibraryTrack track{
      .path = file.string(),
      .inode = stamp.inode,
      .size = stamp.size,
      .mtime_ns = stamp.mtime_ns,
      .title = tags->title.empty() ? file.stem().string() : tags->title,
      .pack = tags->artist,
      .comment = tags->comment,
      .sample_id = {},
      .sample_url = {},
      .bpm = tags->bpm,
      .key = catalogue_key(tags->key),
      .genre = tags->genre,
      .duration_seconds = 0,
      .format = lower_extension(file),
      .peaks = {},
  };
  // A file directly in `folder` gets no fallback and its pack stays empty. Paths are compared as
  // written, so `file` must be spelled from the same root.
  if (track.pack.empty() && file.parent_path() != folder) track.pack = file.parent_path().filename().string();
  read_sample_link(track.comment, track);
  return track;
}

std::expected<LibraryTrack, std::string> read_track(const std::filesystem::path& file,
                                                    const std::filesystem::path& folder, const FileStamp& stamp) {
  auto track = read_track_tags_only(file, folder, stamp);
  if (!track) return track;
  auto waveform = decode_waveform(file);
  if (!waveform) return std::unexpected(waveform.error());
  track->duration_seconds = waveform->duration_seconds;
  track->peaks = std::move(waveform->peaks);
  return track;
}

}  // namespace vantix::library
