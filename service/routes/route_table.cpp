/*
 * Binds HTTP methods and path patterns to handler functions and installs them on the server.
 * register_routes walks the table from top to bottom, wraps each handler with guarded so that a
 * thrown std::exception turns into a 500 reply, and hooks it up under its method. The catch-all
 * 404 patterns are added after the table, so they see only requests that no row has taken.
 * body_limit stands apart from the table: it judges a request by its method and path text alone,
 * so a new route that takes large bodies needs a change there as well.
 */
#include "service/routes/route_table.h"

#include <cstdio>
#include <exception>

#include "service/http/reply.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {
namespace {

// Each value picks one registration call in register_routes. The value for DELETE is del because
// delete is a C++ keyword.
enum class Method { get, post, put, patch, del };

using Handler = void (*)(http::Context&, const Request&, Response&);

// One row of the table. The server tries rows of the same method in table order and stops at the
// first match: "/storage/download/abc" also fits "/storage/(.+)", so follow_download must stay
// above get_object to be reached.
struct Route {
  Method method;
  // A regular expression that has to match the whole path. Its groups reach the handler as
  // req.matches[1], req.matches[2] and so on, so changing the groups of a pattern means changing
  // its handler too.
  const char* pattern;
  // Takes the context as its first argument, which the HTTP library does not pass; guarded
  // supplies it.
  Handler handler;
};

// Earlier rows win: fixed paths come before the ones with an identifier.
const Route kRoutes[] = {
    {Method::post, "/api/v1/auth/signin", sign_in},
    {Method::post, "/api/v1/auth/signup", sign_up},
    {Method::post, "/api/v1/auth/refresh", refresh_tokens},
    {Method::post, "/api/v1/auth/logout", sign_out},
    {Method::get, "/api/v1/auth/telegram-auth-token", start_telegram_auth},
    {Method::get, "/api/v1/auth/telegram-auth-status", telegram_auth_status},
    {Method::get, "/dev/telegram/([A-Za-z0-9]{1,128})", telegram_confirm_page},
    {Method::post, "/dev/telegram/([A-Za-z0-9]{1,128})", telegram_confirm},

    {Method::get, "/api/v1/users/me", get_me},
    {Method::patch, "/api/v1/users/me", update_me},
    {Method::post, "/api/v1/users/me/avatar/upload-url", avatar_upload_url},
    {Method::post, "/api/v1/users/me/avatar", set_avatar},
    {Method::del, "/api/v1/users/me/avatar", delete_avatar},
    {Method::get, "/api/v1/users/me/favorites", list_favorites},
    {Method::get, "/api/v1/users/me/downloads", list_downloads},

    {Method::get, "/api/v1/me/partnership", get_partnership},
    {Method::patch, "/api/v1/me/partnership", update_partnership},
    {Method::post, "/api/v1/me/partnership/logo/upload-url", partnership_logo_upload_url},

    {Method::get, "/api/v1/me/packs", list_my_packs},
    {Method::post, "/api/v1/me/packs", create_my_pack},
    {Method::get, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})", get_my_pack},
    {Method::patch, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})", update_my_pack},
    {Method::get, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/stats", my_pack_stats},
    {Method::post, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/cover/upload-url", my_pack_cover_upload_url},
    {Method::post, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/submit", submit_my_pack},
    {Method::post, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/samples", add_my_pack_samples},
    {Method::post, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/tags/recalculate", recalculate_my_pack_tags},
    {Method::post, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/tags/([^/]{1,20})", add_my_pack_tag},
    {Method::del, "/api/v1/me/packs/([A-Za-z0-9-]{1,64})/tags/([^/]{1,20})", remove_my_pack_tag},
    {Method::post, "/api/v1/me/samples/upload-url", my_sample_upload_url},
    {Method::get, "/api/v1/me/samples", list_my_samples},
    {Method::post, "/api/v1/me/samples", create_my_sample},
    {Method::get, "/api/v1/me/telegram/check-channel", check_telegram_channel},
    {Method::post, "/api/v1/me/llm/openrouter/v1/chat/completions", my_chat_completion},
    {Method::post, "/api/v1/admin/llm/openrouter/v1/chat/completions", admin_chat_completion},

    {Method::get, "/api/v1/moderation/packs", moderation_queue},
    {Method::post, "/api/v1/moderation/packs/([A-Za-z0-9-]{1,64})/approve", approve_pack},
    {Method::post, "/api/v1/moderation/packs/([A-Za-z0-9-]{1,64})/reject", reject_pack},

    {Method::get, "/api/v1/samples", search_samples},
    {Method::get, "/api/v1/samples/autocomplete", autocomplete},
    {Method::get, "/api/v1/samples/([A-Za-z0-9-]{1,64})", get_sample},
    {Method::get, "/api/v1/samples/([A-Za-z0-9-]{1,64})/similar", similar_samples},
    {Method::get, "/api/v1/samples/([A-Za-z0-9-]{1,64})/download", sample_download_address},
    {Method::post, "/api/v1/samples/([A-Za-z0-9-]{1,64})/favorite", add_favorite},
    {Method::del, "/api/v1/samples/([A-Za-z0-9-]{1,64})/favorite", remove_favorite},

    {Method::get, "/api/v1/tags", list_tags},
    {Method::get, "/api/v1/tags/batch", tags_batch},
    {Method::get, "/api/v1/sample-packs", search_packs},
    {Method::get, "/api/v1/sample-packs/([A-Za-z0-9-]{1,64})", get_pack},

    {Method::get, "/api/v1/admin/tags", list_admin_tags},
    {Method::post, "/api/v1/admin/tags", create_tag},
    {Method::get, "/api/v1/admin/tags/statistics", tag_statistics},
    {Method::post, "/api/v1/admin/tags/restore-deleted", restore_deleted_tags},
    {Method::patch, "/api/v1/admin/tags/([^/]{1,32})", update_tag},
    {Method::del, "/api/v1/admin/tags/([^/]{1,32})", delete_tag},
    {Method::get, "/api/v1/admin/users", list_users},
    {Method::patch, "/api/v1/admin/users/([A-Za-z0-9-]{1,64})", update_user},
    {Method::post, "/api/v1/admin/samples/upload-url", admin_sample_upload_url},
    {Method::post, "/api/v1/admin/samples", admin_create_sample},
    {Method::patch, "/api/v1/admin/samples/([A-Za-z0-9-]{1,64})", admin_update_sample},
    {Method::del, "/api/v1/admin/samples/([A-Za-z0-9-]{1,64})", admin_delete_sample},
    {Method::patch, "/api/v1/admin/samples/([A-Za-z0-9-]{1,64})/author", admin_change_sample_author},
    {Method::get, "/api/v1/admin/sample-packs", admin_list_packs},
    {Method::post, "/api/v1/admin/sample-packs", admin_create_pack},
    {Method::get, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})", admin_get_pack},
    {Method::patch, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})", admin_update_pack},
    {Method::del, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})", admin_delete_pack},
    {Method::patch, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})/author", admin_change_pack_author},
    {Method::post, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})/cover/upload-url", admin_pack_cover_upload_url},
    {Method::post, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})/samples", admin_add_pack_samples},
    {Method::post, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})/tags/recalculate", admin_recalculate_pack_tags},
    {Method::post, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})/tags/([^/]{1,20})", admin_add_pack_tag},
    {Method::del, "/api/v1/admin/sample-packs/([A-Za-z0-9-]{1,64})/tags/([^/]{1,20})", admin_remove_pack_tag},
    {Method::get, "/api/v1/admin/stats/favorites", favorite_stats},
    {Method::get, "/api/v1/admin/stats/downloads", download_stats},
    {Method::get, "/api/v1/admin/stats/search", search_stats},
    {Method::get, "/api/v1/admin/stats/search/top-queries", top_search_queries},
    {Method::get, "/api/v1/admin/stats/worker", worker_stats},
    {Method::get, "/api/v1/admin/telegram-daily-stats/config", get_daily_stats_config},
    {Method::put, "/api/v1/admin/telegram-daily-stats/config", put_daily_stats_config},
    {Method::post, "/api/v1/admin/telegram-daily-stats/check-channel", check_daily_stats_chat},
    {Method::post, "/api/v1/admin/telegram-daily-stats/test", test_daily_stats},

    {Method::get, "/api/v1/desktop/updates/([^/]{1,64})/([^/]{1,64})/([^/]{1,64})", desktop_update},
    {Method::get, "/updates/package", update_package},

    {Method::get, "/storage/download/([A-Za-z0-9-]{1,64})", follow_download},
    {Method::get, "/storage/(.+)", get_object},
    {Method::put, "/storage/(.+)", put_object},
};

// Adapts a table handler to the signature the HTTP library calls. The lambda copies the function
// pointer but holds the context by reference, so the context must outlive the server.
httplib::Server::Handler guarded(http::Context& ctx, Handler handler) {
  return [&ctx, handler](const Request& req, Response& res) {
    try {
      handler(ctx, req, res);
    } catch (const std::exception& e) {
      // The exception text goes to stderr only. The client gets the fixed message below, which
      // keeps internal details out of the reply.
      std::fprintf(stderr, "vantix-service: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      http::reply_error(res, 500, "Internal server error");
    }
  };
}

// 262,144 bytes, for every request that is not a PUT under /storage/.
constexpr std::size_t kJsonBodyLimit = 256 * 1024;
// 67,108,864 bytes, for object uploads, whose whole file arrives as the request body.
constexpr std::size_t kObjectBodyLimit = 64 * 1024 * 1024;
constexpr char kObjectPrefix[] = "/storage/";
// Rows under this prefix are registered only when telegram_simulation is on.
constexpr char kSimulationPrefix[] = "/dev/";

}  // namespace

// Works from the raw request line, before any route is chosen. The method is compared exactly, in
// capitals: PUT /storage/a gives 64 MiB, while POST /storage/a and PUT
// /api/v1/admin/telegram-daily-stats/config give 256 KiB.
std::size_t body_limit(const std::string& method, const std::string& path) {
  return method == "PUT" && path.starts_with(kObjectPrefix) ? kObjectBodyLimit : kJsonBodyLimit;
}

// Call this before the server starts listening, since it fills the handler lists that requests are
// matched against. The order of the two loops matters: if the catch-all patterns went in first,
// they would answer 404 for every path in the table.
void register_routes(httplib::Server& server, http::Context& ctx) {
  for (const auto& route : kRoutes) {
    // The option is read once, here, so changing it later has no effect. With it off, GET
    // /dev/telegram/abc has no row and falls through to the "/dev/.*" pattern below, which answers
    // 404.
    if (std::string_view(route.pattern).starts_with(kSimulationPrefix) && !ctx.options.telegram_simulation) continue;
    auto handler = guarded(ctx, route.handler);
    // There is no default case, so a compiler that warns about unhandled enum values points out a
    // Method added without a branch. Such a row would otherwise be dropped silently.
    switch (route.method) {
      case Method::get:
        server.Get(route.pattern, handler);
        break;
      case Method::post:
        server.Post(route.pattern, handler);
        break;
      case Method::put:
        server.Put(route.pattern, handler);
        break;
      case Method::patch:
        server.Patch(route.pattern, handler);
        break;
      case Method::del:
        server.Delete(route.pattern, handler);
        break;
    }
  }
  // Unknown API paths answer JSON, not the web build's index page.
  for (const char* pattern : {"/api/.*", "/storage/.*", "/dev/.*"}) {
    // Captures nothing, so the same lambda can be copied into all five handler lists.
    auto not_found = [](const Request&, Response& res) { http::reply_error(res, 404, "Not found"); };
    // The library keeps a separate list per method, so each one needs its own catch-all. A known
    // path with the wrong method ends here too: DELETE /api/v1/tags matches no DELETE row and gets
    // 404, not 405.
    server.Get(pattern, not_found);
    server.Post(pattern, not_found);
    server.Put(pattern, not_found);
    server.Patch(pattern, not_found);
    server.Delete(pattern, not_found);
  }
}

}  // namespace vantix::service::routes
