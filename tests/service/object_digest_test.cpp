/*
 * Checks that the size and SHA-256 kept for a stored object describe the bytes on disk. The first
 * fixture works on a scratch database and its own storage folder: objects go in without a digest,
 * and storage::object_digest then has to calculate one, record it and replace it after new bytes
 * arrive. Database triggers make single steps of storage::store_object fail, to see what is left
 * on record. The last test asks a running service instead, after its digest table has been
 * emptied.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "scratch_database.h"
#include "service/db/object_digests.h"
#include "service/db/objects.h"
#include "service/security/signer.h"
#include "service/storage/object_digest.h"
#include "service/storage/object_store.h"

namespace vantix::service::testing {
namespace {

constexpr char kKey[] = "samples/older.wav";

// A database and a storage folder of their own, where objects can be stored
// the way the service stored them before it kept digests.
class ObjectDigests : public ScratchDatabase {
 protected:
  // New bytes under `key`, as an upload stores them, without recording a digest.
  void store(const std::string& key, const std::string& bytes) {
    ASSERT_TRUE(storage::write_object(storage_dir(), key, bytes));
    // The size in the row is taken from the bytes just written. One test stores twice under the
    // same key, so put_object has to accept a key that it already holds.
    ASSERT_TRUE(db::put_object(
        *db_, {key, "audio/wav", static_cast<std::int64_t>(bytes.size()), std::nullopt, "2026-01-01T00:00:00Z"}));
  }
  std::filesystem::path storage_dir() const { return folder_ / "storage"; }
};

TEST_F(ObjectDigests, AnOlderObjectGetsItsDigestFromItsBytesOnceAndKeepsIt) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string sha256;
  };
  // Two cases compare with a fixed digest, so they do not depend on security::sha256_hex. The
  // binary case leaves sha256 empty, which makes the check below calculate the expected value. Its
  // prefix is given an explicit length of 12 because a plain C string would end at the first zero
  // byte; with the 70000 bytes after it the object is 70012 bytes long.
  const std::vector<Case> cases = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"binary", std::string("RIFF\0\0\0\0WAVE", 12) + std::string(70000, '\xff'), ""},
  };
  for (const auto& c : cases) {
    const std::string key = "samples/" + c.name + ".wav";
    store(key, c.bytes);
    // Nothing may be on record yet, otherwise the next call could pass by returning a stored value
    // instead of calculating one.
    ASSERT_FALSE(db::find_object_digest(*db_, key)) << c.name;

    const auto digest = storage::object_digest(*db_, storage_dir(), key);
    ASSERT_TRUE(digest) << c.name;
    EXPECT_EQ(digest->size, static_cast<std::int64_t>(c.bytes.size())) << c.name;
    EXPECT_EQ(digest->sha256, c.sha256.empty() ? security::sha256_hex(c.bytes) : c.sha256) << c.name;
    // Recorded: later records are served without reading the file again.
    const auto recorded = db::find_object_digest(*db_, key);
    ASSERT_TRUE(recorded) << c.name;
    EXPECT_EQ(recorded->sha256, digest->sha256) << c.name;
  }
}

TEST_F(ObjectDigests, NewBytesUnderAKeyReplaceItsDigest) {
  store(kKey, "first bytes");
  ASSERT_EQ(storage::object_digest(*db_, storage_dir(), kKey)->sha256, security::sha256_hex("first bytes"));

  // The digest of the 11 first bytes is on record by now. Storing again has to make that record
  // unusable, or the lookup below would answer with the old size and hash.
  store(kKey, "second, longer bytes");
  const auto digest = storage::object_digest(*db_, storage_dir(), kKey);
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->size, 20);
  EXPECT_EQ(digest->sha256, security::sha256_hex("second, longer bytes"));
}

TEST_F(ObjectDigests, NoDigestWithoutAStoredFile) {
  // Two of these keys climb out of the storage folder: from folder_/storage, "../vantix.db" names
  // a file in folder_ itself. They must give no digest, and the failed lookup must not leave a
  // record behind either.
  for (const std::string key : {"samples/missing.wav", "../vantix.db", "samples/../../secret.key"}) {
    EXPECT_FALSE(storage::object_digest(*db_, storage_dir(), key)) << key;
    EXPECT_FALSE(db::find_object_digest(*db_, key)) << key;
  }
}

// Whichever step of storing new bytes fails, the digest on record (if any)
// is the digest of the bytes on disk, so downloads keep verifying.
TEST_F(ObjectDigests, AFailedReplacementNeverLeavesAStaleDigest) {
  struct Case {
    std::string failing_step;
    std::string trigger;
  };
  const std::vector<Case> cases = {
      {"forgetting the old digest", "BEFORE DELETE ON object_digests"},
      {"recording the object", "BEFORE INSERT ON objects"},
      {"recording the new digest", "BEFORE INSERT ON object_digests"},
  };
  for (const auto& c : cases) {
    // c refers to an element of the vector, so subtracting the start of its data gives its index:
    // the first case uses samples/0.wav. A key for each case keeps the cases apart.
    const std::string key = "samples/" + std::to_string(&c - cases.data()) + ".wav";
    const db::ObjectRow row{key, "audio/wav", 0, std::nullopt, "2026-01-01T00:00:00Z"};
    ASSERT_TRUE(storage::store_object(*db_, storage_dir(), row, "old bytes")) << c.failing_step;
    // Created only after the first store has succeeded. That store also leaves a digest to delete,
    // which matters because an SQLite trigger runs for each affected row and a DELETE that finds
    // no row would not be refused.
    ASSERT_TRUE(
        db_->exec(("CREATE TRIGGER refuse " + c.trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END").c_str()));

    const auto stored = storage::store_object(*db_, storage_dir(), row, "new, longer bytes");
    // Dropped before the digest is asked for, since object_digest may need to write to the table
    // that the trigger blocks. The next case also creates a trigger of the same name.
    ASSERT_TRUE(db_->exec("DROP TRIGGER refuse"));
    ASSERT_FALSE(stored) << c.failing_step;
    EXPECT_EQ(stored.error(), "refused") << c.failing_step;

    // Whether the old or the new bytes survive is left open. The file is read as it is now and the
    // digest has to agree with it.
    std::ifstream in(storage::object_path(storage_dir(), key), std::ios::binary);
    const std::string on_disk(std::istreambuf_iterator<char>(in), {});
    const auto digest = storage::object_digest(*db_, storage_dir(), key);
    ASSERT_TRUE(digest) << c.failing_step;
    EXPECT_EQ(digest->size, static_cast<std::int64_t>(on_disk.size())) << c.failing_step;
    EXPECT_EQ(digest->sha256, security::sha256_hex(on_disk)) << c.failing_step;
  }
}

class OlderCatalogue : public ServiceTest {};

// A catalogue whose files were stored before digests were kept still tells
// clients what to verify a download against.
TEST_F(OlderCatalogue, SampleRecordsCarryTheDigestOfTheirFile) {
  // The digests are deleted through a separate connection while the service restarts, so the
  // records requested afterwards need digests calculated from the files.
  service_->restart([](const std::filesystem::path& data_dir) {
    auto db = db::Database::open((data_dir / "vantix.db").string());
    ASSERT_TRUE(db);
    ASSERT_TRUE((*db)->exec("DELETE FROM object_digests"));
  });
  for (const auto& sample : get("/api/v1/samples?limit=5").body["items"]) {
    std::ifstream in(service_->data_dir() / "storage" / sample["file_path"].get<std::string>(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A file that cannot be opened also reads as empty, so this stops the test before it compares
    // against the hash of nothing.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(sample["file_size"], bytes.size()) << sample["id"];
    EXPECT_EQ(sample["sha256"], security::sha256_hex(bytes)) << sample["id"];
  }
}

}  // namespace
}  // namespace vantix::service::testing
