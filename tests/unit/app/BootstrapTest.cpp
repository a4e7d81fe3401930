// The start-up steps: one set of stores per profile that still starts when it cannot keep
// anything, the first start's language, the map's ready step, and a play started as the stage
// start button starts it.

#include "app/Bootstrap.h"

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "platform/ProtectedStore.h"
#include "profile/GameProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace nibbora {
namespace {

using Bootstrap::StageStep;

// Leaves the other options at their defaults. A test passes profileDir only to start the game on
// stores it has prepared itself.
HeadlessGameOptions GameOptions(uint64_t seed, const std::filesystem::path& profileDir = {}) {
    HeadlessGameOptions options;
    options.seed = seed;
    options.profileDir = profileDir;
    return options;
}

// [SECTION] Stores

TEST(BootstrapProfileTest, GivenAFreshDirectory_WhenOpened_ThenOneKeptSetOfStoresIsCurrent) {
    test::TemporaryDirectory dir;
    // Neither "new" nor "profile" exists yet, so opening has to create the parent as well as the
    // directory itself.
    const std::filesystem::path profileDir = dir.Path() / "new" / "profile";

    Bootstrap::Profile profile = Bootstrap::OpenProfile(profileDir.string());

    ASSERT_NE(profile.settings, nullptr);
    EXPECT_EQ(profile.dir, profileDir);
    EXPECT_TRUE(profile.problem.empty()) << profile.problem;
    // The global accessor has to give the very object the profile owns; otherwise code that
    // reaches the settings through Current() would read and write a second set.
    EXPECT_EQ(LocalSettings::Current(), profile.settings.get());
    EXPECT_TRUE(profile.settings->Plain().IsPersistent());
    EXPECT_TRUE(profile.settings->Protected().IsPersistent());
    EXPECT_TRUE(std::filesystem::is_directory(profileDir));
}

TEST(BootstrapProfileTest, GivenAFileWhereTheDirectoryShouldBe_WhenOpened_ThenStoresWorkInMemoryAndSaySo) {
    test::TemporaryDirectory dir;
    // A regular file at the path stops the directory from being made whatever rights the test runs
    // with, which a permission bit would not do for root.
    const std::filesystem::path blocker = dir.Path() / "profile";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // profile is opened.
    std::ofstream(blocker) << "not a directory";

    Bootstrap::Profile profile = Bootstrap::OpenProfile(blocker.string());

    ASSERT_NE(profile.settings, nullptr);
    EXPECT_NE(profile.problem.find(blocker.string()), std::string::npos) << profile.problem;
    // Writing and reading back shows that the fallback stores take values during the run; the last
    // check shows that the file in the way was not replaced to make room.
    profile.settings->SetGold(300);
    EXPECT_EQ(profile.settings->Gold(), 300);
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
}

TEST(BootstrapProfileTest, GivenAKeyFileOthersCanRead_WhenOpened_ThenTheProblemNamesTheKeyAndTheGameStarts) {
    test::TemporaryDirectory dir;
    // A key from the environment is used ahead of the key file, so one left in the shell would
    // keep this file from being looked at.
    unsetenv(ProtectedStore::keyVariable);
    const std::filesystem::path keyFile = dir.Path() / ProtectedStore::keyFileName;
    // The file has exactly the length of a key, which leaves its mode as the only reason to turn
    // it down.
    std::ofstream(keyFile) << std::string(ProtectedStore::keyBytes, 'k');
    // 0644 lets group and others read the file. It is set explicitly because the mode of a newly
    // created file depends on the umask.
    ASSERT_EQ(chmod(keyFile.c_str(), 0644), 0);

    Bootstrap::Profile profile = Bootstrap::OpenProfile(dir.Path().string());

    ASSERT_NE(profile.settings, nullptr);
    EXPECT_NE(profile.problem.find("key"), std::string::npos) << profile.problem;
    // Only the protected half falls back to memory; a bad key must not cost the plain store its
    // persistence.
    EXPECT_TRUE(profile.settings->Plain().IsPersistent());
    EXPECT_FALSE(profile.settings->Protected().IsPersistent());
    // Dropped first, so that the game below opens the same directory with no other settings object
    // alive on it.
    profile.settings.reset();
    HeadlessGame game(GameOptions(1, dir.Path()));
    EXPECT_TRUE(game.StartBoard(1, 1));
}

// [SECTION] Language

class FirstLanguageTest : public testing::Test {
protected:
    // The desktop's list is only asked when the environment names no language.
    static constexpr std::array<const char*, 4> variables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    // Saves the four variables and clears them, so each test starts with an environment that names
    // no language and sets only what it needs.
    void SetUp() override {
        for (size_t i = 0; i < variables.size(); ++i) {
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // getenv gave. A null pointer leaves the entry empty.
            if (const char* value = std::getenv(variables[i]))
                saved[i] = value;
            unsetenv(variables[i]);
        }
    }
    // Puts back the variables that had a value. The final 1 makes setenv overwrite, so the saved
    // value replaces whatever a test wrote there.
    void TearDown() override {
        for (size_t i = 0; i < variables.size(); ++i) {
            if (saved[i])
                setenv(variables[i], saved[i]->c_str(), 1);
        }
    }

    // Runs parallel to variables, index for index. An empty optional means the variable was not
    // set, which differs from being set to an empty string.
    std::array<std::optional<std::string>, 4> saved;
    test::TemporaryDirectory dir;
};

TEST_F(FirstLanguageTest, GivenNoStoredLanguage_WhenChosen_ThenTheDesktopsFirstKnownLocaleIsStored) {
    LocalSettings settings(dir.Path());
    // Both locales are known ones, so the result depends on their order: pt_BR stands first and
    // en_US must not win.
    const std::vector<std::string> locales = {"pt_BR", "en_US"};

    Bootstrap::ChooseFirstLanguage(settings, locales);

    EXPECT_EQ(settings.Get(StoreKeys::language), static_cast<int32_t>(LanguageType::Portuguese));
}

TEST_F(FirstLanguageTest, GivenTheEnvironmentNamesALanguage_WhenChosen_ThenItWinsOverTheDesktopList) {
    // The value carries an encoding suffix, so the match has to look past ".UTF-8". The fixture
    // has cleared the other three variables, leaving LANG as the only one with a say.
    setenv("LANG", "ja_JP.UTF-8", 1);
    LocalSettings settings(dir.Path());
    const std::vector<std::string> locales = {"de_DE"};

    Bootstrap::ChooseFirstLanguage(settings, locales);

    EXPECT_EQ(settings.Get(StoreKeys::language), static_cast<int32_t>(LanguageType::Japanese));
}

TEST_F(FirstLanguageTest, GivenAStoredLanguage_WhenChosen_ThenItIsKeptAndAValueNoLanguageHasIsReplaced) {
    LocalSettings settings(dir.Path());
    const std::vector<std::string> locales = {"fr_FR"};
    // The stored language differs from the one the list would give, so finding Korean afterwards
    // proves the list was not applied.
    settings.Set(StoreKeys::language, static_cast<int32_t>(LanguageType::Korean));

    Bootstrap::ChooseFirstLanguage(settings, locales);
    EXPECT_EQ(settings.Get(StoreKeys::language), static_cast<int32_t>(LanguageType::Korean));

    // 99 belongs to no language and counts as no choice at all, so the same list that was ignored
    // a moment ago now decides.
    settings.Set(StoreKeys::language, 99);
    Bootstrap::ChooseFirstLanguage(settings, locales);
    EXPECT_EQ(settings.Get(StoreKeys::language), static_cast<int32_t>(LanguageType::French));
}

// [SECTION] Map

TEST(BootstrapReadyStepTest, GivenStoredStars_WhenAsked_ThenTheFirstMapStepWithoutStarsIsReady) {
    // The keys are stage * 100 + step, so 103 is stage 1 step 3. ready is the stage and step
    // expected back.
    struct Case {
        const char* name;
        std::vector<int32_t> starredKeys;
        StageStep ready;
    };
    // Built from the step table, from 101 up to 100 plus the first stage's count, so the case
    // still means a whole stage if that count changes.
    std::vector<int32_t> wholeStageOne;
    for (int32_t step = 1; step <= DataMaster::stageStepCounts[0]; ++step)
        wholeStageOne.push_back(100 + step);
    // The gap case tells two rules apart: with 101 and 103 starred, the first step without stars
    // is 2, while one past the highest cleared step would be 4. Keys 9801 and 9901 lie outside the
    // map's stages and must not move the ready step.
    const std::vector<Case> cases = {
        {"fresh profile", {}, {1, 1}},
        {"two steps cleared", {101, 102}, {1, 3}},
        {"a gap before a cleared step", {101, 103}, {1, 2}},
        {"the whole first stage", wholeStageOne, {2, 1}},
        {"a rank stage only", {9801, 9901}, {1, 1}},
    };
    for (const Case& c : cases) {
        // Each case gets its own directory, since stars left by an earlier one would shift the
        // result.
        test::TemporaryDirectory dir;
        LocalSettings settings(dir.Path());
        for (const int32_t key : c.starredKeys)
            settings.SetStageStar(key, 1);

        EXPECT_EQ(Bootstrap::ReadyStep(settings), c.ready) << c.name;
    }
}

TEST(BootstrapReadyStepTest, GivenEveryMapStepCleared_WhenAsked_ThenTheLastStepOfTheMapIsReady) {
    test::TemporaryDirectory dir;
    LocalSettings settings(dir.Path());
    {
        // The inner braces end the batch before ReadyStep is asked.
        LocalSettings::SaveBatch batch(settings);
        // Stages count from 1 and the table from 0, hence the stage - 1. Stage 2 step 3 is stored
        // under 203.
        for (int32_t stage = 1; stage <= DataMaster::stageCount; ++stage)
            for (int32_t step = 1; step <= DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)];
                 ++step)
                settings.SetStageStar(stage * 100 + step, 3);
    }

    // Nothing follows the last step, so the answer stays on it instead of naming a stage past the
    // table.
    EXPECT_EQ(Bootstrap::ReadyStep(settings),
              (StageStep{DataMaster::stageCount, DataMaster::stageStepCounts[DataMaster::stageCount - 1]}));
}

// The test framework builds a new fixture for each test, so every test gets its own game, and the
// fixed seed makes runs repeatable.
class BootstrapPlayTest : public testing::Test {
protected:
    HeadlessGame game{GameOptions(7)};
};

TEST_F(BootstrapPlayTest, GivenStoredStarsAndBests_WhenTheMapOpens_ThenRecordProfileAndItemsFollowThem) {
    LocalSettings& settings = game.Settings();
    // Stage 1 gets two stars per step and stage 2 gets one, so a record read from the wrong stage
    // shows up as a wrong number.
    for (int32_t step = 1; step <= DataMaster::stageStepCounts[0]; ++step)
        settings.SetStageStar(100 + step, 2);
    for (int32_t step = 1; step <= DataMaster::stageStepCounts[1]; ++step)
        settings.SetStageStar(200 + step, 1);
    settings.Set(StoreKeys::rankTurnMaxScore, 4321);

    // Called after the stars and the best score are stored, because the record and the profile are
    // filled from them here.
    Bootstrap::OpenMap(game.Scene(), settings);

    ASSERT_NE(game.Scene().progress, nullptr);
    EXPECT_EQ(game.Scene().progress->GetData(1, 3), 2);
    // The rank mode's best score shares the record with the stars, under stage 99 step 1.
    EXPECT_EQ(game.Scene().progress->GetData(99, 1), 4321);
    EXPECT_EQ(game.Profile().RankGameTurnMaxScore(), 4321);
    // Ready is stage 3 step 1: the hammer and the rainbow are open, the palette not yet.
    EXPECT_TRUE(game.Profile().Item1Unlock());
    EXPECT_TRUE(game.Profile().Item2Unlock());
    EXPECT_FALSE(game.Profile().Item3Unlock());
}

TEST_F(BootstrapPlayTest, GivenATableStep_WhenStarted_ThenTheProfileSelectsItAndItsBoardOpens) {
    std::string error;

    ASSERT_TRUE(Bootstrap::StartStep(game.Scene(), {1, 2}, game.Seed(), error)) << error;

    // Step 2 is chosen because an untouched profile already stands at step 1, as the refused start
    // below shows; starting step 1 would prove nothing about the selection.
    EXPECT_EQ(game.Profile().StageNum(), 1);
    EXPECT_EQ(game.Profile().StepNum(), 2);
    EXPECT_TRUE(
        game.RunUntil([this] { return game.Game().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    // Counted only once the board is playable, since StartStep returns before the start has run
    // its frames.
    EXPECT_GT(game.CountAlive(), 0);
}

TEST_F(BootstrapPlayTest, GivenAStepTheTableLacks_WhenStarted_ThenItFailsWithTheReasonAndChangesNothing) {
    std::string error;

    EXPECT_FALSE(Bootstrap::StartStep(game.Scene(), {1, 60}, game.Seed(), error));

    EXPECT_NE(error.find("no step 60"), std::string::npos) << error;
    // The step is still 1 and no game is running, so the table has to be consulted before the
    // profile is touched.
    EXPECT_EQ(game.Profile().StepNum(), 1);
    EXPECT_FALSE(game.Profile().IsGaming());
}

} // namespace
} // namespace nibbora
