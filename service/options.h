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
  // Sign-in attempts allowed per client address and per account in a window.
  int sign_in_attempts_per_address = 50;
  int sign_in_attempts_per_account = 10;
  int sign_in_window_seconds = 15 * 60;
  // The development stand-in for the Telegram bot: its confirmation page lets
  // anyone act as any Telegram account, so it exists only when asked for, and
  // only on a loopback address.
  bool telegram_simulation = false;
  // A newer desktop package to offer through the update manifest; its signature is read from PATH.sig.
  std::string update_package;
  std::string update_version;
  std::string update_notes;
};

// Reads the command line; the error is a usage message.
std::expected<Options, std::string> parse_options(int argc, char** argv);

}  // namespace vantix::service
