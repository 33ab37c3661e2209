#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vantix::download_manager {

// How long a download may wait. Not reachable from the page: tests shorten
// them through the functions' own parameters.
struct FetchLimits {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(20)};
  // No byte from the server (headers or body) for this long ends the transfer.
  std::chrono::milliseconds stall_timeout{std::chrono::seconds(30)};
};

// Where the body goes, as it arrives. An error text ends the transfer with
// "write failed: " and the text.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Called once before the first byte: true when the server continues at the
  // offset asked for (206), false when it sends the whole file.
  virtual std::expected<void, std::string> begin(bool continues) = 0;
  virtual std::expected<void, std::string> write(std::string_view bytes) = 0;
};

// Why an address may not be fetched, or std::nullopt when it may.
using AddressCheck = std::function<std::optional<std::string>(const std::string& url)>;

// GETs `url` (http and https only, redirects followed, no cookies or
// credentials) into `sink`, asking for the bytes from `resume_from` on when
// it is not 0. Errors: "fetch failed: ", "HTTP <code> <reason>",
// "read bytes failed: " or "write failed: " with the detail; a stop request
// ends the transfer at once with "download cancelled". `allowed`, when
// given, is asked before each request of the redirect chain goes out; a
// refusal ends the transfer with "fetch failed: " and its reason.
std::expected<void, std::string> fetch_into(const std::string& url, BodySink& sink, std::stop_token stop,
                                            const FetchLimits& limits, std::uint64_t resume_from = 0,
                                            const AddressCheck& allowed = {});

}  // namespace vantix::download_manager
