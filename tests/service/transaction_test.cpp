#include <gtest/gtest.h>

#include "scratch_database.h"
#include "service/db/tags.h"

namespace vantix::service::testing {
namespace {

using Transactions = ScratchDatabase;

// A BEGIN that fails is the caller's error; the work meant to run inside it
// neither runs on its own nor ends a transaction it did not start.
TEST_F(Transactions, AFailedBeginIsAnErrorAndWritesNothing) {
  const auto id = db::insert_tag(*db_, "Kick", "instrument");
  ASSERT_TRUE(id);
  ASSERT_TRUE(db_->exec("BEGIN"));

  const auto transaction = db::Transaction::begin(*db_);
  ASSERT_FALSE(transaction);
  EXPECT_EQ(transaction.error(), "cannot start a transaction within a transaction");
  const auto deleted = db::delete_tag(*db_, {*id, "Kick", "instrument"}, "2026-01-01T00:00:00Z");
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error(), "cannot start a transaction within a transaction");

  EXPECT_TRUE(db_->exec("ROLLBACK"));
  EXPECT_TRUE(db::find_tag(*db_, *id));
}

TEST_F(Transactions, CommitKeepsAndDestructionRollsBack) {
  for (const bool commit : {true, false}) {
    const std::string name = commit ? "Kept" : "Dropped";
    std::optional<std::int64_t> id;
    {
      auto transaction = db::Transaction::begin(*db_);
      ASSERT_TRUE(transaction);
      id = db::insert_tag(*db_, name, "genre");
      ASSERT_TRUE(id);
      if (commit) ASSERT_TRUE(transaction->commit());
    }
    EXPECT_EQ(db::find_tag(*db_, *id).has_value(), commit) << name;
  }
}

}  // namespace
}  // namespace vantix::service::testing
