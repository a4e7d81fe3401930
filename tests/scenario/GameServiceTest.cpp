// The games service as a player meets it: sign-in and its memory, the play's reports, and the
// cloud save and load between two profiles on one cloud directory, including every way a cloud
// request or a cloud copy can go wrong.

#include "app/HeadlessGame.h"
#include "board/Ball.h"
#include "board/GameMaster.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "presentation/MenuManager.h"
#include "presentation/ServicePanel.h"
#include "profile/GameProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"
#include "services/GameServiceManager.h"
#include "services/local/LocalGameService.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace nibbora {
namespace {

using Board = GameServiceManager::Board;

// Drives a headless game against a local service. Each profile is a directory under one temporary
// root and all of them use the same cloud directory, so opening a second name plays the part of a
// second device. The accessors look through the current game on every call; a reference or pointer
// taken from them must not be used after the next Open, which destroys that game.
class GameServiceTest : public ::testing::Test {
protected:
    test::TemporaryDirectory root;
    // Initialised from root, so it has to stay declared after it. The game comes last for the same
    // reason in reverse: members are destroyed from the bottom up, and the game must be gone
    // before its directories are.
    std::filesystem::path cloud = root.Path() / "shared-cloud";
    std::unique_ptr<HeadlessGame> game;

    std::filesystem::path ProfileOf(const std::string& name) const { return root.Path() / name; }

    /// Opens the game on that profile; `before` writes the stores first, as an earlier run would.
    void Open(const std::string& name, const std::function<void(LocalSettings&)>& before = {}) {
        // Reset comes before the directory is touched, so `before` writes its values with no
        // running game on the same stores.
        game.reset(); // one engine at a time
        const std::filesystem::path profile = ProfileOf(name);
        std::filesystem::create_directories(profile);
        // The settings object lives only inside this block, so it is destroyed before the game
        // opens the same profile. Values written here are therefore in place when the menu starts
        // and reads them.
        if (before) {
            LocalSettings settings(profile);
            before(settings);
        }
        HeadlessGameOptions options;
        options.profileDir = profile;
        options.services.cloudDir = cloud;
        game = std::make_unique<HeadlessGame>(options);
        // A failed ASSERT returns from Open only; the test that called it carries on, with the
        // failure already recorded.
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Panel(), nullptr);
        game->RunFrames(1); // the menu starts
    }
    GameServiceManager* Manager() const { return game->Scene().gameService; }
    ServicePanel* Panel() const { return game->Scene().servicePanel; }
    // Holds only while the manager's service is a LocalGameService: for another type the cast
    // gives null, and the result is dereferenced at once.
    LocalGameService& Local() const { return *dynamic_cast<LocalGameService*>(Manager()->Service()); }
    LocalSettings& Settings() const { return game->Settings(); }
    /// Long enough for any chain of service answers.
    void Answer() { game->RunSeconds(2.0f); }
    // The button is a toggle, so call this only while signed out; on a signed-in player the same
    // click signs out. A profile stored with loginLog 1 signs in by itself and needs Answer
    // instead.
    void SignIn() {
        Panel()->OnClickedLoginButton();
        Answer();
        ASSERT_TRUE(Manager()->Authenticated());
    }

    /// Every store file of the profile, byte for byte.
    std::map<std::string, std::string> StoreFiles(const std::string& name) const {
        // Keyed by file name in a sorted map, so two snapshots compare with a plain ==, and an
        // added, removed or altered file shows up. Subdirectories and names containing "lock" are
        // left out of the comparison.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(ProfileOf(name))) {
            if (!entry.is_regular_file() ||
                entry.path().filename().string().find("lock") != std::string::npos)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().filename().string()] = bytes.str();
        }
        return files;
    }
};

// [SECTION] Sign-in

struct LoginLogCase {
    // One row of the start-up table: the loginLog value found at start, whether a sign-in follows
    // without a tap, and the value the key holds afterwards.
    int32_t stored;
    bool signedInByItself;
    int32_t storedAfter;
};

class LoginLogAtStart : public GameServiceTest, public ::testing::WithParamInterface<LoginLogCase> {};

TEST_P(LoginLogAtStart, GivenTheStoredMemory_WhenTheMenuStarts_ThenItSignsInOnlyAfterAnEarlierSignIn) {
    const LoginLogCase c = GetParam();
    // The value has to be written through `before`, since the menu makes its decision in the first
    // frames after the game opens and a later write would miss it.
    Open("a", [&](LocalSettings& settings) { settings.Set(StoreKeys::loginLog, c.stored); });
    Answer();

    EXPECT_EQ(Manager()->Authenticated(), c.signedInByItself);
    EXPECT_EQ(Settings().Get(StoreKeys::loginLog), c.storedAfter);
    EXPECT_EQ(Panel()->loginButtonText, c.signedInByItself ? "Logout" : "Login");
}

// With 1 stored the player ends signed in, the button reads "Logout" and 1 stays. With 0, the
// value a sign-out leaves, nothing is signed in and the key becomes -1. With -1 the player stays
// signed out and the key is unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, LoginLogAtStart,
                         ::testing::Values(LoginLogCase{1, true, 1}, LoginLogCase{0, false, -1},
                                           LoginLogCase{-1, false, -1}));

TEST_F(GameServiceTest, GivenASignInOnItsWay_WhenTappedAgain_ThenOneRequestAndTheToastNamesThePlayer) {
    Open("a");
    Panel()->OnClickedLoginButton();
    // No frame runs between these clicks, so the second login tap and the save tap both arrive
    // while the first request is still unanswered. That makes the pending count of 1 meaningful: a
    // repeated or queued request would raise it.
    Panel()->OnClickedLoginButton();
    Panel()->OnClickSaveGameButton();
    EXPECT_TRUE(Manager()->isAuthenticating);
    EXPECT_EQ(Local().PendingCount(), 1u) << "one authenticate request, nothing else";
    EXPECT_FALSE(Manager()->Authenticated()) << "the answer comes in a later frame";

    // Half a second lets the sign-in land and its toast be read, without running the full wait of
    // Answer.
    game->RunSeconds(0.5f);
    EXPECT_TRUE(Manager()->Authenticated());
    EXPECT_FALSE(Manager()->isAuthenticating);
    EXPECT_EQ(Panel()->toastText, "Signed in as a");
    EXPECT_EQ(Settings().Get(StoreKeys::loginLog), 1);
    // The second, longer wait gives a save that had merely been postponed until the sign-in time
    // to reach the cloud, so its absence shows that it was dropped.
    Answer();
    EXPECT_FALSE(Local().SavedGame("autosave")) << "the save tapped while signing in was dropped";
}

TEST_F(GameServiceTest, GivenNoNetwork_WhenSigningIn_ThenItFailsAndTheMenuKeepsItsLook) {
    Open("a");
    Local().SetOffline(true);
    Panel()->OnClickedLoginButton();
    Answer();

    EXPECT_FALSE(Manager()->Authenticated());
    EXPECT_FALSE(Manager()->isAuthenticating) << "a failed answer still ends the sign-in";
    EXPECT_EQ(Panel()->loginButtonText, "Login");
    // A failed sign-in leaves -1, not the 0 that a deliberate sign-out stores. Neither value signs
    // in by itself at the next start.
    EXPECT_EQ(Settings().Get(StoreKeys::loginLog), -1);
}

TEST_F(GameServiceTest, GivenASignedInPlayer_WhenSigningOutAndInAgain_ThenTheServiceAndButtonFollow) {
    Open("a");
    SignIn();

    // The checks that follow run without a frame in between, so signing out must take effect
    // inside the click itself, unlike signing in, which is answered later.
    Panel()->OnClickedLoginButton();
    EXPECT_FALSE(Manager()->Authenticated()) << "signed out of the service itself";
    EXPECT_EQ(Panel()->loginButtonText, "Login");
    EXPECT_EQ(Panel()->loginButtonSprite, ServicePanel::loginSprite);
    EXPECT_EQ(Settings().Get(StoreKeys::loginLog), 0);

    Panel()->OnClickedLoginButton();
    Answer();
    EXPECT_TRUE(Manager()->Authenticated());
    EXPECT_EQ(Panel()->loginButtonText, "Logout");
    EXPECT_EQ(Settings().Get(StoreKeys::loginLog), 1);
}

TEST_F(GameServiceTest, GivenSignedOut_WhenASingleBoardButtonIsPressed_ThenThatBoardShowsAfterTheSignIn) {
    Open("a");
    // The one click has to start the sign-in and remember the requested board until it is
    // answered. Answer covers both steps, and the optional board is asserted before it is
    // dereferenced.
    Panel()->OnClickShowBoardButton(Board::Turn);
    Answer();

    EXPECT_EQ(Panel()->overlay, ServicePanel::Overlay::Leaderboards);
    ASSERT_TRUE(Panel()->overlayBoard);
    EXPECT_EQ(*Panel()->overlayBoard, Board::Turn);
}

// [SECTION] Reports

struct RankCase {
    // One play result and what it should cause. The flag isNewBest is an input handed to the
    // report; posted and achievement are the expected outcomes on the Turn board and in the
    // unlocked list.
    const char* name;
    int32_t score;
    bool isNewBest;
    bool posted;
    bool achievement;
};

class RankReports : public GameServiceTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankReports, GivenATurnPlayResult_WhenReported_ThenTheBoardAndAchievementFollowTheBest) {
    const RankCase c = GetParam();
    Open("a");
    SignIn();

    Manager()->ReportRankResult(RankGameType::Turn, c.score, c.score, c.isNewBest);
    Answer();

    const std::vector<LeaderboardRow> rows = Local().BoardRows(Manager()->leaderboardRankTurn);
    EXPECT_EQ(rows.size(), c.posted ? 1u : 0u);
    // EXPECT does not stop the test, so the index is guarded here; a missing row then gives a
    // failed size check instead of a read past the end.
    if (c.posted && !rows.empty()) {
        EXPECT_EQ(rows[0].score, c.score);
    }
    const std::vector<std::string> unlocked = Local().UnlockedAchievements();
    EXPECT_EQ(unlocked.size(), c.achievement ? 1u : 0u);
    if (c.achievement && !unlocked.empty()) {
        // The id array counts from 0 and the achievement numbers from 1, so index 13 and toast
        // number 14 are the same achievement.
        EXPECT_EQ(unlocked[0], Manager()->achievementIds[13]);
        EXPECT_EQ(Panel()->toastAchievement, 14);
        EXPECT_EQ(Panel()->toastText, "Achievement unlocked: A Turn mode record of 5,000");
    }
}

// 4999 and 5000 sit on either side of the achievement's limit: both are posted, only the second
// unlocks. 6000 is above the limit but not a new best, so it neither posts nor unlocks, which
// shows that the best flag gates both reports.
INSTANTIATE_TEST_SUITE_P(Cases, RankReports,
                         ::testing::Values(RankCase{"best4999", 4999, true, true, false},
                                           RankCase{"best5000", 5000, true, true, true},
                                           RankCase{"notBest6000", 6000, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServiceTest, GivenSignedOut_WhenThePlayReports_ThenNothingIsSentAndTheNextSignInIsClean) {
    Open("a");
    Manager()->AddScoreToLeaderBoardRankStage(3);
    Manager()->OnUnlockAchievement(1);
    Manager()->OnUnlockAchievement(18); // outside 1-17: ignored without a count
    // The stage score and achievement 1 make two. Reports made while signed out are counted and
    // discarded, not queued, so the sign-in below must find an empty board and no unlocked
    // achievement.
    EXPECT_EQ(Manager()->DroppedReports(), 2);
    SignIn();
    Answer();

    EXPECT_TRUE(Local().BoardRows(Manager()->leaderboardRankStage).empty());
    EXPECT_TRUE(Local().UnlockedAchievements().empty());
}

TEST_F(GameServiceTest, GivenTwoProfilesOnOneCloud_WhenBothReport_ThenTheBoardListsTwoRowsBestFirst) {
    Open("a");
    SignIn();
    Manager()->AddScoreToLeaderBoardRankStage(4);
    Answer();
    Open("b");
    // Opening b has destroyed a's game, so a's row can reach this board only through the shared
    // cloud directory.
    SignIn();
    Manager()->AddScoreToLeaderBoardRankStage(9);
    Manager()->AddScoreToLeaderBoardRankStage(2); // not a best of b's: the board keeps 9
    Answer();

    const std::vector<LeaderboardRow> rows = Local().BoardRows(Manager()->leaderboardRankStage);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].player, "b");
    EXPECT_EQ(rows[0].score, 9);
    EXPECT_TRUE(rows[0].isPlayer);
    EXPECT_EQ(rows[1].player, "a");
    // Order, rank and isPlayer are all seen from the profile now open: b leads with 9, a follows
    // with 4 at rank 2, and only b's row is flagged as the player's.
    EXPECT_EQ(rows[1].rank, 2);
    EXPECT_FALSE(rows[1].isPlayer);

    // On screen: the list of boards gives b's rank where b has one; its row opens the board.
    Panel()->OnClickShowLeaderBoardButton();
    Answer();
    const Node& layer = *Panel()->WidgetRoot();
    EXPECT_EQ(layer.FindDeep("textServiceRank0")->text()->text, "#1");
    EXPECT_EQ(layer.FindDeep("textServiceScore0")->text()->text, "9");
    EXPECT_EQ(layer.FindDeep("textServiceRank2")->text()->text, "-") << "b has no Turn score";
    ASSERT_TRUE(layer.FindDeep("objServiceRow0")->button()->Click());
    Answer();
    EXPECT_EQ(Panel()->overlayBoard, Board::Stage);
    EXPECT_EQ(layer.FindDeep("textServiceName0")->text()->text, "b");
    EXPECT_EQ(layer.FindDeep("textServiceName1")->text()->text, "a");
    EXPECT_NE(layer.FindDeep("textServiceName0")->text()->color,
              layer.FindDeep("textServiceName1")->text()->color)
        << "the player's own row is marked";
    // The board has two entries, so rows 0 and 1 are filled and the third row must be hidden;
    // otherwise it could keep showing a line from the list of boards drawn in the same rows
    // before.
    EXPECT_FALSE(layer.FindDeep("objServiceRow2")->ActiveSelf());
}

// [SECTION] Cloud save and load

TEST_F(GameServiceTest, GivenAProfileSavedToTheCloud_WhenLoadedOnAnother_ThenExactlyTheTravellingKeysChange) {
    // The stars, Turn and stage records, gold and star reward are each given a value that b does
    // not have, so after the load each one can be recognised as coming from a.
    Open("a", [](LocalSettings& settings) {
        settings.SetStageStar(101, 3);
        settings.SetStageStar(102, 2);
        settings.Set(StoreKeys::rankTurnMaxScore, 1200);
        settings.Set(StoreKeys::rankStageMax, 1);
        settings.SetGold(777);
        settings.Set(StoreKeys::starReward, 4);
    });
    SignIn();
    Panel()->OnClickSaveGameButton();
    // Checked before any frame runs: the wait frame must come up within the click, and the answer
    // takes it down again.
    EXPECT_TRUE(Panel()->isWaitFrameShown);
    Answer();
    EXPECT_FALSE(Panel()->isWaitFrameShown);
    EXPECT_TRUE(Panel()->isSaveFinishShown);
    EXPECT_EQ(Panel()->errorPopupCount, 0);
    ASSERT_TRUE(Local().SavedGame("autosave"));
    EXPECT_FALSE(Settings().Get(StoreKeys::lastSaveDay).empty());
    EXPECT_EQ(Settings().Get(StoreKeys::lastSaveTime).size(), 5u);

    // The star at 201 exists only in b and must vanish, proving that a load replaces the record
    // instead of merging it. The music setting must survive, because it belongs to the device.
    Open("b", [](LocalSettings& settings) {
        settings.SetStageStar(201, 1);
        settings.Set(StoreKeys::musicOn, 0.0f);
    });
    SignIn();
    Answer();
    EXPECT_FALSE(Panel()->saveDayLabel.empty()) << "the sign-in reads the last save's time";
    // Taken after the sign-in has been answered, so whatever that wrote is already in the snapshot
    // and only the load can account for a difference.
    const auto before = Settings().Plain().AllValues();
    Panel()->ShowLoadQuestionPopup();
    Panel()->OnClickLoadGameButton();
    Answer();

    EXPECT_FALSE(Panel()->isWaitFrameShown);
    EXPECT_TRUE(Panel()->isLoadFinishShown);
    EXPECT_EQ(Panel()->errorPopupCount, 0);
    EXPECT_EQ(Settings().GetStageStar(101), 3);
    EXPECT_EQ(Settings().GetStageStar(102), 2);
    EXPECT_EQ(Settings().GetStageStar(201), 0) << "the copy's record replaces b's";
    EXPECT_EQ(Settings().Get(StoreKeys::rankTurnMaxScore), 1200);
    EXPECT_EQ(Settings().Gold(), 777);
    // The stored gold and the running profile's gold are read separately: the load must update the
    // game in progress as well as the store, or the two would disagree until a restart.
    EXPECT_EQ(game->Profile().Gold(), 777);
    EXPECT_EQ(Settings().Get(StoreKeys::starReward), 4);
    // Settings of the device itself do not travel.
    const auto after = Settings().Plain().AllValues();
    // Walks the keys that existed before the load. Keys of the travelling record may change or
    // disappear; every other one must still exist with its old value. Keys that the load adds are
    // not looked at here.
    for (const auto& [key, value] : before) {
        const bool travels = key.starts_with("Stage_") || key.starts_with("Rank") || key == "StarReward" ||
                             key == "StarRewardNum" || key == "DailyRewardNum";
        if (!travels) {
            ASSERT_TRUE(after.contains(key)) << key;
            EXPECT_EQ(after.at(key), value) << key;
        }
    }
    EXPECT_EQ(Settings().Get(StoreKeys::musicOn), 0.0f);
}

// The first five break a request on its way, NeverSaved leaves the cloud without a copy, and the
// last three supply a copy that cannot be read as a full record.
enum class Fault {
    OfflineSave,
    FailedCommit,
    OfflineLoad,
    FailedRead,
    SignOutWhileLoading,
    NeverSaved,
    HeaderOnly,
    Truncated,
    NotDecimal
};

struct FaultCase {
    const char* name;
    Fault fault;
    const char* copy; ///< the cloud copy put there first; null: none
};

class CloudFaults : public GameServiceTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CloudFaults, GivenABrokenRequestOrCopy_WhenSavingOrLoading_ThenTheErrorShowsAndNothingChanges) {
    const FaultCase c = GetParam();
    Open("a", [](LocalSettings& settings) {
        settings.SetStageStar(101, 3);
        settings.Set(StoreKeys::rankTurnMaxScore, 1500);
        settings.SetGold(50);
    });
    SignIn();
    Answer();
    if (c.copy != nullptr) {
        const std::string text = c.copy;
        // Commits straight to the service, past the manager, so that malformed text can be stored
        // as the cloud copy. It needs the player signed in and no fault switched on yet, hence its
        // place before both.
        Local().CommitUpdate({"autosave", "autosave", 0, false}, "autosave",
                             std::vector<uint8_t>(text.begin(), text.end()),
                             [](ServiceStatus, SavedGameMetadata) {});
        Answer();
    }
    // The snapshots come after the sign-in and the planted copy have settled and before the fault
    // is set, so any later difference comes from the save or load under test.
    const auto storesBefore = StoreFiles("a");
    const std::string recordBefore = game->Scene().progress->ToStrings();
    const auto savedBefore = Local().SavedGame("autosave");

    const bool isSave = c.fault == Fault::OfflineSave || c.fault == Fault::FailedCommit;
    if (c.fault == Fault::OfflineSave || c.fault == Fault::OfflineLoad)
        Local().SetOffline(true);
    // Offline and the fail step are set only now, since the sign-in above had to succeed. The fail
    // steps let a request begin and then break at the commit or the read.
    if (c.fault == Fault::FailedCommit)
        Local().SetFailStep(ServiceStep::Commit);
    if (c.fault == Fault::FailedRead)
        Local().SetFailStep(ServiceStep::Read);
    if (isSave)
        Panel()->OnClickSaveGameButton();
    else
        Panel()->OnClickLoadGameButton();
    EXPECT_TRUE(Panel()->isWaitFrameShown);
    // Signs out while the load is still unanswered; the pending load must then end in an error and
    // take the wait frame down. It calls the manager because the panel's login button would also
    // store 0 in loginLog, which the byte comparison below would report.
    if (c.fault == Fault::SignOutWhileLoading)
        Manager()->SignOut();
    Answer();

    EXPECT_FALSE(Panel()->isWaitFrameShown) << "the dark frame never stays";
    // Exactly one popup: a fault that is reported at two stages of the chain would count 2.
    EXPECT_EQ(Panel()->errorPopupCount, 1);
    EXPECT_FALSE(Panel()->isSaveFinishShown);
    EXPECT_FALSE(Panel()->isLoadFinishShown);
    EXPECT_EQ(game->Scene().progress->ToStrings(), recordBefore);
    EXPECT_EQ(StoreFiles("a"), storesBefore) << "both stores byte for byte";
    EXPECT_EQ(Settings().GetStageStar(101), 3);
    const auto savedAfter = Local().SavedGame("autosave");
    EXPECT_EQ(savedAfter.has_value(), savedBefore.has_value());
}

// The three bad copies fail in different ways: "GPv3" alone has no entries, the truncated one
// stops after two entries, and the last has the longer list but holds "15x0" where a decimal
// number belongs.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudFaults,
    ::testing::Values(FaultCase{"offlineSave", Fault::OfflineSave, nullptr},
                      FaultCase{"failedCommit", Fault::FailedCommit, nullptr},
                      FaultCase{"offlineLoad", Fault::OfflineLoad, nullptr},
                      FaultCase{"failedRead", Fault::FailedRead, nullptr},
                      FaultCase{"signOutWhileLoading", Fault::SignOutWhileLoading, nullptr},
                      FaultCase{"neverSaved", Fault::NeverSaved, nullptr},
                      FaultCase{"headerOnly", Fault::HeaderOnly, "GPv3"},
                      FaultCase{"truncated", Fault::Truncated, "GPv3?9901!1500?101!3"},
                      FaultCase{
                          "notDecimal", Fault::NotDecimal,
                          "GPv3?9901!15x0?101!3?9981!0?9982!0?9983!0?9984!0?9985!0?9989!0?9990!0?9991!0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServiceTest, GivenNoSaveEver_WhenItsTimeIsRead_ThenItIsNotFoundAndTheLabelsStayEmpty) {
    Open("a");
    SignIn();
    Answer();
    // The two flags start at the opposite of what is expected, so a callback that never runs fails
    // the first check and one that reports success fails the second. They are captured by
    // reference, so the answer must arrive before the test returns.
    bool answered = false;
    bool found = true;
    Manager()->LoadLastSavedTime([&](const std::string&, const std::string&, bool success) {
        answered = true;
        found = success;
    });
    Answer();

    EXPECT_TRUE(answered);
    EXPECT_FALSE(found);
    EXPECT_TRUE(Panel()->saveDayLabel.empty());
    EXPECT_EQ(Settings().Get(StoreKeys::lastSaveDay), "");
}

TEST_F(GameServiceTest, GivenASave_WhenItLands_ThenTheFinishPanelAndTheLastSaveLabelsShowItsTimeNextRunToo) {
    Open("a");
    SignIn();
    Panel()->ShowSavePopup();
    Panel()->OnClickSaveGameButton();
    Answer();

    const auto metadata = Local().SavedGame(GameServiceManager::savedGameName);
    ASSERT_TRUE(metadata.has_value());
    // The expected day and time are derived from the saved copy's own timestamp with the game's
    // formatter, so the test does not depend on the clock or time zone of the machine.
    const auto [day, time] = GameServiceManager::FormatLocalTime(metadata->lastModifiedUtc);
    const Node& layer = *Panel()->WidgetRoot();
    EXPECT_TRUE(layer.FindDeep("objServiceSaveFinish")->ActiveInHierarchy());
    EXPECT_EQ(layer.FindDeep("textServiceFinishDay")->text()->text, day);
    EXPECT_EQ(layer.FindDeep("textServiceFinishTime")->text()->text, time);
    const MenuManager* menu = game->Scene().menu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->textLastSaveDay->text, day);
    EXPECT_EQ(menu->textLastSaveTime->text, time);
    EXPECT_TRUE(menu->textLastSaveTime->node->ActiveInHierarchy());
    EXPECT_EQ(Settings().Get(StoreKeys::lastSaveDay), day);
    EXPECT_EQ(Settings().Get(StoreKeys::lastSaveTime), time);

    // Offline next run: the save panel still shows the stored day and time.
    Open("a", [](LocalSettings& settings) { settings.Set(StoreKeys::loginLog, 0); });
    // With loginLog at 0 the new run does not sign in by itself, so the texts can only come from
    // what the first run stored. The panel tree is fetched anew because the earlier one went with
    // its game.
    Panel()->ShowSavePopup();
    game->RunFrames(1);
    const Node& next = *Panel()->WidgetRoot();
    EXPECT_TRUE(next.FindDeep("objServiceSavePopup")->ActiveInHierarchy());
    EXPECT_EQ(next.FindDeep("textServiceSaveDay")->text()->text, day);
    EXPECT_EQ(next.FindDeep("textServiceSaveTime")->text()->text, time);
    EXPECT_FALSE(next.FindDeep("textServiceNotSaved")->ActiveInHierarchy());
}

TEST_F(GameServiceTest,
       GivenAnAchievementHeldFromAnEarlierRun_WhenReportedAgain_ThenOnlyANewOneToastsInThePlayersLanguage) {
    Open("a");
    SignIn();
    Manager()->ReportRankResult(RankGameType::Turn, 5000, 5000, true);
    Answer();
    ASSERT_EQ(Panel()->toastAchievement, 14);

    // A loginLog of 1 makes this run sign in by itself, and the language has to be stored before
    // the panel's texts are built.
    Open("a", [](LocalSettings& settings) {
        settings.Set(StoreKeys::loginLog, 1);
        settings.Set(StoreKeys::language, static_cast<int32_t>(LanguageType::Korean));
    });
    Answer();
    ASSERT_TRUE(Manager()->Authenticated());
    // The wait matters for the empty-text check below: the sign-in's own toast would otherwise
    // still be there and look like a repeated achievement.
    game->RunSeconds(ServicePanel::toastSeconds); // the sign-in toast goes
    // The layer's captions and coded texts follow the player's language.
    const Node& layer = *Panel()->WidgetRoot();
    EXPECT_EQ(layer.FindDeep("textServiceBoards")->text()->text, "리더보드");
    EXPECT_EQ(layer.FindDeep("textServiceQuestion")->text()->text, "저장된 데이터를 불러올까요?");
    Manager()->ReportRankResult(RankGameType::Turn, 5200, 5200, true);
    Answer();
    EXPECT_EQ(Panel()->toastAchievement, 0) << "14 was the player's before this run";
    EXPECT_TRUE(Panel()->toastText.empty());

    // The same 5,000 limit on the Time board belongs to achievement 15, which this player does not
    // hold yet, so this report does toast. It shows that the silence before was about 14 and not a
    // lost report.
    Manager()->ReportRankResult(RankGameType::Time, 5000, 5000, true);
    Answer();
    EXPECT_EQ(Panel()->toastAchievement, 15);
    EXPECT_EQ(Panel()->toastText, "업적 달성: 타임 모드 기록 5,000점");

    // Texts the layer sets itself at run time are in the language too: the list of boards.
    Panel()->OnClickShowLeaderBoardButton();
    Answer();
    EXPECT_EQ(layer.FindDeep("textServiceName4")->text()->text, "링크 모드");
}

// [SECTION] The pointer under the service layer

/// The world point under the centre of a widget of the service layer, for the scripted pointer.
Point2 WorldPointOf(const Node& widget, const Node& canvasRoot) {
    const Engine& engine = *Engine::Current();
    // Takes the widget's offset from the canvas root, scales it from canvas units to pixels and
    // measures it from the screen's centre. On a 720 pixel wide screen with a scale of 2, a widget
    // 100 units to the right lands at 360 + 200 = 560. The camera then turns that pixel into the
    // world point the pointer expects.
    const Point3 at = widget.WorldPosition() - canvasRoot.WorldPosition();
    const float scale = canvasRoot.canvas()->ScaleFactor(engine.camera.screenSize);
    const Point2 pixels{engine.camera.screenSize.x * 0.5f + at.x * scale,
                        engine.camera.screenSize.y * 0.5f + at.y * scale};
    return engine.camera.ScreenToWorldPoint(pixels).XY();
}

// A way to put something over the board: the name labels the case and the function raises the
// cover on the panel it is given.
struct CoverCase {
    const char* name;
    std::function<void(ServicePanel&)> open;
};

class BoardUnderCover : public GameServiceTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BoardUnderCover, GivenAPlay_WhenALayerCoversTheBoard_ThenAPressOnABallNeverReachesIt) {
    Open("a");
    ASSERT_TRUE(game->StartBoard(1, 1));
    // The balls must be at rest before a position is read, or the press would aim at a place the
    // ball has already left.
    game->RunUntilSettled();
    GameMaster& board = *game->Scene().game;
    const Point2 ball = game->Balls().front()->Position();

    GetParam().open(*Panel());
    // One frame lets the raised cover take effect before the pointer goes down. The fixed steps
    // after the press then give the board its chance to react, so an untouched board means the
    // press was stopped.
    game->RunFrames(1);
    game->Press(ball);
    game->RunFixedSteps(3);
    EXPECT_FALSE(board.flags.isTouched);
    EXPECT_TRUE(board.board.checkList.empty());
    game->Release();
    game->RunFixedSteps(2);

    // Uncovered, the same press takes the ball.
    Panel()->SetButtonsShown(false);
    // Every kind of cover is taken down whichever one the case raised, so a single test body
    // serves all four. The second press is the control: it proves that the first failed because of
    // the cover and not because it missed the ball.
    Panel()->CloseOverlay();
    Panel()->isWaitFrameShown = false;
    game->Scene().menu->SetWaitFrameBlack(false);
    game->RunFrames(1);
    game->Press(game->Balls().front()->Position());
    game->RunFixedSteps(3);
    EXPECT_TRUE(board.flags.isTouched);
    game->Release();
}

// The covers are raised in different ways: by showing the buttons, by setting the overlay field
// directly, through the panel's wait call, and through the menu's black frame, which lies outside
// the panel and so ignores the argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardUnderCover,
    ::testing::Values(CoverCase{"serviceButtons", [](ServicePanel& p) { p.SetButtonsShown(true); }},
                      CoverCase{"leaderboards",
                                [](ServicePanel& p) { p.overlay = ServicePanel::Overlay::Leaderboards; }},
                      CoverCase{"waitFrame", [](ServicePanel& p) { p.OnTransperWait(); }},
                      CoverCase{"menuBlackFrame",
                                [](ServicePanel&) { MenuManager::getInstance()->SetWaitFrameBlack(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServiceTest,
       GivenTheServiceButtonsOverTheTitle_WhenClicked_ThenTheButtonTakesItAndTheTitleDoesNot) {
    Open("a");
    game->RunSeconds(5.0f); // the title waits for a touch
    const MenuManager& menu = *game->Scene().menu;
    ASSERT_TRUE(menu.objTitleButton->ActiveInHierarchy());
    Panel()->SetButtonsShown(true);
    game->RunFrames(1);

    const Node& layer = *Panel()->WidgetRoot();
    // Press and release are in separate frames so that the input code sees a complete click on the
    // login button, which lies over the title's full touch area.
    game->Press(WorldPointOf(*layer.FindDeep("btnServiceLogin"), layer));
    game->RunFrames(1);
    game->Release();
    game->RunFrames(1);

    // Has to be checked before Answer, since the flag drops as soon as the sign-in is answered.
    EXPECT_TRUE(Manager()->isAuthenticating) << "the login button took the click";
    EXPECT_TRUE(menu.objTitleButton->ActiveInHierarchy()) << "the title under the panel saw nothing";
    Answer();
    EXPECT_TRUE(Manager()->Authenticated());
}

} // namespace
} // namespace nibbora
