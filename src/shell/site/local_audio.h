#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "shell/access/fs_scope.h"

namespace vantix::shell {

// Where the page plays a file of its library from:
// vantix://localhost/library/file?path=<the file's absolute path>.
inline constexpr char kLocalAudioPath[] = "/library/file";

struct LocalAudio {
  std::filesystem::path file;  // resolved
  std::string media_type;
};

// The audio file the page asked to play, or the pack cover it shows, when it
// is a regular file with an audio extension or a cover's name inside the
// file-system scope; otherwise why not.
std::expected<LocalAudio, std::string> local_audio_file(const std::string& path, const FsScope& scope);

}  // namespace vantix::shell
