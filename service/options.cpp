#include "service/options.h"

#include <charconv>
#include <string_view>

namespace vantix::service {

std::expected<Options, std::string> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) return std::unexpected("missing value for " + std::string(flag));
    const std::string value = argv[++i];
    if (flag == "--host") {
      options.host = value;
    } else if (flag == "--port") {
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.port);
      if (ec != std::errc() || end != value.data() + value.size() || options.port < 0 || options.port > 65535) {
        return std::unexpected("invalid port: " + value);
      }
    } else if (flag == "--data") {
      options.data_dir = value;
    } else if (flag == "--web-root") {
      options.web_root = value;
    } else if (flag == "--allow-origin") {
      options.allowed_origins.push_back(value);
    } else {
      return std::unexpected("unknown option: " + std::string(flag));
    }
  }
  return options;
}

}  // namespace vantix::service
