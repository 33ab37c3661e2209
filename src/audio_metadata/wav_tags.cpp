/*
 * Retags a WAV file by rebuilding it from its own chunks instead of editing it. The original is
 * walked and a plan made before a staged file exists, so a refused file causes no writing. The
 * header, the kept ranges and the new INFO list are then written in that order, which the planned
 * size relies on. Before the commit, the staged file is walked again and its audio compared with
 * the original's.
 */
#include "audio_metadata/wav_tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "audio_metadata/riff_info_list.h"
#include "audio_metadata/riff_walker.h"
#include "files/file_descriptor.h"
#include "files/staged_file.h"

namespace vantix::audio_metadata {
namespace {

constexpr const char* kReadFailed = "read wav failed: ";
constexpr const char* kWriteFailed = "write wav failed: ";
// Both blocks stay in the processor's cache between the reads and the comparison.
constexpr std::size_t kCompareBlock = 64 * 1024;

ReadAt read_from_fd(int fd) {
  // pread takes an explicit offset and leaves the descriptor's position alone. The descriptor is
  // borrowed and must stay open as long as the reader is used.
  return [fd](std::uint64_t offset, std::span<char> out) {
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t got = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      // Zero means end of file; as the buffer is not yet full, that is a failure too.
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  };
}

bool same_bytes(int a, ByteRange in_a, int b, ByteRange in_b) {
  if (in_a.length != in_b.length) return false;
  // Small audio gets small buffers, and empty audio gets none and compares as equal.
  std::vector<char> left(std::min<std::uint64_t>(kCompareBlock, in_a.length));
  std::vector<char> right(left.size());
  const ReadAt read_a = read_from_fd(a);
  const ReadAt read_b = read_from_fd(b);
  for (std::uint64_t done = 0; done < in_a.length;) {
    // The last block may be shorter: 150000 bytes are compared as 65536, 65536 and 18928.
    const std::size_t block = std::min<std::uint64_t>(kCompareBlock, in_a.length - done);
    if (!read_a(in_a.offset + done, std::span(left.data(), block))) return false;
    if (!read_b(in_b.offset + done, std::span(right.data(), block))) return false;
    if (std::memcmp(left.data(), right.data(), block) != 0) return false;
    done += block;
  }
  return true;
}

// The tagged copy must read back as a sound WAV holding the very same audio.
std::expected<void, std::string> keeps_audio(int original, const RiffChunk& audio, int tagged,
                                             std::uint64_t tagged_size) {
  auto walk = walk_riff_wave(read_from_fd(tagged), tagged_size);
  // The payloads may start at different offsets. If a 34-byte INFO list at 36 preceded the audio,
  // the payload moves from 78 to 44 once the list is dropped.
  if (walk && same_bytes(original, audio.payload(), tagged, audio_chunk(walk.chunks).payload())) return {};
  return std::unexpected("the tagged copy's audio differs from the original's");
}

}  // namespace

// Copies every chunk but INFO lists into a new file beside the original,
// appends the new list, checks the audio survived, then moves it into place.
// A damaged original is refused and stays as it was.
std::expected<void, std::string> write_wav_tags(const std::filesystem::path& path, std::string_view title,
                                                std::string_view artist, std::string_view comment,
                                                const ExtraTags& extra) {
  files::FileDescriptor original(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (original.get() < 0) return std::unexpected(kReadFailed + files::os_error_text(errno));
  struct stat info {};
  if (::fstat(original.get(), &info) != 0) return std::unexpected(kReadFailed + files::os_error_text(errno));
  // Opening a directory read-only succeeds, so it is caught here and given the system's text for
  // that case.
  if (S_ISDIR(info.st_mode)) return std::unexpected(kReadFailed + files::os_error_text(EISDIR));
  const auto size = static_cast<std::uint64_t>(info.st_size);

  auto walk = walk_riff_wave(read_from_fd(original.get()), size);
  // Returned without a prefix, because the walk's errors are already complete sentences about the
  // file.
  if (!walk) return std::unexpected(walk.error);
  const std::string info_list = build_info_list(title, artist, comment, extra);
  // Needs the finished list, since its length counts towards both the RIFF size and the 4 GiB
  // limit.
  auto plan = plan_retagged_wav(walk.chunks, info_list.size());
  if (!plan)
    return std::unexpected(std::string(kWriteFailed) + "the tagged file would exceed the 4 GiB of a RIFF file");

  auto staged = files::StagedFile::create(path);
  if (!staged) return std::unexpected(kWriteFailed + staged.error());
  if (auto written = staged->write(std::string_view(plan->header.data(), plan->header.size())); !written) {
    return std::unexpected(kWriteFailed + written.error());
  }
  // The ranges must be copied in plan order, which keeps the chunks in their original sequence.
  for (const auto& range : plan->kept) {
    if (auto copied = staged->copy_from(original.get(), range.offset, range.length); !copied) {
      return std::unexpected(kWriteFailed + copied.error());
    }
  }
  if (auto written = staged->write(info_list); !written) return std::unexpected(kWriteFailed + written.error());
  // Reads through the staged file's own descriptor while the original is still open, so both can
  // be compared before the move.
  const auto check = [&] { return keeps_audio(original.get(), audio_chunk(walk.chunks), staged->fd(), plan->size); };
  if (auto committed = staged->commit_when(check); !committed) return std::unexpected(kWriteFailed + committed.error());
  return {};
}

}  // namespace vantix::audio_metadata
