/*
 * Indexes the packed files by path once, at construction, and decompresses a file's bytes anew on
 * each request. The map's keys are views of the paths packed_files() supplies, so that text has to
 * outlive the site.
 */
#include "shell/site/packed_site.h"

#include <brotli/decode.h>

namespace vantix::shell {
namespace {

constexpr std::string_view kEntryPage = "/index.html";

std::optional<std::string> decompress(std::span<const unsigned char> packed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  std::size_t available_in = packed.size();
  const std::uint8_t* next_in = packed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  char buffer[1 << 16];
  // Each pass moves up to 64 KiB into out. An error or input that ends too early also stops the
  // loop, and the check below turns both into nullopt.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = sizeof buffer;
    auto* next_out = reinterpret_cast<std::uint8_t*>(buffer);
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(buffer, sizeof buffer - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

// Looks for a dot only from the last slash on, so "/v1.2/songs" has no extension and "/app.js" has
// one.
bool has_extension(std::string_view path) {
  const auto slash = path.rfind('/');
  return path.find('.', slash == std::string_view::npos ? 0 : slash) != std::string_view::npos;
}

}  // namespace

PackedSite::PackedSite() {
  for (const auto& file : packed_files()) files_.emplace(file.path, file);
}

std::optional<SiteFile> PackedSite::get(std::string_view path) const {
  if (path.empty() || path == "/") path = kEntryPage;
  auto it = files_.find(path);
  if (it == files_.end() && !has_extension(path)) it = files_.find(kEntryPage);
  if (it == files_.end()) return std::nullopt;
  auto body = decompress(it->second.brotli);
  if (!body) return std::nullopt;
  return SiteFile{std::string(it->second.media_type), std::move(*body)};
}

}  // namespace vantix::shell
