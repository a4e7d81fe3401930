// A process killed while it saves never leaves a half-written store behind.
//
// A child process writes rounds: round r sets every key to r and saves, then reports r through a
// pipe. The parent kills it with SIGKILL at an arbitrary moment and reopens the store. Every key
// must hold the same round (no save is half applied), and that round must be the last one
// reported or the one after it (a reported save is on disk; the unreported one may or may not be).

#include "platform/PrefsStore.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nibbora {
namespace {

constexpr int keyCount = 64;

std::string IntKey(int i) {
    return "Stage_" + std::to_string(i) + "_Star";
}

[[noreturn]] void WriteRoundsUntilKilled(const std::filesystem::path& dir, int32_t firstRound, int reportFd) {
    // Should the parent die first, the child goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    PrefsStore store(dir);
    for (int32_t round = firstRound; round < firstRound + 100000; ++round) {
        for (int i = 0; i < keyCount; ++i)
            store.SetInt(IntKey(i), round);
        store.SetFloat("DisplayRatio", static_cast<float>(round));
        store.SetString("LastSaveTime", std::to_string(round));
        if (!store.Save())
            _exit(2);
        if (write(reportFd, &round, sizeof round) != sizeof round)
            _exit(3);
    }
    _exit(0);
}

TEST(PrefsStoreCrashTest, GivenAWriterKilledDuringSaves_WhenReopened_ThenEveryKeyHoldsOneCompleteRound) {
    test::TemporaryDirectory dir;
    int32_t storedRound = 0;
    for (int kill = 0; kill < 6; ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteRoundsUntilKilled(dir.Path(), storedRound + 1, fds[1]);
        }
        close(fds[1]);

        // Let a few saves complete, then kill at a moment that varies from pass to pass.
        int32_t reported = storedRound;
        while (reported < storedRound + 3 && read(fds[0], &reported, sizeof reported) == sizeof reported) {
        }
        usleep(static_cast<useconds_t>(kill * 1700));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
        for (int32_t round; read(fds[0], &round, sizeof round) == sizeof round;)
            reported = round;
        close(fds[0]);

        PrefsStore store(dir.Path());
        const int32_t round = store.GetInt(IntKey(0), -1);
        EXPECT_TRUE(round == reported || round == reported + 1)
            << "round " << round << ", reported " << reported;
        for (int i = 1; i < keyCount; ++i)
            ASSERT_EQ(store.GetInt(IntKey(i), -1), round) << "key " << i << " after kill " << kill;
        EXPECT_EQ(store.GetFloat("DisplayRatio", -1.0f), static_cast<float>(round));
        EXPECT_EQ(store.GetString("LastSaveTime"), std::to_string(round));
        storedRound = round;
    }
    EXPECT_TRUE(test::FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-").empty());
}

} // namespace
} // namespace nibbora
