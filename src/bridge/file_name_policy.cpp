/*
 * Checks a cleaned file name and gives the reason for a refusal. Length and control characters are
 * checked for every name, the hidden-file and audio-name rules only for saves into Downloads. The
 * first broken rule decides the text.
 */
#include "bridge/file_name_policy.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vantix::bridge {
namespace {

// Counted in bytes, not letters: 128 two-byte letters make 256 bytes and are refused.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kReadmeName = "readme.txt";
// Entries keep their dot and are lower case, because is_audio_name() lower-cases the name from its
// last dot on: "Loop.WAV" is looked up as ".wav".
constexpr std::array<std::string_view, 6> kAudioExtensions = {".wav", ".mp3", ".flac", ".ogg", ".aif", ".aiff"};

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool is_audio_name(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return std::ranges::find(kAudioExtensions, lower(name.substr(dot))) != kAudioExtensions.end();
}

}  // namespace

std::optional<std::string> file_name_refusal(std::string_view cleaned_name, bool into_downloads) {
  if (cleaned_name.size() > kMaxNameBytes) return "longer than 255 bytes";
  if (std::ranges::any_of(cleaned_name, [](char c) { return is_control(static_cast<unsigned char>(c)); }))
    return "a control character in the name";
  if (!into_downloads) return std::nullopt;
  if (cleaned_name.starts_with('.')) return "a hidden file in the Downloads folder";
  // The readme must match exactly, case included, unlike the audio extensions.
  if (cleaned_name != kReadmeName && !is_audio_name(cleaned_name))
    return "not an audio file name for the Downloads folder: " + std::string(cleaned_name);
  return std::nullopt;
}

}  // namespace vantix::bridge
