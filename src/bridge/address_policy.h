#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantix::bridge {

// The addresses the download commands may fetch: only those on the service's
// own origins (its API and its object storage). The page hosts outside
// script, which must not turn the host into a client of the local network or
// of other sites and then read the answer back from disk. Every redirect hop
// is held to the same rule.
class AddressPolicy final {
 public:
  // Origins as "scheme://host[:port]"; empty or unparsable ones allow nothing.
  explicit AddressPolicy(const std::vector<std::string>& origins = {});

  // std::nullopt when `url` may be fetched; otherwise why not, as the detail
  // of a "fetch failed: " error.
  std::optional<std::string> refusal(std::string_view url) const;

  struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
  };

 private:
  std::vector<Origin> origins_;
};

}  // namespace vantix::bridge
