#pragma once

#include <expected>
#include <string>
#include <vector>

namespace vantix::service {

constexpr int kDefaultTokenTtlSeconds = 15 * 60;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string data_dir = "data";
  std::string web_root;
  // Replaced as a whole by the first --allow-origin.
  std::vector<std::string> allowed_origins = {"vantix://localhost", "http://localhost:5173"};
  int token_ttl_seconds = kDefaultTokenTtlSeconds;
  // A newer desktop package to offer through the update manifest; its signature is read from PATH.sig.
  std::string update_package;
  std::string update_version;
  std::string update_notes;
};

// Reads the command line; the error is a usage message.
std::expected<Options, std::string> parse_options(int argc, char** argv);

}  // namespace vantix::service
