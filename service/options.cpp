/*
 * Turns the command line into Options, starting from the struct's defaults and overwriting what
 * the flags name. Flags are read from left to right, so a repeated one keeps its last value, while
 * --allow-origin collects its values. The first bad flag or value ends the parse with a message.
 * Rules that tie two options together are checked after the loop, so they hold whatever the order
 * of the flags.
 */
#include "service/options.h"

#include <charconv>
#include <string_view>

namespace vantix::service {
namespace {

// The whole text must be a number within the range: "80x" is refused because from_chars stops
// before the end. On a refusal `out` may already hold the rejected number, as with 70000 for a
// port.
bool parse_int(const std::string& value, int min, int max, int& out) {
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  return ec == std::errc() && end == value.data() + value.size() && out >= min && out <= max;
}

bool is_loopback(const std::string& host) { return host == "localhost" || host == "::1" || host.starts_with("127."); }

}  // namespace

std::expected<Options, std::string> parse_options(int argc, char** argv) {
  Options options;
  bool origins_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--telegram-simulation") {
      options.telegram_simulation = true;
      continue;
    }
    // The flags below all take a value, so an unknown flag in last place is reported as missing
    // its value.
    if (i + 1 >= argc) return std::unexpected("missing value for " + std::string(flag));
    const std::string value = argv[++i];
    if (flag == "--host") {
      options.host = value;
    } else if (flag == "--port") {
      if (!parse_int(value, 0, 65535, options.port)) return std::unexpected("invalid port: " + value);
    } else if (flag == "--data") {
      options.data_dir = value;
    } else if (flag == "--web-root") {
      options.web_root = value;
    } else if (flag == "--allow-origin") {
      if (!origins_given) options.allowed_origins.clear();
      origins_given = true;
      options.allowed_origins.push_back(value);
    } else if (flag == "--token-ttl") {
      if (!parse_int(value, 1, 30 * 24 * 3600, options.token_ttl_seconds)) {
        return std::unexpected("invalid token ttl: " + value);
      }
    } else if (flag == "--update-package") {
      options.update_package = value;
    } else if (flag == "--update-version") {
      options.update_version = value;
    } else if (flag == "--update-notes") {
      options.update_notes = value;
    } else {
      return std::unexpected("unknown option: " + std::string(flag));
    }
  }
  if (options.telegram_simulation && !is_loopback(options.host)) {
    return std::unexpected("--telegram-simulation needs a loopback --host");
  }
  if (options.update_package.empty() != options.update_version.empty()) {
    return std::unexpected("--update-package and --update-version go together");
  }
  return options;
}

}  // namespace vantix::service
