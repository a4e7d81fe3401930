// The stage-clear panel's star and coin reveal, and the mission card's icon row.

#include "definitions/DBManager.h"
#include "unit/definitions/StageRecordText.h"
#include "unit/presentation/HudTestSupport.h"

#include <gtest/gtest.h>

namespace nibbora::test {
namespace {

// Opens the HUD's result, mission and continue panels and checks what they show at once and after
// some time has run. For the clear panel, RunClear records the stars before the first frame,
// watches for coins during the reveal and reads stars and buttons at the end; the tests compare
// that record. The mission card tests load a made-up stage record first and then measure where the
// icons sit. The rest check the continue, rank and clear-text panels through the HUD's own calls.
struct ClearRun {
    std::array<bool, 3> starsAtOnce{};
    std::array<bool, 3> starsAtEnd{};
    // Stays true once a coin has been seen, even if it is hidden again by the last frame.
    bool anyCoinFlew = false;
    bool buttonsAtEnd = false;
};

ClearRun RunClear(HudScene& hud, int starNum, int preStarNum, int getCoin) {
    ClearRun run;
    // The last two numbers end up as the level and stage texts, 3 and 5, which the first clear
    // test reads back.
    hud.ui->ShowStageClearUI(1234, getCoin, starNum, preStarNum, 3, 5);
    // Read before a single frame runs: whatever is shown here was placed without a pop.
    for (size_t i = 0; i < 3; ++i) {
        run.starsAtOnce[i] = HudScene::Shown(hud.ui->objImageClearStar[i]);
    }
    // At 60 frames a second this is three seconds, enough for the reveal to end and the buttons to
    // appear. The coins have to be looked for in every frame, since they may show only while they
    // fly.
    for (int frame = 0; frame < 180; ++frame) {
        hud.engine.RunFrames(1);
        for (UIImage* coin : hud.ui->imageGetFeverCoin) {
            run.anyCoinFlew = run.anyCoinFlew || HudScene::Shown(coin);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        run.starsAtEnd[i] = HudScene::Shown(hud.ui->objImageClearStar[i]);
    }
    run.buttonsAtEnd = HudScene::Shown(hud.ui->objClearFrameButtons);
    return run;
}

TEST(HudClearPanel, GivenNoStarEarnedWhenTheClearShowsThenOneStarStillPopsWithItsCoin) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // No stars now and none before: the panel still reveals the first star, so the 12 coins have
    // one to come with.
    const ClearRun run = RunClear(hud, 0, 0, 12);
    EXPECT_EQ(run.starsAtOnce, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(run.starsAtEnd, (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(run.anyCoinFlew);
    EXPECT_TRUE(run.buttonsAtEnd);
    EXPECT_EQ(HudScene::Text(hud.ui->gameClearScore), "1234");
    EXPECT_EQ(HudScene::Text(hud.ui->textGetFeverCoin), "12");
    EXPECT_EQ(HudScene::Text(hud.ui->playLevelValue), "3");
    EXPECT_EQ(HudScene::Text(hud.ui->playStageValue), "5");
}

TEST(HudClearPanel, GivenThreeStarsBeforeWhenTheClearShowsThenTheyShowAtOnceAndNoCoinFlies) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // All three were earned earlier, so nothing is left to pop, and the end state equals the
    // first.
    const ClearRun run = RunClear(hud, 3, 3, 0);
    EXPECT_EQ(run.starsAtOnce, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(run.starsAtEnd, (std::array<bool, 3>{true, true, true}));
    EXPECT_FALSE(run.anyCoinFlew);
    EXPECT_TRUE(run.buttonsAtEnd);
    EXPECT_FALSE(HudScene::Shown(hud.ui->aniGetCoinEffect)) << "no coins won, no coin animation";
}

TEST(HudClearPanel, GivenOneStarBeforeAndThreeNowWhenTheClearShowsThenTwoPop) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // The star held before stands at once; stars 2 and 3 are new and turn up during the run.
    const ClearRun run = RunClear(hud, 3, 1, 5);
    EXPECT_EQ(run.starsAtOnce, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(run.starsAtEnd, (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(run.anyCoinFlew);
}

// A stage 7 step 1 record whose goals give `colours` colour icons and `bombs` bomb icons.
std::string CardRecord(int colours, int bombs) {
    std::map<int, std::string> fields;
    // Fields 10 to 14 hold the colour goals, so colours may be at most 5; a sixth would land in
    // the bomb fields, which start at 15.
    for (int j = 0; j < colours; ++j) {
        fields[10 + j] = "20";
    }
    for (int i = 0; i < bombs; ++i) {
        fields[15 + i] = "1";
    }
    return StageRecord(7, 1, fields);
}

class MissionCardLayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(MissionCardLayoutTest, GivenCountedIconsWhenTheCardShowsThenTheyShareOneRow) {
    const int count = GetParam();
    // At most five icons can be colours; for a count of 6 the last one is a bomb.
    const int colours = std::min(count, 5);
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // The table must be loaded before the card opens, and the stage and step set on the profile
    // below must match its one record, 7 and 1.
    auto* db = hud.engine.Root().AddChild("Stages").AddBehaviour<DBManager>(
        StageTableText({CardRecord(colours, count - colours)}));
    ASSERT_TRUE(db->IsLoaded());
    hud.profile->InitStageInfo(7, 1);

    hud.ui->ShowMissionPlayInfo(0);
    std::vector<float> xs;
    for (int j = 0; j < colours; ++j) {
        ASSERT_TRUE(HudScene::Shown(hud.ui->imageGoalInfoStars[static_cast<size_t>(j)])) << j;
        xs.push_back(hud.ui->imageGoalInfoStars[static_cast<size_t>(j)]->node->LocalPosition().x);
    }
    for (int i = 0; i < count - colours; ++i) {
        // Appended after the colours, so xs runs from left to right in the order the card places
        // its icons.
        xs.push_back(hud.ui->imageGoalInfoSpecials[static_cast<size_t>(i)]->node->LocalPosition().x);
    }
    // Icons stand 100 apart around the middle: icon i of n sits at (i - (n - 1) / 2) x 100, so
    // four start at -150. Six have no such row, and all of them stay at 0.
    const std::map<int, std::vector<float>> expected = {{1, {0}},
                                                        {2, {-50, 50}},
                                                        {3, {-100, 0, 100}},
                                                        {4, {-150, -50, 50, 150}},
                                                        {5, {-200, -100, 0, 100, 200}},
                                                        {6, {0, 0, 0, 0, 0, 0}}};
    EXPECT_EQ(xs, expected.at(count));
    EXPECT_EQ(HudScene::Text(hud.ui->textLimitTurnCount), "25") << "the move limit with its allowance";
    EXPECT_TRUE(HudScene::Shown(hud.ui->objGameMissionInfoFrame));
    // Long enough for the card to be read and to slide out; it must then be switched off, not just
    // moved away.
    hud.Run(3.2f);
    EXPECT_FALSE(HudScene::Shown(hud.ui->objGameMissionInfoFrame)) << "the card goes after its slide-out";
}

INSTANTIATE_TEST_SUITE_P(OneToSix, MissionCardLayoutTest, ::testing::Values(1, 2, 3, 4, 5, 6));

TEST(HudPanels, GivenTheContinuePanelWhenClosedThenTheDimmingStays) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // The time offer shows the time picture and not the one for moves, so the limit passed in
    // picks between them.
    hud.ui->ShowGameContinueUI(LimitType::Time);
    EXPECT_TRUE(hud.ui->IsActivedContinuePopup());
    EXPECT_TRUE(HudScene::Shown(hud.ui->objAdContinueTimeImage));
    EXPECT_FALSE(HudScene::Shown(hud.ui->objAdContinueTurnImage));
    hud.ui->HideGameContinueUI();
    EXPECT_FALSE(hud.ui->IsActivedContinuePopup());
    // Closing hides the popup alone: the dark layer behind it has to stay for whatever comes next.
    EXPECT_TRUE(HudScene::Shown(hud.ui->objAllBlackFrame));
}

TEST(HudPanels, GivenAFailedPlayWhenTheContinueOfferShowsThenItsCaptionNamesTheSpentLimitInTheLanguage) {
    struct Case {
        LimitType limit;
        LanguageType language;
        const char* picture;
        const char* words; // drawn over the caption-free plate; empty over a lettered picture
    };
    // In turn on one panel, so that a caption left over from the last offer shows up. Only
    // Korean players see the Korean lettering; German and French read their own words.
    const Case cases[] = {
        {LimitType::Time, LanguageType::English, "text_time_out_en", ""},
        {LimitType::Turn, LanguageType::German, "text_caption_plate", "Keine Züge mehr"},
        {LimitType::Turn, LanguageType::English, "text_mission_out_en", ""},
        {LimitType::Time, LanguageType::Korean, "text_time_out_kr", ""},
        {LimitType::Time, LanguageType::French, "text_caption_plate", "Temps écoulé"},
    };
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    for (const Case& c : cases) {
        // The language is read when the panel opens, so it has to be set before the call below.
        hud.profile->langType = c.language;
        hud.ui->ShowGameContinueUI(c.limit);
        const Node* picture = hud.ui->imageMultiLangMissionOut->node;
        EXPECT_EQ(hud.ui->imageMultiLangMissionOut->sprite, c.picture) << static_cast<int>(c.language);
        // The words are a label on the picture's own node. A lettered picture after a plate must
        // empty it, or the old words would be drawn over the lettering.
        EXPECT_EQ(HudScene::Text(picture->text()), c.words) << static_cast<int>(c.language);
        hud.ui->HideGameContinueUI();
    }
}

TEST(HudPanels, GivenTheRankResultOfSurviveWhenShownThenTheLevelCountsNotTheScore) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // The level and the score get different values, so the texts below show which of the two the
    // panel took.
    hud.ui->ChangeSurviveLevelCount(7);
    hud.ui->DrawScore(4000);
    hud.ui->ShowRankStageClearUI(RankGameType::Survive, false, false);
    hud.Run(2.0f);
    EXPECT_EQ(HudScene::Text(hud.ui->textRankGameLevelClear), "7");
    // The score is set but must not turn up in the result of a survive game.
    EXPECT_NE(HudScene::Text(hud.ui->textRankGameScoreClear), "4000");
    EXPECT_TRUE(HudScene::Shown(hud.ui->objSurviveGameFrame));
    EXPECT_FALSE(HudScene::Shown(hud.ui->objLimitGameFrame));
    EXPECT_TRUE(HudScene::Shown(hud.ui->objButtonsRank));
}

TEST(HudPanels, GivenTheClearTextWhenSlidOutThenItStaysShown) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->SetClearTextAnim(true);
    hud.Run(0.5f);
    hud.ui->SetClearTextAnim(false);
    hud.Run(0.5f);
    EXPECT_TRUE(HudScene::Shown(hud.ui->objGameClearText));
    // The text may leave on either side, so only the distance from the middle is checked. It stays
    // active there and is out of sight by position alone.
    EXPECT_GT(std::abs(hud.ui->objGameClearText->LocalPosition().x), 700.0f);
}

} // namespace
} // namespace nibbora::test
