#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantix::service::storage {

// The image type the bytes begin with: "image/png", "image/jpeg" or
// "image/webp". Anything else (SVG, HTML, a renamed file) gives nullopt: such
// files could run script on the service's own origin.
std::optional<std::string> sniff_image_type(std::string_view bytes);

// Whether a stored object of this type may be shown inline by a browser;
// every other object is served as an attachment.
bool is_inline_type(std::string_view content_type);

}  // namespace vantix::service::storage
