/*
 * Pins which "facility|operation" names is_granted lets through, and the text refusal_text gives
 * for the others. Both take the full name as one string, so a changed name has to be changed here
 * as well.
 */
#include "shell/access/permission_table.h"

#include <gtest/gtest.h>

namespace vantix::shell {
namespace {

TEST(PermissionTable, GrantsWhatTheUiCallsAndNothingElse) {
  struct Case {
    const char* name;
    bool granted;
  };
  // The full cross-check against the UI's own calls is the UI's grants test.
  const Case cases[] = {
      {"fs|write_file", true},        {"fs|remove", true},
      {"dialog|open", true},          {"drag|start_drag", true},
      {"opener|open", true},          {"updater|download_and_install", true},
      {"process|restart", true},      {"path|resolve_directory", true},
      {"library|search", true},       {"library|index", false},
      {"fs|read_dir", false},         {"fs|read_text_file", false},
      {"dialog|save", false},         {"dialog|ask", false},
      {"updater|install", false},     {"process|exit", false},
      {"os|platform", false},         {"app|version", false},
      {"http|fetch", false},          {"window|is_maximized", false},
      {"window|set_size", false},     {"window|hide", false},
      {"clipboard|read_text", false}, {"fs|rename", false},
      {"shell|execute", false},       {"fs", false},
      {"|write_file", false},         {"FS|write_file", false},
      {"fs|write_file ", false},      {"", false},
  };
  // Names must match exactly: a facility alone, a missing facility, upper case, a trailing space
  // and the empty string are all refused. Granting one operation does not open its facility, as
  // "library|search" is granted and "library|index" is not.
  for (const auto& c : cases) EXPECT_EQ(is_granted(c.name), c.granted) << c.name;
}

TEST(PermissionTable, RefusalNamesTheFacilityAndTheOperation) {
  // The message repeats the requested name unchanged and adds the window's name.
  EXPECT_EQ(refusal_text("window|set_size"), "window|set_size: not allowed for the window \"main\"");
  EXPECT_EQ(refusal_text("clipboard|read_text"), "clipboard|read_text: not allowed for the window \"main\"");
}

}  // namespace
}  // namespace vantix::shell
