// The five rank modes played as the rank menu and the map's special steps start them: each ends
// by its limit on the rank result, keeps a better result as the mode's best in the right places,
// and the Survive, Over and Combo rules score and level up as the modes say.

#include "PlayFixture.h"
#include "definitions/DBManager.h"
#include "definitions/EnumNames.h"
#include "presentation/UIManager.h"
#include "profile/GameProgress.h"
#include "profile/LocalProgress.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <unistd.h>

namespace nibbora::test {
namespace {

// Gives the tests the places a rank result ends up in: the stored settings, the profile, the
// progress record and the reports to the game service. They are checked separately because one
// finish has to update them all consistently.
class RankModesTest : public PlayFixture {
protected:
    UIManager& Hud() { return *game->Scene().ui; }
    PlayerInfoManager& Profile() { return game->Profile(); }
    GameProgress& Progress() { return *GameProgress::getInstance(); }

    /// Stores the bests and loads them as the menu does at start (store, record, profile).
    void LoadBests(const std::map<int32_t, int32_t>& bestsByEntry) {
        // Each row ties a progress-record entry to its settings key. An entry missing from the map
        // keeps its stored value. The settings must be written before LoadRankBestScore, which
        // reads them into the record and the profile.
        for (const StoreKeys::RankBestRow& row : StoreKeys::rankBestRows) {
            if (auto it = bestsByEntry.find(row.recordKey); it != bestsByEntry.end()) {
                Settings().Set(row.storedKey, it->second);
            }
        }
        LocalProgress::LoadRankBestScore(Progress(), Settings(), &Profile());
    }

    /// Runs the play out of its limit with this result (the score, and the level reached in
    /// Survive) and until the rank result panel shows.
    void EndByLimit(int32_t score, int32_t surviveLevel = 1) {
        GameMaster& play = Board();
        // Only a chain spends the last move; a time limit of 1 runs down during the wait below.
        if (play.mode.limitType == LimitType::Turn) {
            play.limit.leftTurn = 1;
            ChainThree(); // the last move
        } else {
            play.limit.leftTime = 1;
        }
        // Set after the last chain, so the points of that drag are overwritten and the result is
        // the one the caller asked for.
        Profile().Setcore(score);
        if (play.mode.rankGameType == RankGameType::Survive) {
            Profile().SetRankSurviveLevel(surviveLevel);
        }
        // The limit needs to run out and the finish to play before the panel shows, hence the long
        // allowance.
        ASSERT_TRUE(game->RunUntil([this] { return Hud().IsActivedRankGameClearPopup(); }, 15.0f))
            << "the rank result shows";
        game->RunSeconds(4.0f); // the count-up and its marks
    }

    // Returns a count rather than a yes or no, so that a result posted twice fails a check for 1.
    size_t Reports(std::string_view operation) const {
        const auto& reports = game->Game().gameServiceReports;
        return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), [&](const auto& report) {
            return report.operation == operation;
        }));
    }
    // Both the operation and the number must match, since other reports may carry the same value.
    bool Achieved(int32_t number) const {
        const auto& reports = game->Game().gameServiceReports;
        return std::any_of(reports.begin(), reports.end(), [&](const auto& report) {
            return report.operation == "OnUnlockAchievement" && report.value == number;
        });
    }

    /// A path of `length` touching uncovered balls of one colour, whichever colour has one.
    std::vector<int64_t> AnyColourPath(size_t length) {
        // Colours are tried in order and the first path found wins. The result is empty when no
        // colour has one, so callers assert on it before dragging; unlike ChainThree, nothing is
        // popped here.
        for (int32_t colour = 0; colour < CountOf<BallType>(); ++colour) {
            const std::vector<Ball*> path = FindColourPath(length, static_cast<BallType>(colour));
            if (!path.empty()) {
                return Ids(path);
            }
        }
        return {};
    }

    // A null node counts as not shown. Expecting true therefore also proves that the node exists,
    // while expecting false does not.
    static bool Shown(const Node* node) { return node != nullptr && node->ActiveInHierarchy(); }
};

// [SECTION] Every mode: limit, finish, bests

TEST_F(RankModesTest, GivenEachMode_WhenPlayedOutTwice_ThenOnlyTheBetterResultIsStoredUnderTheModesEntry) {
    struct Case {
        int32_t step;
        RankGameType mode;
        LimitType limitType;
        int32_t limit;
        PlainKey<int32_t> storedKey;
        // Not derived from the step: Survive is step 3 with entry 9904, while Combo is step 4 with
        // entry 9903.
        int32_t entry; ///< progress-record entry of the mode's best
        std::string_view leaderboard;
        int32_t higherScore;
        int32_t higherLevel; ///< Survive only: the result is the level
        int32_t achievement; ///< 0: the new best unlocks none
        // For Survive this is above higherScore on purpose: 9000 points at level 2 must still lose
        // to 5100 points at level 13, because only the level is compared.
        int32_t lowerScore;
        int32_t lowerLevel;
    };
    const Case cases[] = {
        {1, RankGameType::Turn, LimitType::Turn, 25, StoreKeys::rankTurnMaxScore, 9901,
         "AddScoreToLeaderBoardRankTurn", 5200, 1, 14, 1200, 1},
        {2, RankGameType::Time, LimitType::Time, 60, StoreKeys::rankTimeMaxScore, 9902,
         "AddScoreToLeaderBoardRankTime", 5000, 1, 15, 900, 1},
        // Level 13 has a target of 5500, so 5100 points within it unlock the Survive achievement.
        {3, RankGameType::Survive, LimitType::Time, 60, StoreKeys::rankSurviveMaxLevel, 9904,
         "AddLevelToLeaderBoardRankLevel", 5100, 13, 16, 9000, 2},
        {4, RankGameType::Combo, LimitType::Time, 60, StoreKeys::rankComboMaxScore, 9903,
         "AddLevelToLeaderBoardRankCombo", 6000, 1, 0, 1000, 1},
        {5, RankGameType::Over, LimitType::Time, 60, StoreKeys::rankOverMaxScore, 9905,
         "AddLevelToLeaderBoardRankLink", 5500, 1, 0, 100, 1},
    };
    // Distinct bests, so a value under the wrong entry shows.
    const std::map<int32_t, int32_t> bests = {
        {9901, 1500}, {9902, 1600}, {9903, 1700}, {9904, 3}, {9905, 1900}};

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumNames::ToString(c.mode)));
        SetUp();
        // Comes after SetUp, which would otherwise discard the values, and before StartPlay, so
        // the play already has a best to beat.
        LoadBests(bests);
        // Kept so that the reward is checked as a difference of 3, whatever the profile held
        // before.
        const int32_t starRewardBefore = Settings().Get(StoreKeys::starReward);
        StartPlay(99, c.step);
        GameMaster& play = Board();
        ASSERT_EQ(play.mode.rankGameType, c.mode);
        EXPECT_EQ(play.mode.limitType, c.limitType);
        EXPECT_EQ(c.limitType == LimitType::Turn ? play.limit.leftTurnMax : play.limit.leftTimeMax, c.limit);

        EndByLimit(c.higherScore, c.higherLevel);
        const int32_t higher = c.mode == RankGameType::Survive ? c.higherLevel : c.higherScore;
        EXPECT_TRUE(play.flags.isStageClear) << "the limit finishes a rank play";
        EXPECT_FALSE(Hud().IsActivedContinuePopup()) << "no continue in a rank play";
        EXPECT_EQ(StoredFailCount(), 0) << "nothing counts as a failure";
        EXPECT_EQ(Settings().GetStageStar(DBManager::GetStageKey(99, c.step)), 3) << "counts as finished";
        EXPECT_EQ(Settings().Get(StoreKeys::starReward) - starRewardBefore, 3);
        EXPECT_EQ(Settings().Get(c.storedKey), higher);
        EXPECT_EQ(play.GetRankBestValue(), higher) << "the profile's best";
        // Goes through all five entries, not just the mode's own. After the Turn case, 9901 must
        // hold 5200 while 9902 still holds 1600 and the others their loaded bests. An absent entry
        // reads as -1, which matches no expected value.
        for (const auto& [entry, best] : bests) {
            EXPECT_EQ(Progress().Records().Find(entry).value_or(-1), entry == c.entry ? higher : best)
                << "progress entry " << entry;
        }
        EXPECT_EQ(Reports(c.leaderboard), 1u);
        if (c.achievement != 0) {
            EXPECT_TRUE(Achieved(c.achievement));
        } else {
            EXPECT_EQ(Reports("OnUnlockAchievement"), 0u);
        }
        EXPECT_TRUE(Shown(Hud().objNewRecordText)) << "the new-record mark";
        EXPECT_FALSE(Shown(Hud().objRankComplete));
        EXPECT_TRUE(Shown(Hud().objButtonsRank));
        EXPECT_FALSE(Shown(Hud().objButtonsRankMission));

        // The size of the whole list is taken, so a report of any kind after the retry would show,
        // not only one to this leaderboard.
        const size_t reportsBefore = play.gameServiceReports.size();
        // Retrying stays in the same game and profile, so the second result is compared with the
        // best that was just set.
        play.OnClickedRetryButton();
        ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));
        EndByLimit(c.lowerScore, c.lowerLevel);
        EXPECT_EQ(Settings().Get(c.storedKey), higher) << "a poorer result stores nothing";
        EXPECT_EQ(Progress().Records().Find(c.entry).value_or(-1), higher);
        EXPECT_EQ(play.GetRankBestValue(), higher);
        EXPECT_EQ(play.gameServiceReports.size(), reportsBefore) << "and posts nothing";
        EXPECT_FALSE(Shown(Hud().objNewRecordText));
        EXPECT_TRUE(Shown(Hud().objRankComplete)) << "the complete mark instead";
    }
}

// Two games run one after the other on one directory, so the best can only come back through what
// the first one wrote to disk.
TEST_F(RankModesTest, GivenANewBest_WhenTheGameStartsAgainOnTheSameProfile_ThenTheBestIsBackUnderItsEntry) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nibbora-rank-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    HeadlessGameOptions options;
    options.seed = 7;
    options.profileDir = dir;
    // Assigning the new game directly would construct it while the old one is still alive; the
    // reset makes sure the two never overlap.
    game.reset();
    game = std::make_unique<HeadlessGame>(options);
    StartPlay(99, 4); // Combo
    EndByLimit(2500);

    // The first game is gone before the second opens the same profile, so anything it writes while
    // closing is already there.
    game.reset();
    game = std::make_unique<HeadlessGame>(options);
    EXPECT_EQ(Profile().RankGameComboMaxScore(), 2500);
    // The entry is the stage times 100 plus the number: 99 * 100 + 3 = 9903.
    EXPECT_EQ(Progress().GetData(99, 3), 2500) << "Combo's entry is 9903";
    EXPECT_EQ(Progress().GetData(99, 4), 0) << "9904 is Survive's, though Combo is step 4";
    // The game is closed before its profile directory is removed from under it.
    game.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(RankModesTest,
       GivenASpecialStepOfTheMap_WhenItsModeIsPlayedOut_ThenTheStepIsFinishedOnceWithItsStars) {
    // Step 98-3 runs the Survive mode, but its result goes to two places: the stars under the
    // step's own key 9803, and the level under the mode's entry 9904.
    StartPlay(98, 3);
    EXPECT_EQ(Board().mode.rankGameType, RankGameType::Survive);
    EXPECT_TRUE(Board().IsNewStageClear()) << "a first finish, which the map answers with the next mode";
    EndByLimit(120, 2);

    EXPECT_EQ(Settings().GetStageStar(9803), 3);
    EXPECT_EQ(Progress().GetData(98, 3), 3) << "special steps keep their stars in the record";
    // The best is the level 2 passed to EndByLimit, not its score of 120.
    EXPECT_EQ(Progress().GetData(99, 4), 2) << "and the best of their mode";
    EXPECT_TRUE(Shown(Hud().objButtonsRankMission));
    EXPECT_FALSE(Shown(Hud().objButtonsRank));

    // Started again on the same profile, where the step now has its three stars, so it no longer
    // counts as a first finish.
    StartPlay(98, 3);
    EXPECT_FALSE(Board().IsNewStageClear());
}

// [SECTION] Survive

TEST_F(RankModesTest, GivenSurvive_WhenScoreIsAdded_ThenEachTargetPassedIsALevelWithTheExcessCarried) {
    struct Case {
        int32_t added;
        int32_t level;
        int32_t carried;
        int32_t target;
    };
    const Case cases[] = {
        {249, 1, 249, 250},   {260, 2, 10, 500}, {800, 3, 50, 750}, // passes 250 and 500 in one addition
        {2500, 5, 0, 1500}, // 250 + 500 + 750 + 1000: the fifth level's target is 1500
        {4100, 6, 100, 2000},
    };
    for (const Case& c : cases) {
        // The loop stays in one game without SetUp, so each start must also put the level and
        // target back from the previous case; the two asserts below check that.
        StartPlay(99, 3);
        GameMaster& play = Board();
        ASSERT_EQ(Profile().rankGameSurviveLevel, 1);
        ASSERT_EQ(Profile().rankGameSurviveScore, 250);
        // A value other than 60, so that refilled seconds can be told from untouched ones.
        play.limit.leftTime = 20;

        play.AddScore(c.added);

        EXPECT_EQ(Profile().rankGameSurviveLevel, c.level) << "added " << c.added;
        EXPECT_EQ(Profile().score, c.carried) << "added " << c.added;
        EXPECT_EQ(Profile().rankGameSurviveScore, c.target) << "added " << c.added;
        EXPECT_EQ(play.goals.scoreMax, c.target) << "the score scale follows the target";
        // Passing several targets at once still gives 60 seconds, not 60 for each level.
        EXPECT_EQ(play.limit.leftTime, c.level > 1 ? 60 : 20) << "added " << c.added;
        EXPECT_EQ(Hud().textRankGameSurviveLevel->text, std::to_string(c.level));
        EXPECT_EQ(Hud().textRankGameSurviveScore->text, std::to_string(c.target));
    }
}

TEST_F(RankModesTest,
       GivenSurviveWaitingToEnd_WhenALastBlastPassesTheTarget_ThenTheLevelIsPlayedWithTheTimerRunning) {
    StartPlay(99, 3);
    GameMaster& play = Board();
    play.limit.leftTime = 1;
    // Time is up here, but the finish has not been decided yet. This is the last moment at which a
    // new level can still save the play; the next test adds the same points after it.
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isWaitGameOver; }, 3.0f));

    play.AddScore(260); // what a pop or a blast still landing in the wait adds

    EXPECT_FALSE(play.flags.isWaitGameOver);
    EXPECT_EQ(play.limit.leftTime, 60);
    // Long enough for the end to have come if it were still pending. Of the 60 seconds about three
    // and a half pass, so 56 or 57 remain, depending on where the ticks fall.
    game->RunSeconds(3.5f);
    EXPECT_FALSE(play.flags.isStageClear) << "the end is called off";
    EXPECT_TRUE(play.flags.isPlayable);
    EXPECT_FALSE(Hud().IsActivedRankGameClearPopup());
    EXPECT_GE(play.limit.leftTime, 56) << "the fresh seconds count down";
    EXPECT_LE(play.limit.leftTime, 57);
    EXPECT_EQ(Profile().rankGameSurviveLevel, 2);
}

TEST_F(RankModesTest,
       GivenAFinishingSurvivePlay_WhenItsLastBombsPassTheTarget_ThenTheLevelCountsAndTheClockStaysOut) {
    StartPlay(99, 3);
    GameMaster& play = Board();
    play.limit.leftTime = 1;
    // Waits for isStageClear instead of isWaitGameOver: the finish is now settled, so the points
    // may raise the level but must not refill the time.
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isStageClear; }, 5.0f));

    play.AddScore(260); // a bomb going off in the finish

    EXPECT_EQ(Profile().rankGameSurviveLevel, 2);
    EXPECT_EQ(play.limit.leftTime, 0);
    ASSERT_TRUE(game->RunUntil([this] { return Hud().IsActivedRankGameClearPopup(); }, 10.0f));
    // The stored best includes the level gained during the finish, so the result has to be read
    // after the last bombs and not when the time ran out.
    EXPECT_EQ(Settings().Get(StoreKeys::rankSurviveMaxLevel), 2);
    EXPECT_EQ(play.limit.leftTime, 0);
}

// [SECTION] Over and Combo

TEST_F(RankModesTest, GivenOver_WhenChainsReachTheLineOrNot_ThenOnlyTheLongOnesScoreAndRaiseTheLine) {
    StartPlay(99, 5);
    GameMaster& play = Board();
    ASSERT_EQ(play.goals.overCountLine, 4);
    ASSERT_EQ(Profile().rankGameOverLevel, 1);

    const std::vector<int64_t> three = AnyColourPath(3);
    ASSERT_FALSE(three.empty());
    ASSERT_TRUE(game->DragChain(three));
    EXPECT_EQ(Profile().score, 0) << "a chain short of the line scores nothing";
    EXPECT_EQ(play.goals.overCountLine, 4);
    // The popped balls have to be gone before another path is looked for on the board.
    game->RunUntilPopsEnd();

    // Lowered so that the refill is visible; the check for at least 59 leaves room for one tick
    // after it.
    play.limit.leftTime = 30;
    const std::vector<int64_t> four = AnyColourPath(4);
    ASSERT_FALSE(four.empty());
    ASSERT_TRUE(game->DragChain(four));
    // Three balls give 10 each and the fourth, the one that reaches the line of 4, gives 20,
    // making 50.
    EXPECT_EQ(Profile().score, 10 + 10 + 10 + 20);
    EXPECT_EQ(play.goals.overCountLine, 5);
    EXPECT_EQ(play.goals.leftOver, 1);
    EXPECT_EQ(Profile().rankGameOverLevel, 2);
    EXPECT_GE(play.limit.leftTime, 59) << "the level's 60 seconds again";

    // Jumps next to the upper end instead of playing ten more levels: the first call goes from 14
    // to 15 and the second must leave it there.
    play.goals.overCountLine = 14;
    play.LevelUpOver();
    EXPECT_EQ(play.goals.overCountLine, 15);
    play.LevelUpOver();
    EXPECT_EQ(play.goals.overCountLine, 15) << "the line stops at 15";
}

// The first chain only opens the combo and scores 0; the second, dragged while the combo still
// runs, scores 3 * 10 = 30.
TEST_F(RankModesTest, GivenCombo_WhenTwoChainsFollowEachOther_ThenTheOpeningOneScoresNothing) {
    StartPlay(99, 4);
    GameMaster& play = Board();
    ASSERT_TRUE(play.limit.isComboMode);

    const std::vector<int64_t> first = AnyColourPath(3);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(game->DragChain(first));
    EXPECT_EQ(Profile().score, 0);
    game->RunUntilPopsEnd();
    // Guards the rest of the test: had the combo run out while the balls popped, the second chain
    // would be an opening one too.
    ASSERT_GT(play.limit.comboCount, 0) << "the combo runs";

    const std::vector<int64_t> second = AnyColourPath(3);
    ASSERT_FALSE(second.empty());
    ASSERT_TRUE(game->DragChain(second));
    EXPECT_EQ(Profile().score, 30) << "the next chain of the combo scores plainly";
}

} // namespace
} // namespace nibbora::test
