/*
 * Turns a path the page asks for into a resolved file and the media type to serve it with. The
 * scope check comes first, and the later steps use the path it resolved rather than the text
 * passed in. The extension picks the type, and a file with no listed extension is tried as a
 * cover.
 */
#include "shell/site/local_audio.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "library/pack_cover.h"

namespace vantix::shell {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kAudioTypes{{
    {".wav", "audio/wav"},
    {".mp3", "audio/mpeg"},
    {".flac", "audio/flac"},
    {".ogg", "audio/ogg"},
    {".aif", "audio/aiff"},
    {".aiff", "audio/aiff"},
}};

}  // namespace

std::expected<LocalAudio, std::string> local_audio_file(const std::string& path, const FsScope& scope) {
  auto resolved = scope.check(path);
  if (!resolved) return std::unexpected(resolved.error());
  std::string extension = resolved->extension().string();
  // Lower-casing lets "Take.WAV" match ".wav"; the unsigned char parameter keeps std::tolower
  // defined for bytes above 127.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  auto type = std::ranges::find(kAudioTypes, extension, &std::pair<std::string_view, std::string_view>::first);
  auto media_type = type != kAudioTypes.end() ? type->second : library::cover_media_type(resolved->filename().string());
  if (media_type.empty()) return std::unexpected("not an audio file: " + path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(*resolved, error)) return std::unexpected("no such file: " + path);
  return LocalAudio{.file = *resolved, .media_type = std::string(media_type)};
}

}  // namespace vantix::shell
