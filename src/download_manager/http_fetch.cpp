/*
 * Runs one HTTP GET through libcurl and hands the body to a BodySink piece by piece, ending early
 * on a stop request or when the server stays quiet too long. fetch_into owns the handles and the
 * loop; the libcurl callbacks leave what they learn in a shared Transfer: when the last byte came,
 * whether the sink was begun, and the error text of the sink or the address check. A callback can
 * only tell libcurl to abort, so after the loop fetch_into combines that state with the status and
 * the result code into one error text.
 */
#include "download_manager/http_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "download_manager/http_status_text.h"

namespace vantix::download_manager {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 10;
constexpr long kPartialContent = 206;
// The longest the transfer loop sleeps between looking at the clock.
constexpr std::chrono::milliseconds kMaxPollWait{1000};
constexpr const char* kCancelled = "download cancelled";

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

bool is_success(long status) { return status >= 200 && status <= 299; }
bool is_redirect(long status) { return status >= 300 && status <= 399; }

// Holds references and a handle it does not own, so the sink, the address check and the easy
// handle must outlive it.
struct Transfer {
  CURL* handle;
  BodySink& sink;
  // Starts at creation, so the wait for a connection and for the first header counts towards the
  // stall timeout too.
  Clock::time_point last_byte = Clock::now();
  bool begun = false;
  std::optional<std::string> sink_error;
  const AddressCheck& allowed;
  std::optional<std::string> refusal;
};

// Headers count as a sign of life, also those of a redirect. Returning anything but the full size
// would make libcurl abort.
std::size_t on_header(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->last_byte = Clock::now();
  return size * count;
}

// Returning 0 for a non-empty piece makes libcurl end the transfer with a write error; the real
// cause is kept in the Transfer or can be read from the status.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.last_byte = Clock::now();
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  // An error answer's body is never used; stop reading it.
  if (!is_success(status)) return 0;
  // Begun only at the first piece of a successful answer, so a 404 page cannot make the sink
  // discard bytes it already holds.
  if (!transfer.begun) {
    transfer.begun = true;
    if (auto begun = transfer.sink.begin(status == kPartialContent); !begun) {
      transfer.sink_error = begun.error();
      return 0;
    }
  }
  if (auto written = transfer.sink.write(std::string_view(data, size * count)); !written) {
    transfer.sink_error = written.error();
    return 0;
  }
  return size * count;
}

// Runs before every request, the redirected ones included, once libcurl
// knows where it goes.
int on_request(void* user, char*, char*, int, int) {
  // CURLINFO_EFFECTIVE_URL is the address of the request about to go out, so each hop of a
  // redirect is judged by its own address.
  auto& transfer = *static_cast<Transfer*>(user);
  char* url = nullptr;
  curl_easy_getinfo(transfer.handle, CURLINFO_EFFECTIVE_URL, &url);
  transfer.refusal = transfer.allowed(url != nullptr ? url : "");
  return transfer.refusal ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

void init_curl_once() {
  // A function-local static is initialised once even when several threads arrive together, which
  // keeps curl_global_init to a single call.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

std::string seconds_text(std::chrono::milliseconds duration) {
  char text[32];
  // %g drops trailing zeros: 30000 ms gives "30 s" and 1500 ms gives "1.5 s".
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(duration.count()) / 1000.0);
  return text;
}

// libcurl copies the URL and range strings but keeps the pointers to `transfer` and
// `error_buffer`, so both must live until the transfer is over.
void configure(CURL* h, const std::string& url, Transfer& transfer, char* error_buffer, const FetchLimits& limits,
               const std::string& range) {
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  // Keeps libcurl from using signals for its timeouts, which would not suit a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Page script must not read local files or reach other protocols.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  if (!range.empty()) curl_easy_setopt(h, CURLOPT_RANGE, range.c_str());
  // An empty std::function throws when called, so the hook is installed only when there is a
  // check.
  if (transfer.allowed) {
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, on_request);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &transfer);
  }
}

}  // namespace

std::expected<void, std::string> fetch_into(const std::string& url, BodySink& sink, std::stop_token stop,
                                            const FetchLimits& limits, std::uint64_t resume_from,
                                            const AddressCheck& allowed) {
  init_curl_once();
  if (stop.stop_requested()) return std::unexpected(kCancelled);
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!handle || !multi) return std::unexpected(std::string("fetch failed: ") + curl_easy_strerror(CURLE_FAILED_INIT));

  Transfer transfer{handle.get(), sink, Clock::now(), false, std::nullopt, allowed, std::nullopt};
  char error_buffer[CURL_ERROR_SIZE] = {};
  // 1000 gives "1000-", every byte from offset 1000 to the end; 0 leaves the text empty and
  // configure then sends no range.
  const std::string range = resume_from > 0 ? std::to_string(resume_from) + "-" : "";
  configure(handle.get(), url, transfer, error_buffer, limits, range);

  // Runs the transfer on a multi handle so that a stop request wakes it at
  // once, even while the server sends nothing.
  curl_multi_add_handle(multi.get(), handle.get());
  // Stays empty when the loop ends by a stop or a stall, which is how the code below tells these
  // from a finished transfer.
  std::optional<CURLcode> code;
  bool stalled = false;
  {
    // curl_multi_wakeup may be called from another thread. The callback's destructor waits for a
    // call in progress, so leaving this scope ensures that no wakeup touches the multi handle once
    // it is cleaned up.
    std::stop_callback wake(stop, [&] { curl_multi_wakeup(multi.get()); });
    for (;;) {
      int running = 0;
      curl_multi_perform(multi.get(), &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
      }
      // Checked after the messages are read, so a transfer that finished in this round keeps its
      // result even if a stop came too.
      if (code || running == 0 || stop.stop_requested()) break;
      const auto quiet = Clock::now() - transfer.last_byte;
      if (quiet >= limits.stall_timeout) {
        stalled = true;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits.stall_timeout - quiet);
      // The added 1 makes up for the truncation to whole milliseconds: with 0.4 ms left, a wait of
      // 0 would spin. With 300 ms left it waits at most 301 ms, and never more than 1001 ms.
      curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::min(left, kMaxPollWait).count()) + 1, nullptr);
    }
  }
  curl_multi_remove_handle(multi.get(), handle.get());

  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  if (!code && stop.stop_requested()) return std::unexpected(kCancelled);
  if (stalled) {
    const std::string quiet_for = seconds_text(limits.stall_timeout);
    // Status 0 means no answer line has arrived yet; otherwise the server had started to answer
    // and then fell silent.
    if (status == 0) return std::unexpected("fetch failed: no answer from the server for " + quiet_for);
    return std::unexpected("read bytes failed: no data from the server for " + quiet_for);
  }
  const CURLcode result = code.value_or(CURLE_OK);
  std::string detail = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(result);
  // These two come first because libcurl knows them only as an aborted callback, and its own text
  // would hide the reason.
  if (transfer.refusal) return std::unexpected("fetch failed: " + *transfer.refusal);
  if (transfer.sink_error) return std::unexpected("write failed: " + *transfer.sink_error);
  // A failure with no status or a 3xx one happened before a final answer, for example after more
  // than kMaxRedirects redirects.
  if (result != CURLE_OK && (status == 0 || is_redirect(status))) return std::unexpected("fetch failed: " + detail);
  // Must precede the check of the result alone: on_body aborts the body of a 404, so the result is
  // a write error there, yet the status is what should be reported.
  if (!is_success(status)) return std::unexpected(http_status_text(status));
  if (result != CURLE_OK) return std::unexpected("read bytes failed: " + detail);
  // An empty body never reached the sink.
  if (!transfer.begun) {
    // The sink still has to learn whether the server continues or starts over, so that it can drop
    // old bytes even when no new ones follow.
    if (auto begun = sink.begin(status == kPartialContent); !begun)
      return std::unexpected("write failed: " + begun.error());
  }
  return {};
}

}  // namespace vantix::download_manager
