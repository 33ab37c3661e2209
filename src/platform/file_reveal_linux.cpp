/*
 * Reveals a file by starting gdbus, with xdg-open on the containing folder as the fallback. The
 * caller does not wait for either: a detached thread watches gdbus and runs the fallback if it
 * exits with a failure. An error is returned only when neither program could be started from the
 * calling thread.
 */
#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/file_reveal.h"

namespace vantix::platform {
namespace {

// RFC 3986 unreserved characters and "/" pass; every other byte is escaped.
std::string file_uri(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path.native()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      // High half first: a space, 0x20, becomes %20.
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

std::expected<pid_t, std::string> open_folder(const std::filesystem::path& path) {
  auto folder = path.parent_path();
  // A bare file name has an empty parent, which means the current folder.
  return start_program({"xdg-open", folder.empty() ? "." : folder.string()});
}

}  // namespace

// Asks the desktop's file manager over D-Bus (FileManager1.ShowItems) to
// select the item; when no file manager answers, opens the containing folder.
std::expected<void, std::string> reveal_in_file_manager(const std::filesystem::path& path) {
  std::error_code ignored;
  auto absolute = std::filesystem::absolute(path, ignored);
  // A single quote in the path is already %27 here, so it cannot end the quoted item early.
  std::string items = "['" + file_uri(absolute) + "']";
  auto show =
      start_program({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
                     "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems", items, ""});
  if (!show) {
    auto opened = open_folder(absolute);
    if (!opened) return std::unexpected(opened.error());
    reap_in_background(*opened);
    return {};
  }
  // Captured by copy, since this function may have returned before the thread uses them.
  std::thread([pid = *show, absolute] {
    if (wait_for_success(pid)) return;
    if (auto opened = open_folder(absolute)) wait_for_success(*opened);
  }).detach();
  return {};
}

}  // namespace vantix::platform
