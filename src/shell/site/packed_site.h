#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/site/packed_file.h"

namespace vantix::shell {

struct SiteFile {
  std::string media_type;
  std::string body;
};

// The packed UI, looked up by site path and decompressed on request. Paths
// that name no file and have no extension fall back to the entry page, so the
// router's history-mode addresses survive a reload.
class PackedSite final {
 public:
  PackedSite();

  std::optional<SiteFile> get(std::string_view path) const;
  std::size_t size() const { return files_.size(); }

 private:
  std::unordered_map<std::string_view, PackedFile> files_;
};

}  // namespace vantix::shell
