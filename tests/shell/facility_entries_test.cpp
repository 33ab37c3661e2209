#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/access/permission_table.h"
#include "shell/channel/facility_registration.h"
#include "shell/channel/facility_table.h"

namespace vantix::shell {
namespace {

std::set<std::string> entry_names() {
  std::set<std::string> names;
  for (const auto& entry : facility_entries()) EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
  return names;
}

TEST(FacilityEntriesTest, EveryGrantedOperationHasAnEntry) {
  const auto names = entry_names();
  for (auto granted : granted_operations()) EXPECT_TRUE(names.contains(std::string(granted))) << granted;
}

// Every entry is registered as the shell registers it, with a stand-in for
// its work: the table answers the granted ones and refuses every other one
// before anything runs, as it refuses names no facility has.
TEST(FacilityEntriesTest, TheTableAnswersExactlyTheGrantedOperations) {
  FacilityTable table;
  for (const auto& entry : facility_entries()) {
    table.add(entry.name, [](const Json&) { return answered(Json("answered")); });
  }
  std::set<std::string> answered_names;
  for (const auto& entry : facility_entries()) {
    const Result result = table.call(entry.name, Json::object()).result();
    if (result) {
      EXPECT_EQ(*result, "answered") << entry.name;
      answered_names.insert(entry.name);
    } else {
      EXPECT_EQ(result.error(), refusal_text(entry.name));
    }
  }
  EXPECT_EQ(answered_names, std::set<std::string>(granted_operations().begin(), granted_operations().end()));
  for (const char* unknown : {"clipboard|read_text", "window|set_size", "fs|rename"}) {
    EXPECT_EQ(table.call(unknown, Json::object()).result().error(), refusal_text(unknown));
  }
}

}  // namespace
}  // namespace vantix::shell
