#include "shell/permission_table.h"

#include <gtest/gtest.h>

namespace vantix::shell {
namespace {

TEST(PermissionTable, GrantsWhatTheMainWindowMayCallAndNothingElse) {
  struct Case {
    const char* name;
    bool granted;
  };
  const Case cases[] = {
      {"fs|write_file", true},
      {"fs|read_dir", true},
      {"dialog|open", true},
      {"drag|start_drag", true},
      {"opener|open", true},
      {"updater|download_and_install", true},
      {"process|restart", true},
      {"os|platform", true},
      {"path|resolve_directory", true},
      {"http|fetch", true},
      {"window|is_maximized", true},
      {"window|internal_toggle_maximize", true},
      {"window|set_size", false},
      {"window|set_position", false},
      {"window|hide", false},
      {"window|close", false},
      {"clipboard|read_text", false},
      {"clipboard|write_text", false},
      {"fs|rename", false},
      {"fs|copy_file", false},
      {"shell|execute", false},
      {"fs", false},
      {"|write_file", false},
      {"FS|write_file", false},
      {"fs|write_file ", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_granted(c.name), c.granted) << c.name;
}

TEST(PermissionTable, RefusalNamesTheFacilityAndTheOperation) {
  EXPECT_EQ(refusal_text("window|set_size"), "window|set_size: not allowed for the window \"main\"");
  EXPECT_EQ(refusal_text("clipboard|read_text"), "clipboard|read_text: not allowed for the window \"main\"");
}

}  // namespace
}  // namespace vantix::shell
