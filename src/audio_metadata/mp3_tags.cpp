/*
 * Writes title, artist, comment and optional extras into an MP3's ID3v2 tag through TagLib. The
 * public function probes access to the original, then tag_on_copy runs tag_in_place on a copy,
 * which replaces the frames concerned and saves. Frames that are not replaced stay in the tag, and
 * each error text starts with the same prefix.
 */
#include "audio_metadata/mp3_tags.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <utility>

#include "audio_metadata/file_access.h"
#include "audio_metadata/tag_on_copy.h"

namespace vantix::audio_metadata {
namespace {

constexpr const char* kErrorPrefix = "id3 write failed: ";
constexpr const char* kCommentLanguage = "eng";

TagLib::String utf8(std::string_view text) { return TagLib::String(std::string(text), TagLib::String::UTF8); }

void replace_text_frame(TagLib::ID3v2::Tag& tag, const char* id, std::string_view text) {
  // addFrame appends, so without this removal an earlier title would remain beside the new one.
  // All frames with the id go, not just the first.
  tag.removeFrames(id);
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
  frame->setText(utf8(text));
  // The tag takes ownership of the frame and deletes it later, so it must not be deleted here.
  tag.addFrame(frame);
}

// Replaces only the comment with language "eng" and no description; other
// comments stay.
void replace_comment(TagLib::ID3v2::Tag& tag, std::string_view text) {
  // Held by value because removeFrame changes the tag's own list, which would upset a loop running
  // over it.
  const TagLib::ID3v2::FrameList comments = tag.frameList("COMM");
  for (auto* frame : comments) {
    auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
    // A COMM frame that TagLib did not parse as a comment gives a null cast and is left alone.
    if (comment != nullptr && comment->language() == kCommentLanguage && comment->description().isEmpty()) {
      tag.removeFrame(comment);
    }
  }
  auto* comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
  comment->setLanguage(kCommentLanguage);
  comment->setText(utf8(text));
  tag.addFrame(comment);
}

std::expected<void, std::string> tag_in_place(const std::filesystem::path& path, std::string_view title,
                                              std::string_view artist, std::string_view comment,
                                              const ExtraTags& extra) {
  TagLib::MPEG::File file(path.c_str(), false);
  if (!file.isOpen()) return std::unexpected(std::string(kErrorPrefix) + "could not open the file");
  // Prepending a tag to something that is not MPEG audio would damage it.
  if (!file.isValid() || file.firstFrameOffset() < 0) {
    return std::unexpected(std::string(kErrorPrefix) + "not an MPEG audio file");
  }

  // A damaged or missing tag yields an empty one; saving as ID3v2.4 below.
  TagLib::ID3v2::Tag& tag = *file.ID3v2Tag(true);
  replace_text_frame(tag, "TIT2", title);
  replace_text_frame(tag, "TPE1", artist);
  replace_comment(tag, comment);
  for (const auto& [id, text] : {std::pair{"TBPM", &extra.bpm}, {"TKEY", &extra.key}, {"TCON", &extra.genre}}) {
    // An empty extra leaves the file's existing tempo, key or genre frame as it is.
    if (!text->empty()) replace_text_frame(tag, id, *text);
  }
  // Only the ID3v2 tag is written. StripNone keeps any ID3v1 or APE tag in the file, and
  // DoNotDuplicate stops TagLib from copying values between ID3v1 and ID3v2, so an old ID3v1 title
  // stays unchanged.
  if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate)) {
    return std::unexpected(std::string(kErrorPrefix) + "could not write the tag");
  }
  return {};
}

}  // namespace

std::expected<void, std::string> write_mp3_tags(const std::filesystem::path& path, std::string_view title,
                                                std::string_view artist, std::string_view comment,
                                                const ExtraTags& extra) {
  if (auto access = check_updatable(path); !access) return std::unexpected(kErrorPrefix + access.error());
  // The last lambda words only staging and commit failures; errors from tag_in_place already carry
  // the prefix.
  return tag_on_copy(
      path, [&](const std::filesystem::path& copy) { return tag_in_place(copy, title, artist, comment, extra); },
      [](const std::string& detail) { return kErrorPrefix + detail; });
}

}  // namespace vantix::audio_metadata
