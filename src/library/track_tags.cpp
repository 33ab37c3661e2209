/*
 * Reads an audio file's tags through TagLib and gathers them as UTF-8 in one TrackTags. The
 * generic tag and the property map are asked first; for a WAV file the INFO list then fills only
 * what is still empty, so it does not override them. Missing tags are no error: text fields stay
 * empty and bpm stays unset.
 */
#include "library/track_tags.h"

#include <taglib/fileref.h>
#include <taglib/infotag.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <charconv>

namespace vantix::library {
namespace {

std::string utf8(const TagLib::String& text) { return text.to8Bit(true); }

std::string first_property(const TagLib::PropertyMap& properties, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto found = properties.find(name);
    // The earlier name wins, and a name whose value list is empty counts as absent.
    if (found != properties.end() && !found->second.isEmpty()) return utf8(found->second.front());
  }
  return {};
}

std::optional<double> parse_bpm(const std::string& text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "128 bpm" gives 128. The negated
  // range test also turns away NaN, which fails both comparisons.
  if (error != std::errc{} || !(value > 0 && value < 1000)) return std::nullopt;
  return value;
}

}  // namespace

std::expected<TrackTags, std::string> read_track_tags(const std::filesystem::path& file) {
  // Declared before `ref` so that it outlives it: FileRef uses the stream without owning it.
  TagLib::FileStream stream(file.c_str(), true);
  if (!stream.isOpen()) return std::unexpected("tags unreadable");
  // Passing false skips the audio properties, as only tags are wanted.
  TagLib::FileRef ref(&stream, false);
  if (ref.isNull() || !ref.tag()) return std::unexpected("tags unreadable");

  const TagLib::Tag& tag = *ref.tag();
  TagLib::PropertyMap properties = ref.file()->properties();
  TrackTags tags{
      .title = utf8(tag.title()),
      .artist = utf8(tag.artist()),
      .comment = utf8(tag.comment()),
      .genre = utf8(tag.genre()),
      .key = first_property(properties, {"INITIALKEY", "KEY"}),
      .bpm = parse_bpm(first_property(properties, {"BPM", "TEMPO"})),
  };
  // TagLib 1.x answers a WAV file's tag() with its ID3v2 chunk alone; the
  // tag writer puts the INFO list there. INFO has no standard tempo or key
  // field: IBPM and IKEY are the ones the tag writer uses.
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file()); wav && wav->hasInfoTag()) {
    auto& info = *wav->InfoTag();
    auto fill = [](std::string& field, const TagLib::String& text) {
      if (field.empty()) field = utf8(text);
    };
    fill(tags.title, info.title());
    fill(tags.artist, info.artist());
    fill(tags.comment, info.comment());
    fill(tags.genre, info.genre());
    fill(tags.key, info.fieldText("IKEY"));
    if (!tags.bpm) tags.bpm = parse_bpm(utf8(info.fieldText("IBPM")));
  }
  return tags;
}

}  // namespace vantix::library
