// The score family, combo digits, the bomb-to-come icon, the stage label and the count-up.

#include "unit/presentation/HudTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace nibbora::test {
namespace {

// The fill is the score divided by the maximum, and it is not capped at 1: 150 of 100 expects 1.5.
// starsShown runs from 1 to 3, since one star shows even for a score of 0.
struct ScoreCase {
    int scoreMax;
    int score;
    int starsShown;
    float fill;
};

class DrawScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(DrawScoreTest, GivenAMaximumWhenTheScoreIsDrawnThenStarsAndBarFollowTheRatio) {
    const ScoreCase c = GetParam();
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetMaxScore(c.scoreMax);
    hud.ui->DrawScore(c.score);
    int shown = 0;
    for (UIImage* star : hud.ui->imageScoreStars) {
        // Only the number of visible stars is compared, not which of them are lit.
        shown += HudScene::Shown(star) ? 1 : 0;
    }
    EXPECT_EQ(shown, c.starsShown);
    EXPECT_FLOAT_EQ(hud.ui->imageScoreBar->fillAmount, c.fill);
    EXPECT_EQ(HudScene::Text(hud.ui->scoreValue), std::to_string(c.score));
    EXPECT_GE(hud.ui->UiScoreMax(), 1);
}

// 65 and 66 of 100 stand on either side of the second star, and 100 brings the third. A maximum of
// 0 counts as 1, which avoids a division by zero: 5 / 1 fills 5.0.
INSTANTIATE_TEST_SUITE_P(Cases, DrawScoreTest,
                         ::testing::Values(ScoreCase{100, 65, 1, 0.65f}, ScoreCase{100, 66, 2, 0.66f},
                                           ScoreCase{100, 100, 3, 1.0f}, ScoreCase{100, 150, 3, 1.5f},
                                           ScoreCase{0, 5, 3, 5.0f}, ScoreCase{500, 0, 1, 0.0f}));

TEST(HudScore, GivenThreeStarsWhenTheScoreDropsThenTheStarsStay) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetMaxScore(100);
    hud.ui->DrawScore(100);
    // A score of 10 out of 100 would earn fewer stars if drawn first, so the third star can only
    // be left over from the 100 before it.
    hud.ui->DrawScore(10);
    EXPECT_TRUE(HudScene::Shown(hud.ui->imageScoreStars[2]));
    // Init hides even the first star, which any drawn score would show, so a new play starts with
    // none.
    hud.ui->Init();
    EXPECT_FALSE(HudScene::Shown(hud.ui->imageScoreStars[0]));
}

// A count below ten puts its only digit on the tens image and hides the ones image, so 7 is
// written as 7 and -1.
struct ComboCase {
    int count;
    int tensShown; // digit on imageComboTen
    int onesShown; // digit on imageComboOne, -1 when hidden
};

class ComboDigitsTest : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboDigitsTest, GivenAComboWhenShownThenTheDigitsAreThoseOfTheCount) {
    const ComboCase c = GetParam();
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetComboEffect(true, c.count, false);
    // The sprite list is indexed by the digit itself, so entry 7 is the picture of a 7.
    const auto& digits = hud.art->comboCountSprites;
    EXPECT_TRUE(HudScene::Shown(hud.ui->objComboEffect));
    EXPECT_EQ(hud.ui->imageComboTen->sprite, digits[static_cast<size_t>(c.tensShown)]);
    EXPECT_EQ(hud.ui->imageComboTenScore->sprite, digits[static_cast<size_t>(c.tensShown)]);
    EXPECT_EQ(HudScene::Shown(hud.ui->imageComboOne), c.onesShown >= 0);
    EXPECT_EQ(HudScene::Shown(hud.ui->imageComboOneScore), c.onesShown >= 0);
    // The guard keeps -1 from being cast to size_t, which would index far past the end of the
    // list.
    if (c.onesShown >= 0) {
        EXPECT_EQ(hud.ui->imageComboOne->sprite, digits[static_cast<size_t>(c.onesShown)]);
    }
}

// 105 holds ten tens, more than one picture can show, so the tens image stays at 9 while the ones
// image still shows the 5.
INSTANTIATE_TEST_SUITE_P(Cases, ComboDigitsTest,
                         ::testing::Values(ComboCase{7, 7, -1}, ComboCase{10, 1, 0}, ComboCase{105, 9, 5}));

TEST(HudScore, GivenAComboWhenItEndsOutsideAClearThenTheRunningDisplayShowsZero) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetComboEffect(true, 12, false);
    // The third argument marks a clear. The tens image then keeps the 1 of the 12 although the
    // count passed is 0.
    hud.ui->SetComboEffect(false, 0, true);
    EXPECT_EQ(hud.ui->imageComboTenScore->sprite, hud.art->comboCountSprites[1])
        << "a clear keeps the digits";
    hud.ui->SetComboEffect(false, 0, false);
    // Zero follows the rule for single digits: its picture goes on the tens image and the ones
    // image is hidden.
    EXPECT_EQ(hud.ui->imageComboTenScore->sprite, hud.art->comboCountSprites[0]);
    EXPECT_FALSE(HudScene::Shown(hud.ui->imageComboOneScore));
    EXPECT_FALSE(HudScene::Shown(hud.ui->objComboEffect));
}

TEST(HudScore, GivenTwoDigitCombosThenEachPairOfDigitsStandsApart) {
    // The digits take their pictures' own size, as in the game (and lose it after the test).
    struct NativeSizes {
        NativeSizes() {
            UIImage::UseSizesOf(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
        }
        // The size provider is static and outlives this test. Resetting it in a destructor also
        // covers the early return of a failed ASSERT, so later tests don't run with these sizes.
        ~NativeSizes() { UIImage::SetSizeProvider(nullptr); }
    } nativeSizes;
    // Built after nativeSizes, so the scene loads with the provider in place and is destroyed
    // before the provider is reset.
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // Both the goal and the combo need two digits here, because a single digit would hide the ones
    // image and leave no pair to measure.
    hud.ui->SetTargetComboCount(21);
    hud.ui->SetComboEffect(true, 12, false);
    // The digit pictures draw wider than their layout slot; closer than half a picture, the
    // second digit covers the first ("21" read as a smudged "1").
    const std::pair<UIImage*, UIImage*> pairs[] = {{hud.ui->imageGoalComboTen, hud.ui->imageGoalComboOne},
                                                   {hud.ui->imageComboTenScore, hud.ui->imageComboOneScore},
                                                   {hud.ui->imageComboTen, hud.ui->imageComboOne}};
    for (const auto& [ten, one] : pairs) {
        SCOPED_TRACE(ten->node->name);
        ASSERT_TRUE(HudScene::Shown(ten) && HudScene::Shown(one));
        // A mirrored node has a negative scale, so the absolute value keeps the width positive; a
        // negative width would let any distance pass.
        const float width = ten->node->rect()->size.x * std::fabs(ten->node->WorldScale().x);
        // The difference is signed, so the ones digit must also stand to the right of the tens. A
        // picture 60 wide needs at least 30 between the two positions.
        EXPECT_GE(one->node->WorldPosition().x - ten->node->WorldPosition().x, 0.5f * width);
    }
}

struct BornCase {
    int ballCount;
    int icon; // -1: hidden
};

class BombBornTest : public ::testing::TestWithParam<BornCase> {};

TEST_P(BombBornTest, GivenAChainLengthWhenDrawnThenTheIconIsThatOfItsBomb) {
    const BornCase c = GetParam();
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetBombBornExpect(c.ballCount, {1.0f, 0.0f});
    EXPECT_EQ(HudScene::Shown(hud.ui->ImageBornBomb), c.icon >= 0);
    if (c.icon >= 0) {
        EXPECT_EQ(hud.ui->ImageBornBomb->sprite, hud.art->iconBombBornSprite[static_cast<size_t>(c.icon)]);
    }
}

// The icon changes at 6, 8 and 10 balls: 5 shows none, 6 and 7 show icon 0, 8 and 9 show icon 1.
// From 10 on it stays at icon 2, so a chain of 25 does not run past the list.
INSTANTIATE_TEST_SUITE_P(Cases, BombBornTest,
                         ::testing::Values(BornCase{5, -1}, BornCase{6, 0}, BornCase{7, 0}, BornCase{8, 1},
                                           BornCase{9, 1}, BornCase{10, 2}, BornCase{25, 2}));

TEST(HudScore, GivenAChainNearTheRightWallWhenTheBombIconShowsThenItSitsToTheLeft) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetBombBornExpect(6, {2.5f, 0.0f});
    const float nearWall = hud.ui->ImageBornBomb->node->LocalPosition().x;
    // The expected x is 1.95, which is 0.55 to the left of the chain's 2.5, converted to canvas
    // units. Only x is compared, so the 0.9 has no effect on the result.
    EXPECT_FLOAT_EQ(nearWall, hud.ui->ChangeUIVector({1.95f, 0.9f}).x);
}

struct StageLabelCase {
    int stage;
    int step;
    const char* text;
};

class StageLabelTest : public ::testing::TestWithParam<StageLabelCase> {};

TEST_P(StageLabelTest, GivenAStageStepWhenLabelledThenTheTextNamesItOrItsMode) {
    const StageLabelCase c = GetParam();
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetStageNumText(c.stage, c.step);
    EXPECT_EQ(HudScene::Text(hud.ui->textStageNum), c.text);
}

// Stages 98 and 99 are labelled by their step alone, from 1 for Move to 6 for Rank. Stage 97 is
// the last value before them and still gets the ordinary two-line label.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageLabelTest,
    ::testing::Values(StageLabelCase{12, 3, "Level 12\nStage 3"},
                      StageLabelCase{97, 10, "Level 97\nStage 10"}, StageLabelCase{99, 1, "Move\nMode"},
                      StageLabelCase{99, 2, "Time\nMode"}, StageLabelCase{98, 3, "Rush\nMode"},
                      StageLabelCase{99, 4, "Combo\nMode"}, StageLabelCase{98, 5, "Link\nMode"},
                      StageLabelCase{98, 6, "Rank\nMode"}));

TEST(HudScore, GivenSecondsLeftWhenTheTimeIsDrawnThenWholeSecondsShowAsPlainIntegers) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // A whole number loses its decimals, so 59.0 reads "59", while 2.5 keeps its fraction.
    const std::vector<std::pair<double, std::string>> cases = {{59.0, "59"}, {0.0, "0"}, {2.5, "2.5"}};
    for (const auto& [seconds, shown] : cases) {
        hud.ui->DrawTimeCount(seconds);
        EXPECT_EQ(HudScene::Text(hud.ui->timeValue), shown) << seconds;
    }
}

// The values a count-up label shows, one entry per change.
std::vector<std::string> CountUp(HudScene& hud, int from, int to) {
    TextLabel* label = hud.ui->gameClearScore;
    std::vector<std::string> shown;
    hud.ui->sequences.Start(hud.ui->PlayScoreUpEffect(label, from, to, false));
    // The label is read before each frame, because Start already runs the sequence up to its first
    // wait. The limit of 600 frames, ten seconds, keeps a sequence that never ends from hanging
    // the test.
    for (int frame = 0; frame < 600 && hud.ui->sequences.Count() > 0; ++frame) {
        if (shown.empty() || shown.back() != label->text) {
            shown.push_back(label->text);
        }
        hud.engine.RunFrames(1);
    }
    // The sequence can write its last value in the very frame in which it ends. The loop then
    // stops without reading it, so the label is read once more.
    if (shown.back() != label->text) {
        shown.push_back(label->text);
    }
    return shown;
}

TEST(HudScore, GivenACountUpFromZeroToAThousandThenItStepsDownAndEndsOnTheTarget) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    const std::vector<std::string> shown = CountUp(hud, 0, 1000);
    ASSERT_GE(shown.size(), 5u);
    // The step shrinks as the target nears: 0 to 256 to 512 in steps of 256, then, with 488 left,
    // 64 at a time to 576 and 640.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
              (std::vector<std::string>{"256", "512", "576", "640"}));
    EXPECT_EQ(shown.back(), "1000");
    for (size_t i = 1; i < shown.size(); ++i) {
        // Compared as numbers, since as text "1000" would sort before "256".
        EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i]));
    }
    EXPECT_EQ(std::stoi(shown[shown.size() - 2]), 999) << "the last steps are single points";
}

TEST(HudScore, GivenACountUpFromZeroToZeroThenZeroShowsAtOnce) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // A different text is set first, so the "0" must have been written by the sequence.
    hud.ui->gameClearScore->text = "7";
    hud.ui->sequences.Start(hud.ui->PlayScoreUpEffect(hud.ui->gameClearScore, 0, 0, false));
    // No frame has run, so the text was written inside Start.
    EXPECT_EQ(HudScene::Text(hud.ui->gameClearScore), "0");
}

} // namespace
} // namespace nibbora::test
