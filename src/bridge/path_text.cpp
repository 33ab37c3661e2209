/*
 * Converts a path's native bytes to valid UTF-8 by copying well-formed sequences and replacing
 * other bytes one at a time.
 */
#include "bridge/path_text.h"

#include <string_view>

namespace vantix::bridge {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at `s`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are invalid).
std::size_t valid_sequence_length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // The bounds check makes a sequence cut off by the end of the text invalid instead of reading
  // past it.
  auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  // This read has no bounds check, so the view must not be empty; the loop in path_text() ensures
  // that.
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so the range begins at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

std::string path_text(const std::filesystem::path& path) {
  std::string_view rest = path.native();
  std::string text;
  text.reserve(rest.size());
  while (!rest.empty()) {
    std::size_t length = valid_sequence_length(rest);
    if (length == 0) {
      text += kReplacement;
      // Skipping a single byte keeps valid text after a bad lead: E2 41 becomes U+FFFD and "A",
      // while a cut-off E2 82 gives two replacements.
      rest.remove_prefix(1);
    } else {
      text += rest.substr(0, length);
      rest.remove_prefix(length);
    }
  }
  return text;
}

}  // namespace vantix::bridge
