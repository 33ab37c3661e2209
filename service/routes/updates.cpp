/*
 * Offers the desktop app a newer version and serves its package, both from the service's options.
 * desktop_update compares versions and answers with the signature and an address for the package,
 * which update_package then sends. The signature is read from a file next to the package, named
 * like it with the suffix added.
 */
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "service/http/reply.h"
#include "service/routes/handlers.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr char kPackagePath[] = "/updates/package";
constexpr char kSignatureSuffix[] = ".sig";

// "1.2.3" (an optional leading "v" and any "-suffix" ignored) as numbers.
std::optional<std::vector<int>> parse_version(std::string text) {
  if (text.starts_with('v')) text.erase(0, 1);
  // Cuts at the first "-" or "+", so "v1.4.2-beta" is read as 1.4.2 and a beta compares equal to
  // its release.
  text = text.substr(0, text.find_first_of("-+"));
  std::vector<int> parts;
  std::size_t start = 0;
  // `<=` lets an empty last part be seen: "1." reaches a second part with no digits, which
  // from_chars refuses, and so does an empty text.
  while (start <= text.size()) {
    const auto end = std::min(text.find('.', start), text.size());
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end || value < 0) return std::nullopt;
    parts.push_back(value);
    start = end + 1;
  }
  if (parts.empty() || parts.size() > 4) return std::nullopt;
  // Padding to four parts makes "1.2" equal to "1.2.0". Vectors compare part by part as numbers,
  // so 1.10 is newer than 1.9.
  parts.resize(4, 0);
  return parts;
}

}  // namespace

void desktop_update(http::Context& ctx, const Request& req, Response& res) {
  const auto current = parse_version(req.matches[3]);
  if (!current) return http::reply_error(res, 422, "Invalid current_version");
  const auto& options = ctx.options;
  const auto offered = parse_version(options.update_version);
  // An offered version that cannot be parsed counts as no update, unlike a bad current one, which
  // is the caller's error.
  if (options.update_package.empty() || !offered || *offered <= *current) return http::reply_no_content(res);
  std::ifstream signature_file(options.update_package + kSignatureSuffix, std::ios::binary);
  if (!signature_file) return http::reply_error(res, 500, "Update signature missing");
  const std::string signature(std::istreambuf_iterator<char>(signature_file), {});
  http::reply_json(res, 200,
                   {{"version", options.update_version},
                    {"notes", options.update_notes},
                    {"pub_date", iso8601(ctx.now())},
                    {"url", http::request_origin(req) + kPackagePath},
                    {"signature", signature}});
}

void update_package(http::Context& ctx, const Request&, Response& res) {
  const auto& path = ctx.options.update_package;
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) return http::reply_error(res, 404, "Not found");
  res.set_header("Content-Disposition",
                 "attachment; filename=\"" + std::filesystem::path(path).filename().string() + "\"");
  res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "application/octet-stream");
}

}  // namespace vantix::service::routes
