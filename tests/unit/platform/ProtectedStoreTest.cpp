/*
 * Exercises an encrypted integer store through full cycles of write, save, close and reopen in a
 * temporary directory. The key comes from an environment variable or, when that is unset, from a
 * key file beside the store. Tests alter the key material or the stored bytes between two
 * openings, then check what the next ProtectedStore reads, refuses, logs and leaves on disk. The
 * variable belongs to the whole process, so it must be set or cleared before a store is
 * constructed and is removed after a test.
 */
#include "platform/ProtectedStore.h"

#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>

namespace nibbora {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::RawStoreFile;

// Both keys are 64 hex digits, which stand for 32 bytes. They contain letters, so their upper-case
// forms are different strings and need a search of their own in the logs.
const std::string keyA = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const std::string keyB = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";
// A value distinctive enough that finding it in a log line can only mean a leak.
constexpr int32_t secretGold = 918273645;

std::string Upper(std::string text) {
    // The cast to unsigned char is required because std::toupper is undefined for negative values
    // other than EOF, and char may be signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class ProtectedStoreTest : public testing::Test {
protected:
    // A test that wants the key file instead must unset the variable itself before it opens its
    // first store.
    void SetUp() override { UseKey(keyA); }
    void TearDown() override { unsetenv(ProtectedStore::keyVariable); }

    static void UseKey(const std::string& hex) { setenv(ProtectedStore::keyVariable, hex.c_str(), 1); }
    fs::path File() const { return dir.Path() / ProtectedStore::fileName; }
    fs::path KeyFile() const { return dir.Path() / ProtectedStore::keyFileName; }

    // Seeds the store under whatever key material is in force at the call. The store object is
    // gone on return, so a caller can then edit the file or swap the key before reopening.
    void WriteGoldAndItem() {
        ProtectedStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("Gold", secretGold);
        store.SetInt("Item1", 3);
        ASSERT_TRUE(store.Save());
    }
    // Searches for the keys in both letter cases, because a hex dump could print either, and for
    // the gold value in decimal. Tests that write another value to Gold are not covered by the
    // last check.
    static void ExpectNoSecretIn(const std::string& log) {
        for (const std::string& hex : {keyA, keyB, Upper(keyA), Upper(keyB)})
            EXPECT_EQ(log.find(hex), std::string::npos) << "key material in the log";
        EXPECT_EQ(log.find(std::to_string(secretGold)), std::string::npos) << "a plain value in the log";
    }

    test::TemporaryDirectory dir;
};

TEST_F(ProtectedStoreTest, GivenSavedValues_WhenReopened_ThenTheyAreReadBackAndOnlySealedOnDisk) {
    // The values cover zero, a negative number and both ends of int32_t. The last key holds a
    // quote and SQL text, which would break a statement built by joining strings. The map type has
    // to match that of AllValues for the comparison below.
    const std::map<std::string, int32_t, std::less<>> written = {
        {"Gold", secretGold},
        {"Item1", 0},
        {"Item2", -1},
        {"Item3", std::numeric_limits<int32_t>::min()},
        {"Item4", std::numeric_limits<int32_t>::max()},
        {"'; DROP TABLE entries; --", 1},
    };
    {
        ProtectedStore store(dir.Path());
        for (const auto& [key, value] : written)
            store.SetInt(key, value);
        ASSERT_TRUE(store.Save());
        // Set after Save and then dropped with the store, so its absence on reopening shows that
        // destruction does not write pending changes.
        store.SetInt("RemoveAds", 1);
    }
    ProtectedStore reopened(dir.Path());
    EXPECT_EQ(reopened.AllValues(), written);
    EXPECT_TRUE(reopened.HasKey("Gold"));
    EXPECT_FALSE(reopened.HasKey("RemoveAds"));
    EXPECT_EQ(reopened.GetInt("RemoveAds", -7), -7);

    const std::vector<unsigned char> sealed = RawStoreFile(File()).Blob("Gold");
    ASSERT_FALSE(sealed.empty());
    const std::string asText(sealed.begin(), sealed.end());
    const unsigned char plain[] = {0x6d, 0x2e, 0xbb, 0x36}; // secretGold, little-endian
    EXPECT_EQ(asText.find(std::string(plain, plain + 4)), std::string::npos);
}

// Writing an unchanged value must still seal it afresh. The first 24 bytes of the blob are the
// nonce, and reusing one under the same key would undermine the encryption. Equal sizes are
// asserted first so that the two blobs are known to share a layout.
TEST_F(ProtectedStoreTest, GivenTheSameValueWrittenTwice_WhenSaved_ThenEachWriteHasItsOwnNonce) {
    ProtectedStore store(dir.Path());
    store.SetInt("Gold", 50);
    ASSERT_TRUE(store.Save());
    const std::vector<unsigned char> first = RawStoreFile(File()).Blob("Gold");
    store.SetInt("Gold", 50);
    ASSERT_TRUE(store.Save());
    const std::vector<unsigned char> second = RawStoreFile(File()).Blob("Gold");
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(std::vector<unsigned char>(first.begin(), first.begin() + 24),
              std::vector<unsigned char>(second.begin(), second.begin() + 24));
}

// Which byte of the sealed value is altered: in the nonce, the ciphertext, or the tag.
class ProtectedStoreTamperTest : public ProtectedStoreTest, public testing::WithParamInterface<int> {};

TEST_P(ProtectedStoreTamperTest, GivenAnAlteredByte_WhenOpened_ThenTheDefaultIsReadAndTheBytesAreKept) {
    WriteGoldAndItem();
    std::vector<unsigned char> sealed = RawStoreFile(File()).Blob("Gold");
    // A negative parameter counts from the end, so the last byte is reached without knowing the
    // blob's length: with 44 bytes, -1 becomes 43.
    const int position = GetParam() < 0 ? static_cast<int>(sealed.size()) + GetParam() : GetParam();
    // Flipping a single bit always changes the byte, whatever its value was.
    sealed[static_cast<size_t>(position)] ^= 0x01;
    RawStoreFile(File()).SetBlob("Gold", sealed);

    LogCapture log;
    {
        ProtectedStore store(dir.Path());
        EXPECT_EQ(store.GetInt("Gold", -1), -1);
        EXPECT_FALSE(store.HasKey("Gold"));
        EXPECT_EQ(store.GetInt("Item1", -1), 3);
        // Saving a different key checks that Save leaves the unreadable entry alone instead of
        // deleting it or sealing a default over it.
        store.SetInt("Item1", 4);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_NE(log.Text().find("\"Gold\""), std::string::npos);
    ExpectNoSecretIn(log.Text());
    EXPECT_EQ(RawStoreFile(File()).Blob("Gold"), sealed)
        << "the altered bytes are kept until Gold is written";

    {
        // An explicit write is what replaces the damaged entry. After it, Gold reads normally
        // again.
        ProtectedStore store(dir.Path());
        store.SetInt("Gold", 12);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(ProtectedStore(dir.Path()).GetInt("Gold", -1), 12);
}

// The positions sit on the borders of the layout: 0 and 23 are the ends of the nonce, 24 is the
// first of four ciphertext bytes, 28 is the first tag byte and -1 the last.
INSTANTIATE_TEST_SUITE_P(Positions, ProtectedStoreTamperTest, testing::Values(0, 23, 24, 28, -1),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the minus sign of -1 cannot appear and a word takes its
                             // place.
                             return info.param < 0 ? "LastTagByte" : "Byte" + std::to_string(info.param);
                         });

// The copied bytes are intact and were sealed with the right key, so only a seal that also covers
// the entry's name can expose the move. Gold itself must stay readable.
TEST_F(ProtectedStoreTest, GivenAValueCopiedUnderAnotherKey_WhenOpened_ThenTheCopyReadsAsTheDefault) {
    WriteGoldAndItem();
    {
        RawStoreFile raw(File());
        raw.SetBlob("Item1", raw.Blob("Gold"));
    }
    LogCapture log;
    ProtectedStore store(dir.Path());
    EXPECT_EQ(store.GetInt("Item1", -1), -1);
    EXPECT_EQ(store.GetInt("Gold", -1), secretGold);
    EXPECT_NE(log.Text().find("\"Item1\""), std::string::npos);
    ExpectNoSecretIn(log.Text());
}

// How the key material changes between two runs: another variable, or a replaced key file.
struct KeySwap {
    const char* name;
    // When false, the variable changes from keyA to keyB. When true, the variable is unset and one
    // byte of the generated key file is changed.
    bool useKeyFile;
};

class ProtectedStoreWrongKeyTest : public ProtectedStoreTest, public testing::WithParamInterface<KeySwap> {};

TEST_P(ProtectedStoreWrongKeyTest, GivenOtherKeyMaterial_WhenValuesChange_ThenNothingIsResealedUntilTheKeyReturns) {
    // Must come before the first write, since the store takes its key from the file only when the
    // variable is absent.
    if (GetParam().useKeyFile)
        unsetenv(ProtectedStore::keyVariable);
    WriteGoldAndItem();
    const std::vector<unsigned char> storeBefore = test::ReadBytes(File());
    const std::vector<unsigned char> rightKeyFile = test::ReadBytes(KeyFile());
    if (GetParam().useKeyFile) {
        std::vector<unsigned char> otherKey = rightKeyFile;
        // The key keeps its length, so the file is refused for holding a different key and not for
        // being malformed.
        otherKey[0] ^= 0xff;
        test::WriteBytes(KeyFile(), otherKey);
    } else {
        UseKey(keyB);
    }

    LogCapture log;
    {
        ProtectedStore store(dir.Path());
        EXPECT_TRUE(store.IsKeyRefused());
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(store.AllValues().empty());
        EXPECT_EQ(store.GetInt("Gold", -1), -1);
        // With a refused key the store works in memory only: the new value can be read back from
        // this object, while Save reports failure.
        store.SetInt("Gold", 5);
        EXPECT_EQ(store.GetInt("Gold", -1), 5);
        EXPECT_FALSE(store.Save());
    }
    ExpectNoSecretIn(log.Text());
    EXPECT_NE(log.Text().find("other key material"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("\"Gold\""), std::string::npos) << "one message, not one per value";
    // Comparing whole files shows that opening, setting and the failed save left the stored bytes
    // as they were, which is what lets the right key recover the values below.
    EXPECT_EQ(test::ReadBytes(File()), storeBefore);

    if (GetParam().useKeyFile)
        test::WriteBytes(KeyFile(), rightKeyFile);
    else
        UseKey(keyA);
    ProtectedStore back(dir.Path());
    EXPECT_FALSE(back.IsKeyRefused());
    EXPECT_EQ(back.GetInt("Gold", -1), secretGold);
    EXPECT_EQ(back.GetInt("Item1", -1), 3);
}

INSTANTIATE_TEST_SUITE_P(Swaps, ProtectedStoreWrongKeyTest,
                         testing::Values(KeySwap{"Variable", false}, KeySwap{"KeyFile", true}),
                         [](const testing::TestParamInfo<KeySwap>& info) { return info.param.name; });

TEST_F(ProtectedStoreTest, GivenAStoreWithoutTheKeyCheckRecord_WhenOpened_ThenItsValuesDecideAndTheRecordIsAdded) {
    WriteGoldAndItem();
    // Without this record the store can judge a key only by whether the existing values open with
    // it.
    RawStoreFile(File()).Exec("DELETE FROM entries WHERE key = '_KeyCheck'");

    UseKey(keyB);
    {
        ProtectedStore wrong(dir.Path());
        EXPECT_TRUE(wrong.IsKeyRefused());
        wrong.SetInt("Gold", 1);
        EXPECT_FALSE(wrong.Save());
    }
    UseKey(keyA);
    {
        ProtectedStore right(dir.Path());
        EXPECT_FALSE(right.IsKeyRefused());
        EXPECT_EQ(right.GetInt("Gold", -1), secretGold);
        right.SetInt("Item2", 1);
        // This successful save under the right key also has to put the check record back, as the
        // raw read below confirms.
        ASSERT_TRUE(right.Save());
    }
    EXPECT_FALSE(RawStoreFile(File()).Blob("_KeyCheck").empty());
    UseKey(keyB);
    EXPECT_TRUE(ProtectedStore(dir.Path()).IsKeyRefused());
}

// The number in a leftover's name is the process that made it. A file of a dead process goes even
// when fresh, one of a live process goes only once it is old, and a name without a number stays
// whatever its age.
TEST_F(ProtectedStoreTest, GivenLeftoverTemporaryKeyFiles_WhenOpened_ThenStaleOnesAreRemoved) {
    unsetenv(ProtectedStore::keyVariable);
    struct Leftover {
        std::string name;
        bool old;
        bool removed;
    };
    // pid 1 is always running; 999999999 never is (pids stop well below it).
    const std::vector<Leftover> leftovers = {
        {".store.key.999999999-0123abcd", false, true},
        {".store.key.1-89abcdef", true, true},
        {".store.key.1-00000000", false, false},
        {".store.key.other", true, false},
    };
    for (const Leftover& leftover : leftovers) {
        // The leftovers must exist before the store is constructed, because opening it is what
        // triggers the cleanup.
        test::WriteBytes(dir.Path() / leftover.name, std::vector<unsigned char>(32, 7));
        if (leftover.old) {
            const auto then = fs::last_write_time(dir.Path() / leftover.name) - std::chrono::minutes(10);
            fs::last_write_time(dir.Path() / leftover.name, then);
        }
    }
    ProtectedStore store(dir.Path());
    EXPECT_TRUE(store.IsPersistent());
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(fs::exists(dir.Path() / leftover.name), !leftover.removed) << leftover.name;
}

TEST_F(ProtectedStoreTest,
       GivenMalformedKeyVariables_WhenOpened_ThenTheStoreIsMemoryOnlyAndTheFileUntouched) {
    WriteGoldAndItem();
    const std::vector<unsigned char> before = test::ReadBytes(File());
    // Two entries have the wrong length, 8 and 66 digits. The other two have the right 64
    // characters but contain a non-hex one, at the start or as a trailing space, so a length check
    // alone would accept them.
    const std::string malformed[] = {
        "00112233",
        keyA + "00",
        "zz" + keyA.substr(2),
        keyA.substr(0, 63) + " ",
    };
    for (const std::string& hex : malformed) {
        UseKey(hex);
        // A new capture for each value ties the log checks to that value alone.
        LogCapture log;
        {
            ProtectedStore store(dir.Path());
            EXPECT_FALSE(store.IsPersistent()) << hex;
            EXPECT_EQ(store.GetInt("Gold", -1), -1);
            store.SetInt("Gold", 1);
            EXPECT_EQ(store.GetInt("Gold", -1), 1);
            EXPECT_FALSE(store.Save());
        }
        EXPECT_NE(log.Text().find(ProtectedStore::keyVariable), std::string::npos);
        EXPECT_EQ(log.Text().find(hex), std::string::npos) << "the malformed value was logged";
    }
    EXPECT_EQ(test::ReadBytes(File()), before);
    UseKey(keyA);
    EXPECT_EQ(ProtectedStore(dir.Path()).GetInt("Gold", -1), secretGold);
}

TEST_F(ProtectedStoreTest, GivenNoKeyVariable_WhenOpened_ThenAPrivateKeyFileIsCreatedOnceAndReused) {
    unsetenv(ProtectedStore::keyVariable);
    {
        ProtectedStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("Gold", 77);
        ASSERT_TRUE(store.Save());
    }
    struct stat info {};
    // lstat looks at the path itself. With stat, a symbolic link to a regular file would pass the
    // next check.
    ASSERT_EQ(lstat(KeyFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(ProtectedStore::keyBytes));
    const std::vector<unsigned char> keyBytes = test::ReadBytes(KeyFile());

    // Reading 77 needs the same key again, and the byte comparison after it confirms that
    // reopening did not rewrite the key file.
    EXPECT_EQ(ProtectedStore(dir.Path()).GetInt("Gold", -1), 77);
    EXPECT_EQ(test::ReadBytes(KeyFile()), keyBytes);
    EXPECT_EQ(test::FilesStartingWith(dir.Path(), ".").size(), 0u) << "a temporary key file was left behind";
}

struct KeyFileFault {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*apply)(const fs::path& keyFile);
};

const KeyFileFault keyFileFaults[] = {
    {"ReadableByOthers", [](const fs::path& file) { chmod(file.c_str(), 0644); }},
    {"WritableByGroup", [](const fs::path& file) { chmod(file.c_str(), 0620); }},
    {"SymbolicLink",
     [](const fs::path& file) {
         // The moved file keeps its content and mode, so the link is the only reason left to
         // refuse it.
         const fs::path target = file.parent_path() / "elsewhere.key";
         fs::rename(file, target);
         fs::create_symlink(target, file);
     }},
    {"WrongSize",
     [](const fs::path& file) {
         std::vector<unsigned char> bytes = test::ReadBytes(file);
         bytes.resize(16);
         test::WriteBytes(file, bytes);
     }},
    {"Directory",
     [](const fs::path& file) {
         // The file has to go first, since a directory cannot be created over an existing file.
         fs::remove(file);
         fs::create_directory(file);
     }},
};

class ProtectedStoreKeyFileTest : public ProtectedStoreTest,
                                  public testing::WithParamInterface<KeyFileFault> {};

TEST_P(ProtectedStoreKeyFileTest, GivenAnUnsafeKeyFile_WhenOpened_ThenItIsRefusedAndTheStoreFileKept) {
    unsetenv(ProtectedStore::keyVariable);
    // This first run generates the key file that the fault is then applied to, so the order of
    // these steps matters.
    WriteGoldAndItem();
    const std::vector<unsigned char> before = test::ReadBytes(File());
    GetParam().apply(KeyFile());

    LogCapture log;
    {
        ProtectedStore store(dir.Path());
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("Gold", -1), -1);
        store.SetInt("Gold", 1);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_NE(log.Text().find(KeyFile().string() + " refused"), std::string::npos) << log.Text();
    ExpectNoSecretIn(log.Text());
    EXPECT_EQ(test::ReadBytes(File()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, ProtectedStoreKeyFileTest, testing::ValuesIn(keyFileFaults),
                         [](const testing::TestParamInfo<KeyFileFault>& info) { return info.param.name; });

} // namespace
} // namespace nibbora
