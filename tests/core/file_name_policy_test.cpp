/*
 * Runs a table of file names through file_name_refusal and compares the exact refusal text, or its
 * absence. The into_downloads flag picks the stricter rules for hidden names and file types, while
 * the length and control character limits hold for both destinations.
 */
#include "bridge/file_name_policy.h"

#include <gtest/gtest.h>

namespace vantix::bridge {
namespace {

TEST(FileNamePolicy, HoldsNamesToWhatTheDownloadsMayHold) {
  const std::string long_name = std::string(252, 'k') + ".wav";  // 256 bytes
  const std::string longest = std::string(251, 'k') + ".wav";    // 255 bytes
  const std::string control = "a control character in the name";
  struct Case {
    // A std::string with an explicit length, because one name holds a NUL: "kick\0.wav" is 9
    // bytes, and a C string would end after "kick".
    std::string name;
    bool into_downloads;
    // Empty means the name is accepted. Among .txt names only readme.txt is accepted for the
    // Downloads folder here; notes.txt is refused.
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"kick.wav", true, std::nullopt},
      {"Kick 808.FLAC", true, std::nullopt},
      {"loop.mp3", true, std::nullopt},
      {"pad.aiff", true, std::nullopt},
      {"readme.txt", true, std::nullopt},
      {longest, true, std::nullopt},
      {".profile", true, "a hidden file in the Downloads folder"},
      {".kick.wav", true, "a hidden file in the Downloads folder"},
      {"run.sh", true, "not an audio file name for the Downloads folder: run.sh"},
      {"kick.wav.desktop", true, "not an audio file name for the Downloads folder: kick.wav.desktop"},
      {"wav", true, "not an audio file name for the Downloads folder: wav"},
      {"notes.txt", true, "not an audio file name for the Downloads folder: notes.txt"},
      // In a folder the user chose, any plain name goes; hidden ones too.
      {"run.sh", false, std::nullopt},
      {".cover.png", false, std::nullopt},
      {long_name, false, "longer than 255 bytes"},
      {long_name, true, "longer than 255 bytes"},
      {"kick\n.wav", false, control},
      {std::string("kick\0.wav", 9), false, control},
      {"kick\x7f.wav", true, control},
  };
  for (const auto& c : cases) EXPECT_EQ(file_name_refusal(c.name, c.into_downloads), c.refusal) << c.name;
}

}  // namespace
}  // namespace vantix::bridge
