/*
 * Writes tags into generated MP3, FLAC and WAV files and reads them back through TagLib or as raw
 * bytes. The fixture gives each test a temporary folder and a fresh MP3 stream without a tag,
 * which also serves as the reference for unchanged audio. Direct calls to the MP3 and FLAC writers
 * check fields, audio and error texts; calls to write_audio_metadata check the choice of writer by
 * extension. A refused, skipped or interrupted write must leave the file with exactly its earlier
 * bytes.
 */
#include <gtest/gtest.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/xiphcomment.h>

#include <csignal>
#include <cstdlib>

#include "audio_fixtures.h"
#include "audio_metadata/flac_tags.h"
#include "audio_metadata/mp3_tags.h"
#include "audio_metadata/write_audio_metadata.h"
#include "captured_log.h"
#include "scoped_environment.h"
#include "test_files.h"

namespace vantix::audio_metadata {
namespace {

using testing::read_bytes;
using testing::write_bytes;

constexpr const char* kOrigin = "https://vantix.example";
// What write_audio_metadata must build from kOrigin and the id "s-42". It is 50 bytes long, and
// the WAV size check below counts on that.
constexpr const char* kComment = "Downloaded from https://vantix.example/sample/s-42";

// The true asks TagLib for UTF-8; its default is Latin-1, which would lose the Cyrillic titles.
std::string utf8(const TagLib::String& text) { return text.to8Bit(true); }

// One ID3v2 frame flattened to strings, so that a whole tag can be compared with a literal list.
// The description is filled for comment frames only, as "language:description".
struct Mp3Frame {
  std::string id;
  std::string description;
  std::string text;
  bool operator==(const Mp3Frame&) const = default;
};

// Lets GoogleTest print readable frames when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Mp3Frame& frame) {
  return out << frame.id << "[" << frame.description << "]=" << frame.text;
}

struct Mp3Tag {
  unsigned version;
  std::vector<Mp3Frame> frames;
};

// Returns version 0 and no frames when the file has no ID3v2 tag, so a missing tag fails the
// comparison instead of crashing the test.
Mp3Tag read_mp3_tag(const std::filesystem::path& path) {
  TagLib::MPEG::File file(path.c_str(), false);
  Mp3Tag tag{0, {}};
  if (!file.hasID3v2Tag()) return tag;
  tag.version = file.ID3v2Tag()->header()->majorVersion();
  for (auto* frame : file.ID3v2Tag()->frameList()) {
    std::string id(frame->frameID().data(), frame->frameID().size());
    std::string description;
    // Several COMM frames may share a tag and differ only in language and description, so both go
    // into the description to tell them apart.
    if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame)) {
      description =
          std::string(comment->language().data(), comment->language().size()) + ":" + utf8(comment->description());
    }
    tag.frames.push_back({id, description, utf8(frame->toString())});
  }
  // Frame order in the file is not under test. Sorting by id and then description gives a fixed
  // order: "COMMeng:" comes before "COMMeng:note", and both before "TIT2".
  std::ranges::sort(tag.frames, {}, [](const Mp3Frame& f) { return f.id + f.description; });
  return tag;
}

class TagWritersTest : public ::testing::Test {
 protected:
  testing::ScopedEnvironment env;
  const std::string mp3 = testing::encode_mp3();
};

TEST_F(TagWritersTest, Mp3WithoutTagGetsExactlyTitleArtistAndCommentAsId3v24) {
  auto path = env.root() / "kick.mp3";
  write_bytes(path, mp3);
  auto written = write_mp3_tags(path, "Бочка", "Pack", kComment);
  ASSERT_TRUE(written) << written.error();

  auto tag = read_mp3_tag(path);
  EXPECT_EQ(tag.version, 4u);
  EXPECT_EQ(tag.frames,
            (std::vector<Mp3Frame>{{"COMM", "eng:", kComment}, {"TIT2", "", "Бочка"}, {"TPE1", "", "Pack"}}));
  // The input had no tag, so what follows the new one must equal the whole input.
  EXPECT_EQ(testing::after_id3v2(read_bytes(path)), mp3) << "audio frames must stay as they were";
}

TEST_F(TagWritersTest, Mp3KeepsOtherFramesAndReplacesOnlyTheUndescribedEnglishComment) {
  auto path = env.root() / "loop.mp3";
  write_bytes(path, mp3);
  {
    TagLib::MPEG::File file(path.c_str(), false);
    auto* tag = file.ID3v2Tag(true);
    tag->setTitle("Old title");
    tag->setAlbum("Album");
    // Two English comments that differ only in their description: the first must be replaced, the
    // second must stay.
    for (auto [description, text] : {std::pair{"", "old comment"}, std::pair{"note", "keep me"}}) {
      // The tag takes ownership in addFrame, so there is no delete here.
      auto* comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
      comment->setLanguage("eng");
      comment->setDescription(description);
      comment->setText(text);
      tag->addFrame(comment);
    }
    // Saved as ID3v2.3 on purpose: the version 4 expected below then shows that the writer
    // converts an older tag.
    ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3));
  }
  // The second run meets the comment written by the first and must replace it; adding another
  // would show up as a further COMM frame. The empty title must still overwrite "Old title",
  // leaving a TIT2 frame with empty text.
  for (int run = 0; run < 2; ++run) {
    auto written = write_mp3_tags(path, "", "Pack", kComment);
    ASSERT_TRUE(written) << written.error();
  }
  auto tag = read_mp3_tag(path);
  EXPECT_EQ(tag.version, 4u);
  EXPECT_EQ(tag.frames, (std::vector<Mp3Frame>{{"COMM", "eng:", kComment},
                                               {"COMM", "eng:note", "keep me"},
                                               {"TALB", "", "Album"},
                                               {"TIT2", "", ""},
                                               {"TPE1", "", "Pack"}}));
  EXPECT_EQ(testing::after_id3v2(read_bytes(path)), mp3);
}

TEST_F(TagWritersTest, FlacEndsWithSingleValuesAndUntouchedAudio) {
  auto path = env.root() / "pad.flac";
  testing::encode_flac(path);
  {
    TagLib::FLAC::File file(path.c_str(), false);
    auto* fields = file.xiphComment(true);
    // With false, addField adds a value beside the earlier ones, so the file starts with two
    // artists. The lower-case "title" counts as the same field as "TITLE", since Xiph field names
    // ignore case.
    fields->addField("ARTIST", "First", false);
    fields->addField("ARTIST", "Second", false);
    fields->addField("title", "old", false);
    fields->addField("GENRE", "Ambient", false);
    ASSERT_TRUE(file.save());
  }
  // Taken after the setup has saved its own fields, so the comparison at the end covers the change
  // made by write_flac_tags alone.
  const std::string frames = testing::flac_frames(read_bytes(path));

  auto written = write_flac_tags(path, "Pad", "Пак", kComment);
  ASSERT_TRUE(written) << written.error();

  TagLib::FLAC::File file(path.c_str(), false);
  ASSERT_TRUE(file.isValid());
  const auto& fields = file.xiphComment()->fieldListMap();
  // Gives all values of a field in order, or an empty list when it is absent, so both a leftover
  // second artist and a missing field fail the comparison.
  auto values = [&](const char* key) {
    std::vector<std::string> result;
    if (fields.contains(key)) {
      for (const auto& value : fields[key]) result.push_back(utf8(value));
    }
    return result;
  };
  EXPECT_EQ(values("TITLE"), std::vector<std::string>{"Pad"});
  EXPECT_EQ(values("ARTIST"), std::vector<std::string>{"Пак"});
  EXPECT_EQ(values("COMMENT"), std::vector<std::string>{kComment});
  EXPECT_EQ(values("GENRE"), std::vector<std::string>{"Ambient"});
  EXPECT_EQ(testing::flac_frames(read_bytes(path)), frames);
}

TEST_F(TagWritersTest, ContentThatIsNotWhatTheExtensionSaysIsRefusedUntouched) {
  auto flac_path = env.root() / "fake.flac";
  write_bytes(flac_path, mp3);
  auto not_flac = write_flac_tags(flac_path, "t", "a", "c");
  ASSERT_FALSE(not_flac);
  EXPECT_EQ(not_flac.error(), "FLAC metadata read failed: not a FLAC stream");
  EXPECT_EQ(read_bytes(flac_path), mp3);

  auto mp3_path = env.root() / "fake.mp3";
  // The samples are zeros and no header byte is 0xFF, so the file has nowhere an MPEG frame sync
  // could begin.
  const std::string wav =
      testing::riff_wave(testing::fmt_chunk() + testing::riff_chunk("data", std::string(4000, '\0')));
  write_bytes(mp3_path, wav);
  auto not_mp3 = write_mp3_tags(mp3_path, "t", "a", "c");
  ASSERT_FALSE(not_mp3);
  EXPECT_EQ(not_mp3.error(), "id3 write failed: not an MPEG audio file");
  EXPECT_EQ(read_bytes(mp3_path), wav);

  auto missing_mp3 = write_mp3_tags(env.root() / "missing.mp3", "t", "a", "c");
  ASSERT_FALSE(missing_mp3);
  EXPECT_EQ(missing_mp3.error(), "id3 write failed: No such file or directory");
  auto missing_flac = write_flac_tags(env.root() / "missing.flac", "t", "a", "c");
  ASSERT_FALSE(missing_flac);
  EXPECT_EQ(missing_flac.error(), "FLAC metadata read failed: No such file or directory");
}

TEST_F(TagWritersTest, DispatchesOnTheLowerCasedExtension) {
  testing::CapturedLog log;
  auto upper = env.root() / "LOOP.MP3";
  write_bytes(upper, mp3);
  ASSERT_TRUE(write_audio_metadata(upper, "Loop", "Pack", "s-42", kOrigin));
  // Frames come back sorted, so the comment is at the front.
  EXPECT_EQ(read_mp3_tag(upper).frames.front(), (Mp3Frame{"COMM", "eng:", kComment}));

  auto wav = env.root() / "Kick.Wav";
  write_bytes(wav, testing::riff_wave(testing::fmt_chunk() + testing::riff_chunk("data", "")));
  ASSERT_TRUE(write_audio_metadata(wav, "Kick", "Pack", "s-42", kOrigin));
  // The size 51 is the 50 bytes of kComment plus its terminating zero. As 51 is odd, a pad byte
  // follows that the size leaves out, hence two zeros at the end.
  EXPECT_TRUE(read_bytes(wav).ends_with(std::string("ICMT") + testing::le32(51) + kComment + '\0' + '\0'));

  struct Skipped {
    const char* name;
    std::string log;
  };
  // Skipping counts as success and shows only in the log. The name ".mp3" has no extension for
  // std::filesystem, which takes a lone leading dot as part of the stem.
  const Skipped skipped[] = {
      {"loop.ogg", "info [audio_metadata] OGG tag writing is not implemented, skipping: " +
                       (env.root() / "loop.ogg").string() + "\n"},
      {"loop.aiff", "info [audio_metadata] skipping unsupported format: aiff\n"},
      {"loop", "info [audio_metadata] skipping unsupported format: \n"},
      {".mp3", "info [audio_metadata] skipping unsupported format: \n"},
  };
  for (const auto& s : skipped) {
    auto path = env.root() / s.name;
    write_bytes(path, mp3);
    // The log keeps growing over the cases, so what is already there is cut off before comparing.
    std::string before = log.text();
    auto result = write_audio_metadata(path, "t", "a", "1", kOrigin);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(log.text().substr(before.size()), s.log);
    EXPECT_EQ(read_bytes(path), mp3) << s.name;
  }
}

// Every writer works on a copy: the process killed in the middle of writing
// (here by the kernel, at a file-size limit halfway through the copy) leaves
// the original byte for byte as it was.
TEST_F(TagWritersTest, AKillMidWriteLeavesTheOriginalIntact) {
  auto flac_path = env.root() / "loop.flac";
  testing::encode_flac(flac_path);
  struct Case {
    const char* name;
    std::string original;
  };
  const Case cases[] = {
      {"kick.mp3", mp3},
      {"loop.flac", read_bytes(flac_path)},
      {"pad.wav", testing::riff_wave(testing::fmt_chunk() + testing::riff_chunk("data", std::string(1 << 16, 'w')))},
  };
  // Forked in place ("fast" style), so the child writes this test's files.
  ::testing::FLAGS_gtest_death_test_style = "fast";
  for (const auto& c : cases) {
    auto path = env.root() / c.name;
    write_bytes(path, c.original);
    // Limit and signal handler are changed in the forked child only. The order matters:
    // ScopedFileSizeLimit sets SIGXFSZ to be ignored, so the default action has to be restored
    // after it for the kernel to kill the process. If the write ends without hitting the limit,
    // _Exit(0) makes the expectation fail.
    EXPECT_EXIT(
        {
          testing::ScopedFileSizeLimit limit(c.original.size() / 2);
          std::signal(SIGXFSZ, SIG_DFL);
          (void)write_audio_metadata(path, "Kick", "Pack", "s-42", kOrigin);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "")
        << c.name;
    EXPECT_EQ(read_bytes(path), c.original) << c.name;
  }
}

}  // namespace
}  // namespace vantix::audio_metadata
