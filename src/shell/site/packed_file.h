#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vantix::shell {

// One file of the built UI, brotli-compressed, as packed into the executable.
struct PackedFile {
  std::string_view path;        // from the site root, e.g. "/index.html"
  std::string_view media_type;  // Content-Type to serve it with
  std::span<const unsigned char> brotli;
};

// Defined by the source the UI packer generates at build time.
std::vector<PackedFile> packed_files();

}  // namespace vantix::shell
