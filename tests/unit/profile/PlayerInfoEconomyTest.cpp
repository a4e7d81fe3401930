/*
 * Checks the profile's economy and progress rules: spending and adding gold, buying and using
 * items, unlocks, moving between steps, star and survive counters, language and the ad-free flag.
 * Most tests change the profile, then call Reopen(), which destroys the settings and engine and
 * builds new ones on the same directory, so the later reads come from disk. Reopen() also replaces
 * the profile and settings pointers, so a copy taken earlier must not be used after it. Rules with
 * several boundaries run as parameterised suites over small case structs.
 */
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"
#include "unit/profile/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace nibbora {
namespace {

class PlayerInfoEconomyTest : public test::ProfileTest {};

// [SECTION] Gold

struct GoldUseCase {
    int32_t gold;
    int32_t price;
    // The expected return value of UseGold, kept apart from the balance because a refusal must
    // also leave the gold as it was.
    bool spent;
    int32_t goldAfter;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class PlayerInfoGoldUseTest : public PlayerInfoEconomyTest,
                              public testing::WithParamInterface<GoldUseCase> {};

TEST_P(PlayerInfoGoldUseTest, GivenABalance_WhenGoldIsUsed_ThenItIsSpentOnlyWhenItStaysNonNegative) {
    const GoldUseCase& c = GetParam();
    profile->ChangeGold(c.gold);

    // The free purchase on an empty purse is refused although 0 - 0 is not negative. With 100 gold
    // and a price of -50 the plain subtraction would give 150, so the refusal keeps a price from
    // becoming income.
    EXPECT_EQ(profile->UseGold(c.price), c.spent);

    EXPECT_EQ(profile->Gold(), c.goldAfter);
    Reopen();
    EXPECT_EQ(profile->Gold(), c.goldAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerInfoGoldUseTest,
                         testing::Values(GoldUseCase{500, 500, true, 0},     // exactly enough
                                         GoldUseCase{500, 501, false, 500},  // one short
                                         GoldUseCase{100, 30, true, 70},     //
                                         GoldUseCase{0, 0, false, 0},        // an empty purse spends nothing
                                         GoldUseCase{100, -50, false, 100},  // a negative price pays nothing
                                         GoldUseCase{-20, 10, false, -20})); // a stored debt stays as it is

TEST_F(PlayerInfoEconomyTest, GivenGold_WhenAdded_ThenTheBalanceIsStoredAndSaturates) {
    profile->AddGold(200);
    profile->AddGold(50);
    // Read from the settings rather than the profile, which shows that each addition is passed on
    // without a save call.
    EXPECT_EQ(settings->Gold(), 250);

    // The balance is already 250, so the plain sum would pass the 32-bit limit by 250 and
    // overflow. It must stop at the limit instead.
    profile->AddGold(std::numeric_limits<int32_t>::max());

    EXPECT_EQ(profile->Gold(), std::numeric_limits<int32_t>::max());
    Reopen();
    EXPECT_EQ(profile->Gold(), std::numeric_limits<int32_t>::max());
}

// [SECTION] Items

class PlayerInfoRechargeTest : public PlayerInfoEconomyTest, public testing::WithParamInterface<ItemType> {};

TEST_P(PlayerInfoRechargeTest, GivenExactlyThePrice_WhenRecharged_ThenThreeItemsAndNoGoldAreStored) {
    const ItemType item = GetParam();
    // The price comes from the table, so the purchase must leave exactly 0 gold whichever item is
    // tested.
    profile->ChangeGold(PlayerInfoManager::ItemValue(item));

    EXPECT_TRUE(profile->ReChargeItem(item));

    Reopen();
    EXPECT_EQ(profile->ItemCount(item), 3);
    EXPECT_EQ(profile->Gold(), 0);
}

TEST_P(PlayerInfoRechargeTest, GivenOneGoldShort_WhenRecharged_ThenTheTopUpOpensAndNothingChanges) {
    const ItemType item = GetParam();
    Node popup("objChargePopup");
    // The popup starts closed, so finding it open afterwards can only be the work of the refused
    // purchase.
    popup.SetActive(false);
    profile->objChargePopup = &popup;
    profile->ChangeGold(PlayerInfoManager::ItemValue(item) - 1);

    EXPECT_FALSE(profile->ReChargeItem(item));

    EXPECT_TRUE(profile->IsActivedChargePopup());
    EXPECT_EQ(profile->ItemCount(item), 0);
    EXPECT_EQ(profile->Gold(), PlayerInfoManager::ItemValue(item) - 1);
    // The node is a local that dies with this test body, while the profile lives on until
    // TearDown, so the pointer must be cleared first.
    profile->objChargePopup = nullptr;
}

TEST_P(PlayerInfoRechargeTest, GivenItemsLeft_WhenRecharged_ThenNothingIsBought) {
    const ItemType item = GetParam();
    // 10000 covers even the dearest refill of 3000, so the refusal can only come from the items
    // still held.
    profile->ChangeGold(10000);
    profile->AddItemCount(item, 4);

    EXPECT_FALSE(profile->ReChargeItem(item));

    EXPECT_EQ(profile->ItemCount(item), 4) << "rewards may lift a count above 3";
    EXPECT_EQ(profile->Gold(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Items, PlayerInfoRechargeTest,
                         testing::Values(ItemType::Hammer, ItemType::Rainbow, ItemType::Pallette,
                                         ItemType::Bomb));

TEST_F(PlayerInfoEconomyTest, GivenRefillPrices_WhenAsked_ThenTheyAreTheFourPrices) {
    // Written out as numbers because the recharge tests take their prices from ItemValue and would
    // pass with any table.
    EXPECT_EQ(PlayerInfoManager::ItemValue(ItemType::Hammer), 500);
    EXPECT_EQ(PlayerInfoManager::ItemValue(ItemType::Rainbow), 1000);
    EXPECT_EQ(PlayerInfoManager::ItemValue(ItemType::Pallette), 1500);
    EXPECT_EQ(PlayerInfoManager::ItemValue(ItemType::Bomb), 3000);
}

TEST_F(PlayerInfoEconomyTest, GivenNoItemLeft_WhenUsed_ThenTheCountStaysZero) {
    profile->SetItemCount(ItemType::Rainbow, 1);

    profile->UseItem(ItemType::Rainbow);
    // The first use takes the count from 1 to 0, and this one must not take it to -1. End in the
    // next line names no item and must leave the count alone too.
    profile->UseItem(ItemType::Rainbow);
    profile->UseItem(ItemType::End);

    EXPECT_EQ(profile->ItemCount(ItemType::Rainbow), 0);
    EXPECT_EQ(settings->ItemCount(ItemType::Rainbow), 0);
}

// [SECTION] Unlocks

struct UnlockCase {
    // The stage and step handed to SetItemUnlock, followed by the flag expected for each of the
    // four items.
    int32_t stage;
    int32_t step;
    bool hammer, rainbow, pallette, bomb;
};

class PlayerInfoUnlockTest : public PlayerInfoEconomyTest, public testing::WithParamInterface<UnlockCase> {};

TEST_P(PlayerInfoUnlockTest, GivenAStageStep_WhenUnlocksAreSet_ThenTheFourFlagsFollowTheMap) {
    const UnlockCase& c = GetParam();

    profile->SetItemUnlock(c.stage, c.step);

    EXPECT_EQ(profile->Item1Unlock(), c.hammer);
    EXPECT_EQ(profile->Item2Unlock(), c.rainbow);
    EXPECT_EQ(profile->Item3Unlock(), c.pallette);
    EXPECT_EQ(profile->Item4Unlock(), c.bomb);
}

// Steps 6 and 7 of stage 2 pin the point where the rainbow opens. Stages 98 and 99 need rules of
// their own: a plain "this far or later" comparison would give them all four items, as 5-4 has.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerInfoUnlockTest,
    testing::Values(UnlockCase{1, 4, false, false, false, false}, UnlockCase{2, 6, true, false, false, false},
                    UnlockCase{2, 7, true, true, false, false}, UnlockCase{4, 3, true, true, true, false},
                    UnlockCase{5, 4, true, true, true, true}, UnlockCase{98, 3, true, true, true, false},
                    UnlockCase{99, 1, true, true, false, false}));

// [SECTION] Selection moves

struct MoveCase {
    // The start and the expected end of a move. The backward suite uses the same struct, so there
    // nextStage and nextStep hold the step before.
    int32_t stage, step;
    int32_t nextStage, nextStep;
};

class PlayerInfoNextStageTest : public PlayerInfoEconomyTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(PlayerInfoNextStageTest, GivenASelection_WhenMovedToTheNextStep_ThenTheStepTableDecides) {
    const MoveCase& c = GetParam();
    profile->InitStageInfo(c.stage, c.step);

    profile->SetNextStageInit();

    EXPECT_EQ(profile->StageNum(), c.nextStage);
    EXPECT_EQ(profile->StepNum(), c.nextStep);
}

// Stages differ in length, so the same step can lead to different places: 1-4 moves on to 2-1,
// while 3-4 only goes to 3-5 and stage 3 ends after step 8.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerInfoNextStageTest,
                         testing::Values(MoveCase{1, 4, 2, 1},     // past the end of stage 1
                                         MoveCase{3, 4, 3, 5},     //
                                         MoveCase{3, 8, 4, 1},     //
                                         MoveCase{49, 10, 50, 1},  //
                                         MoveCase{50, 9, 50, 10},  //
                                         MoveCase{50, 10, 50, 10}, // no stage 51
                                         MoveCase{98, 2, 98, 2},   // special steps keep theirs
                                         MoveCase{99, 3, 99, 3})); // rank modes too

class PlayerInfoPrevStageTest : public PlayerInfoEconomyTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(PlayerInfoPrevStageTest, GivenASelection_WhenMovedBack_ThenThePreviousStepIsSelected) {
    const MoveCase& c = GetParam();
    profile->InitStageInfo(c.stage, c.step);

    profile->SetPrevStageInit();

    EXPECT_EQ(profile->StageNum(), c.nextStage);
    EXPECT_EQ(profile->StepNum(), c.nextStep);
}

// Going back from 5-1 has to look up the last step of stage 4, which is 7. From 1-1 there is
// nowhere to go, and 99-3 stays although a lower step number exists.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerInfoPrevStageTest,
                         testing::Values(MoveCase{5, 1, 4, 7}, MoveCase{2, 5, 2, 4}, MoveCase{1, 1, 1, 1},
                                         MoveCase{99, 3, 99, 3}));

// [SECTION] Star-reward counters and rank level-ups

TEST_F(PlayerInfoEconomyTest, GivenStarsEarned_WhenAdded_ThenTheCounterIsStoredAndReadAtTheNextStart) {
    profile->AddStarReward(2);
    profile->AddStarReward(3);

    Reopen();

    EXPECT_EQ(profile->StarRewardCount(), 5);
    EXPECT_EQ(profile->StarRewardTextGameValue(), 5);
    // The stored 5 already equals the first threshold, yet the counter still reads 5: reaching a
    // threshold does not reset it on its own. Index 7 checks the value used further along, 50.
    EXPECT_EQ(PlayerInfoManager::StarRewardThreshold(0), 5);
    EXPECT_EQ(PlayerInfoManager::StarRewardThreshold(1), 15);
    EXPECT_EQ(PlayerInfoManager::StarRewardThreshold(2), 30);
    EXPECT_EQ(PlayerInfoManager::StarRewardThreshold(7), 50);
}

TEST_F(PlayerInfoEconomyTest, GivenASurvivePlay_WhenLevelledUp_ThenTheTargetGrowsFasterAfterLevelFour) {
    profile->SetRankSurviveLevel(1);
    profile->SetRankSurviveScore(250);
    profile->Setcore(300);

    // The score in excess of the target is carried over: 300 - 250 leaves 50. The target grows by
    // 250 here, from 250 to 500.
    profile->LevelUpSurvive();
    EXPECT_EQ(profile->Score(), 50);
    EXPECT_EQ(profile->RankGameSurviveLevel(), 2);
    EXPECT_EQ(profile->RankGameSurviveScore(), 500);

    // Only the level is set by hand, and the target is still 500 from the step before. From level
    // 4 it grows by 500, to 1000.
    profile->SetRankSurviveLevel(4);
    profile->LevelUpSurvive();
    EXPECT_EQ(profile->RankGameSurviveScore(), 1000);
}

// [SECTION] Language and ad-free

class PlayerInfoLanguageTest : public PlayerInfoEconomyTest {
protected:
    void SetLanguage(const char* value) { setenv("LANGUAGE", value, 1); }
    // The environment belongs to the whole process, so the earlier value is put back for the tests
    // that follow.
    void TearDown() override {
        if (saved)
            setenv("LANGUAGE", saved->c_str(), 1);
        else
            unsetenv("LANGUAGE");
        PlayerInfoEconomyTest::TearDown();
    }
    // Filled when the fixture is constructed, before a test body can change the variable. An empty
    // optional means it was not set at all, which differs from set to an empty string.
    std::optional<std::string> saved =
        std::getenv("LANGUAGE") ? std::optional<std::string>(std::getenv("LANGUAGE")) : std::nullopt;
};

TEST_F(PlayerInfoLanguageTest,
       GivenAFirstStartInPortuguese_WhenTheDeviceLanguageChanges_ThenTheStoredOneStays) {
    // SetUp has already started a profile on the fixture's own directory. A first start needs one
    // with no stored language, so that run is ended and another directory used.
    Close();
    test::TemporaryDirectory freshInstall;
    // Must come before the profile is created, because the language is settled while it starts.
    SetLanguage("pt_BR");
    settings = std::make_unique<LocalSettings>(freshInstall.Path());
    engine = std::make_unique<Engine>();
    profile = engine->Root().AddChild("PlayerInfoManager").AddBehaviour<PlayerInfoManager>();
    EXPECT_EQ(profile->LangType(), LanguageType::Portuguese);
    // The literal pins the number kept on disk. Reordering the languages would change the meaning
    // of files already saved.
    EXPECT_EQ(settings->Get(StoreKeys::language), 6);

    SetLanguage("ko");
    Close();
    settings = std::make_unique<LocalSettings>(freshInstall.Path());
    engine = std::make_unique<Engine>();
    profile = engine->Root().AddChild("PlayerInfoManager").AddBehaviour<PlayerInfoManager>();

    EXPECT_EQ(profile->LangType(), LanguageType::Portuguese);
    // Ends the run while the local directory still exists, since freshInstall is destroyed before
    // TearDown gets to close anything.
    Close();
}

TEST_F(PlayerInfoLanguageTest,
       GivenAStoredValueNoLanguageHas_WhenTheProfileWakes_ThenTheSystemLanguageIsStored) {
    // 99 belongs to no language, so the next start must treat it like a missing choice and
    // overwrite it, here with 4 for Japanese.
    settings->Set(StoreKeys::language, 99);
    SetLanguage("ja");

    Reopen();

    EXPECT_EQ(profile->LangType(), LanguageType::Japanese);
    EXPECT_EQ(settings->Get(StoreKeys::language), 4);
}

TEST_F(PlayerInfoEconomyTest, GivenTheAdFreeSetting_WhenSwitchedOn_ThenItIsStoredAndReadAtTheNextStart) {
    ASSERT_FALSE(profile->IsRemovedAds());

    profile->SetRemoveAds(true);
    Reopen();

    EXPECT_TRUE(profile->IsRemovedAds());
    // The flag is stored as an integer, so true must come back as exactly 1.
    EXPECT_EQ(settings->Get(StoreKeys::removeAds), 1);
}

} // namespace
} // namespace nibbora
