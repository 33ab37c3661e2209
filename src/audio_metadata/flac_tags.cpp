/*
 * Writes title, artist, comment and optional extras into a FLAC file's Vorbis comment through
 * TagLib. The public function first probes access to the original, then has tag_on_copy run
 * tag_in_place on a copy, so TagLib only ever edits the copy. Errors from every step are worded as
 * read or write failures of the same component.
 */
#include "audio_metadata/flac_tags.h"

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>
#include <utility>

#include "audio_metadata/file_access.h"
#include "audio_metadata/tag_on_copy.h"

namespace vantix::audio_metadata {
namespace {

// The component that reads and writes FLAC metadata blocks, named in errors.
constexpr const char* kComponent = "FLAC metadata";

std::string read_failed(const std::string& detail) { return std::string(kComponent) + " read failed: " + detail; }

std::string write_failed(const std::string& detail) { return std::string(kComponent) + " write failed: " + detail; }

// The encoding is named because TagLib would otherwise take the bytes as Latin-1.
TagLib::String utf8(std::string_view text) { return TagLib::String(std::string(text), TagLib::String::UTF8); }

std::expected<void, std::string> tag_in_place(const std::filesystem::path& path, std::string_view title,
                                              std::string_view artist, std::string_view comment,
                                              const ExtraTags& extra) {
  // The false skips reading audio properties such as length and bitrate, which tagging does not
  // need.
  TagLib::FLAC::File file(path.c_str(), false);
  if (!file.isOpen()) return std::unexpected(read_failed("could not open the file"));
  if (!file.isValid()) return std::unexpected(read_failed("not a FLAC stream"));

  // Field names are case-insensitive; replacing drops every earlier value.
  TagLib::Ogg::XiphComment& fields = *file.xiphComment(true);
  fields.addField("TITLE", utf8(title), true);
  fields.addField("ARTIST", utf8(artist), true);
  fields.addField("COMMENT", utf8(comment), true);
  for (const auto& [name, text] : {std::pair{"BPM", &extra.bpm}, {"KEY", &extra.key}, {"GENRE", &extra.genre}}) {
    // An empty extra is skipped rather than written, so a BPM, KEY or GENRE already in the file
    // survives.
    if (!text->empty()) fields.addField(name, utf8(*text), true);
  }
  if (!file.save()) return std::unexpected(write_failed("could not write the blocks"));
  return {};
}

}  // namespace

std::expected<void, std::string> write_flac_tags(const std::filesystem::path& path, std::string_view title,
                                                 std::string_view artist, std::string_view comment,
                                                 const ExtraTags& extra) {
  // Probed before any copying, so a missing or read-only file is reported with the system's own
  // reason.
  if (auto access = check_updatable(path); !access) return std::unexpected(read_failed(access.error()));
  return tag_on_copy(
      path, [&](const std::filesystem::path& copy) { return tag_in_place(copy, title, artist, comment, extra); },
      write_failed);
}

}  // namespace vantix::audio_metadata
