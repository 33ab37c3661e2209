/*
 * Serves and stores files by object key. Both handlers check the form of the key and then the
 * request's signature before they touch the database or the disk. get_object needs both an object
 * row and a file, and streams the file in pieces after the handler has returned. put_object holds
 * the whole body in memory, checks its size and type against the address's parameters, and stores
 * file and row together through store_object.
 */
#include <charconv>
#include <fstream>
#include <memory>

#include "service/db/objects.h"
#include "service/http/reply.h"
#include "service/routes/handlers.h"
#include "service/storage/content_kind.h"
#include "service/storage/object_digest.h"
#include "service/storage/object_store.h"
#include "service/storage/signed_address.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr char kImageAccept[] = "image/";

// Percent-encoding keeps quotes, line breaks and non-ASCII letters out of the header: "a b.wav" is
// sent as a%20b.wav.
std::string content_disposition(const std::string& filename) {
  return "attachment; filename*=UTF-8''" + httplib::detail::encode_query_param(filename);
}

}  // namespace

void get_object(http::Context& ctx, const Request& req, Response& res) {
  const std::string key = req.matches[1];
  // The key becomes part of a file path below, so its form is checked before anything else.
  if (!storage::is_valid_key(key)) return http::reply_error(res, 404, "Not found");
  if (auto refusal = storage::refuse_read(ctx.signer, req, key, ctx.now()))
    return http::reply_error(res, 403, *refusal);
  const auto object = db::find_object(ctx.db, key);
  const auto path = storage::object_path(ctx.storage_dir, key);
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing, so it ends as
  // 404 and not 500.
  const auto size = std::filesystem::file_size(path, ec);
  if (!object || ec) return http::reply_error(res, 404, "Not found");
  // Answered here: the HTTP library stalls on ranges that start past the end.
  for (const auto& [first, last] : req.ranges) {
    // A negative first marks a suffix range. For 1000 bytes, "bytes=1000-" and "bytes=-0" are
    // refused, while "bytes=999-" returns the last byte.
    if (first >= static_cast<ssize_t>(size) || (first < 0 && last <= 0)) {
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      return http::reply_error(res, 416, "Range not satisfiable");
    }
  }
  // Nothing stored runs as a page of the service's origin, where the tokens live.
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Content-Security-Policy", "sandbox");
  if (req.has_param("filename")) {
    res.set_header("Content-Disposition", content_disposition(req.get_param_value("filename")));
  } else if (!storage::is_inline_type(object->content_type)) {
    res.set_header("Content-Disposition", "attachment");
  }
  res.set_header("Cache-Control", "private, max-age=3600");
  // Shared with the lambda because the library calls it after this function has returned.
  auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
  res.set_content_provider(static_cast<std::size_t>(size), object->content_type,
                           [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             // Sends at most 64 KiB per call; the library calls again with a
                             // larger offset. A file of 150,000 bytes goes out as 65,536, 65,536
                             // and 18,928.
                             std::string chunk(std::min(length, kChunkSize), '\0');
                             file->seekg(static_cast<std::streamoff>(offset));
                             file->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                             // Returning false aborts the response, for example when the file has
                             // become shorter than the announced size.
                             if (file->gcount() <= 0) return false;
                             return sink.write(chunk.data(), static_cast<std::size_t>(file->gcount()));
                           });
}

void put_object(http::Context& ctx, const Request& req, Response& res) {
  const std::string key = req.matches[1];
  if (!storage::is_valid_key(key)) return http::reply_error(res, 403, "Invalid signature");
  if (auto refusal = storage::refuse_upload(ctx.signer, req, key, ctx.now())) {
    return http::reply_error(res, 403, *refusal);
  }
  const auto max_text = req.get_param_value("max_bytes");
  // Stays 0 when the parameter is missing or not a number, so any non-empty body is then refused
  // with 413.
  std::size_t max_bytes = 0;
  std::from_chars(max_text.data(), max_text.data() + max_text.size(), max_bytes);
  if (req.body.size() > max_bytes) return http::reply_error(res, 413, "File too large");
  const auto accept = req.get_param_value("accept");
  auto content_type = req.get_header_value("Content-Type");
  if (content_type.empty() || !content_type.starts_with(accept)) {
    return http::reply_error(res, 415, "Unsupported content type");
  }
  // Images are judged by their bytes, not by the type the uploader claims.
  if (accept == kImageAccept) {
    const auto sniffed = storage::sniff_image_type(req.body);
    if (!sniffed) return http::reply_error(res, 415, "Only PNG, JPEG and WebP images are accepted");
    // The detected type replaces the claimed one in the stored row, and get_object later serves
    // the file under it.
    content_type = *sniffed;
  }
  const db::ObjectRow object{key, content_type, static_cast<std::int64_t>(req.body.size()), std::nullopt,
                             iso8601(ctx.now())};
  if (auto ok = storage::store_object(ctx.db, ctx.storage_dir, object, req.body); !ok) {
    return http::reply_error(res, 500, "Cannot store the file");
  }
  http::reply_json(res, 200, {{"object_key", key}, {"size", req.body.size()}});
}

}  // namespace vantix::service::routes
