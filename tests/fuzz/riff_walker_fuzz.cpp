// libFuzzer target for the RIFF walker: any input is either refused or gives
// a sound WAV with a true RIFF size that ends in the new INFO list and holds
// the very audio bytes of the input; retagging that again changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio_metadata/riff_info_list.h"
#include "audio_metadata/riff_walker.h"

namespace {

using namespace vantix::audio_metadata;

std::uint32_t read_le32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  return value;
}

std::string_view audio_of(std::string_view file) {
  const ByteRange audio = audio_chunk(walk_riff_wave(read_from(file), file.size()).chunks).payload();
  return file.substr(audio.offset, audio.length);
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  static const std::string info = build_info_list("Kick", "Pack", "Downloaded from https://vantix.example/sample/1");

  auto image = retag_wav_image(file, info);
  if (!image) return 0;
  check(image->size() <= file.size() + info.size());
  check(image->substr(0, 4) == "RIFF" && image->substr(8, 4) == "WAVE");
  check(read_le32(*image, 4) == image->size() - 8);
  check(std::string_view(*image).substr(image->size() - info.size()) == info);
  check(bool(walk_riff_wave(read_from(*image), image->size())));
  check(audio_of(*image) == audio_of(file));
  check(retag_wav_image(*image, info) == image);
  return 0;
}
