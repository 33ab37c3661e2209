/*
 * Turns a key tag into a note number from 0 to 11 and a minor flag, consuming the text from the
 * left: letter, accidental, mode word.
 */
#include "library/musical_key.h"

#include <array>
#include <cctype>

namespace vantix::library {
namespace {

constexpr std::array<const char*, 12> kSharps = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Semitones above C for each letter, used to index kSharps.
constexpr std::array<int, 7> kNatural = {9, 11, 0, 2, 4, 5, 7};  // A..G

std::string lower_without_spaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c)))
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

}  // namespace

std::string catalogue_key(std::string_view text) {
  std::string rest = lower_without_spaces(text);
  if (rest.empty() || rest[0] < 'a' || rest[0] > 'g') return {};
  int note = kNatural[static_cast<std::size_t>(rest[0] - 'a')];
  rest.erase(0, 1);
  if (rest.starts_with("#") || rest.starts_with("♯")) {
    note += 1;
    rest.erase(0, rest[0] == '#' ? 1 : std::string_view("♯").size());
  } else if (rest.starts_with("b") || rest.starts_with("♭")) {
    // The note letter is already gone, so in "bbmin" this is the second b: 11 - 1 gives 10, A#.
    note -= 1;
    rest.erase(0, rest[0] == 'b' ? 1 : std::string_view("♭").size());
  }
  bool minor;
  if (rest == "m" || rest == "min" || rest == "minor") {
    minor = true;
  } else if (rest.empty() || rest == "maj" || rest == "major") {
    minor = false;
  } else {
    return {};
  }
  // Adding 12 keeps Cb in range: 0 - 1 becomes 11, B. B# reaches 12 and wraps to 0, C.
  return std::string(kSharps[static_cast<std::size_t>((note + 12) % 12)]) + (minor ? "m" : "");
}

}  // namespace vantix::library
