/*
 * Picks a tag writer from the file's extension and hands it the title, the artist, a generated
 * source comment and the extra tags. The format is judged by the name alone, without a look at the
 * file's content. A writer's error goes back to the caller unchanged, while formats without a
 * writer are logged and count as success.
 */
#include "audio_metadata/write_audio_metadata.h"

#include <algorithm>
#include <cctype>

#include "audio_metadata/flac_tags.h"
#include "audio_metadata/mp3_tags.h"
#include "audio_metadata/wav_tags.h"
#include "logging/logger.h"

namespace vantix::audio_metadata {
namespace {

// The text after the file name's last dot, lower-cased; empty when there is
// no dot or the only dot starts the name.
std::string lower_extension(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  // For "Kick.01.WAV" the last dot is at index 7, so the result is "wav"; a name of just ".wav"
  // has it at 0 and gives an empty string.
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string extension = name.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

std::string sample_comment(std::string_view web_origin, std::string_view sample_id) {
  return "Downloaded from " + std::string(web_origin) + "/sample/" + std::string(sample_id);
}

std::expected<void, std::string> write_audio_metadata(const std::filesystem::path& file_path, const std::string& title,
                                                      const std::string& artist, const std::string& sample_id,
                                                      std::string_view web_origin, const ExtraTags& extra) {
  const std::string comment = sample_comment(web_origin, sample_id);
  const std::string extension = lower_extension(file_path);
  if (extension == "mp3") return write_mp3_tags(file_path, title, artist, comment, extra);
  if (extension == "flac") return write_flac_tags(file_path, title, artist, comment, extra);
  if (extension == "wav") return write_wav_tags(file_path, title, artist, comment, extra);
  if (extension == "ogg") {
    logging::info("[audio_metadata] OGG tag writing is not implemented, skipping: {}", file_path.string());
  } else {
    logging::info("[audio_metadata] skipping unsupported format: {}", extension);
  }
  return {};
}

}  // namespace vantix::audio_metadata
