/*
 * Checks PrefsStore against real files in a temporary directory. A typical test sets values in one
 * store, saves, lets the store go out of scope and opens a second one on the same directory, so
 * what the second reads must have come from disk. Setters change only the values in memory, and
 * Save is what carries them, deletions included, to the file. Raw SQL run on the same file stages
 * faults and edits that the store did not make itself, and captured log text shows how it reported
 * them.
 */
#include "platform/PrefsStore.h"

#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace nibbora {
namespace {

using test::RawStoreFile;
using test::TemporaryDirectory;

// The test framework builds a new fixture for each test, so every test starts with its own
// directory.
class PrefsStoreTest : public testing::Test {
protected:
    TemporaryDirectory dir;
};

TEST_F(PrefsStoreTest, GivenSavedValuesOfEachType_WhenReopened_ThenEveryValueIsReadBack) {
    // Covers the ends of the int range, the smallest denormal float, infinity, an empty string,
    // multi-byte text and a string with a zero byte inside. That last one needs its explicit
    // length of 3, or it would end after the "a".
    const std::map<std::string, PrefsStore::Value, std::less<>> written = {
        {"Language", int32_t{7}},
        {"LoginLog", int32_t{-1}},
        {"Lowest", std::numeric_limits<int32_t>::min()},
        {"Highest", std::numeric_limits<int32_t>::max()},
        {"DisplayRatio", 1.78f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Infinite", std::numeric_limits<float>::infinity()},
        {"LastSaveDay", std::string("2024-05-01")},
        {"Empty", std::string()},
        {"Unicode", std::string("ภาษาไทย 日本語 \xF0\x9F\x90\xB1")},
        {"Embedded", std::string("a\0b", 3)},
    };
    {
        PrefsStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        for (const auto& [key, value] : written)
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Picks the setter from the type held in the variant, so each value is stored
                    // under its own type.
                    if constexpr (std::is_same_v<T, int32_t>)
                        store.SetInt(key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        store.SetFloat(key, v);
                    else
                        store.SetString(key, v);
                },
                value);
        ASSERT_TRUE(store.Save());
    }
    PrefsStore reopened(dir.Path());
    // Variants are equal only if they hold the same alternative, so this checks types as well as
    // values, and that no extra key appeared.
    EXPECT_EQ(reopened.AllValues(), written);
    EXPECT_EQ(reopened.GetInt("Language", -1), 7);
    EXPECT_FLOAT_EQ(reopened.GetFloat("DisplayRatio", 0.0f), 1.78f);
    EXPECT_EQ(reopened.GetString("LastSaveDay", "none"), "2024-05-01");
    // An empty string is a stored value and must not be confused with a missing key.
    EXPECT_TRUE(reopened.HasKey("Empty"));
    EXPECT_FALSE(reopened.HasKey("Missing"));
    EXPECT_EQ(reopened.GetInt("Missing", 42), 42);
}

TEST_F(PrefsStoreTest, GivenChangesAfterTheLastSave_WhenReopened_ThenOnlySavedValuesAreThere) {
    {
        PrefsStore store(dir.Path());
        store.SetInt("Gold", 10);
        store.SetInt("Kept", 1);
        ASSERT_TRUE(store.Save());
        // Overwrites, adds and deletes after the save. The block then ends without another one, so
        // closing the store must not write any of the three.
        store.SetInt("Gold", 99);
        store.SetString("New", "unsaved");
        store.DeleteKey("Kept");
    }
    PrefsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("Gold", 0), 10);
    EXPECT_EQ(reopened.GetInt("Kept", 0), 1);
    EXPECT_FALSE(reopened.HasKey("New"));
}

TEST_F(PrefsStoreTest, GivenAValueOfOneType_WhenReadAsAnother_ThenTheDefaultIsReturned) {
    PrefsStore store(dir.Path());
    store.SetInt("AnInt", 3);
    store.SetFloat("AFloat", 0.5f);
    store.SetString("AString", "7");

    // Reads do not convert: the int 3 is not returned as 3.0, nor is the string "7" parsed as 7. A
    // type mismatch gives the caller's default, just as a missing key does.
    EXPECT_FLOAT_EQ(store.GetFloat("AnInt", -2.0f), -2.0f);
    EXPECT_EQ(store.GetString("AnInt", "default"), "default");
    EXPECT_EQ(store.GetInt("AFloat", -2), -2);
    EXPECT_EQ(store.GetInt("AString", -2), -2);

    // Setting a key with another type replaces its type too, so the int read now falls back to the
    // default.
    store.SetFloat("AnInt", 2.5f);
    EXPECT_EQ(store.GetInt("AnInt", -2), -2);
    EXPECT_FLOAT_EQ(store.GetFloat("AnInt", 0.0f), 2.5f);
}

TEST_F(PrefsStoreTest, GivenANaNFloat_WhenSet_ThenTheKeyKeepsItsValue) {
    PrefsStore store(dir.Path());
    store.SetFloat("MusicOn", 1.0f);
    // The NaN is dropped and does not overwrite, so the earlier 1.0 remains.
    store.SetFloat("MusicOn", std::nanf(""));
    EXPECT_FLOAT_EQ(store.GetFloat("MusicOn", 0.0f), 1.0f);
}

TEST_F(PrefsStoreTest, GivenAnEditedFileWithNumbersBeyondFloat_WhenOpened_ThenThoseKeysAreSkipped) {
    {
        PrefsStore store(dir.Path());
        store.SetFloat("DisplayRatio", 1.78f);
        ASSERT_TRUE(store.Save());
    }
    // SQLite keeps these as doubles, but a float ends near 3.4e38. The rows are skipped on loading
    // and do not become infinity, so reading them gives the default.
    ASSERT_TRUE(RawStoreFile(dir.Path() / PrefsStore::fileName)
                    .Exec("INSERT INTO entries(key, value) VALUES('Huge', 1e300), ('Negative', -1e300)"));

    PrefsStore reopened(dir.Path());

    EXPECT_FALSE(reopened.HasKey("Huge"));
    EXPECT_FALSE(reopened.HasKey("Negative"));
    EXPECT_EQ(reopened.GetFloat("Huge", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(reopened.GetFloat("DisplayRatio", 0.0f), 1.78f);
}

TEST_F(PrefsStoreTest, GivenSavedDeletions_WhenReopened_ThenTheKeysAreGone) {
    {
        PrefsStore store(dir.Path());
        store.SetInt("A", 1);
        store.SetInt("B", 2);
        store.SetInt("C", 3);
        ASSERT_TRUE(store.Save());
        // This save holds nothing but a deletion, so a deletion alone must count as a change to
        // write.
        store.DeleteKey("A");
        ASSERT_TRUE(store.Save());
    }
    {
        PrefsStore store(dir.Path());
        EXPECT_FALSE(store.HasKey("A"));
        EXPECT_EQ(store.GetInt("B", 0), 2);
        // The deletion and the new key go into one save. Clearing must remove B and C from the
        // file without taking D, which was set after it.
        store.DeleteAll();
        store.SetInt("D", 4);
        ASSERT_TRUE(store.Save());
    }
    PrefsStore reopened(dir.Path());
    const std::map<std::string, PrefsStore::Value, std::less<>> onlyD = {{"D", int32_t{4}}};
    EXPECT_EQ(reopened.AllValues(), onlyD);
}

TEST_F(PrefsStoreTest, GivenKeysThatLookLikeSql_WhenSavedAndReopened_ThenTheyAreStoredAsPlainData) {
    // These keys would break or alter a statement if they were pasted into its text. The empty
    // string is included as a valid key.
    const std::vector<std::string> keys = {
        "'; DROP TABLE entries; --",
        "Robert'); DELETE FROM entries WHERE ('1'='1",
        "\"quoted\"",
        "semi;colon",
        "percent%_wildcard",
        "",
    };
    {
        PrefsStore store(dir.Path());
        store.SetInt("Language", 3);
        for (size_t i = 0; i < keys.size(); ++i)
            store.SetInt(keys[i], static_cast<int32_t>(100 + i));
        ASSERT_TRUE(store.Save());
    }
    PrefsStore reopened(dir.Path());
    // The extra one is "Language". The exact count shows that no key was lost, merged with another
    // or able to clear the table.
    EXPECT_EQ(reopened.AllValues().size(), keys.size() + 1);
    EXPECT_EQ(reopened.GetInt("Language", -1), 3);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened.GetInt(keys[i], -1), static_cast<int32_t>(100 + i)) << "key: " << keys[i];
}

TEST_F(PrefsStoreTest, GivenASaveThatFails_WhenSavedAgainAfterTheFault_ThenNoChangeIsLost) {
    PrefsStore store(dir.Path());
    store.SetInt("Gold", 5);
    ASSERT_TRUE(store.Save());
    // Drops the table through a second connection while the store is open, so the next save has
    // nowhere to write.
    ASSERT_TRUE(RawStoreFile(store.FilePath()).Exec("DROP TABLE entries"));

    test::LogCapture log;
    store.SetInt("Gold", 6);
    store.SetString("LastSaveTime", "12:30");
    EXPECT_FALSE(store.Save());
    EXPECT_NE(log.Text().find("Could not save store"), std::string::npos);

    ASSERT_TRUE(
        RawStoreFile(store.FilePath()).Exec("CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value)"));
    // Nothing is set again before this call, so the two changes from the failed save must still be
    // pending. The new table is empty, and what is read back can come only from this save.
    EXPECT_TRUE(store.Save());
    PrefsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("Gold", 0), 6);
    EXPECT_EQ(reopened.GetString("LastSaveTime"), "12:30");
}

TEST_F(PrefsStoreTest, GivenAProfileDirectoryThatIsMissing_WhenOpened_ThenValuesLiveInMemoryAndSaveFails) {
    test::LogCapture log;
    // The store does not create the missing directory. It keeps working from memory, and Save
    // returns false so that the caller can tell.
    PrefsStore store(dir.Path() / "missing");
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("Language", 2);
    EXPECT_EQ(store.GetInt("Language", -1), 2);
    EXPECT_FALSE(store.Save());
    EXPECT_NE(log.Text().find("cannot be opened"), std::string::npos);
}

TEST_F(PrefsStoreTest, GivenAnOpenUmask_WhenTheStoreIsCreatedOrReopened_ThenItsFilesArePrivate) {
    // With this mask a file created in the usual way would be readable by others (0644), so the
    // 0600 expected below has to come from the store.
    const mode_t previous = umask(022);
    {
        PrefsStore store(dir.Path());
        store.SetInt("Gold", 1);
        ASSERT_TRUE(store.Save());
        // Checked while the store is open, because SQLite normally removes the "-wal" and "-shm"
        // files when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat info {};
            ASSERT_EQ(stat((store.FilePath().string() + suffix).c_str(), &info), 0) << suffix;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
        }
    }
    // A file an older build left open to others is made private when it is next opened.
    const std::filesystem::path file = dir.Path() / PrefsStore::fileName;
    chmod(file.c_str(), 0644);
    PrefsStore reopened(dir.Path());
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(reopened.GetInt("Gold", 0), 1);
    umask(previous);
}

TEST_F(PrefsStoreTest, GivenAZeroLengthStoreFile_WhenOpened_ThenItIsLoggedAndTheStoreStillWorks) {
    // SQLite takes a file of no bytes for a new, empty database and raises no error, so the log
    // line is what tells this case from a first start.
    test::WriteBytes(dir.Path() / PrefsStore::fileName, {});
    test::LogCapture log;
    {
        PrefsStore store(dir.Path());
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("Gold", 3);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_NE(log.Text().find("empty file (0 bytes)"), std::string::npos) << log.Text();
    EXPECT_EQ(PrefsStore(dir.Path()).GetInt("Gold", 0), 3);
}

} // namespace
} // namespace nibbora
