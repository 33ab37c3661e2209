#pragma once

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace vantix::service {

// The twelve notes from C, spelled with sharps as the catalogue writes keys.
inline constexpr std::array<const char*, 12> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                           "F#", "G",  "G#", "A",  "A#", "B"};

// The catalogue's name of a key: its tonic (0 is C, any octave) and "m" for minor.
inline std::string key_name(int tonic, bool minor) {
  return std::string(kNoteNames[static_cast<std::size_t>((tonic % 12 + 12) % 12)]) + (minor ? "m" : "");
}

// Accepts note names with an optional sharp or flat and "m" for minor; flats
// are given as their sharp equivalents ("Bbm" becomes "A#m").
inline std::optional<std::string> normalize_key(const std::string& text) {
  static constexpr std::array<int, 7> kNatural = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (text.empty() || text.size() > 3) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int note = kNatural[static_cast<std::size_t>(letter - 'A')];
  std::size_t i = 1;
  if (i < text.size() && (text[i] == '#' || text[i] == 'b')) note += text[i++] == '#' ? 1 : -1;
  bool minor = false;
  if (i < text.size() && text[i] == 'm') {
    minor = true;
    ++i;
  }
  if (i != text.size()) return std::nullopt;
  return key_name(note, minor);
}

}  // namespace vantix::service
