#include <gtest/gtest.h>

#include "scratch_database.h"
#include "service/db/samples.h"

namespace vantix::service::testing {
namespace {

class CatalogueVersion : public ScratchDatabase {
 protected:
  // Runs every write a listing can be made stale by, in an order the keys allow,
  // and says which of them left the version where it was.
  std::vector<std::string> writes_not_counted() {
    const char* writes[] = {
        "INSERT INTO packs (id, title, moderation_status, created_at) VALUES ('p', 'Pack', 'approved', '2026')",
        "UPDATE packs SET title = 'Renamed'",
        "INSERT INTO samples (id, title, sample_type, file_path, pack_seq, created_at) "
        "VALUES ('s', 'Kick', 'loop', 'x.wav', 1, '2026')",
        "UPDATE samples SET title = 'Snare'",
        "INSERT INTO tags (name, category) VALUES ('Dark', 'mood'), ('Warm', 'mood')",
        "UPDATE tags SET name = 'Darker' WHERE name = 'Dark'",
        "INSERT INTO sample_tags (sample_seq, tag_id) VALUES (1, 1)",
        "UPDATE sample_tags SET tag_id = 2",
        "DELETE FROM sample_tags",
        "DELETE FROM tags",
        "DELETE FROM samples",
        "DELETE FROM packs",
    };
    std::vector<std::string> missed;
    for (const char* write : writes) {
      const auto before = db::catalogue_version(*db_);
      EXPECT_TRUE(db_->exec(write)) << write;
      if (db::catalogue_version(*db_) <= before) missed.push_back(write);
    }
    return missed;
  }
};

TEST_F(CatalogueVersion, EveryWriteToTheCatalogueTablesCounts) {
  EXPECT_EQ(writes_not_counted(), std::vector<std::string>{});
}

TEST_F(CatalogueVersion, ADatabaseOfAnOlderBuildCountsEveryWriteOnceOpenedAgain) {
  // Older builds counted no update of a sample's tag links.
  ASSERT_TRUE(db_->exec("DROP TRIGGER catalogue_version_sample_tags_update"));
  ASSERT_TRUE(db::create_schema(*db_));
  EXPECT_EQ(writes_not_counted(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vantix::service::testing
