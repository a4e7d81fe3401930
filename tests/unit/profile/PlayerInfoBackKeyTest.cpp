/*
 * Checks how the profile answers the back key: one press closes at most one popup, a further press
 * within the delay is ignored, and a block flag stops it altogether. Presses are queued on the
 * engine's input and take effect in the next frame, so time passes only through RunFrames.
 */
#include "profile/PlayerInfoManager.h"
#include "unit/profile/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

// The map with the profile's popups bound, all closed, and the top bar shown.
class PlayerInfoBackKeyTest : public test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        Node& ui = engine->Root().AddChild("ProfileUI");
        // The field is taken by reference to pointer, so the assignment lands in the profile
        // itself.
        const auto bind = [&ui](Node*& field, const char* name) {
            field = &ui.AddChild(name);
            field->SetActive(false);
        };
        bind(profile->objChargePopup, "objChargePopup");
        bind(profile->objErrorPopup, "objErrorPopup");
        bind(profile->objStarRewardPopup, "objStarRewardPopup");
        bind(profile->objStarRewardOKButton, "objStarRewardOKButton");
        bind(profile->objStarRewardCloseButton, "objStarRewardCloseButton");
        profile->objHeartUI = &ui.AddChild("objHeartUI");
        engine->RunFrames(1);
    }
    void PressBack() {
        engine->input.PushBackKey();
        engine->RunFrames(1);
    }
};

TEST_F(PlayerInfoBackKeyTest, GivenTwoPopups_WhenBackIsPressedTwiceQuickly_ThenOnlyTheTopmostCloses) {
    profile->ShowChargePopup();
    profile->ShowErrorPopup();

    PressBack();
    EXPECT_FALSE(profile->IsActivedChargePopup()) << "the top-up popup comes first";
    EXPECT_TRUE(profile->IsActivedErrorPopup());

    PressBack();
    EXPECT_TRUE(profile->IsActivedErrorPopup()) << "within 0.5 s the key is ignored";

    // These frames outlast the 0.5 s delay, so the next press counts again.
    engine->RunFrames(30);
    PressBack();
    EXPECT_FALSE(profile->IsActivedErrorPopup());
}

TEST_F(PlayerInfoBackKeyTest,
       GivenTheStarRewardBoxStillOpening_WhenBackIsPressed_ThenItStaysOpenUntilAButtonShows) {
    profile->objStarRewardPopup->SetActive(true);

    PressBack();
    EXPECT_TRUE(profile->IsActivedStarRewardPopup());

    // One visible button is enough: the OK button stays hidden, yet the box may now close.
    profile->objStarRewardCloseButton->SetActive(true);
    engine->RunFrames(30);
    PressBack();
    EXPECT_FALSE(profile->IsActivedStarRewardPopup());
}

TEST_F(PlayerInfoBackKeyTest, GivenTheSwitchIntoAPlay_WhenBackIsPressed_ThenNothingCloses) {
    profile->ShowErrorPopup();
    profile->SetIsBackKeyBlock(true);

    PressBack();

    EXPECT_TRUE(profile->IsActivedErrorPopup());
}

TEST_F(PlayerInfoBackKeyTest,
       GivenTheDelayStoppedWithTheProfilesSequences_WhenBackIsPressed_ThenItActsAgain) {
    profile->ShowChargePopup();
    profile->ShowErrorPopup();
    PressBack();
    ASSERT_TRUE(profile->isClickDelay);

    // Stopping the sequences also stops the one that would end the delay, so the flag has to be
    // cleared with them or the key would stay dead. No frames run in between, so the delay cannot
    // simply have expired.
    profile->DestroyManager();
    PressBack();

    EXPECT_FALSE(profile->IsActivedErrorPopup());
}

} // namespace
} // namespace nibbora
