/*
 * Declares the handlers with one common signature, so that they can all be bound to routes in the
 * same way. They return nothing: the outcome travels in the Response, and shared state such as the
 * database comes in through the Context. Handlers for a single item, such as update_user,
 * add_favorite and follow_download, read its id from the first capture group of the route, so the
 * pattern they are bound to must have one.
 */
#pragma once

#include <httplib.h>

#include "service/http/context.h"

// One free function per route, grouped by resource (one .cpp per group).
namespace vantix::service::routes {

using Request = httplib::Request;
using Response = httplib::Response;

// auth.cpp
void sign_in(http::Context&, const Request&, Response&);
// Answers 201 with the new user but no tokens, so the client has to sign in afterwards. A
// registered address gives 409, and a full hashing line gives 503 with Retry-After.
void sign_up(http::Context&, const Request&, Response&);
// A refresh token works once. The client must keep the new pair, because sending the old token
// again ends the whole sign-in. Unknown, expired and spent tokens and disabled accounts all get
// the same 401.
void refresh_tokens(http::Context&, const Request&, Response&);
// Identifies the sign-in by the refresh token in the body, with no other proof of who is calling.
void sign_out(http::Context&, const Request&, Response&);

// telegram_auth.cpp
void start_telegram_auth(http::Context&, const Request&, Response&);
void telegram_auth_status(http::Context&, const Request&, Response&);
void telegram_confirm_page(http::Context&, const Request&, Response&);
void telegram_confirm(http::Context&, const Request&, Response&);

// users.cpp
void get_me(http::Context&, const Request&, Response&);
void update_me(http::Context&, const Request&, Response&);
void avatar_upload_url(http::Context&, const Request&, Response&);
void set_avatar(http::Context&, const Request&, Response&);
void delete_avatar(http::Context&, const Request&, Response&);

// partnership.cpp
void get_partnership(http::Context&, const Request&, Response&);
void update_partnership(http::Context&, const Request&, Response&);
void partnership_logo_upload_url(http::Context&, const Request&, Response&);

// samples.cpp
void search_samples(http::Context&, const Request&, Response&);
void autocomplete(http::Context&, const Request&, Response&);
void get_sample(http::Context&, const Request&, Response&);
void similar_samples(http::Context&, const Request&, Response&);

// tags.cpp
void list_tags(http::Context&, const Request&, Response&);
void tags_batch(http::Context&, const Request&, Response&);

// packs.cpp
void search_packs(http::Context&, const Request&, Response&);
void get_pack(http::Context&, const Request&, Response&);

// favorites.cpp
void add_favorite(http::Context&, const Request&, Response&);
// Needs a signed-in user who can see the sample; otherwise the sample is reported as not found.
void remove_favorite(http::Context&, const Request&, Response&);
// The sign-in is checked before the page parameters, so an anonymous request with a bad page is
// refused for the missing sign-in, not with 422.
void list_favorites(http::Context&, const Request&, Response&);
// The history is written when a download address is handed out, so a sample can be listed even if
// its address was never followed.
void list_downloads(http::Context&, const Request&, Response&);

// downloads.cpp
void sample_download_address(http::Context&, const Request&, Response&);
// Answers with a 302 and asks for no sign-in, so a browser can open the address directly until it
// expires.
void follow_download(http::Context&, const Request&, Response&);

// storage.cpp
void get_object(http::Context&, const Request&, Response&);
void put_object(http::Context&, const Request&, Response&);

// my_packs.cpp: authors' own packs
void list_my_packs(http::Context&, const Request&, Response&);
void create_my_pack(http::Context&, const Request&, Response&);
void get_my_pack(http::Context&, const Request&, Response&);
void update_my_pack(http::Context&, const Request&, Response&);
void my_pack_stats(http::Context&, const Request&, Response&);
void my_pack_cover_upload_url(http::Context&, const Request&, Response&);
void submit_my_pack(http::Context&, const Request&, Response&);

// my_pack_contents.cpp
void add_my_pack_samples(http::Context&, const Request&, Response&);
void add_my_pack_tag(http::Context&, const Request&, Response&);
void remove_my_pack_tag(http::Context&, const Request&, Response&);
void recalculate_my_pack_tags(http::Context&, const Request&, Response&);

// my_samples.cpp
void my_sample_upload_url(http::Context&, const Request&, Response&);
void create_my_sample(http::Context&, const Request&, Response&);
void list_my_samples(http::Context&, const Request&, Response&);

// telegram_channels.cpp
void check_telegram_channel(http::Context&, const Request&, Response&);

// moderation.cpp
void moderation_queue(http::Context&, const Request&, Response&);
void approve_pack(http::Context&, const Request&, Response&);
void reject_pack(http::Context&, const Request&, Response&);

// llm.cpp
void my_chat_completion(http::Context&, const Request&, Response&);
// Gives the same answers as my_chat_completion; only the role check in front differs.
void admin_chat_completion(http::Context&, const Request&, Response&);
// worker_stats.cpp
void worker_stats(http::Context&, const Request&, Response&);

// updates.cpp
void desktop_update(http::Context&, const Request&, Response&);
void update_package(http::Context&, const Request&, Response&);

// admin_tags.cpp
void list_admin_tags(http::Context&, const Request&, Response&);
void create_tag(http::Context&, const Request&, Response&);
void update_tag(http::Context&, const Request&, Response&);
void delete_tag(http::Context&, const Request&, Response&);
void restore_deleted_tags(http::Context&, const Request&, Response&);
void tag_statistics(http::Context&, const Request&, Response&);

// admin_users.cpp
void list_users(http::Context&, const Request&, Response&);
// A partial update: a field that is absent or null keeps its stored value, and a body with neither
// field is refused. Administrators get 409 when they try to demote or ban themselves.
void update_user(http::Context&, const Request&, Response&);

// admin_samples.cpp
void admin_sample_upload_url(http::Context&, const Request&, Response&);
void admin_create_sample(http::Context&, const Request&, Response&);
void admin_update_sample(http::Context&, const Request&, Response&);
void admin_delete_sample(http::Context&, const Request&, Response&);
void admin_change_sample_author(http::Context&, const Request&, Response&);

// admin_packs.cpp
void admin_list_packs(http::Context&, const Request&, Response&);
void admin_create_pack(http::Context&, const Request&, Response&);
void admin_get_pack(http::Context&, const Request&, Response&);
void admin_update_pack(http::Context&, const Request&, Response&);
void admin_delete_pack(http::Context&, const Request&, Response&);
void admin_change_pack_author(http::Context&, const Request&, Response&);
void admin_pack_cover_upload_url(http::Context&, const Request&, Response&);

// admin_pack_contents.cpp
void admin_add_pack_samples(http::Context&, const Request&, Response&);
void admin_add_pack_tag(http::Context&, const Request&, Response&);
void admin_remove_pack_tag(http::Context&, const Request&, Response&);
void admin_recalculate_pack_tags(http::Context&, const Request&, Response&);

// admin_stats.cpp
void favorite_stats(http::Context&, const Request&, Response&);
void download_stats(http::Context&, const Request&, Response&);
void search_stats(http::Context&, const Request&, Response&);
void top_search_queries(http::Context&, const Request&, Response&);

// admin_telegram_stats.cpp
void get_daily_stats_config(http::Context&, const Request&, Response&);
// Replaces the whole configuration. Optional fields left out go back to their defaults: no topic,
// enabled, 09:00.
void put_daily_stats_config(http::Context&, const Request&, Response&);
// Tries a chat id before it is saved; nothing is stored. Read the "ok" field, since an unreachable
// chat is still a 200.
void check_daily_stats_chat(http::Context&, const Request&, Response&);
// Posts a message to the configured chat, so it is not a dry run. with_stats accepts only "true"
// or "false" and counts as "false" when absent.
void test_daily_stats(http::Context&, const Request&, Response&);

}  // namespace vantix::service::routes
