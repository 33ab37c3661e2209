#include "download_manager/http_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "download_manager/http_status_text.h"

namespace vantix::download_manager {
namespace {

constexpr long kMaxRedirects = 10;
// A Content-Length is only a hint for the first allocation.
constexpr curl_off_t kMaxReserve = 256 * 1024 * 1024;

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct Transfer {
  CURL* handle;
  std::string body;
  std::stop_token stop;
};

bool is_success(long status) { return status >= 200 && status <= 299; }
bool is_redirect(long status) { return status >= 300 && status <= 399; }

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  // An error answer's body is never used; stop reading it.
  if (!is_success(status)) return 0;
  try {
    if (transfer.body.empty()) {
      curl_off_t length = -1;
      curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0) transfer.body.reserve(static_cast<std::size_t>(std::min(length, kMaxReserve)));
    }
    transfer.body.append(data, size * count);
  } catch (...) {
    return 0;
  }
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

void init_curl_once() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

}  // namespace

std::expected<std::string, std::string> fetch_body(const std::string& url, std::stop_token stop) {
  init_curl_once();
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return std::unexpected(std::string("fetch failed: ") + curl_easy_strerror(CURLE_FAILED_INIT));

  Transfer transfer{handle.get(), {}, std::move(stop)};
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Page script must not read local files or reach other protocols.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

  CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  std::string detail = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);

  if (code != CURLE_OK && (status == 0 || is_redirect(status))) return std::unexpected("fetch failed: " + detail);
  if (!is_success(status)) return std::unexpected(http_status_text(status));
  if (code != CURLE_OK) return std::unexpected("read bytes failed: " + detail);
  return std::move(transfer.body);
}

}  // namespace vantix::download_manager
