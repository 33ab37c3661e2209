#pragma once

#include <expected>
#include <string>
#include <vector>

namespace vantix::service {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string data_dir = "data";
  std::string web_root;
  std::vector<std::string> allowed_origins;
};

// Reads the command line; the error is a usage message.
std::expected<Options, std::string> parse_options(int argc, char** argv);

}  // namespace vantix::service
