// The title: the loading text by stored language, the screen ratio it stores, the Korean terms
// with their two ticks, and the loading bar that follows the real work.

#include "presentation/Title.h"

#include "app/HeadlessGame.h"
#include "platform/Input.h"
#include "profile/LocalSettings.h"
#include "profile/StoreKeys.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

// A stored -1 leaves the choice to the system language. Any stored language wins over the system,
// so 0 stays English on a Korean one, and numbers outside the list (15, -7) fall back to English
// whatever the system speaks.
TEST(TitleTexts, GivenAStoredLanguage_ThenTheLoadingTextIsItsOwn) {
    struct Case {
        int32_t stored;
        bool systemKorean;
        const char* text;
    };
    for (const Case c :
         {Case{1, false, "로딩 중"}, Case{5, false, "Cargando"}, Case{14, false, "Đang tải"},
          Case{-1, true, "로딩 중"}, Case{-1, false, "Now loading"}, Case{0, true, "Now loading"},
          Case{15, false, "Now loading"}, Case{-7, true, "Now loading"}}) {
        EXPECT_EQ(Title::LoadingText(c.stored, c.systemKorean), c.text) << c.stored;
    }
    EXPECT_EQ(std::string(Title::TitleLine(false)), "Please, get back Nibbo World!");
}

TEST(TitleTexts, GivenAScreen_ThenTheRatioIsHeightOverWidthOrTheDefault) {
    // 1920 / 1080 is 1.7778 and 2340 / 1080 is 2.1667. A width of 0 allows no division, so the
    // default 1.78 comes back.
    EXPECT_NEAR(Title::MeasureRatio({1080.0f, 1920.0f}), 1.7777f, 1e-4f);
    EXPECT_NEAR(Title::MeasureRatio({1080.0f, 2340.0f}), 2.1667f, 1e-4f);
    EXPECT_FLOAT_EQ(Title::MeasureRatio({0.0f, 900.0f}), 1.78f);
}

// Loading work of a fixed number of steps.
class CountedLoad : public SceneLoad {
public:
    // The counter belongs to the fixture and is held by reference, so a test can still read it
    // once the load object is gone.
    CountedLoad(int steps, int& done) : steps(steps), done(done) {}
    // Counts first and compares after: with 120 steps the 120th call is the one that reports the
    // end.
    bool Step() override { return ++done >= steps; }
    float Progress() const override { return static_cast<float>(done) / static_cast<float>(steps); }
    int steps;
    int& done;
};

class TitleTest : public ::testing::Test {
protected:
    HeadlessGame game;
    Title* title = nullptr;
    bool loaded = false;
    int stepsDone = 0;

    // Stores the language and agreement before the title is created, then fills in its settings,
    // screen and callbacks before the first frame runs, so that frame already finds them all in
    // place.
    void Open(int32_t language, int32_t agreement, Point2 screen = {1080.0f, 2340.0f}) {
        game.Settings().Set(StoreKeys::language, language);
        game.Settings().Set(StoreKeys::agreement, agreement);
        std::vector<std::string> problems;
        title = Title::Create(game.GetEngine().Root(), problems);
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(problems.empty()) << problems.front();
        title->settings = &game.Settings();
        title->screenSize = screen;
        title->startLoad = [this] { return std::make_unique<CountedLoad>(120, stepsDone); };
        title->onLoaded = [this] { loaded = true; };
        game.RunFrames(1);
    }
};

TEST_F(TitleTest, GivenAnEnglishPlayer_WhenTheTitleStarts_ThenItStoresTheRatioAndLoadsBehindAGrowingBar) {
    Open(0, 0);
    EXPECT_FALSE(title->IsAgreementShown());
    EXPECT_EQ(title->textNowLoading->text, "Now loading");
    EXPECT_NEAR(game.Settings().Get(StoreKeys::displayRatio), 2.1667f, 1e-4f);
    EXPECT_FLOAT_EQ(title->canvasScaler->matchWidthOrHeight, 0.0f) << "a tall screen matches the width";

    std::vector<float> bar;
    // The limit of 300 frames turns a load that never finishes into a failure instead of an
    // endless loop.
    for (int frame = 0; frame < 300 && !loaded; ++frame) {
        game.RunFrames(1);
        // Only changes are kept, so the strict comparison below allows the bar to rest for some
        // frames but never to move back.
        if (bar.empty() || bar.back() != title->imageLoadingBar->fillAmount)
            bar.push_back(title->imageLoadingBar->fillAmount);
    }
    ASSERT_TRUE(loaded);
    ASSERT_GE(bar.size(), 3u) << "the bar moved while the work ran";
    for (size_t i = 1; i < bar.size(); ++i)
        EXPECT_GT(bar[i], bar[i - 1]);
    // The bar stands at half, not full, when the load reports its end.
    EXPECT_FLOAT_EQ(bar.back(), 0.5f);
    EXPECT_EQ(stepsDone, 120) << "the title waited for all of the work";
}

TEST_F(TitleTest, GivenAKoreanPlayerWithoutTheTerms_WhenBothAreTicked_ThenTheyAreStoredAndLoadingStarts) {
    Open(1, 0, {1080.0f, 1920.0f});
    EXPECT_FLOAT_EQ(title->canvasScaler->matchWidthOrHeight, 1.0f) << "16:9 matches the height";
    ASSERT_TRUE(title->IsAgreementShown());
    EXPECT_EQ(title->textNowLoading->text, "로딩 중");
    game.RunSeconds(2.0f);
    EXPECT_FALSE(title->IsLoading()) << "nothing loads before the terms are accepted";

    // Two clicks on box 0 cancel each other out, and index 7 belongs to neither box, so nothing is
    // ticked after these three calls.
    title->OnClickedAgreementOKButton(0);
    title->OnClickedAgreementOKButton(0);
    title->OnClickedAgreementOKButton(7);
    EXPECT_FALSE(title->objAgreementMarks[0]->ActiveSelf()) << "ticked twice is unticked";
    // One tick is not enough, whichever box it is in: the panel closes, stores the agreement and
    // starts the load only when box 0 is ticked again.
    title->OnClickedAgreementOKButton(1);
    EXPECT_TRUE(title->IsAgreementShown());
    title->OnClickedAgreementOKButton(0);
    EXPECT_FALSE(title->IsAgreementShown());
    EXPECT_EQ(game.Settings().Get(StoreKeys::agreement), 1);
    EXPECT_TRUE(title->IsLoading());
}

TEST_F(TitleTest, GivenAKoreanPlayerWithAPadOrKeys_WhenAThenEnterArePressed_ThenBothTermsAreTickedAndLoadingStarts) {
    Open(1, 0);
    ASSERT_TRUE(title->IsAgreementShown());
    // Press and release both arrive before the frame runs, so a short tap within one frame must
    // still count.
    const auto press = [this](PadButton button, InputDevice device) {
        game.GetInput().Button(button, true, device);
        game.GetInput().Button(button, false, device);
        game.RunFrames(1);
    };
    press(PadButton::Chain, InputDevice::Pad);
    EXPECT_TRUE(title->objAgreementMarks[0]->ActiveSelf());
    EXPECT_FALSE(title->objAgreementMarks[1]->ActiveSelf()) << "one press ticks one box";
    EXPECT_TRUE(title->IsAgreementShown());
    // The second press comes from another device and another button, yet it has to tick the
    // remaining box.
    press(PadButton::Accept, InputDevice::Keyboard);
    EXPECT_FALSE(title->IsAgreementShown());
    EXPECT_EQ(game.Settings().Get(StoreKeys::agreement), 1);
}

TEST_F(TitleTest, GivenAKoreanPlayerWhoAgreedBefore_WhenTheTitleStarts_ThenItLoadsAtOnce) {
    Open(1, 1);
    EXPECT_FALSE(title->IsAgreementShown());
    EXPECT_TRUE(title->IsLoading());
}

} // namespace
} // namespace nibbora
