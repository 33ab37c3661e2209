/*
 * Keeps the main window's geometry between runs as a small JSON file. Loading goes from path to
 * text to a strict parse, and a failure at any step gives none instead of a partly filled state.
 * Saving creates the folder if needed and replaces the file with the serialised state.
 */
#include "window_state.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "files/atomic_file.h"
#include "platform/standard_folders.h"

namespace vantix {
namespace {

constexpr const char* kStateFolder = "vantix";
constexpr const char* kStateFile = "window_state.json";

// Integers only (no fractions), within [min, max].
template <typename T>
std::optional<T> read_integer(const nlohmann::json& object, const char* key) {
  // A missing key, a value of another type and a number out of range all give none; 1280.0 is
  // refused too, since JSON parses it as a float.
  auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  // Must be tested first: is_number_integer() is also true for unsigned values, and a huge one
  // would wrap when read as int64. For a uint32 width, 4294967296 is refused here, while -1 takes
  // the signed branch and fails its minimum of 0.
  if (found->is_number_unsigned()) {
    auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(value);
  }
  if (found->is_number_integer()) {
    auto value = found->get<std::int64_t>();
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
      return std::nullopt;
    }
    return static_cast<T>(value);
  }
  return std::nullopt;
}

std::optional<WindowState> parse_window_state(const std::string& text) {
  // The false turns off exceptions, so malformed text gives a discarded value.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  auto x = read_integer<std::int32_t>(json, "x");
  auto y = read_integer<std::int32_t>(json, "y");
  auto width = read_integer<std::uint32_t>(json, "width");
  auto height = read_integer<std::uint32_t>(json, "height");
  auto maximized = json.find("maximized");
  // One bad field rejects the whole state; unknown extra keys are ignored.
  if (!x || !y || !width || !height || maximized == json.end() || !maximized->is_boolean()) return std::nullopt;
  return WindowState{*x, *y, *width, *height, maximized->get<bool>()};
}

std::string serialise(const WindowState& state) {
  // ordered_json keeps the keys in field order.
  nlohmann::ordered_json json{
      {"x", state.x}, {"y", state.y}, {"width", state.width}, {"height", state.height}, {"maximized", state.maximized}};
  return json.dump();
}

}  // namespace

std::filesystem::path get_state_path() {
  auto base = platform::config_dir().value_or(platform::temp_dir());
  return base / kStateFolder / kStateFile;
}

std::optional<WindowState> load_window_state() {
  auto path = get_state_path();
  std::error_code error;
  // With an error code, a failed check does not throw and counts as a missing file.
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  auto text = files::read_file(path);
  if (!text) return std::nullopt;
  return parse_window_state(*text);
}

void save_window_state(const WindowState& state) {
  auto path = get_state_path();
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  (void)files::replace_file(path, serialise(state));
}

}  // namespace vantix
