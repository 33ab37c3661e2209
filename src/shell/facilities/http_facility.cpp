/*
 * Names the HTTP operations but performs none: refuse_http turns every call into an error text.
 */
#include "shell/facilities/http_facility.h"

namespace vantix::shell::facilities {
namespace {

constexpr std::string_view kOperations[] = {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel",
                                            "fetch_cancel_body"};

}  // namespace

std::span<const std::string_view> http_operations() { return kOperations; }

Result refuse_http(std::string_view operation, const Json& args) {
  std::string url;
  // A missing or non-string url leaves the suffix empty, so the refusal still reads as a whole
  // sentence.
  if (args.is_object() && args.contains("url") && args["url"].is_string()) url = ": " + args["url"].get<std::string>();
  return std::unexpected("http|" + std::string(operation) + ": no address is allowed for the HTTP client" + url);
}

}  // namespace vantix::shell::facilities
