/*
 * Carries out file operations on paths named by the page and answers with JSON values or an error
 * text. call_fs finds the operation in a fixed table, reads "path", has the scope check it, and
 * only then runs the handler. The handlers do no scope check of their own, so a new caller must
 * make that check first. No state is kept between calls.
 */
#include "shell/facilities/fs_facility.h"

#include <sodium.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "bridge/command_args.h"

namespace vantix::shell::facilities {
namespace {

namespace fs = std::filesystem;

std::string failed(const bridge::CommandArgs& args, const std::error_code& error) {
  return args.call() + " failed: " + error.message();
}

// For streams, which carry no error code: the reason is read from errno, so call this directly
// after the failed operation, before anything else can overwrite it.
std::string failed(const bridge::CommandArgs& args, const fs::path& path) {
  return args.call() + " failed: " + std::error_code(errno, std::generic_category()).message() + ": " + path.string();
}

std::expected<std::string, std::string> read_all(const bridge::CommandArgs& args, const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(failed(args, path));
  std::stringstream bytes;
  // An empty file sets the fail bit on `bytes`, but str() still gives an empty string, so it reads
  // as empty and not as an error.
  bytes << in.rdbuf();
  return bytes.str();
}

std::string to_base64(const std::string& bytes) {
  // The length from sodium counts a terminating zero: 3 bytes need 5 characters here, and 4 remain
  // after the pop_back.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

std::optional<std::string> from_base64(const std::string& text) {
  // Decoding shrinks the text (4 characters give at most 3 bytes), so its own length is always
  // room enough.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // With no characters to ignore and no end pointer, stray characters such as line breaks make the
  // whole text fail instead of being cut off.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

Result exists(const bridge::CommandArgs&, const fs::path& path) {
  std::error_code error;
  // A path that cannot be examined answers false, not an error.
  return fs::exists(path, error);
}

Result make_dir(const bridge::CommandArgs& args, const fs::path& path) {
  auto recursive = args.flag("recursive", false);
  if (!recursive) return std::unexpected(recursive.error());
  std::error_code error;
  // The two forms differ on a folder that already exists: the recursive one succeeds, while the
  // plain one reports "file exists". create_directory returns false without an error in that case,
  // so the error is set by hand.
  if (*recursive) {
    fs::create_directories(path, error);
  } else if (!fs::create_directory(path, error) && !error) {
    error = std::make_error_code(std::errc::file_exists);
  }
  if (error) return std::unexpected(failed(args, error));
  return nullptr;
}

Result create(const bridge::CommandArgs& args, const fs::path& path) {
  // An existing file is emptied, not refused.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::unexpected(failed(args, path));
  return nullptr;
}

Result read_dir(const bridge::CommandArgs& args, const fs::path& path) {
  std::error_code error;
  Json entries = Json::array();
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    // The first two queries follow links and the third does not, so a link to a folder is both
    // isDirectory and isSymlink.
    entries.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", it->is_directory()},
                       {"isFile", it->is_regular_file()},
                       {"isSymlink", it->is_symlink()}});
  }
  // A listing that breaks off midway is reported as a failure; the entries gathered so far are
  // dropped.
  if (error) return std::unexpected(failed(args, error));
  return entries;
}

Result read_file(const bridge::CommandArgs& args, const fs::path& path) {
  auto bytes = read_all(args, path);
  if (!bytes) return std::unexpected(bytes.error());
  return to_base64(*bytes);
}

Result read_text_file(const bridge::CommandArgs& args, const fs::path& path) {
  auto bytes = read_all(args, path);
  if (!bytes) return std::unexpected(bytes.error());
  // Invalid UTF-8 is replaced when the answer is serialised for the page.
  return Json(std::move(*bytes));
}

Result read_text_file_lines(const bridge::CommandArgs& args, const fs::path& path) {
  auto text = read_text_file(args, path);
  if (!text) return text;
  Json lines = Json::array();
  std::istringstream in(text->get<std::string>());
  // "a\r\nb\n" gives ["a","b"]: a final line break adds no empty line, and an empty file gives an
  // empty array.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// One file or one empty folder at a time: a page script must not be able to
// wipe a folder tree, least of all the user's download folder.
Result remove(const bridge::CommandArgs& args, const fs::path& path) {
  auto recursive = args.flag("recursive", false);
  if (!recursive) return std::unexpected(recursive.error());
  if (*recursive) return std::unexpected(args.call() + ": recursive removal is not allowed");
  std::error_code error;
  // fs::remove returns false without an error when nothing was there, so a missing path is turned
  // into one here. A folder that still has entries fails with the system's own error.
  if (!fs::remove(path, error) && !error) error = std::make_error_code(std::errc::no_such_file_or_directory);
  if (error) return std::unexpected(failed(args, error));
  return nullptr;
}

Result stat(const bridge::CommandArgs& args, const fs::path& path) {
  std::error_code error;
  // The link itself is looked at first, for isSymlink; the other fields describe what it points
  // to.
  const auto status = fs::symlink_status(path, error);
  if (error) return std::unexpected(failed(args, error));
  const auto target = fs::status(path, error);
  const bool is_file = fs::is_regular_file(target);
  // file_size fails on a folder, so anything but a regular file is given size 0.
  const auto size = is_file ? fs::file_size(path, error) : 0;
  const auto modified = fs::last_write_time(path, error);
  // A link whose target is gone ends here, because last_write_time follows the link.
  if (error) return std::unexpected(failed(args, error));
  // The file clock's epoch depends on the implementation, so the time is converted to system time
  // before counting milliseconds since 1970.
  const auto since_epoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
  return Json{{"isFile", is_file},
              {"isDirectory", fs::is_directory(target)},
              {"isSymlink", fs::is_symlink(status)},
              {"size", size},
              {"mtime", std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count()}};
}

Result write_file(const bridge::CommandArgs& args, const fs::path& path) {
  auto data = args.required_string("data");
  if (!data) return std::unexpected(data.error());
  auto append = args.flag("append", false);
  if (!append) return std::unexpected(append.error());
  // Decoded before the file is opened: opening would truncate it, and bad base64 must not cost the
  // old contents.
  auto bytes = from_base64(*data);
  if (!bytes) return std::unexpected(args.call() + ": argument \"data\" must be base64 text");
  // Either mode creates a missing file; only without "append" are existing contents replaced.
  std::ofstream out(path, std::ios::binary | (*append ? std::ios::app : std::ios::trunc));
  if (!out || !out.write(bytes->data(), static_cast<std::streamsize>(bytes->size())))
    return std::unexpected(failed(args, path));
  return nullptr;
}

constexpr FsOperation kOperations[] = {
    {"exists", exists},
    {"mkdir", make_dir},
    {"create", create},
    {"read_dir", read_dir},
    {"read_file", read_file},
    {"read_text_file", read_text_file},
    {"read_text_file_lines", read_text_file_lines},
    {"remove", remove},
    {"stat", stat},
    {"write_file", write_file},
};

// Gives a pointer into the static table, or null for an unknown name.
const FsOperation* find(std::string_view name) {
  for (const auto& operation : kOperations)
    if (operation.name == name) return &operation;
  return nullptr;
}

}  // namespace

std::span<const FsOperation> fs_operations() { return kOperations; }

Result call_fs(std::string_view operation, const Json& args, const FsScope& scope) {
  const std::string call = "fs|" + std::string(operation);
  const FsOperation* found = find(operation);
  if (found == nullptr) return std::unexpected(call + ": not supported");
  bridge::CommandArgs reader(call, args);
  auto path = reader.required_string("path");
  if (!path) return std::unexpected(path.error());
  auto scoped = scope.check(*path);
  if (!scoped) return std::unexpected(call + ": " + scoped.error());
  // Tested on the path the scope returned, not on the page's spelling of it. Without this, an
  // empty scope folder could be removed like any other empty folder.
  if (operation == "remove" && scope.is_root(*scoped))
    return std::unexpected(call + ": a folder of the file-system scope itself is never removed: " + *path);
  // The handler gets the path from the scope check, so what was checked is what is used.
  return found->run(reader, *scoped);
}

}  // namespace vantix::shell::facilities
