#pragma once

// The command bridge: the page's calls of the five native commands
// (download_file, download_to_temp, clear_temp_cache, reveal_in_folder,
// write_audio_metadata), Qt-free so the shell only adapts it.
//
//   Bridge bridge({.web_origin = origin, .dest_folder_policy = scope_check});
//   if (Bridge::is_command(name)) bridge.invoke(name, args, [](Result r) { ... });
//
// - `args` is the page's JSON object with camel-case keys; null counts as {}.
//   A missing or wrongly typed key fails before the command runs, with an
//   error naming the command and the key. `destFolder` may be absent or null.
// - Every call runs on the bridge's own worker threads, never on the caller's;
//   the callback runs on a worker thread too, so the shell hops back to its
//   main thread itself (shell/main_thread_answer.h).
// - A Result holds the command's JSON result (a path as a string, or null) or
//   exactly one error text to reject the page's promise with.
// - An unknown name fails with "unknown command: " and the name.
// - Destruction aborts running downloads and waits until every callback ran.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/address_policy.h"
#include "bridge/result.h"

namespace vantix::bridge {

class WorkerPool;

using Callback = std::function<void(Result)>;
// Returns an error text when the page may not write into `folder` (as the page
// gave it, possibly relative); std::nullopt allows it.
using PathPolicy = std::function<std::optional<std::string>(const std::filesystem::path& folder)>;

struct BridgeSettings {
  // The service's public web origin, without a trailing slash; tag comments
  // link to web_origin + "/sample/" + id.
  std::string web_origin;
  // Checked against download_file's `destFolder` when one is given; empty
  // allows every folder.
  PathPolicy dest_folder_policy;
  // Where download_file and download_to_temp may fetch from; by default
  // nowhere.
  AddressPolicy addresses;
};

class Bridge final {
 public:
  explicit Bridge(BridgeSettings settings);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  ~Bridge();

  static bool is_command(std::string_view name);

  void invoke(std::string name, Json args, Callback done);
  std::future<Result> invoke(std::string name, Json args);

 private:
  BridgeSettings settings_;
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace vantix::bridge
