#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "service/db/packs.h"
#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/db/users.h"
#include "service/http/context.h"

namespace vantix::service::http {

// How records are shown in answers; addresses of stored files are signed for `origin`.
// A sample of a channel-gated pack carries its stream address only for a
// caller who may download it (see channel_gate.h); without a caller, never.
class Views final {
 public:
  Views(Context& ctx, std::string origin) : ctx_(ctx), origin_(std::move(origin)) {}
  Views(Context& ctx, std::string origin, const std::optional<db::UserRow>& caller)
      : ctx_(ctx), origin_(std::move(origin)), caller_(&caller) {}

  nlohmann::json tag(const db::TagRow& tag) const;
  nlohmann::json tags(const std::vector<db::TagRow>& tags) const;
  nlohmann::json sample(const db::SampleRow& sample) const;
  nlohmann::json samples(const std::vector<db::SampleRow>& samples) const;
  nlohmann::json pack(const db::PackRow& pack) const;
  nlohmann::json user(const db::UserRow& user) const;
  // Address of a stored image or file, or null.
  nlohmann::json file_address(const std::optional<std::string>& key) const;

 private:
  Context& ctx_;
  std::string origin_;
  const std::optional<db::UserRow>* caller_ = nullptr;
};

}  // namespace vantix::service::http
