// Damaged and hostile profiles: each one starts (or refuses, when another game holds it) with a
// clear message, shows every value that can still be read, and loses nothing it cannot write.

#include "app/Bootstrap.h"

#include "platform/ProfileDir.h"
#include "platform/ProtectedStore.h"
#include "profile/LocalSettings.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace nibbora {
namespace {

namespace fs = std::filesystem;

// The constructor saves these two values. They differ from 0, which an unreadable store shows, and
// from the 7 and 2 written later, so each outcome can be told from the others.
constexpr int32_t savedGold = 120;
constexpr int32_t savedStars = 3;
// Differs from the key the profile was saved with, so the saved gold cannot be read under it.
const std::string otherKey = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

// True only when the command exits with 0. Its error text is dropped because a machine without
// mount rights is expected to fail here, and the caller then skips.
bool Run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// One profile with saves in it; some damages need it on a mount of its own.
class Profile {
public:
    // The mount has to come before the saves: files written first would be hidden beneath it. If
    // mounting fails, the profile lies on the ordinary disk and Mounted() says so.
    explicit Profile(bool onSmallDisk) : dir(temp.Path() / "profile") {
        fs::create_directory(dir);
        if (onSmallDisk)
            mounted = Run("mount -t tmpfs -o size=512k nibbora-test '" + dir.string() + "'");
        // Local on purpose: its stores are closed when the constructor ends, before the test
        // damages or opens the directory.
        LocalSettings settings(dir);
        settings.SetGold(savedGold);
        settings.SetStageStar(101, savedStars);
    }
    // Runs before temp removes the directory, because members are destroyed after this body. The
    // lazy unmount detaches the directory even if a file in it is still open.
    ~Profile() {
        if (mounted)
            Run("umount -l '" + dir.string() + "'");
    }
    // A copy would unmount the same directory a second time.
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const fs::path& Dir() const { return dir; }
    bool Mounted() const { return mounted; }
    // Binding the directory onto itself makes it a mount of its own, so the read-only remount
    // touches nothing else on the disk. mounted is set after the first step, so cleanup happens
    // even if the second fails.
    bool MountReadOnly() {
        mounted = Run("mount --bind '" + dir.string() + "' '" + dir.string() + "'");
        return mounted && Run("mount -o remount,bind,ro '" + dir.string() + "'");
    }
    // The flag is cleared only when the unmount worked; otherwise the destructor tries again.
    void Unmount() {
        if (mounted && Run("umount '" + dir.string() + "'"))
            mounted = false;
    }

private:
    // Declared before dir, which is initialised from its path.
    test::TemporaryDirectory temp;
    fs::path dir;
    bool mounted = false;
};

// Fills the disk of dir to the last byte.
void FillDisk(const fs::path& dir) {
    const int fd = open((dir / "filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    const std::vector<char> block(4096, 'x');
    // A block that fits only in part still returns a positive count, so the loop goes on until a
    // write stores nothing.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

// One row of the table. Gold lives in the protected store and stars in the plain one, so damage to
// one store should leave the other's columns untouched.
struct Damage {
    const char* name;
    bool onSmallDisk;
    /// Damages the profile; false when this machine cannot (not root, no mounts).
    std::function<bool(Profile&)> apply;
    // Runs once the stores are closed, so that the saves can be read again and compared.
    std::function<void(Profile&)> undo;
    // What the start shows and what the run's writes leave behind once the damage is undone.
    bool refused;
    // An empty text means that no problem may be reported.
    const char* problemMentions;
    int32_t goldShown;
    int32_t starsShown;
    bool goldWriteKept;
    bool starWriteKept;
};

// A store that cannot be read shows 0 and must not be overwritten. With the wrong key, gold reads
// 0 and the run writes 7, yet the saved 120 is back once the key is right; stars are unaffected
// throughout.
const Damage damages[] = {
    {"WrongKeyVariable", false, [](Profile&) { return setenv(ProtectedStore::keyVariable, otherKey.c_str(), 1) == 0; },
     [](Profile&) { unsetenv(ProtectedStore::keyVariable); }, false, "key material", 0, savedStars, false, true},
    {"ReplacedKeyFile", false,
     [](Profile& p) {
         // Flipping bits in every byte gives a key of the same length that is sure to differ, so
         // the file is refused for its content and not for its size.
         std::vector<unsigned char> key = test::ReadBytes(p.Dir() / ProtectedStore::keyFileName);
         for (unsigned char& byte : key)
             byte ^= 0x5a;
         // Copied from the file on disk, which is still intact, before the next line overwrites
         // it.
         test::WriteBytes(p.Dir() / "right.key", test::ReadBytes(p.Dir() / ProtectedStore::keyFileName));
         test::WriteBytes(p.Dir() / ProtectedStore::keyFileName, key);
         return true;
     },
     [](Profile& p) {
         fs::rename(p.Dir() / "right.key", p.Dir() / ProtectedStore::keyFileName);
         // Restores owner-only access, since a key file that others can read is not used and the
         // saved gold would stay unreadable.
         fs::permissions(p.Dir() / ProtectedStore::keyFileName, fs::perms::owner_read | fs::perms::owner_write);
     },
     false,
     "key material", 0, savedStars, false, true},
    {"ReadOnlyMount", false, [](Profile& p) { return geteuid() == 0 && p.MountReadOnly(); },
     [](Profile& p) { p.Unmount(); }, false, "cannot be written", savedGold, savedStars, false, false},
    {"DiskFull", true,
     [](Profile& p) {
         // Without its own small mount, filling the disk would fill the machine's real one.
         if (!p.Mounted())
             return false;
         FillDisk(p.Dir());
         return true;
     },
     [](Profile& p) { fs::remove(p.Dir() / "filler"); }, false, "disk full", savedGold, savedStars, false, false},
    {"LockedByAnotherGame", false, [](Profile&) { return true; }, [](Profile&) {}, true, "already running",
     savedGold, savedStars, false, false},
    {"StaleTemporaryKeyFile", false,
     [](Profile& p) {
         // The undo of this row repairs nothing: it checks that opening the profile has already
         // removed the leftover.
         test::WriteBytes(p.Dir() / ".store.key.999999999-0badf00d", std::vector<unsigned char>(32, 1));
         return true;
     },
     [](Profile& p) { EXPECT_FALSE(fs::exists(p.Dir() / ".store.key.999999999-0badf00d")); }, false, "",
     savedGold, savedStars, true, true},
    {"ZeroLengthPreferences", false,
     [](Profile& p) {
         test::WriteBytes(p.Dir() / PrefsStore::fileName, {});
         return true;
     },
     [](Profile&) {}, false, "", savedGold, 0, true, true},
    {"DirectoryForPreferences", false,
     [](Profile& p) {
         fs::remove(p.Dir() / PrefsStore::fileName);
         return fs::create_directory(p.Dir() / PrefsStore::fileName);
     },
     [](Profile& p) { fs::remove(p.Dir() / PrefsStore::fileName); }, false, "cannot be opened", savedGold, 0,
     true, false},
    {"DirectoryForProtectedStore", false,
     [](Profile& p) {
         // Renamed, not deleted, so that the undo can bring the saved gold back.
         fs::rename(p.Dir() / ProtectedStore::fileName, p.Dir() / "kept.sqlite");
         return fs::create_directory(p.Dir() / ProtectedStore::fileName);
     },
     [](Profile& p) {
         fs::remove(p.Dir() / ProtectedStore::fileName);
         fs::rename(p.Dir() / "kept.sqlite", p.Dir() / ProtectedStore::fileName);
     },
     false, "cannot be opened", 0, savedStars, false, true},
};

class DamagedProfileTest : public testing::TestWithParam<Damage> {
protected:
    // Cleared before and after, so neither a key from the shell nor one left by a failed row
    // reaches the next profile.
    void SetUp() override { unsetenv(ProtectedStore::keyVariable); }
    void TearDown() override { unsetenv(ProtectedStore::keyVariable); }
};

TEST_P(DamagedProfileTest, GivenADamagedProfile_WhenTheGameStarts_ThenItSaysWhatIsWrongAndLosesNothingReadable) {
    const Damage& damage = GetParam();
    Profile profile(damage.onSmallDisk);
    std::optional<ProfileDir::Lock> otherGame;
    // The lock is taken before the profile is opened and held until after the undo, standing in
    // for a second game.
    if (damage.refused)
        otherGame = ProfileDir::Lock::Acquire(profile.Dir());
    if (!damage.apply(profile))
        GTEST_SKIP() << "this machine cannot make that damage (needs root and mounts)";

    test::LogCapture log;
    {
        // The scope closes the stores before the undo, which could not unmount the directory while
        // files in it were open.
        Bootstrap::Profile opened = Bootstrap::OpenProfile(profile.Dir().string());
        EXPECT_EQ(opened.busy, damage.refused);
        EXPECT_NE(opened.problem.find(damage.problemMentions), std::string::npos) << opened.problem;
        // Searching for an empty text succeeds in any string, so the check above proves nothing
        // for these rows and the problem is compared directly.
        if (damage.problemMentions[0] == '\0') {
            EXPECT_EQ(opened.problem, "");
        }
        if (damage.refused) {
            EXPECT_EQ(opened.settings, nullptr);
        } else {
            ASSERT_NE(opened.settings, nullptr);
            LocalSettings& settings = *opened.settings;
            EXPECT_EQ(settings.Gold(), damage.goldShown);
            EXPECT_EQ(settings.GetStageStar(101), damage.starsShown);
            // Gold replaces a saved value while star 102 is a new entry, which leaves star 101 as
            // a witness that old data survived.
            settings.SetGold(7);
            settings.SetStageStar(102, 2);
        }
    }
    if (std::string(damage.name) == "ZeroLengthPreferences") {
        EXPECT_NE(log.Text().find("empty file"), std::string::npos) << log.Text();
    }
    damage.undo(profile);
    otherGame.reset();

    // Reads what is really on disk. A full disk leaves gold at 120 and no star for 102; the stale
    // key file leaves 7 and 2.
    LocalSettings after(profile.Dir());
    EXPECT_EQ(after.Gold(), damage.goldWriteKept ? 7 : savedGold);
    EXPECT_EQ(after.GetStageStar(102), damage.starWriteKept ? 2 : 0);
    // Where the preferences were emptied or removed, the old star is gone for good, so it is
    // checked only in rows that showed it.
    if (damage.starsShown == savedStars) {
        EXPECT_EQ(after.GetStageStar(101), savedStars);
    }
}

// The row's name becomes part of the test's name, so names have to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedProfileTest, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

} // namespace
} // namespace nibbora
