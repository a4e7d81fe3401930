// A moment that changes values in both stores is kept whole or not at all, even when the process
// is killed between the two stores' saves.
//
// A child process plays rounds of a clear's records: round r stores, in one SaveBatch, the gold
// (protected store) and the stars, the rescue total and the highest stage (plain store), all
// derived from r, then reports r through a pipe. The parent kills it with SIGKILL at a moment
// that varies and reopens the stores: every value must belong to one round, the last reported
// or the one after it.

#include "profile/LocalSettings.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nibbora {
namespace {

constexpr int32_t stageKey = 101;

[[noreturn]] void ClearRoundsUntilKilled(const std::filesystem::path& dir, int32_t firstRound, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    LocalSettings settings(dir);
    for (int32_t round = firstRound; round < firstRound + 100000; ++round) {
        {
            LocalSettings::SaveBatch batch(settings);
            settings.SetGold(round * 10);
            settings.SetStageStar(stageKey, round);
            settings.Set(StoreKeys::totalRescueStar, round);
            settings.Set(StoreKeys::rankStageMax, round);
        }
        if (write(reportFd, &round, sizeof round) != sizeof round)
            _exit(3);
    }
    _exit(0);
}

TEST(LocalSettingsCrashTest, GivenAClearKilledBetweenItsWrites_WhenReopened_ThenAllOfTheClearOrNoneOfItIsKept) {
    test::TemporaryDirectory dir;
    int32_t storedRound = 0;
    for (int kill = 0; kill < 8; ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            ClearRoundsUntilKilled(dir.Path(), storedRound + 1, fds[1]);
        }
        close(fds[1]);
        int32_t reported = storedRound;
        while (reported < storedRound + 2 && read(fds[0], &reported, sizeof reported) == sizeof reported) {
        }
        usleep(static_cast<useconds_t>(kill * 1300));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
        for (int32_t round; read(fds[0], &round, sizeof round) == sizeof round;)
            reported = round;
        close(fds[0]);

        LocalSettings settings(dir.Path());
        const int32_t round = settings.GetStageStar(stageKey);
        EXPECT_TRUE(round == reported || round == reported + 1) << "round " << round << ", reported " << reported;
        EXPECT_EQ(settings.Gold(), round * 10) << "gold and stars of one clear, after kill " << kill;
        EXPECT_EQ(settings.Get(StoreKeys::totalRescueStar), round);
        EXPECT_EQ(settings.Get(StoreKeys::rankStageMax), round);
        storedRound = round;
    }
}

} // namespace
} // namespace nibbora
