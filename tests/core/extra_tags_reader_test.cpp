// The tempo, key and genre the app writes, read back by another program:
// Python's mutagen (Debian's python3-mutagen), not the TagLib the app uses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

#include "audio_fixtures.h"
#include "audio_metadata/write_audio_metadata.h"
#include "test_files.h"

namespace vantix::audio_metadata {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPython = "/usr/bin/python3";

// What mutagen reads from `file`, or an "error" member saying why it could not.
nlohmann::json read_with_mutagen(const fs::path& file) {
  // The macro must expand to a string literal, since it is joined to its neighbours at compile
  // time. The single quotes keep a path with a space, such as "tempo only.mp3", as one argument,
  // and 2>&1 brings the script's error text into the output.
  std::string command = std::string(kPython) + " '" VANTIX_MUTAGEN_SCRIPT "' '" + file.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    // Exit status 0 is required before the output counts as JSON. With exceptions switched off,
    // malformed output gives a discarded value, which has no "error" member and fails the later
    // comparison instead.
    if (::pclose(pipe) == 0) return nlohmann::json::parse(output, nullptr, false);
  }
  return {{"error", output}};
}

TEST(ExtraTagsReadByMutagen, EveryFormatCarriesTempoKeyAndGenreOnlyWhenAsked) {
  auto folder = fs::temp_directory_path() / ("vantix-mutagen-test-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  struct Case {
    const char* file;
    ExtraTags extra;
    nlohmann::json expected;
  };
  // JSON null marks a tag that must be absent, which is different from an empty string: "tempo
  // only.mp3" is given "" for key and genre and must read back null for both.
  const nlohmann::json none = nullptr;
  const Case cases[] = {
      {"on.wav", {"124", "G#m", "Хаус"}, {{"bpm", "124"}, {"key", "G#m"}, {"genre", "Хаус"}}},
      {"on.mp3", {"124", "G#m", "Хаус"}, {{"bpm", "124"}, {"key", "G#m"}, {"genre", "Хаус"}}},
      {"on.flac", {"124", "G#m", "Хаус"}, {{"bpm", "124"}, {"key", "G#m"}, {"genre", "Хаус"}}},
      {"tempo only.mp3", {"90", "", ""}, {{"bpm", "90"}, {"key", none}, {"genre", none}}},
      {"off.wav", {}, {{"bpm", none}, {"key", none}, {"genre", none}}},
      {"off.mp3", {}, {{"bpm", none}, {"key", none}, {"genre", none}}},
      {"off.flac", {}, {{"bpm", none}, {"key", none}, {"genre", none}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = folder / c.file;
    const std::string format = file.extension().string();
    if (format == ".wav") testing::write_bytes(file, testing::pcm_wav());
    if (format == ".mp3") testing::write_bytes(file, testing::encode_mp3());
    if (format == ".flac") testing::encode_flac(file);
    auto written = write_audio_metadata(file, "Тёплый пэд", "Drum Kit", "s-9", "https://vantix.example", c.extra);
    ASSERT_TRUE(written) << written.error();

    auto read = read_with_mutagen(file);
    ASSERT_FALSE(read.contains("error")) << read.dump();
    nlohmann::json expected = c.expected;
    // Title and artist do not vary by case, so they are added here; the artist is the pack title
    // passed to the writer. Whole objects are compared, so an unexpected extra member fails too.
    expected["title"] = "Тёплый пэд";
    expected["artist"] = "Drum Kit";
    EXPECT_EQ(read, expected);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vantix::audio_metadata
