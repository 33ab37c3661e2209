#include "audio_metadata/wav_tags.h"

#include "audio_metadata/riff_info_list.h"
#include "audio_metadata/riff_walker.h"
#include "files/atomic_file.h"

#include <string_view>
#include <vector>

namespace vantix::audio_metadata {

// Rewrites the whole file with a fresh INFO list after its other chunks; the
// new content is written straight from the old one without a second copy.
std::expected<void, std::string> write_wav_tags(const std::filesystem::path& path, std::string_view title,
                                                std::string_view artist, std::string_view comment) {
  auto file = files::read_file(path);
  if (!file) return std::unexpected("read wav failed: " + file.error());
  const std::string info_list = build_info_list(title, artist, comment);
  auto image = plan_retagged_wav(*file, info_list);
  if (!image) return std::unexpected("not a valid RIFF/WAVE file");
  std::vector<std::string_view> pieces{std::string_view(image->header.data(), image->header.size())};
  pieces.insert(pieces.end(), image->pieces.begin(), image->pieces.end());
  auto written = files::replace_file(path, pieces);
  if (!written) return std::unexpected("write wav failed: " + written.error());
  return {};
}

}  // namespace vantix::audio_metadata
