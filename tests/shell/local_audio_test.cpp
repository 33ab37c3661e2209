/*
 * Asks for files by path and checks which ones may be played or shown. A file must lie inside the
 * scope once links are resolved, exist as a regular file, and be audio or a pack's cover; a
 * success gives the media type and the resolved path.
 */
#include "shell/site/local_audio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace vantix::shell {
namespace {

namespace fs = std::filesystem;

TEST(LocalAudio, PlaysOnlyAudioFilesInsideTheScope) {
  testing::TempFolder temp;
  const fs::path in = temp.path() / "Downloads";
  const fs::path out = temp.path() / "outside";
  // A folder with an audio name, to show that the extension alone is not enough.
  fs::create_directories(in / "Pack" / "folder.wav");
  fs::create_directories(out);
  for (const auto& file : {in / "Pack" / "kick.wav", in / "Pack" / "LOUD.MP3", in / "Pack" / "notes.txt",
                           in / "Pack" / "Cover.JPG", in / "Pack" / "photo.png", out / "secret.wav"}) {
    // One letter is enough content, since the media type follows from the name, in upper or lower
    // case.
    std::ofstream(file) << "x";
  }
  // The link's name is inside the scope but its target is not, so it is refused as outside.
  fs::create_symlink(out / "secret.wav", in / "Pack" / "link.wav");
  FsScope scope;
  scope.allow_folder(in);

  struct Case {
    fs::path path;
    std::string media_type;  // empty: refused with `error`
    std::string error;
  };
  const std::string outside = "path outside the file-system scope: ";
  const Case cases[] = {
      {in / "Pack" / "kick.wav", "audio/wav", ""},
      {in / "Pack" / "LOUD.MP3", "audio/mpeg", ""},
      {in / "Pack" / ".." / "Pack" / "kick.wav", "audio/wav", ""},
      {out / "secret.wav", "", outside + (out / "secret.wav").string()},
      {in / ".." / "outside" / "secret.wav", "", outside + (in / ".." / "outside" / "secret.wav").string()},
      {in / "Pack" / "link.wav", "", outside + (in / "Pack" / "link.wav").string()},
      {in / "Pack" / "notes.txt", "", "not an audio file: " + (in / "Pack" / "notes.txt").string()},
      {in / "Pack" / "Cover.JPG", "image/jpeg", ""},
      // Only a pack's cover: other pictures of the folder stay unseen.
      {in / "Pack" / "photo.png", "", "not an audio file: " + (in / "Pack" / "photo.png").string()},
      {in / "Pack" / "folder.wav", "", "no such file: " + (in / "Pack" / "folder.wav").string()},
      {in / "Pack" / "gone.wav", "", "no such file: " + (in / "Pack" / "gone.wav").string()},
  };
  for (const auto& c : cases) {
    auto audio = local_audio_file(c.path.string(), scope);
    // An empty media type marks a case that must fail.
    if (c.media_type.empty()) {
      ASSERT_FALSE(audio) << c.path;
      EXPECT_EQ(audio.error(), c.error);
    } else {
      ASSERT_TRUE(audio) << c.path << ": " << audio.error();
      EXPECT_EQ(audio->media_type, c.media_type);
      // The path returned has no ".." left: Pack/../Pack/kick.wav becomes Pack/kick.wav.
      EXPECT_EQ(audio->file, fs::canonical(c.path));
    }
  }
}

}  // namespace
}  // namespace vantix::shell
