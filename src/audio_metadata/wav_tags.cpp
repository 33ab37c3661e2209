#include "audio_metadata/wav_tags.h"

#include "audio_metadata/riff_info_list.h"
#include "audio_metadata/riff_walker.h"
#include "files/atomic_file.h"

namespace vantix::audio_metadata {

// Rewrites the whole file with a fresh INFO list after its other chunks.
std::expected<void, std::string> write_wav_tags(const std::filesystem::path& path, std::string_view title,
                                                std::string_view artist, std::string_view comment) {
  auto file = files::read_file(path);
  if (!file) return std::unexpected("read wav failed: " + file.error());
  auto image = retag_wav_image(*file, build_info_list(title, artist, comment));
  if (!image) return std::unexpected("not a valid RIFF/WAVE file");
  file->clear();
  file->shrink_to_fit();
  auto written = files::replace_file(path, *image);
  if (!written) return std::unexpected("write wav failed: " + written.error());
  return {};
}

}  // namespace vantix::audio_metadata
