/*
 * Downloads into a staged file and gives it the target's name only after its size and hash match
 * what is expected. fetch_verified opens the staged file, hashes what an earlier call left there,
 * and lets fetch_into append the rest through a StagedSink. The sink keeps the hash and the byte
 * count in step with the file, so mismatch can judge the result without reading it again.
 * holds_expected applies the same test to a file already on disk.
 */
#include "download_manager/verified_download.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "download_manager/sha256.h"
#include "files/staged_file.h"

namespace vantix::download_manager {
namespace {

constexpr const char* kPartialSuffix = ".vantix-partial";
constexpr const char* kVerificationFailed = "verification failed: ";

// Lets an upper-case expected hash compare equal to hex_digest, which is lower-case. The unsigned
// char parameter matters because std::tolower is undefined for negative values.
std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Appends the body to the staged file as it arrives, hashing it when a hash
// is to be checked, and counts what the file holds.
class StagedSink final : public BodySink {
 public:
  // `held` and `hash` must already describe the bytes in the file; a null `hash` means none is to
  // be checked.
  StagedSink(files::StagedFile& file, Sha256* hash, std::uint64_t held) : file_(file), hash_(hash), held_(held) {}

  std::expected<void, std::string> begin(bool continues) override {
    // With 600 bytes held, a 206 answer goes on at byte 600, while a 200 answer brings byte 0
    // again and the old bytes must go.
    if (continues || held_ == 0) return {};
    // The server sent the whole file instead of the rest: start over.
    if (::ftruncate(file_.fd(), 0) != 0) return std::unexpected(files::os_error_text(errno));
    if (hash_ != nullptr) hash_->reset();
    held_ = 0;
    return {};
  }

  std::expected<void, std::string> write(std::string_view bytes) override {
    // Hash and count advance only after the write succeeded, so they do not run ahead of the file.
    if (auto written = file_.write(bytes); !written) return written;
    if (hash_ != nullptr) hash_->update(bytes);
    held_ += bytes.size();
    return {};
  }

  std::uint64_t held() const { return held_; }

 private:
  files::StagedFile& file_;
  Sha256* hash_;
  std::uint64_t held_;
};

// Gives the reason, or nullopt when all that is expected matches; with nothing expected, every
// file passes. `hash` must hold a value whenever a SHA-256 is expected. The cheap size test comes
// first.
std::optional<std::string> mismatch(std::uint64_t size, const std::optional<Sha256>& hash,
                                    const ExpectedFile& expected) {
  if (expected.size && size != *expected.size) {
    return "got " + std::to_string(size) + " bytes, expected " + std::to_string(*expected.size);
  }
  if (expected.sha256 && hash->hex_digest() != lower(*expected.sha256)) {
    return "SHA-256 is " + hash->hex_digest() + ", expected " + lower(*expected.sha256);
  }
  return std::nullopt;
}

// A transfer that broke off (not refused, not cancelled) is worth continuing.
bool worth_resuming(const std::string& error) {
  // Depends on the prefixes fetch_into gives its errors. "HTTP 404 Not Found", "write failed: "
  // and "download cancelled" do not qualify.
  return error.starts_with("fetch failed: ") || error.starts_with("read bytes failed: ");
}

std::uint64_t size_of(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

std::filesystem::path partial_path(const std::filesystem::path& target) {
  // "dir/a.bin" gives "dir/.a.bin.vantix-partial". The name depends on the target alone, which is
  // how a later call finds it again.
  return target.parent_path() / ("." + target.filename().string() + kPartialSuffix);
}

bool holds_expected(const std::filesystem::path& path, const ExpectedFile& expected) {
  std::error_code error;
  if (!expected.sha256 || !std::filesystem::is_regular_file(path, error)) return false;
  const auto size = std::filesystem::file_size(path, error);
  // Compares sizes before hashing, so a file of the wrong length is never read.
  if (error || (expected.size && size != *expected.size)) return false;
  std::optional<Sha256> hash(std::in_place);
  return hash_file(path, *hash) && !mismatch(size, hash, expected);
}

std::expected<void, std::string> fetch_verified(const std::string& url, const std::filesystem::path& target,
                                                const ExpectedFile& expected, std::stop_token stop,
                                                const FetchLimits& limits, const AddressCheck& allowed) {
  // Without a hash there is no way to tell whether old and new bytes belong together, so such a
  // download starts afresh.
  const bool resumable = expected.sha256.has_value();
  auto staged = resumable ? files::StagedFile::resume(target, partial_path(target)) : files::StagedFile::create(target);
  if (!staged) return std::unexpected("write failed: " + staged.error());

  std::optional<Sha256> hash;
  if (expected.sha256) hash.emplace();
  std::uint64_t held = size_of(staged->fd());
  // More bytes than the whole file should have cannot be a beginning of it, so they are dropped.
  if (expected.size && held > *expected.size) {
    if (::ftruncate(staged->fd(), 0) != 0) return std::unexpected("write failed: " + files::os_error_text(errno));
    held = 0;
  }
  // The digest has to cover the file from byte 0. With 600 of 1000 bytes held, those 600 are
  // hashed here and the request asks for "600-".
  if (held > 0) {
    if (auto hashed = hash_file(staged->path(), *hash); !hashed)
      return std::unexpected("write failed: " + hashed.error());
  }

  StagedSink sink(*staged, hash ? &*hash : nullptr, held);
  // A partial file that is already whole needs no request.
  if (!(expected.size && held == *expected.size)) {
    if (auto fetched = fetch_into(url, sink, std::move(stop), limits, held, allowed); !fetched) {
      if (resumable && worth_resuming(fetched.error())) staged->keep();
      return fetched;
    }
  }
  // Uses the sink's count, not `held`, which is out of date once bytes were appended or the server
  // started over. It must come before commit, so that a wrong file does not get the target's name.
  if (auto wrong = mismatch(sink.held(), hash, expected)) return std::unexpected(kVerificationFailed + *wrong);
  if (auto committed = staged->commit(); !committed) return std::unexpected("write failed: " + committed.error());
  return {};
}

}  // namespace vantix::download_manager
