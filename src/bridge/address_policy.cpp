/*
 * Decides whether an address may be fetched by reducing it to scheme, host and port and looking
 * for an exact match among the configured origins. Configured origins and candidates pass through
 * the same parser, so they compare in one normalized form. With no usable origin the list stays
 * empty and every address is refused.
 */
#include "bridge/address_policy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vantix::bridge {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned int flags) {
  char* text = nullptr;
  // curl allocates the text, so it is copied and then released with curl_free; a part that cannot
  // be read becomes std::nullopt.
  if (curl_url_get(url, which, &text, flags) != CURLUE_OK) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Parsed as libcurl itself will parse it when fetching, so that no spelling
// of an address (user info, odd case, default port) reads one way here and
// another way on the wire.
std::optional<AddressPolicy::Origin> origin_of(std::string_view address) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = part(url.get(), CURLUPART_SCHEME, 0);
  auto host = part(url.get(), CURLUPART_HOST, 0);
  auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return AddressPolicy::Origin{lower(*scheme), lower(*host), *port};
}

std::string text_of(const AddressPolicy::Origin& origin) {
  return origin.scheme + "://" + origin.host + ":" + origin.port;
}

}  // namespace

AddressPolicy::AddressPolicy(const std::vector<std::string>& origins) {
  for (const auto& origin : origins) {
    if (origin.empty()) continue;
    // Other schemes never enter the list, and since the scheme takes part in the comparison,
    // refusal() turns such addresses down too.
    if (auto parsed = origin_of(origin); parsed && (parsed->scheme == "http" || parsed->scheme == "https"))
      origins_.push_back(std::move(*parsed));
  }
}

std::optional<std::string> AddressPolicy::refusal(std::string_view url) const {
  auto origin = origin_of(url);
  if (!origin) return "not a valid address";
  if (std::ranges::find(origins_, *origin) == origins_.end())
    return "not an address of the service: " + text_of(*origin);
  return std::nullopt;
}

}  // namespace vantix::bridge
