/*
 * Serves static files from a directory and answers other GET paths outside /api/ with index.html.
 */
#include "service/web_root.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vantix::service {

bool mount_web_root(httplib::Server& server, const std::string& web_root) {
  if (!server.set_mount_point("/", web_root)) return false;
  const auto index = std::filesystem::path(web_root) / "index.html";
  // The server tries mounted files before its handlers, so this sees only paths without a file.
  // The index is read anew for each request.
  server.Get(R"(/(?!api/).*)", [index](const httplib::Request&, httplib::Response& res) {
    std::ifstream in(index, std::ios::binary);
    if (!in) {
      res.status = 404;
      return;
    }
    res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "text/html; charset=utf-8");
  });
  return true;
}

}  // namespace vantix::service
