#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "service/db/database.h"
#include "service/db/schema.h"
#include "service_fixture.h"

namespace vantix::service::testing {

// A database of the service's schema alone, in a folder of its own that goes
// with the test. A fixture that adds to SetUp calls this one first and stops
// when it failed.
class ScratchDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fresh_folder("vantix-scratch-db-");
    auto opened = db::Database::open(database_file().string());
    ASSERT_TRUE(opened) << opened.error();
    db_ = std::move(*opened);
    ASSERT_TRUE(db::create_schema(*db_));
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path database_file() const { return folder_ / "vantix.db"; }

  std::filesystem::path folder_;
  std::unique_ptr<db::Database> db_;
};

}  // namespace vantix::service::testing
