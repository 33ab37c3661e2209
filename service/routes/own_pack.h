#pragma once

#include <optional>
#include <string>

#include "service/db/packs.h"
#include "service/db/users.h"
#include "service/http/context.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {

// The author's own pack, or nullopt after answering 404: another author's pack
// is answered as missing, so that pack ids do not leak.
std::optional<db::PackRow> find_own_pack(http::Context& ctx, const db::UserRow& author, const std::string& pack_id,
                                         Response& res);

// Authors change a pack only while it is a draft or was rejected.
bool is_editable(const db::PackRow& pack);
// is_editable(), answering 409 when it is not.
bool require_editable(const db::PackRow& pack, Response& res);

// The pack as its author sees it, with its samples in upload order.
void reply_own_pack(http::Context& ctx, const Request& req, Response& res, const std::string& pack_id,
                    int status = 200);

}  // namespace vantix::service::routes
