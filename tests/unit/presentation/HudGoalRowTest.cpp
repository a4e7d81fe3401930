// The goal row: slot placement, the tray that holds it, the over goal picture, counters counted
// down by arriving stars, and the shuffle gauge beside it.

#include "unit/presentation/HudTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nibbora::test {
namespace {

// Lays out the goal row on a full HUD scene and checks places, texts and marks on its widgets.
// LayOutRow makes the slot calls in play order, and the slots in use take places 90 apart from
// -170 rightward. Boxes taken from world positions then show whether the tray holds the slots and
// clears its neighbours. Later tests send stars, or call their landing handler directly, and read
// the counters; the last ones cover the UFO damage labels and the shuffle gauge. Each test or case
// builds a fresh HudScene, so no counts carry over.
float SlotX(const Node* slot) {
    return slot->LocalPosition().x;
}

// A widget's rectangle on the canvas (centre pivot), in canvas units.
struct Box {
    float left, bottom, right, top;
    // Allows half a unit on each side, so rounding in the world transforms does not fail a snug
    // fit.
    bool Inside(const Box& o) const {
        return left >= o.left - 0.5f && right <= o.right + 0.5f && bottom >= o.bottom - 0.5f &&
               top <= o.top + 0.5f;
    }
    // Strict comparisons: boxes that merely share an edge do not overlap.
    bool Overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// A mirrored node has a negative scale, which would swap left with right or bottom with top; fabs
// keeps the edges in order. The node must have a rect, and rotation is not taken into account.
Box BoxOf(const Node* node) {
    const Point3 centre = node->WorldPosition();
    const Point3 scale = node->WorldScale();
    const float w = node->rect()->size.x * std::fabs(scale.x) * 0.5f;
    const float h = node->rect()->size.y * std::fabs(scale.y) * 0.5f;
    return {centre.x - w, centre.y - h, centre.x + w, centre.y + h};
}

// The play's order of the slot calls after Init.
void LayOutRow(UIManager& ui, const ColourList& stars, const ColourList& clearStars, const BombList& bombs,
               int bosses) {
    // The places are handed out in call order, colours first, then bombs, then the boss, so
    // swapping these calls would move the slots that the tests measure.
    ui.InitBallCountSlots(stars, clearStars);
    ui.InitBombCountSlots(bombs);
    ui.InitBossHpSlots(bosses);
    ui.InitUFOCountSlots(0);
    ui.InitOverCountSlots(0, 99);
    ui.InitRockCountSlots(0);
    ui.InitJellyCountSlots(0);
    ui.InitDropCountSlots(0);
}

TEST(HudGoalRow, GivenColourBombAndBossGoalsWhenLaidOutThenSlotsSit90Apart) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    // Five goals are in use: colours 0 and 2 by count, colour 3 by its clear-all flag, bomb 1 and
    // the boss. They take -170, -80, 10, 100 and 190 in that order; colours 1 and 4 and bomb 0
    // leave no gap.
    LayOutRow(ui, {10, 0, 5, 0, 0}, {0, 0, 0, 1, 0}, {0, 2, 0}, 1);

    EXPECT_FLOAT_EQ(SlotX(ui.objTargetBallSlots[0]), -170.0f);
    EXPECT_FLOAT_EQ(SlotX(ui.objTargetBallSlots[2]), -80.0f);
    EXPECT_FLOAT_EQ(SlotX(ui.objTargetBallSlots[3]), 10.0f) << "a clear-all colour takes a slot";
    EXPECT_FLOAT_EQ(SlotX(ui.objTargetBombSlots[1]), 100.0f);
    EXPECT_FLOAT_EQ(SlotX(ui.objTargetBossSlot), 190.0f);
    EXPECT_FLOAT_EQ(ui.objTargetBossSlot->LocalPosition().y, UIManager::goalRowY);
    for (size_t j : {1u, 4u}) {
        EXPECT_FALSE(HudScene::Shown(ui.objTargetBallSlots[j])) << j;
    }
    // Index 5 comes after the five colours: it is the slot for clearing all of them, shown when
    // every colour has its clear flag.
    EXPECT_FALSE(HudScene::Shown(ui.objTargetBallSlots[5]));
    EXPECT_TRUE(HudScene::Shown(ui.objStarAllClearMarks[3]));
    EXPECT_FALSE(HudScene::Shown(ui.targetBallsCount[3])) << "no count to pop for a clear-all colour";
    EXPECT_FALSE(HudScene::Shown(ui.objTargetBombSlots[0]));
    EXPECT_EQ(HudScene::Text(ui.targetBossCount), "1");
}

TEST(HudGoalRow, GivenGoalSetsWhenLaidOutThenTheTrayHoldsThemAndKeepsClearOfTheRingAndScoreBar) {
    struct Case {
        const char* name;
        GoalTypeSet goals;
        ColourList stars;
        BombList bombs;
        int bosses;
    };
    // The first two cases both fill five places, one with five colours, the other with two
    // colours, two bombs and a boss, so the row is at its widest in each. The last has no slots at
    // all.
    const Case cases[] = {
        {"five colours and score", {GoalType::Star, GoalType::Score}, {9, 9, 9, 9, 9}, {0, 0, 0}, 0},
        {"colours, bombs and boss",
         {GoalType::Star, GoalType::Special, GoalType::Boss},
         {9, 0, 9, 0, 0},
         {1, 1, 0},
         1},
        {"score alone", {GoalType::Score}, {0, 0, 0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        HudScene hud;
        ASSERT_NE(hud.ui, nullptr);
        UIManager& ui = *hud.ui;
        ui.SetGameLimitUI(LimitType::Turn);
        ui.SetGameGoalUI(c.goals);
        LayOutRow(ui, c.stars, {0, 0, 0, 0, 0}, c.bombs, c.bosses);

        const Box tray = BoxOf(hud.Find("GoalTray"));
        for (const Node* socket :
             {hud.Find("objTargetBallSlots0Socket"), hud.Find("objTargetBallSlots4Socket"),
              hud.Find("objTargetBombSlots1Socket"), hud.Find("objTargetBossSlotSocket")}) {
            // Which sockets are active depends on the case; a hidden one has no place in the row
            // to check.
            if (socket->ActiveInHierarchy()) {
                EXPECT_TRUE(BoxOf(socket).Inside(tray)) << c.name << ": " << socket->name;
            }
        }
        EXPECT_FALSE(tray.Overlaps(BoxOf(ui.objLimitTurn))) << c.name << ": the moves ring";
        EXPECT_FALSE(tray.Overlaps(BoxOf(hud.Find("ScoreBarBack")))) << c.name << ": the score bar";

        // The score line: in the tray's middle when alone, under the slots (inside the tray) else.
        const float lineY = ui.objGoalScore->WorldPosition().y;
        const float trayMiddle = (tray.bottom + tray.top) * 0.5f;
        // A single goal type here means the score-only case.
        if (c.goals.size() == 1) {
            EXPECT_NEAR(lineY, trayMiddle, 1.0f) << c.name;
        } else {
            // Colour 0 is a goal in both of the other cases, so its socket is a fair measure of
            // where the slots end.
            EXPECT_LT(lineY, BoxOf(hud.Find("objTargetBallSlots0Socket")).bottom) << c.name;
            // The 12 units leave room for the lower half of the text, since lineY is the line's
            // centre.
            EXPECT_GT(lineY - 12.0f, tray.bottom) << c.name;
        }
    }
}

TEST(HudGoalRow, GivenTheOverLinkGaugeWhenItCountsThenEachNumberKeepsToItsSideOfTheSlash) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetActiveOverLinkGauge(true);
    hud.ui->SetOverLinkGauge(0, 6);
    // The slash is the fixed point: both number boxes must end at least 6 units short of its
    // centre, so the digits cannot run into it.
    const Point3 slash = hud.Find("OverGaugeSlash")->WorldPosition();
    // The count is right-aligned in its box, the maximum left-aligned in its own.
    EXPECT_LT(BoxOf(hud.ui->textOverLinkGauge->node).right, slash.x - 6.0f);
    EXPECT_GT(BoxOf(hud.ui->textOverLinkGaugeMax->node).left, slash.x + 6.0f);
    EXPECT_EQ(HudScene::Text(hud.ui->textOverLinkGauge), "0");
    EXPECT_EQ(HudScene::Text(hud.ui->textOverLinkGaugeMax), "6");
}

TEST(HudGoalRow, GivenEveryColourToClearWhenLaidOutThenOnlyTheAllColoursSlotShowsAndTakesNoPlace) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    // With all five clear flags set, the counts of 3 no longer matter: the single slot 5 stands
    // for them. It uses up no place, so the first bomb still starts the row at -170.
    LayOutRow(ui, {3, 3, 3, 3, 3}, {1, 1, 1, 1, 1}, {1, 0, 0}, 0);

    for (size_t j = 0; j < 5; ++j) {
        EXPECT_FALSE(HudScene::Shown(ui.objTargetBallSlots[j])) << j;
    }
    EXPECT_TRUE(HudScene::Shown(ui.objTargetBallSlots[5]));
    EXPECT_FLOAT_EQ(SlotX(ui.objTargetBombSlots[0]), -170.0f);
    EXPECT_FALSE(HudScene::Shown(ui.objTargetBossSlot));
}

struct OverCase {
    int line;
    size_t entry;
};

class OverGoalPictureTest : public ::testing::TestWithParam<OverCase> {};

TEST_P(OverGoalPictureTest, GivenAnOverLineWhenTheSlotIsLaidOutThenItShowsThatLinesPicture) {
    const OverCase c = GetParam();
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->InitOverCountSlots(4, c.line);
    EXPECT_EQ(hud.ui->imageOverGoal->sprite, hud.art->overGoalSprite[c.entry]);
    // The gauge's icon must change together with the slot's picture, as both show the same goal.
    EXPECT_EQ(hud.ui->imageOverGaugeIcon->sprite, hud.art->overGoalSprite[c.entry]);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverGoalPictureTest,
                         ::testing::Values(OverCase{5, 1}, OverCase{9, 5}, OverCase{15, 11}, OverCase{4, 0},
                                           OverCase{16, 0}));

TEST(HudGoalRow, GivenAColourCountOfTwoWhenTwoStarsArriveThenTheCounterEndsOnTheClearMark) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    LayOutRow(ui, {2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0}, 0);
    ui.SetBallCount(BallType::Yellow, 2);
    ASSERT_TRUE(HudScene::Shown(ui.objTargetBallSlots[0]));

    // The counter drops when the star lands, not when it sets off: still 2 after 0.4 s, and 1 by
    // 0.9 s.
    ui.ShowReleaseEffect(BallType::Yellow, {0.0f, -2.0f}, nullptr, BombType::End, "");
    hud.Run(0.4f);
    EXPECT_EQ(HudScene::Text(ui.targetBallsCount[0]), "2") << "the star is still flying";
    hud.Run(0.5f);
    EXPECT_EQ(HudScene::Text(ui.targetBallsCount[0]), "1");
    EXPECT_FALSE(HudScene::Shown(ui.objBallsClearIcon[0]));

    ui.ShowReleaseEffect(BallType::Yellow, {1.0f, -2.0f}, nullptr, BombType::End, "");
    hud.Run(1.0f);
    // Reaching zero empties the text rather than showing a 0, and the clear mark takes its place.
    EXPECT_EQ(HudScene::Text(ui.targetBallsCount[0]), "");
    EXPECT_TRUE(HudScene::Shown(ui.objBallsClearIcon[0]));

    // An emptied counter takes no more stars: they fly off the top instead.
    ui.ShowReleaseEffect(BallType::Yellow, {1.0f, -2.0f}, nullptr, BombType::End, "");
    hud.Run(1.0f);
    EXPECT_EQ(HudScene::Text(ui.targetBallsCount[0]), "");
    // Every star flown has to come back to the pool, including the third, which had no counter to
    // land on.
    EXPECT_EQ(ui.starPool->stackPool.size(), static_cast<size_t>(UIManager::starPoolCount)) << "all landed";
}

TEST(HudGoalRow, GivenAClearAllColourWhenAStarArrivesThenTheSlotBumpsButDoesNotCount) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    LayOutRow(ui, {4, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0}, 0);
    ui.SetBallCount(BallType::Yellow, 4);
    // Calls the landing handler directly, so no flight time is needed. The count must hold at 4
    // for both values of the flag.
    ui.OnFinishedReleaseEffect(BallType::Yellow, false);
    EXPECT_EQ(HudScene::Text(ui.targetBallsCount[0]), "4");
    EXPECT_TRUE(ui.targetStarScales[0]->enabled) << "the bump plays";
    ui.OnFinishedReleaseEffect(BallType::Yellow, true);
    EXPECT_EQ(HudScene::Text(ui.targetBallsCount[0]), "4");
}

TEST(HudGoalRow, GivenDropAndOverSlotsWhenTheirStarsArriveThenTheyCountDown) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    ui.InitOverCountSlots(2, 6);
    ui.InitDropCountSlots(1);
    ui.ChangeOverGoalCount(2);
    ui.ChangeDropGoalCount(1);
    // Over and Drop pass through the same handler as the colours, but each lowers its own counter:
    // over goes from 2 to 1, drop from 1 to empty with its clear mark.
    ui.OnFinishedReleaseEffect(BallType::Over, false);
    ui.OnFinishedReleaseEffect(BallType::Drop, false);
    EXPECT_EQ(HudScene::Text(ui.targetOverCount), "1");
    EXPECT_EQ(HudScene::Text(ui.targetDropCount), "");
    EXPECT_TRUE(HudScene::Shown(ui.objDropClearIcon));
    // Rocks are set straight to the number left, with no star landing; 0 must end in the same
    // empty text and mark.
    ui.ChangeRockGoalCount(3);
    EXPECT_EQ(HudScene::Text(ui.targetRockCount), "3");
    ui.ChangeRockGoalCount(0);
    EXPECT_EQ(HudScene::Text(ui.targetRockCount), "");
    EXPECT_TRUE(HudScene::Shown(ui.objRockClearIcon));
}

TEST(HudGoalRow, GivenEveryUFOLabelShownWhenAnotherUFOIsHitThenNothingChanges) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    Node& ufoNode = hud.engine.Root().AddChild("Ufo");
    auto* ufo = ufoNode.AddBehaviour<Ball>();
    ufo->transform = &ufoNode;
    // Uses up every label, each with its own number, so a label overwritten later would be
    // noticed.
    for (size_t i = 0; i < ui.targetUFOHpDamages.size(); ++i) {
        ui.ShowUFODamage(ufo, static_cast<int>(i) + 1);
    }
    std::vector<std::string> before;
    for (TextLabel* label : ui.targetUFOHpDamages) {
        EXPECT_TRUE(HudScene::Shown(label));
        before.push_back(label->text);
    }
    // With no label free, the hit is dropped: no label still on show may be taken over for the 9.
    ui.ShowUFODamage(ufo, 9);
    for (size_t i = 0; i < ui.targetUFOHpDamages.size(); ++i) {
        EXPECT_EQ(ui.targetUFOHpDamages[i]->text, before[i]);
    }
    hud.Run(1.1f);
    EXPECT_FALSE(HudScene::Shown(ui.targetUFOHpDamages[0])) << "each label goes after a second";
}

struct GaugeCase {
    float value;
    // The gauge covers the last free push but one: 2 left draws it full, 1 left already draws it
    // empty and brings up the minus mark.
    float gaugeFill;
    float redFill;
    bool minusMark;
};

class ShuffleGaugeTest : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(ShuffleGaugeTest, GivenFreePushesLeftWhenDrawnThenTheGaugeAndMarkFollow) {
    const GaugeCase c = GetParam();
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    UIManager& ui = *hud.ui;
    ui.DrawShuffleGauge(c.value);
    EXPECT_FLOAT_EQ(ui.imageShuffleGauge->fillAmount, c.gaugeFill);
    // Clamped before comparing, so a fill set beyond either end counts as simply full or empty.
    EXPECT_FLOAT_EQ(std::clamp(ui.imageShuffleGaugeRed->fillAmount, 0.0f, 1.0f), c.redFill);
    EXPECT_EQ(HudScene::Shown(ui.transMoveMinusEffect), c.minusMark);
    if (c.minusMark) {
        // The mark must rest at its small size with its position tween stopped; drawing the gauge
        // alone may not set it moving.
        EXPECT_FLOAT_EQ(ui.transMoveMinusEffect->LocalScale().x, 0.4f);
        EXPECT_FALSE(ui.tweenPosMoveMinusEffect->enabled);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShuffleGaugeTest,
                         ::testing::Values(GaugeCase{2.0f, 1.0f, 1.0f, false},
                                           GaugeCase{1.0f, 0.0f, 0.0f, true},
                                           GaugeCase{0.0f, 0.0f, 0.0f, true}));

} // namespace
} // namespace nibbora::test
