// Stands in for the core's command bridge until it is on main.
#include <array>

#include "shell/facility_table.h"
#include "shell/native_commands.h"

namespace vantix::bridge {
// An empty but complete type, which the unique_ptr member needs in order to compile its deletion.
class Bridge {};
}  // namespace vantix::bridge

namespace vantix::shell {

// bridge_ stays null, and no method here uses it.
NativeCommands::NativeCommands(const AppConfig&, const FsScope& scope, const std::filesystem::path&) : scope_(scope) {}
NativeCommands::~NativeCommands() = default;

// Still recognises the five names, although call answers each with an error.
bool NativeCommands::is_command(std::string_view name) {
  constexpr std::array<std::string_view, 5> names = {"download_file", "download_to_temp", "clear_temp_cache",
                                                     "reveal_in_folder", "write_audio_metadata"};
  return std::ranges::find(names, name) != names.end();
}

QFuture<Reply> NativeCommands::call(const std::string& name, const Json&) {
  // The future is already finished, for example with "clear_temp_cache: not available yet".
  return answered(std::unexpected(name + ": not available yet"));
}

}  // namespace vantix::shell
