#pragma once

#include <sqlite3.h>

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

namespace vantix::service::db {

// The connection's FTS5 interface; null without FTS5.
fts5_api* fts5_of(sqlite3* handle);

// FTS5's own tokenizer, set up as the full-text table of samples is, for
// cutting text into the very tokens that table holds. One cutter serves one
// thread: the tokenizer keeps a scratch buffer of its own.
class WordCutter final {
 public:
  // Found through `handle`; usable after the connection is gone, as the
  // tokenizer is built into SQLite.
  static std::expected<WordCutter, std::string> of(sqlite3* handle);
  WordCutter(WordCutter&& other) noexcept : api_(other.api_), tokenizer_(other.tokenizer_) {
    other.tokenizer_ = nullptr;
  }
  WordCutter(const WordCutter&) = delete;
  WordCutter& operator=(const WordCutter&) = delete;
  WordCutter& operator=(WordCutter&&) = delete;
  ~WordCutter();

  // Calls `each(std::string_view token)` for every token of `text`, in order.
  template <class Each>
  bool cut(std::string_view text, Each&& each) const {
    using Callable = std::remove_reference_t<Each>;
    const auto call = [](void* context, int, const char* token, int size, int, int) {
      (*static_cast<Callable*>(context))(std::string_view(token, static_cast<std::size_t>(size)));
      return SQLITE_OK;
    };
    void* context = const_cast<void*>(static_cast<const void*>(&each));
    return api_.xTokenize(tokenizer_, context, FTS5_TOKENIZE_DOCUMENT, text.data(), static_cast<int>(text.size()),
                          call) == SQLITE_OK;
  }

 private:
  WordCutter(fts5_tokenizer api, Fts5Tokenizer* tokenizer) : api_(api), tokenizer_(tokenizer) {}

  fts5_tokenizer api_;
  Fts5Tokenizer* tokenizer_;
};

}  // namespace vantix::service::db
