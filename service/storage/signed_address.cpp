/*
 * Builds addresses that carry their own permission and checks the requests that come back with
 * them. Each builder signs the key or sample id, the expiry and any limits, and its `refuse_`
 * counterpart rebuilds the same message from the request. The two must list the same parts in the
 * same order, or every address of that kind is refused.
 */
#include "service/storage/signed_address.h"

#include <charconv>

namespace vantix::service::storage {
namespace {

// Each use signs under its own domain, so a read address's signature does not pass for an upload
// of the same key.
constexpr char kReadDomain[] = "storage-read";
constexpr char kUploadDomain[] = "storage-upload";
constexpr char kDownloadDomain[] = "sample-download";

// Ending each part with a newline keeps the borders visible: "a", "bc" and "ab", "c" give
// different messages.
std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& part : parts) {
    out += part;
    out += '\n';
  }
  return out;
}

std::optional<std::int64_t> expires_of(const httplib::Request& req) {
  const auto text = req.get_param_value("expires");
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits: an empty value, "12x" or an overflow gives nullopt.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns nullopt when the request may proceed. The signature is checked before the time, so
// "Address expired" is said only of addresses that were really signed. An address still works in
// the very second it expires.
std::optional<std::string> refuse(const security::Signer& signer, const httplib::Request& req, const char* domain,
                                  const std::string& message, std::int64_t now) {
  if (!req.has_param("signature") || !expires_of(req)) return "Invalid signature";
  if (!signer.verify(domain, message, req.get_param_value("signature"))) return "Invalid signature";
  if (*expires_of(req) < now) return "Address expired";
  return std::nullopt;
}

}  // namespace

// Takes the next full hour plus a day: 7300 gives 3 * 3600 + 86400 = 97200, as does any time from
// 7200 to 10799. Addresses made within one hour are therefore identical and last between 24 and 25
// hours.
std::int64_t read_address_expiry(std::int64_t now) { return (now / 3600 + 1) * 3600 + kReadAddressSeconds; }

std::string read_address(const security::Signer& signer, const std::string& origin, const std::string& key,
                         std::int64_t expires, const std::optional<std::string>& filename) {
  const auto e = std::to_string(expires);
  // A missing file name is signed as an empty part, matching the empty text `refuse_read` gets for
  // an absent parameter.
  const auto signature = signer.sign(kReadDomain, join({key, e, filename.value_or("")}));
  std::string address = origin + "/storage/" + key + "?expires=" + e;
  // The plain name is signed and only the address holds the encoded one, because the server checks
  // the decoded parameter.
  if (filename) address += "&filename=" + httplib::detail::encode_query_param(*filename);
  return address + "&signature=" + signature;
}

// Signing the limits stops a client from raising them, but `refuse_upload` only proves them
// unchanged. Whoever receives the upload must still compare its size and type with them.
std::string upload_address(const security::Signer& signer, const std::string& origin, const std::string& key,
                           std::int64_t expires, std::int64_t max_bytes, const std::string& accept) {
  const auto e = std::to_string(expires);
  const auto m = std::to_string(max_bytes);
  const auto signature = signer.sign(kUploadDomain, join({key, e, m, accept}));
  return origin + "/storage/" + key + "?expires=" + e + "&max_bytes=" + m +
         "&accept=" + httplib::detail::encode_query_param(accept) + "&signature=" + signature;
}

std::string download_address(const security::Signer& signer, const std::string& origin, const std::string& sample_id,
                             std::int64_t expires) {
  const auto e = std::to_string(expires);
  return origin + "/storage/download/" + sample_id + "?expires=" + e +
         "&signature=" + signer.sign(kDownloadDomain, join({sample_id, e}));
}

std::optional<std::string> refuse_read(const security::Signer& signer, const httplib::Request& req,
                                       const std::string& key, std::int64_t now) {
  // Uses the expiry as text, exactly as it was signed, not the parsed number.
  return refuse(signer, req, kReadDomain, join({key, req.get_param_value("expires"), req.get_param_value("filename")}),
                now);
}

std::optional<std::string> refuse_upload(const security::Signer& signer, const httplib::Request& req,
                                         const std::string& key, std::int64_t now) {
  return refuse(
      signer, req, kUploadDomain,
      join({key, req.get_param_value("expires"), req.get_param_value("max_bytes"), req.get_param_value("accept")}),
      now);
}

std::optional<std::string> refuse_download(const security::Signer& signer, const httplib::Request& req,
                                           const std::string& sample_id, std::int64_t now) {
  return refuse(signer, req, kDownloadDomain, join({sample_id, req.get_param_value("expires")}), now);
}

}  // namespace vantix::service::storage
