// A store file that cannot be trusted is moved aside with its companions and a fresh store starts.

#include "platform/PrefsStore.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace nibbora {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// One way to spoil a store file. The name becomes the suffix of the test's name, so it has to be
// unique and made of letters, digits or underscores. The file may not exist yet when apply is
// called.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

// "prefs.sqlite.corrupt-YYYYMMDD-HHMMSS", optionally followed by "-N" for a second file that second.
bool IsMovedAsideName(const std::string& name) {
    const std::string prefix = "prefs.sqlite.corrupt-";
    const std::string shape = "dddddddd-dddddd";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The length check keeps the loop below within the name.
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        // A 'd' in the shape asks for a digit and any other character for itself. The cast matters
        // because isdigit is undefined for negative char values.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    const std::string rest = name.substr(prefix.size() + shape.size());
    if (rest.empty())
        return true;
    // Accepts "-1" but not a lone dash, nor "-wal", whose letters fail the digit test. Companion
    // files are thus not taken for databases.
    return rest.size() > 1 && rest[0] == '-' && std::all_of(rest.begin() + 1, rest.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// Writes 400 values of 200 characters, about 80,000 bytes, so that cutting the file in half
// removes pages that are in use. The store is closed on return, before the caller reads the file.
void WriteManyValues(const fs::path& dir) {
    PrefsStore store(dir);
    for (int i = 0; i < 400; ++i)
        store.SetString("Stage_" + std::to_string(i) + "_Star",
                        std::string(200, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(store.Save());
}

const Damage damages[] = {
    {"GarbageBytes",
     [](const fs::path& file) {
         std::vector<unsigned char> garbage;
         // The pattern is the same on every run: the bytes begin 7, 138, 13, where the last is 269
         // wrapped at 256.
         for (int i = 0; i < 8192; ++i)
             garbage.push_back(static_cast<unsigned char>(i * 131 + 7));
         WriteBytes(file, garbage);
     }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
         WriteManyValues(file.parent_path());
         std::vector<unsigned char> bytes = ReadBytes(file);
         // Makes sure the values have reached the main file before it is cut. A failed ASSERT
         // leaves only this lambda, so the tests check HasFatalFailure after apply.
         ASSERT_GT(bytes.size(), 16384u);
         bytes.resize(bytes.size() / 2);
         WriteBytes(file, bytes);
     }},
    {"ForeignDatabase",
     [](const fs::path& file) {
         // The result is a sound SQLite file whose entries table lacks the key and value columns.
         // IF EXISTS covers both a new file and one that a store has already set up.
         test::RawStoreFile raw(file);
         ASSERT_TRUE(
             raw.Exec("DROP TABLE IF EXISTS entries; CREATE TABLE entries(name TEXT, score INTEGER)"));
     }},
};

class PrefsStoreCorruptionTest : public testing::TestWithParam<Damage> {
protected:
    test::TemporaryDirectory dir;
    fs::path File() const { return dir.Path() / PrefsStore::fileName; }
};

TEST_P(PrefsStoreCorruptionTest, GivenADamagedFile_WhenOpened_ThenItIsMovedAsideAndAFreshStoreStarts) {
    GetParam().apply(File());
    ASSERT_FALSE(HasFatalFailure());
    // Taken before the store opens the file, so that the copy moved aside can be compared byte for
    // byte.
    const std::vector<unsigned char> damaged = ReadBytes(File());
    const std::vector<unsigned char> strayLog(100, 0xAB);
    WriteBytes(fs::path(File().string() + "-wal"), strayLog);

    test::LogCapture log;
    {
        PrefsStore store(dir.Path());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.AllValues().empty());
        store.SetInt("Language", 4);
        EXPECT_TRUE(store.Save());
    }

    const auto moved = test::FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-");
    ASSERT_FALSE(moved.empty());
    // The first match must be the database and not its "-wal" companion, which the name check
    // would reject.
    const fs::path aside = moved.front();
    EXPECT_TRUE(IsMovedAsideName(aside.filename().string())) << aside;
    EXPECT_EQ(ReadBytes(aside), damaged);
    // The companion's suffix follows the new name, so database and log still belong together after
    // the move.
    EXPECT_EQ(ReadBytes(fs::path(aside.string() + "-wal")), strayLog);
    EXPECT_NE(log.Text().find("is corrupt"), std::string::npos);
    EXPECT_NE(log.Text().find(aside.string()), std::string::npos);
    EXPECT_EQ(PrefsStore(dir.Path()).GetInt("Language", -1), 4);
}

TEST_P(PrefsStoreCorruptionTest, GivenTwoDamagedFilesInTheSameSecond_WhenOpened_ThenBothCopiesAreKept) {
    // The second round damages the fresh store that the first one left. If both fall in one
    // second, the second copy needs a "-N" name; if the clock moves on, the time stamps differ.
    // Two copies are expected either way.
    for (int round = 0; round < 2; ++round) {
        GetParam().apply(File());
        ASSERT_FALSE(HasFatalFailure());
        PrefsStore store(dir.Path());
    }
    const auto moved = test::FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-");
    size_t databases = 0;
    // Counts databases only, as companions moved aside share the prefix.
    for (const fs::path& file : moved)
        databases += IsMovedAsideName(file.filename().string()) ? 1 : 0;
    EXPECT_EQ(databases, 2u);
}

// A key index that disagrees with its rows passes SQLite's quick check: a save of "Gold" then
// updated the row whose key had been damaged, and the next start found no gold.
TEST(PrefsStoreIndexTest, GivenAKeyIndexThatDisagreesWithItsRows_WhenSavedAndReopened_ThenEveryValueIsKept) {
    test::TemporaryDirectory dir;
    const fs::path file = dir.Path() / PrefsStore::fileName;
    {
        // The block closes the raw file before its bytes are read. Fixing the page size at 4096
        // puts page 2 at bytes 4096 to 8191, which the search below relies on.
        test::RawStoreFile raw(file);
        ASSERT_TRUE(raw.Exec("PRAGMA page_size=4096; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value);"
                             "INSERT INTO entries VALUES('Gold', 5), ('Language', 2)"));
    }
    // The row's key changes on disk, its index entry does not: "Gold" becomes "G\x8ald" in the
    // table's page only (page 2: the table is made first, its index gets page 3).
    std::vector<unsigned char> bytes = ReadBytes(file);
    const std::string gold = "Gold";
    // Starts after page 1, and the check for an offset below 8192 then rules out the copy of the
    // key on the index's page.
    const auto at = std::search(bytes.begin() + 4096, bytes.end(), gold.begin(), gold.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_LT(at - bytes.begin(), 8192) << "the row is on the table's page";
    at[1] = 0x8a;
    WriteBytes(file, bytes);

    test::LogCapture log;
    {
        PrefsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("Language", -1), 2);
        store.SetInt("Gold", 41);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_NE(log.Text().find("rebuilt it from the rows"), std::string::npos) << log.Text();
    // The file is repaired in place: nothing is moved aside, and both values must survive the next
    // start.
    EXPECT_TRUE(test::FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-").empty());
    PrefsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("Gold", 0), 41);
    EXPECT_EQ(reopened.GetInt("Language", -1), 2);
}

// The generator names each case after its damage instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Damages, PrefsStoreCorruptionTest, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

} // namespace
} // namespace nibbora
