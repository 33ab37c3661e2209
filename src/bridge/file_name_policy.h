#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantix::bridge {

// What the download commands may name a file they write, judged on the name
// as cleaned for saving. Never longer than a file name may be, never with a
// control character or NUL; and where no folder was chosen (the Downloads
// folder, which may be the home folder itself) only an audio file or the pack
// readme, never a hidden file: a page script must not plant `.profile` there.
// std::nullopt allows the name; otherwise the reason.
std::optional<std::string> file_name_refusal(std::string_view cleaned_name, bool into_downloads);

}  // namespace vantix::bridge
