/*
 * Recognizes image types by the leading bytes instead of a file name or a declared type, and
 * separately decides by the content type's text which objects a browser may show inline.
 */
#include "service/storage/content_kind.h"

namespace vantix::service::storage {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";
constexpr std::string_view kRiffSignature = "RIFF";
constexpr std::string_view kWebpSignature = "WEBP";
// A RIFF file has a four-byte size between "RIFF" and the name of its format.
constexpr std::size_t kWebpSignatureOffset = 8;

constexpr std::string_view kInlineTypes[] = {"image/png", "image/jpeg", "image/webp"};
constexpr std::string_view kAudioPrefix = "audio/";

}  // namespace

std::optional<std::string> sniff_image_type(std::string_view bytes) {
  if (bytes.starts_with(kPngSignature)) return "image/png";
  if (bytes.starts_with(kJpegSignature)) return "image/jpeg";
  if (bytes.starts_with(kRiffSignature) && bytes.substr(kWebpSignatureOffset).starts_with(kWebpSignature)) {
    return "image/webp";
  }
  return std::nullopt;
}

bool is_inline_type(std::string_view content_type) {
  if (content_type.starts_with(kAudioPrefix)) return true;
  // Images must match a listed type exactly, so "image/svg+xml" is not inline, whereas any type
  // starting with "audio/" is.
  for (const auto type : kInlineTypes) {
    if (content_type == type) return true;
  }
  return false;
}

}  // namespace vantix::service::storage
