// libFuzzer target for the RIFF walker: any input must either be refused as
// not RIFF/WAVE or give a file with a true RIFF size that ends in the new INFO
// list; a well-formed chunk list must come out the same when retagged again.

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

// Every chunk lies within the file; only the last may lack its pad byte.
bool well_formed(std::string_view file) {
  std::uint64_t p = 12;
  while (p < file.size()) {
    if (file.size() - p < 8) return false;
    std::uint64_t n = read_le32(file, p + 4);
    std::uint64_t end = p + 8 + n + (n % 2);
    if (end > file.size() + (n % 2)) return false;
    p = end;
  }
  return true;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  static const std::string info = build_info_list("Kick", "Pack", "Downloaded from https://vantix.example/sample/1");

  auto image = retag_wav_image(file, info);
  check(image.has_value() == is_riff_wave(file));
  if (!image) return 0;
  check(image->size() <= file.size() + info.size() + 1);
  check(image->substr(0, 4) == "RIFF" && image->substr(8, 4) == "WAVE");
  check(read_le32(*image, 4) == image->size() - 8);
  check(std::string_view(*image).substr(image->size() - info.size()) == info);
  if (well_formed(file)) {
    check(well_formed(*image));
    check(retag_wav_image(*image, info) == image);
  }
  return 0;
}
