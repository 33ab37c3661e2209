/*
 * Pins the results of the path operations that call_path dispatches by name, with JSON arguments
 * and a JSON result. The folders are passed in as plain values, so the expected paths do not
 * depend on the machine running the test.
 */
#include "shell/facilities/path_facility.h"

#include <gtest/gtest.h>

namespace vantix::shell::facilities {
namespace {

TEST(PathFacility, ResolvesAndTakesPathsApart) {
  const AppFolders folders{.home = "/home/u",
                           .config = "/home/u/.config",
                           .cache = "/home/u/.cache",
                           .temp = "/tmp",
                           .downloads = "/home/u/Downloads"};
  struct Case {
    std::string_view operation;
    Json args;
    Json result;
  };
  // The app's cache and config folders gain a "vantix" part, while the downloads folder is
  // returned as it is. In join, ".." takes back the part before it, so "/a/b", "c", "../d.png"
  // gives "/a/b/d.png", and a later absolute path replaces what came before. extname leaves out
  // the dot, whereas the ext argument of basename includes it.
  const Case cases[] = {
      {"resolve_directory", {{"directory", "appCache"}}, "/home/u/.cache/vantix"},
      {"resolve_directory", {{"directory", "appConfig"}, {"path", "x.json"}}, "/home/u/.config/vantix/x.json"},
      {"resolve_directory", {{"directory", "download"}}, "/home/u/Downloads"},
      {"join", {{"paths", {"/a/b", "c", "../d.png"}}}, "/a/b/d.png"},
      {"join", {{"paths", {"/a", "/b"}}}, "/b"},
      {"normalize", {{"path", "/a/./b//c/"}}, "/a/b/c"},
      {"dirname", {{"path", "/a/b/c.wav"}}, "/a/b"},
      {"extname", {{"path", "/a/b/c.wav"}}, "wav"},
      {"basename", {{"path", "/a/b/c.wav"}}, "c.wav"},
      {"basename", {{"path", "/a/b/c.wav"}, {"ext", ".wav"}}, "c"},
      {"is_absolute", {{"path", "a/b"}}, false},
      {"is_absolute", {{"path", "/a/b"}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(call_path(c.operation, c.args, folders), c.result) << c.operation;

  // Errors start with the facility and operation, then give the reason; an unknown directory name
  // is refused, not guessed.
  EXPECT_EQ(call_path("resolve_directory", {{"directory", "secrets"}}, folders).error(),
            "path|resolve_directory: unknown directory \"secrets\"");
  EXPECT_EQ(call_path("extname", {{"path", "/a/b"}}, folders).error(), "path|extname: path has no extension");
}

}  // namespace
}  // namespace vantix::shell::facilities
