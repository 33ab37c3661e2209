/*
 * Declares the store of a user's favourites and downloads and of statistics events. Lists return
 * only sample numbers, a page at a time, and have matching counts for the total; writes report
 * failure through std::expected.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

// Adding a favourite that clashes with a stored one succeeds and changes nothing.
std::expected<void, std::string> add_favorite(Database& db, const std::string& user_id, std::int64_t sample_seq,
                                              const std::string& created_at);
std::expected<void, std::string> remove_favorite(Database& db, const std::string& user_id, std::int64_t sample_seq);
// Newest first.
std::vector<std::int64_t> favorite_seqs(Database& db, const std::string& user_id, std::int64_t limit,
                                        std::int64_t offset);
// Returns 0 both for a user without favourites and when the query fails.
std::int64_t count_favorites(Database& db, const std::string& user_id);

// Adds a row on every call, repeats included, and writes no statistics event.
std::expected<void, std::string> record_download(Database& db, const std::string& user_id, std::int64_t sample_seq,
                                                 const std::string& created_at);
// Each sample once, by its latest download, newest first.
std::vector<std::int64_t> downloaded_seqs(Database& db, const std::string& user_id, std::int64_t limit,
                                          std::int64_t offset);
// Counts different samples, as downloaded_seqs lists them, not downloads.
std::int64_t count_downloaded(Database& db, const std::string& user_id);

// Statistics events: kind is "favorite", "download" or "search".
std::expected<void, std::string> record_event(Database& db, const char* kind, const std::optional<std::string>& user_id,
                                              const std::optional<std::int64_t>& sample_seq,
                                              const std::optional<std::string>& query, std::int64_t at);

}  // namespace vantix::service::db
