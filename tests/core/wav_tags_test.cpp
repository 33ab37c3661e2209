/*
 * Checks the WAV tagger byte by byte, from a single INFO subchunk up to whole files. Expected
 * files are put together with the small builders here and in the shared helpers, independently of
 * the code under test. A successful write must drop old INFO lists, keep the other chunks in order
 * and put one new list at the end. Refused or failed writes must give an exact error and leave the
 * original unchanged, and the damage and write-failure tests also look for temporary files left
 * behind.
 */
#include "audio_metadata/wav_tags.h"

#include <gtest/gtest.h>

#include "audio_metadata/riff_info_list.h"
#include "scoped_environment.h"
#include "test_files.h"

namespace vantix::audio_metadata {
namespace {

using testing::le32;
using testing::read_bytes;
using testing::riff_chunk;
using testing::riff_wave;
using testing::write_bytes;

// Builds the expected subchunk: the size counts the text and its zero, but not the pad. "Pack"
// gives size 5 and a pad byte, 14 bytes in all; "x" gives size 2 and no pad, 10 bytes.
std::string info_sub(std::string_view id, std::string_view text) {
  std::string sub = std::string(id) + le32(static_cast<std::uint32_t>(text.size() + 1)) + std::string(text) + '\0';
  // The zero makes an even text length odd, so it is the even texts that need a pad.
  if (text.size() % 2 == 0) sub.push_back('\0');
  return sub;
}

std::string info_list(std::string_view title, std::string_view artist, std::string_view comment) {
  return riff_chunk("LIST", "INFO" + info_sub("INAM", title) + info_sub("IART", artist) + info_sub("ICMT", comment));
}

TEST(AppendRiffSubchunk, CountsTheZeroInTheSizeButNeverThePad) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", std::string("INAM\x01\x00\x00\x00\x00\x00", 10)},
      {"a", std::string("INAM\x02\x00\x00\x00"
                        "a\x00",
                        10)},
      {"Kick", std::string("INAM\x05\x00\x00\x00"
                           "Kick\x00\x00",
                           14)},
      {"abc", std::string("INAM\x04\x00\x00\x00"
                          "abc\x00",
                          12)},
      // Cyrillic stays as its UTF-8 bytes: 4 letters, 8 bytes.
      {"Бочк", std::string("INAM\x09\x00\x00\x00", 8) + "Бочк" + std::string("\x00\x00", 2)},
  };
  for (const auto& c : cases) {
    // Starts with content to show that the subchunk is added behind it and leaves it alone.
    std::string buffer = "prefix";
    append_riff_subchunk(buffer, "INAM", c.text);
    EXPECT_EQ(buffer, "prefix" + c.expected) << c.text;
  }
}

class WavTagsTest : public ::testing::Test {
 protected:
  testing::ScopedEnvironment env;
  // Built from env, which therefore has to be declared first.
  std::filesystem::path path = env.root() / "kick.wav";

  // Writes the given bytes, tags them and returns the new content. It uses EXPECT because ASSERT
  // macros can't be used in a function that returns a value.
  std::string retag(std::string_view original, std::string_view title = "Kick", std::string_view artist = "Pack",
                    std::string_view comment = "x") {
    write_bytes(path, original);
    auto written = write_wav_tags(path, title, artist, comment);
    EXPECT_TRUE(written) << written.error();
    return read_bytes(path);
  }

  // Names of temporary files left beside the file.
  std::vector<std::string> staged_leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(env.root())) {
      if (entry.path().filename().string().starts_with(".vantix-")) names.push_back(entry.path().filename());
    }
    return names;
  }
};

TEST_F(WavTagsTest, AppendsTheInfoListWithTheWorkedSizes) {
  const std::string chunks = testing::fmt_chunk() + riff_chunk("data", std::string(16, '\x11'));
  const std::string original = riff_wave(chunks);
  const std::string tagged = retag(original);

  ASSERT_EQ(tagged.size(), original.size() + 50);
  // The RIFF size leaves out its own eight-byte header: the file grows from 60 to 110 bytes, so
  // the field must say 102.
  EXPECT_EQ(tagged.substr(4, 4), le32(static_cast<std::uint32_t>(tagged.size() - 8)));
  // Spans "WAVE" and the old chunks, everything between the size field and the new list.
  EXPECT_EQ(tagged.substr(8, chunks.size() + 4), original.substr(8));
  const std::string list = tagged.substr(original.size());
  // 42 is 4 for "INFO", 14 each for "Kick" and "Pack", and 10 for "x". With the eight-byte chunk
  // header this makes the 50 bytes added.
  EXPECT_EQ(list.substr(0, 8), "LIST" + le32(42));
  EXPECT_EQ(list, info_list("Kick", "Pack", "x"));
}

TEST_F(WavTagsTest, KeepsEveryChunkButInfoListsInOrder) {
  const std::string fmt = testing::fmt_chunk();
  const std::string data = riff_chunk("data", std::string(6, '\x22'));
  // A LIST chunk of another type: the chunk id alone must not decide what gets dropped.
  const std::string adtl = riff_chunk("LIST", "adtl" + riff_chunk("labl", std::string("\x01\x00\x00\x00"
                                                                                      "cue\x00",
                                                                                      8)));
  const std::string odd = riff_chunk("junk", "abc");  // with its pad byte
  const std::string old_info = info_list("Old", "Older", "gone");
  const std::string tags = info_list("Kick", "Pack", "x");

  struct Case {
    const char* name;
    std::string chunks;
    std::string expected_chunks;
  };
  // The last two cases probe where the list type is read. A list of size 4 holds just its type and
  // is still an INFO list. A list of size 0 has no type, and the "INFO" right behind it is the id
  // of the next chunk, so both must stay.
  const Case cases[] = {
      {"old info list between fmt and data", fmt + old_info + data, fmt + data + tags},
      {"other list types stay", fmt + adtl + data, fmt + adtl + data + tags},
      {"odd chunk keeps its pad byte", fmt + odd + data, fmt + odd + data + tags},
      {"an empty info list at the very end is dropped", fmt + data + "LIST" + le32(4) + "INFO", fmt + data + tags},
      {"an empty list is no info list, whatever follows it",
       fmt + riff_chunk("LIST", "") + riff_chunk("INFO", "") + data,
       fmt + riff_chunk("LIST", "") + riff_chunk("INFO", "") + data + tags},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retag(riff_wave(c.chunks)), riff_wave(c.expected_chunks)) << c.name;
  }
}

TEST_F(WavTagsTest, ASecondRunGivesTheSameBytes) {
  // Both odd payloads bring pad bytes, which the second run has to step over to find and replace
  // the list written by the first.
  const std::string original = riff_wave(testing::fmt_chunk() + riff_chunk("data", "odd") + riff_chunk("smpl", "x"));
  const std::string once = retag(original, "Бочка", "Пак", "Downloaded from https://vantix.example/sample/42");
  const std::string twice = retag(once, "Бочка", "Пак", "Downloaded from https://vantix.example/sample/42");
  EXPECT_EQ(once, twice);
}

TEST_F(WavTagsTest, RefusesWhatIsNotRiffWaveAndLeavesItUnchanged) {
  const std::string chunks = testing::fmt_chunk();
  // The RIFX and AVI entries differ from a well-formed file in one four-character tag each, so the
  // container tag and the form type are tested separately.
  const std::string cases[] = {
      "RIFF\x04\x00\x00\x00WA",
      "RIFX" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks,
      "RF64" + le32(0xFFFFFFFF) + "WAVE" + chunks,
      "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "AVI " + chunks,
      "ID3\x04" + std::string(40, '\0'),
  };
  for (const auto& original : cases) {
    write_bytes(path, original);
    auto written = write_wav_tags(path, "Kick", "Pack", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "not a valid RIFF/WAVE file");
    EXPECT_EQ(read_bytes(path), original);
  }
}

// Walking a damaged chunk list would write a file without its audio; such a
// file is refused with what is wrong, and left exactly as it was.
TEST_F(WavTagsTest, RefusesADamagedChunkListAndLeavesTheFileUnchanged) {
  const std::string fmt = testing::fmt_chunk();                          // 24 bytes, at offset 12
  const std::string data = riff_chunk("data", std::string(16, '\x11'));  // at offset 36
  const std::string info = info_list("Old", "Older", "gone");
  // The same list with a size field two too high. Its real payload is 44 bytes, the field says 46.
  const std::string info_over_by_2 =
      info.substr(0, 4) + le32(static_cast<std::uint32_t>(info.size() - 8 + 2)) + info.substr(8);
  const std::string whole = riff_wave(fmt + data);

  struct Case {
    const char* name;
    std::string file;
    std::string error;
  };
  const Case cases[] = {
      {"info list running past the end", riff_wave(fmt + data + "LIST" + le32(1000) + "INFOxx"),
       "chunk \"LIST\" at offset 60 runs past the end of the file"},
      {"last info list overstated by 2", riff_wave(fmt + data + info_over_by_2),
       "chunk \"LIST\" at offset 60 runs past the end of the file"},
      {"info list overstated by 2 before the audio", riff_wave(fmt + info_over_by_2 + data),
       "chunk \"ta??\" at offset 90 runs past the end of the file"},
      {"bytes past the RIFF size", whole + "LIST" + le32(4) + "INFO", "12 bytes after the end of its RIFF data"},
      {"audio cut short", whole.substr(0, whole.size() - 6), "6 bytes shorter than its RIFF size says"},
      {"audio chunk longer than the file", riff_wave(fmt + "data" + le32(1000) + "short"),
       "chunk \"data\" at offset 36 runs past the end of the file"},
      {"odd last chunk without its pad byte", riff_wave(fmt + data + riff_chunk("junk", "abc", false)),
       "chunk \"junk\" at offset 60 lacks its pad byte"},
      {"stray bytes shorter than a chunk header", riff_wave(fmt + data + "1234567"), "7 stray bytes at offset 60"},
      {"no format chunk", riff_wave(data), "no \"fmt \" chunk"},
      {"no audio chunk", riff_wave(fmt + info), "no \"data\" chunk"},
  };
  for (const auto& c : cases) {
    write_bytes(path, c.file);
    auto written = write_wav_tags(path, "Kick", "Pack", "x");
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.error(), "damaged RIFF/WAVE file: " + c.error) << c.name;
    EXPECT_EQ(read_bytes(path), c.file) << c.name;
  }
  // Looked at once after all the cases, since a leftover from any of them would still be there.
  EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
}

TEST_F(WavTagsTest, ReportsReadAndWriteFailures) {
  auto missing = write_wav_tags(env.root() / "missing.wav", "t", "a", "c");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "read wav failed: No such file or directory");

  auto folder = write_wav_tags(env.root(), "t", "a", "c");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "read wav failed: Is a directory");

  const std::string original = riff_wave(testing::fmt_chunk() + riff_chunk("data", std::string(64, '\x33')));
  write_bytes(path, original);
  {
    // The tagged copy needs 50 bytes more than the original, so it can't fit under this limit.
    // ScopedFileSizeLimit ignores SIGXFSZ, which turns the overrun into an error return instead of
    // ending the test process. The block lifts the limit again before the checks.
    testing::ScopedFileSizeLimit limit(original.size());
    auto too_large = write_wav_tags(path, "Kick", "Pack", "x");
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error(), "write wav failed: File too large");
  }
  EXPECT_EQ(read_bytes(path), original);
  EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vantix::audio_metadata
