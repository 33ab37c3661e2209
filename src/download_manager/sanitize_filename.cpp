/*
 * Makes a name usable as a single file name by replacing reserved characters and then trimming
 * Unicode white space. Trimming decodes UTF-8 one code point at a time from either end, so it cuts
 * off whole characters only.
 */
#include "download_manager/sanitize_filename.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace vantix::download_manager {
namespace {

// All of these are ASCII, so a byte-wise search cannot hit the inside of a multi-byte UTF-8
// sequence.
constexpr std::string_view kReplacedCharacters = "\"*/:<>?\\|";

// Code points with the Unicode White_Space property.
constexpr std::array<char32_t, 25> kWhiteSpace{
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool is_white_space(char32_t c) { return std::ranges::find(kWhiteSpace, c) != kWhiteSpace.end(); }

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes the UTF-8 sequence of `length` bytes at `s`; nullopt when malformed.
std::optional<Decoded> decode(std::string_view s, std::size_t length) {
  if (length == 0 || length > s.size()) return std::nullopt;
  auto lead = static_cast<unsigned char>(s[0]);
  // The mask keeps the payload bits of the lead byte: for length 3 it is 0x0F, so E3 80 80 starts
  // as 3 and becomes 0x3000 after two continuation bytes.
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(s[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  return Decoded{code_point, length};
}

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A continuation byte or an invalid lead; decode turns length 0 into nullopt.
  return 0;
}

std::optional<Decoded> first_code_point(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return decode(s, sequence_length(static_cast<unsigned char>(s.front())));
}

// Steps back over at most four bytes to find a lead byte. Its sequence must end exactly at the end
// of the text, otherwise the tail is malformed.
std::optional<Decoded> last_code_point(std::string_view s) {
  std::size_t start = s.size();
  while (start > 0 && s.size() - start < 4) {
    --start;
    if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) {
      auto decoded = decode(s.substr(start), sequence_length(static_cast<unsigned char>(s[start])));
      if (decoded && decoded->length == s.size() - start) return decoded;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Empty text or a malformed sequence yields nullopt and ends the loop, so broken bytes stay in the
// name.
std::string_view trim_white_space(std::string_view s) {
  while (auto first = first_code_point(s)) {
    if (!is_white_space(first->code_point)) break;
    s.remove_prefix(first->length);
  }
  while (auto last = last_code_point(s)) {
    if (!is_white_space(last->code_point)) break;
    s.remove_suffix(last->length);
  }
  return s;
}

}  // namespace

std::string sanitize_filename(std::string_view name) {
  std::string replaced(name);
  for (char& c : replaced) {
    if (kReplacedCharacters.find(c) != std::string_view::npos) c = '_';
  }
  return std::string(trim_white_space(replaced));
}

}  // namespace vantix::download_manager
