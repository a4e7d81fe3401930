// The stage map over seeded progress: the ready slot, its marker, the scroll position, the
// unlock popup and achievements, the stores copied to and from the map's slots, and the items
// that walking the map in order unlocks.

#include "ScenarioFixture.h"
#include "definitions/StageKey.h"
#include "presentation/MenuManager.h"
#include "profile/GameProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace nibbora::test {
namespace {

// Each test seeds star records, lets the menu rebuild its slots, and reads the result from the
// menu's public state. Records reach the slots by two routes: ClearFirstSlots writes to the
// settings store, which OpenMap then loads, while other tests put stars straight into GameProgress
// and call InitStageSlots. Data also flows back when CommitLocalData copies progress to the store.
// Because of this, seeding has to come before the call that rebuilds the slots. IndexOf and
// StagePosition turn a stage number into the slot index and scroll value the tests expect.
class MenuMapTest : public ScenarioFixture {
public:
    MenuManager& Menu() { return *game->Scene().menu; }
    GameProgress& Progress() { return *game->Scene().progress; }

    /// Stars for the first `count` slots of the map, in play order, written to the store.
    void ClearFirstSlots(size_t count, int32_t stars = 3) {
        // A count past the end of the map is cut at the last slot. The stars go to the settings
        // store alone, so the slots on screen show them after OpenMap has loaded the store again.
        for (size_t i = 0; i < count && i < Menu().slotStage.size(); ++i) {
            const SlotStage& slot = *Menu().slotStage[i];
            game->Settings().SetStageStar(GetStageKey(slot.StageNum(), slot.StepNum()), stars);
        }
    }
    // The index equals the number of slots before that step, so ClearFirstSlots(IndexOf(98, 1))
    // clears everything up to 98-1 but not 98-1 itself.
    size_t IndexOf(int32_t stage, int32_t step) {
        for (size_t i = 0; i < Menu().slotStage.size(); ++i) {
            if (Menu().slotStage[i]->StageNum() == stage && Menu().slotStage[i]->StepNum() == step) {
                return i;
            }
        }
        // ADD_FAILURE marks the test as failed without stopping it, so an index is still needed
        // here and the caller goes on with slot 0.
        ADD_FAILURE() << "no slot " << stage << "-" << step;
        return 0;
    }
    /// The map opened again over the stores, the title given up.
    void OpenMap() {
        // Init comes first because it reads the stores. Stars written after this call would not be
        // in the progress that the slots show.
        Menu().Init();
        Menu().SkipTitle();
    }
    // The expected normalized scroll value when a stage is centred. Stage 1 gives 640 / (height -
    // 1280), stage 2 gives 1920 / (height - 1280), and each later stage adds another 1280 above
    // the line. The content has to be taller than 1280 for the division to make sense.
    float StagePosition(int32_t stage) {
        const float height = Menu().scrollRect->ContentHeight();
        return (1280.0f * static_cast<float>(stage) - 640.0f) / (height - 1280.0f);
    }
};

TEST_F(MenuMapTest, GivenTheShippedMap_ThenItHoldsEveryMapStepOnceInOrderAndTheSpecialSteps) {
    const MenuManager& menu = Menu();
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(menu.BindErrors().empty()) << menu.BindErrors().front();
    int32_t mapSteps = 0, specials = 0, lastKey = 0;
    for (const auto& slot : menu.slotStage) {
        // Special steps stand between map steps and carry keys such as 9801. They skip the key
        // comparison below, or the next map step, 601 after 9801, would look out of order.
        if (slot->IsSpecial()) {
            ++specials;
            EXPECT_EQ(slot->StepNum(), specials) << "special steps in their order";
            continue;
        }
        ++mapSteps;
        const int32_t key = GetStageKey(slot->StageNum(), slot->StepNum());
        // Strictly greater, so a step that appears twice fails here as well as one out of order.
        EXPECT_GT(key, lastKey) << "map steps in play order";
        lastKey = key;
    }
    EXPECT_EQ(mapSteps, 487);
    EXPECT_EQ(specials, 5);
    EXPECT_EQ(menu.slotSpecialStage.size(), 5u);
    EXPECT_EQ(menu.slotStage.back()->StageNum(), 50) << "the map ends on a map step";
}

// The table of seeded profiles: what the map shows as it opens after the title or after a play.
TEST_F(MenuMapTest, GivenSeededProfiles_WhenTheMapOpens_ThenReadySlotMarkerScrollAndUnlockFollow) {
    // One row: what was cleared and played beforehand, then what the map must show. The cleared
    // count is a function because it asks the menu for its slots, which has to happen after the
    // row's own SetUp.
    struct Case {
        const char* name;
        std::function<size_t(MenuMapTest&)> cleared; ///< slots cleared before the map opens
        int32_t playedStage = 0;                     ///< a play just ended on this step (0: none)
        int32_t playedStep = 0;
        bool playedClear = false; ///< that play earned stars (else left from the pause panel)
        int32_t readyStage, readyStep;
        bool markShown;
        bool specialTint;
        bool unlockPopup;
        std::vector<int32_t> achievements;
    };
    // In the row "98-1 first finish", IndexOf counts the slots before 98-1, the play adds one
    // more, and the ready slot moves on to 6-1. The row left from the pause panel has the same
    // count without that extra slot, so 98-1 stays ready, with the special tint and no popup.
    const std::vector<Case> cases = {
        {"fresh", [](MenuMapTest&) { return size_t{0}; }, 0, 0, false, 1, 1, true, false, false, {}},
        {"stage 1 cleared",
         [](MenuMapTest&) { return size_t{4}; },
         0,
         0,
         false,
         2,
         1,
         true,
         false,
         false,
         {}},
        {"everything cleared",
         [](MenuMapTest& t) { return t.Menu().slotStage.size(); },
         0,
         0,
         false,
         50,
         10,
         false,
         false,
         false,
         {}},
        {"98-4 first finish",
         [](MenuMapTest& t) { return t.IndexOf(98, 4); },
         98,
         4,
         true,
         36,
         1,
         true,
         false,
         true,
         {}},
        {"98-1 first finish",
         [](MenuMapTest& t) { return t.IndexOf(98, 1); },
         98,
         1,
         true,
         6,
         1,
         true,
         false,
         true,
         {11}},
        {"98-1 left from pause",
         [](MenuMapTest& t) { return t.IndexOf(98, 1); },
         98,
         1,
         false,
         98,
         1,
         true,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        // Each row needs empty progress: stars left over from "everything cleared" would leave no
        // ready slot for the rows after it.
        SetUp();
        size_t count = c.cleared(*this);
        if (c.playedClear) {
            ++count; // the play itself earned the stars
        }
        ClearFirstSlots(count);
        OpenMap();
        if (c.playedStage != 0) {
            game->Profile().InitStageInfo(c.playedStage, c.playedStep);
            // Set for both kinds of ended play, also the one left from the pause panel. There the
            // popup must stay away because the step still has no stars.
            Board().mode.isNewStageClear = true;
            Menu().InitStageSlots();
        } else {
            // With no play behind it, the focus button is what brings the list to the ready slot
            // before the scroll value is read.
            Menu().OnClickedFocusButton();
        }
        const MenuManager& menu = Menu();
        // Fatal, because the marker checks below read the position of this slot.
        ASSERT_NE(menu.lastStageSlot, nullptr) << c.name;
        EXPECT_EQ(menu.lastStage, c.readyStage) << c.name;
        EXPECT_EQ(menu.lastStep, c.readyStep) << c.name;
        const UIImage& mark = *menu.imageCurrentStepMark;
        EXPECT_EQ(mark.node->ActiveSelf(), c.markShown) << c.name;
        if (c.markShown) {
            const Point3 slotAt = menu.lastStageSlot->node->WorldPosition();
            EXPECT_FLOAT_EQ(mark.node->WorldPosition().y, slotAt.y + MenuManager::readyMarkRaise) << c.name;
            EXPECT_FLOAT_EQ(mark.node->WorldPosition().x, slotAt.x) << c.name;
            const Color tint = c.specialTint ? MenuManager::readyTintSpecial : MenuManager::readyTintNormal;
            EXPECT_FLOAT_EQ(mark.color.r, tint.r) << c.name;
            EXPECT_FLOAT_EQ(mark.color.g, tint.g) << c.name;
        }
        // The end message and the marker exclude each other: once every slot has stars, the
        // message replaces the marker although 50-10 is still reported as the last slot.
        EXPECT_EQ(menu.objEndStageMessage->ActiveSelf(), !c.markShown) << c.name;
        const float scroll = menu.scrollRect->VerticalNormalizedPosition();
        EXPECT_GE(scroll, 0.0f) << c.name;
        EXPECT_LE(scroll, 1.0f) << c.name;
        if (!c.markShown) {
            EXPECT_FLOAT_EQ(scroll, 0.998f) << c.name;
        } else if (c.playedStage == 98) {
            EXPECT_FLOAT_EQ(scroll, menu.ScrollPositionOfSlot(*menu.FindSlot(98, c.playedStep)))
                << c.name << ": a special step scrolls to its own slot";
        } else {
            // Map stages scroll to the stage as a whole, not to the slot. The tolerance allows for
            // float rounding in the division.
            EXPECT_NEAR(scroll, StagePosition(c.readyStage), 1e-4f) << c.name;
        }
        EXPECT_EQ(menu.objRankGameButtonArrow->ActiveSelf(), c.unlockPopup) << c.name;
        // The popup has to be open 0.6 seconds after the map is built and closed again by 2.2
        // seconds, the sum of both waits.
        game->RunSeconds(0.6f);
        EXPECT_EQ(menu.objUnlockModePopup->ActiveSelf(), c.unlockPopup) << c.name;
        game->RunSeconds(1.6f);
        EXPECT_FALSE(menu.objUnlockModePopup->ActiveSelf()) << c.name << ": the popup closes by itself";
        // Compared as a whole list, so an extra or repeated request fails too. Of these rows only
        // the first finish of 98-1 asks for one, number 11.
        EXPECT_EQ(menu.requestedAchievements, c.achievements) << c.name;
    }
}

TEST_F(MenuMapTest, GivenAStageNumber_WhenScrolledToIt_ThenThePositionStaysInsideTheList) {
    struct Case {
        int32_t stage;
        float up;
    };
    // The offsets of 4000 at stage 50 and -4000 at stage 1 push past the two ends of the list,
    // where the position has to be held within 0 and 1. With no offset the exact stage position is
    // checked as well.
    for (const Case c :
         {Case{1, 0.0f}, Case{25, 0.0f}, Case{50, 0.0f}, Case{50, 4000.0f}, Case{1, -4000.0f}}) {
        game->Profile().InitStageInfo(c.stage, 1);
        Menu().SetScrollStagePosition(c.up);
        const float scroll = Menu().scrollRect->VerticalNormalizedPosition();
        EXPECT_GE(scroll, 0.0f) << c.stage << " " << c.up;
        EXPECT_LE(scroll, 1.0f) << c.stage << " " << c.up;
        if (c.up == 0.0f) {
            EXPECT_NEAR(scroll, StagePosition(c.stage), 1e-4f) << c.stage;
        }
    }
}

TEST_F(MenuMapTest, GivenSpecialStepStars_WhenTheMapLoadsAndCommits_ThenTheyAreKeptBothWays) {
    // Key 9801 is step 98-1. It is written to the store before the map opens, so the value can
    // reach progress only through the load.
    game->Settings().SetStageStar(9801, 3);
    OpenMap();
    EXPECT_EQ(Progress().GetData(98, 1), 3) << "the map's load reads the special steps too";
    EXPECT_EQ(Menu().FindSlot(98, 1)->StarCount(), 3);

    // A loaded record replaces the stores: special steps included.
    Progress().InputData(9803, 3);
    // Zero replaces the 3 stars that the store still holds. This shows that a commit overwrites
    // and does not keep the better of two results.
    Progress().InputData(9801, 0);
    Menu().CommitLocalData();
    EXPECT_EQ(game->Settings().GetStageStar(9803), 3);
    EXPECT_EQ(game->Settings().GetStageStar(9801), 0);
}

TEST_F(MenuMapTest, GivenALoadedRecord_WhenCommitted_ThenRankStageMaxIsTheHighestClearedMapStage) {
    struct Case {
        const char* name;
        int32_t clearedStage, clearedStep; ///< every slot up to and including this one has stars
        int32_t rankStageMax;
    };
    // At a stage's end the ready slot is the next stage's first step; before a special step it is
    // stage 98: neither was cleared.
    for (const Case c : {Case{"stage boundary", 1, 4, 1}, Case{"ready slot special", 5, 11, 5},
                         Case{"mid stage", 3, 2, 3}}) {
        SetUp();
        // The bound is inclusive, so the named step gets stars too. For 1-4 that is indices 0 to
        // 3, which leaves 2-1 as the ready slot.
        for (size_t i = 0; i <= IndexOf(c.clearedStage, c.clearedStep); ++i) {
            const SlotStage& slot = *Menu().slotStage[i];
            Progress().InputData(GetStageKey(slot.StageNum(), slot.StepNum()), 2);
        }
        // The ready slot has to move ahead before the commit, since the case is about the commit
        // not taking that slot's stage as the highest one.
        Menu().InitStageSlots();
        Menu().CommitLocalData();
        EXPECT_EQ(game->Settings().Get(StoreKeys::rankStageMax), c.rankStageMax) << c.name;
        EXPECT_EQ(game->Profile().rankMaxStage, c.rankStageMax) << c.name;
    }
}

TEST_F(MenuMapTest, GivenTheMapWalkedInOrder_WhenEachSlotBecomesReady_ThenNoItemIsEverLockedAgain) {
    PlayerInfoManager& profile = game->Profile();
    std::array<bool, 4> unlocked{};
    // Each turn gives one star to the slot before, which is enough to count as cleared, and then
    // rebuilds the map. The last slot is reached as the ready one but gets no star.
    for (size_t ready = 0; ready < Menu().slotStage.size(); ++ready) {
        if (ready > 0) {
            const SlotStage& done = *Menu().slotStage[ready - 1];
            Progress().InputData(GetStageKey(done.StageNum(), done.StepNum()), 1);
        }
        Menu().InitStageSlots();
        // Fatal, because the item checks below would otherwise be made for a different slot than
        // the loop counts.
        ASSERT_EQ(Menu().lastStepIndex, static_cast<int32_t>(ready));
        const std::array<bool, 4> now{profile.item1Unlock, profile.item2Unlock, profile.item3Unlock,
                                      profile.item4Unlock};
        for (size_t item = 0; item < now.size(); ++item) {
            // Fails only when an item was unlocked at the slot before and is not now. Staying
            // locked is allowed.
            EXPECT_TRUE(now[item] || !unlocked[item])
                << "item " << item + 1 << " locked again at " << Menu().lastStage << "-" << Menu().lastStep;
        }
        unlocked = now;
    }
    // Without this, a walk in which no item was ever unlocked would pass the loop above.
    EXPECT_TRUE(profile.item4Unlock);
}

TEST_F(MenuMapTest, GivenAnUnclearedSlot_WhenTouched_ThenOnlyTheReadyOneStartsAPlay) {
    // Two cleared slots, 1-1 and 1-2, make 1-3 the ready one and leave 2-3 locked.
    ClearFirstSlots(2);
    OpenMap();
    SlotStage& locked = *Menu().FindSlot(2, 3);
    locked.OnClickedOpenPopupInfoButton();
    EXPECT_FALSE(Menu().IsActivedPopup()) << "a locked slot does nothing";

    Menu().FindSlot(1, 3)->OnClickedOpenPopupInfoButton();
    ASSERT_TRUE(Menu().IsActivedInfoPopup());
    EXPECT_FALSE(Menu().IsSwitching()) << "the information comes first";
    Menu().objInfoPopup->FindDeep("btnInfoStart")->button()->Click();
    EXPECT_TRUE(Menu().IsSwitching());
    EXPECT_EQ(game->Profile().stageNum, 1);
    EXPECT_EQ(game->Profile().stepNum, 3);
    // The switch to the play takes several frames, so the test runs the game until the board
    // accepts input or the time limit ends.
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    EXPECT_EQ(Menu().ShownLayer(), "game");
}

} // namespace
} // namespace nibbora::test

namespace nibbora::test {
namespace {

TEST_F(MenuMapTest, GivenAPlayersLanguage_WhenTheTitleLoads_ThenTheMenuLabelsSpeakIt) {
    game->Profile().SetLangType(LanguageType::Spanish);
    game->RunSeconds(0.2f); // the title's first steps put the language on the menu
    const Node* caption = game->Scene().root->FindDeep("buttonStartGameCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text()->text, "Jugar");
    EXPECT_EQ(game->Scene().root->FindDeep("textUnlockMode")->text()->text,
              "¡Felicidades! Hay un nuevo modo disponible");
}

} // namespace
} // namespace nibbora::test
