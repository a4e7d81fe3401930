/*
 * Checks how a profile directory is chosen, created and locked, working on real files in a
 * temporary directory. Choosing yields an absolute path, creation makes the missing levels and
 * reports the obstacle when a plain file blocks the way, and a lock on the directory admits one
 * holder at a time. The creation tests compare permission bits read back from disk, so they need a
 * file system with POSIX modes.
 */
#include "platform/ProfileDir.h"

#include "platform/ContentPaths.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace nibbora {
namespace {

namespace fs = std::filesystem;

// Masks out the file type and special bits so that only rwx permissions are compared. A failed
// stat gives 0, which matches neither 0700 nor 0755, so a missing directory fails the check.
unsigned ModeOf(const fs::path& dir) {
    struct stat info {};
    return stat(dir.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(ProfileDirTest, GivenNoOverride_WhenChosen_ThenTheDefaultDirectoryIsUsed) {
    EXPECT_EQ(ProfileDir::Choose(""), ContentPaths::DefaultProfileDir());
    EXPECT_TRUE(ProfileDir::Choose("relative/profile").is_absolute());
    EXPECT_EQ(ProfileDir::Choose("/srv/profile"), fs::path("/srv/profile"));
}

TEST(ProfileDirTest, GivenMissingLevels_WhenCreated_ThenEachNewLevelIsPrivateAndExistingOnesKeepTheirMode) {
    test::TemporaryDirectory dir;
    // The existing level gets a mode other than 0700, otherwise the last mode check could not tell
    // a kept mode from a tightened one.
    chmod(dir.Path().c_str(), 0755);
    const fs::path profile = dir.Path() / "share" / "nibbora";
    std::string error;
    ASSERT_TRUE(ProfileDir::Create(profile, error)) << error;
    EXPECT_EQ(ModeOf(dir.Path() / "share"), 0700u);
    EXPECT_EQ(ModeOf(profile), 0700u);
    EXPECT_EQ(ModeOf(dir.Path()), 0755u);
    EXPECT_TRUE(ProfileDir::Create(profile, error)) << "an existing directory is fine";
}

TEST(ProfileDirTest, GivenAFileInTheWay_WhenCreated_ThenAClearErrorIsGiven) {
    test::TemporaryDirectory dir;
    test::WriteBytes(dir.Path() / "file", {1, 2, 3});
    // The second path lies below a plain file. The error must contain the path of that file in
    // both cases, since it is the obstacle.
    for (const fs::path& blocked : {dir.Path() / "file", dir.Path() / "file" / "nibbora"}) {
        std::string error;
        EXPECT_FALSE(ProfileDir::Create(blocked, error));
        EXPECT_NE(error.find(dir.Path().string() + "/file"), std::string::npos) << error;
    }
}

} // namespace
} // namespace nibbora

namespace nibbora {
namespace {

TEST(ProfileDirLockTest, GivenAHeldProfile_WhenLockedAgain_ThenItIsBusyUntilTheHolderEnds) {
    test::TemporaryDirectory dir;
    // The optional lets the test end the holder's life at a chosen point with reset().
    std::optional<ProfileDir::Lock> first = ProfileDir::Lock::Acquire(dir.Path());
    ASSERT_EQ(first->GetState(), ProfileDir::Lock::State::Held) << first->Error();

    // This second attempt comes from the same process, so the lock has to conflict between holders
    // and not just between processes, as POSIX record locks would.
    const ProfileDir::Lock second = ProfileDir::Lock::Acquire(dir.Path());
    EXPECT_EQ(second.GetState(), ProfileDir::Lock::State::Busy);
    EXPECT_NE(second.Error().find("already running"), std::string::npos) << second.Error();

    first.reset();
    EXPECT_EQ(ProfileDir::Lock::Acquire(dir.Path()).GetState(), ProfileDir::Lock::State::Held);
}

TEST(ProfileDirLockTest, GivenNoDirectory_WhenLocked_ThenTheLockIsUnavailableWithAReason) {
    test::TemporaryDirectory dir;
    const ProfileDir::Lock lock = ProfileDir::Lock::Acquire(dir.Path() / "missing");
    EXPECT_EQ(lock.GetState(), ProfileDir::Lock::State::Unavailable);
    EXPECT_NE(lock.Error().find(ProfileDir::Lock::fileName), std::string::npos) << lock.Error();
}

} // namespace
} // namespace nibbora
