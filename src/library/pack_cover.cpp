/*
 * Finds a folder's cover picture by ranking file names against fixed lists of stems and
 * extensions. One rank number serves both public functions: pack_cover keeps the file with the
 * lowest, and cover_media_type recovers the extension's entry from it. Names must match whole,
 * after lower-casing.
 */
#include "library/pack_cover.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace vantix::library {
namespace {

constexpr std::array<std::string_view, 3> kCoverStems = {"cover", "folder", "front"};
// The order matters: an entry's position is part of the rank.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCoverTypes{{
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".png", "image/png"},
    {".webp", "image/webp"},
}};

// Lower is preferred; nothing when the name is not a cover's.
std::optional<std::size_t> cover_rank(std::string_view file_name) {
  std::string name(file_name);
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::size_t stem = 0; stem < kCoverStems.size(); ++stem) {
    for (std::size_t type = 0; type < kCoverTypes.size(); ++type) {
      if (name == std::string(kCoverStems[stem]) + std::string(kCoverTypes[type].first)) {
        // The stem outweighs the type: folder.png ranks 1 * 4 + 2 = 6, behind cover.webp at 3.
        return stem * kCoverTypes.size() + type;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view cover_media_type(std::string_view file_name) {
  auto rank = cover_rank(file_name);
  // The remainder drops the stem part: 6 % 4 = 2 gives image/png.
  return rank ? kCoverTypes[*rank % kCoverTypes.size()].second : std::string_view();
}

std::filesystem::path pack_cover(const std::filesystem::path& folder) {
  std::filesystem::path best;
  std::size_t best_rank = SIZE_MAX;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error); !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    auto rank = cover_rank(it->path().filename().string());
    std::error_code kind;
    // is_regular_file follows links, so links are ruled out separately. On equal ranks, as with
    // Cover.jpg beside cover.jpg, the first one met stays.
    if (!rank || *rank >= best_rank || it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
    best = it->path();
    best_rank = *rank;
  }
  return best;
}

}  // namespace vantix::library
