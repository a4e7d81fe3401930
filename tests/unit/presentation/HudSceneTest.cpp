// The shipped HUD scene binds completely, and its buttons reach the play's handlers by a click
// (the driver's tap) and by the mouse.

#include "presentation/CanvasPointer.h"
#include "unit/presentation/HudTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace nibbora::test {
namespace {

// Every handler records the name of the handler it stands for.
void RecordAll(UIManager::Handlers& on, std::vector<std::string>& calls) {
    // The outer lambda builds one handler per name. The inner one keeps the name by value but the
    // vector by reference, so the vector must still exist at every later click.
    auto record = [&calls](const char* name) { return [&calls, name] { calls.emplace_back(name); }; };
    on.onClickedPauseButton = record("OnClickedPauseButton");
    on.onClickedResumeButton = record("OnClickedResumeButton");
    on.onClickedRetryButton = record("OnClickedRetryButton");
    on.onClickedNextStageButton = record("OnClickedNextStageButton");
    on.onClickedContinueButton = record("OnClickedContinueButton");
    on.onClickedRewardToContinueButton = record("OnClickedRewardToContinueButton");
    on.onClickedGiveUpButton = record("OnClickedGiveUpButton");
    on.onClickStageEndButton = record("OnClickStageEndButton");
    on.onClickedShowTip = record("OnClickedShowTip");
    on.onClickedChangeTip = record("OnClickedChangeTip");
    on.onClickedCloseTip = record("OnClickedCloseTip");
    on.onClickedAddForceButton = record("OnClickedAddForceButton");
    // This handler takes an int, which the lambdas from record don't accept, so it has its own
    // that drops the argument.
    on.onClickedUseItemButton = [&calls](int) { calls.emplace_back("OnClickedUseItemButton"); };
    on.onClickedFocusBoxButton = record("OnClickedFocusBoxButton");
    on.onClickedTutoFrameButton = record("OnClickedTutoFrameButton");
    on.onClickedSaveReplayButton = record("OnClickedSaveReplayButton");
}

// A mouse click at a point of the canvas: the screen is 720 × 1280 pixels, canvas units plus
// the centre, y up.
void ClickAt(HudScene& hud, Point3 canvas) {
    // The canvas centre (0, 0) becomes pixel (360, 640); the z of the point plays no part.
    const Point2 pixels{canvas.x + 360.0f, canvas.y + 640.0f};
    hud.engine.input.PushMousePosition(pixels);
    // Press and release get a frame each, so the engine sees the button go down and then up. With
    // both in one frame the press could go unseen.
    hud.engine.input.PushMouseButton(true);
    hud.engine.RunFrames(1);
    hud.engine.input.PushMouseButton(false);
    hud.engine.RunFrames(1);
}

// Shows a node and every parent up to the HUD root.
void Reveal(Node* node, const Node* root) {
    // The walk stops before the root, whose own active state is left alone. Parents have to be
    // shown too, because a node under a hidden parent stays hidden.
    for (Node* n = node; n != nullptr && n != root; n = n->Parent()) {
        n->SetActive(true);
    }
}

TEST(HudScene, GivenTheShippedSceneWhenLoadedThenEveryWidgetAndButtonBinds) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(hud.problems.empty()) << hud.problems.front();
    ASSERT_NE(hud.ui->starPool, nullptr);
    ASSERT_NE(hud.ui->scoreUpEffectPool, nullptr);
    // The stack reaches its full count only while no star is out, which holds here because
    // HudScene has already called Init and nothing has flown.
    EXPECT_EQ(hud.ui->starPool->stackPool.size(), static_cast<size_t>(UIManager::starPoolCount));
}

TEST(HudScene, GivenEveryButtonShownWhenTappedThenItCallsItsOwnHandler) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    std::vector<std::string> calls;
    RecordAll(hud.ui->handlers, calls);
    // The table pairs a node name with a handler name, and the strings in RecordAll must match
    // those handler names letter for letter.
    for (const auto& [name, handler] : UIManager::ButtonTable()) {
        Node* buttonNode = hud.Find(name);
        ASSERT_NE(buttonNode, nullptr) << name;
        Reveal(buttonNode, hud.ui->node);
        // Cleared for each button, so the comparison with a one-element list fails on a missing
        // call, a second call or another button's handler.
        calls.clear();
        EXPECT_TRUE(buttonNode->button()->Click()) << name;
        EXPECT_EQ(calls, std::vector<std::string>{handler}) << name;
    }
}

TEST(HudScene, GivenThePausePanelWhenTheMouseClicksResumeThenOnlyResumeRuns) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    std::vector<std::string> calls;
    RecordAll(hud.ui->handlers, calls);
    hud.ui->ShowGamePauseUI();
    // Sixty frames pass before any position is read, so the panel's opening is not measured
    // halfway.
    hud.Run(1.0f);
    Node* resume = hud.Find("buttonPauseResume");
    Node* pause = hud.Find("buttonPause");
    ASSERT_NE(resume, nullptr);
    ASSERT_NE(pause, nullptr);

    // The list is not cleared between the two clicks, so the last comparison also shows that this
    // one recorded nothing.
    ClickAt(hud, pause->WorldPosition());
    EXPECT_TRUE(calls.empty()) << "the dimming over the HUD swallows the click";
    ClickAt(hud, resume->WorldPosition());
    EXPECT_EQ(calls, std::vector<std::string>{"OnClickedResumeButton"});
}

TEST(HudScene, GivenThePausePanelWhenAPlayIsRecordedThenOnlyThenItsSaveReplayButtonTakesAClick) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    int saves = 0;
    hud.ui->ShowGamePauseUI();
    hud.Run(1.0f);
    Node* save = hud.Find("buttonPauseSaveReplay");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->ActiveInHierarchy()) << "no recording, no button";
    ClickAt(hud, save->WorldPosition());

    // Setting the handler is itself what shows the button: no frame runs between this call and the
    // check.
    hud.ui->SetSaveReplayHandler([&saves] { ++saves; });
    EXPECT_TRUE(save->ActiveInHierarchy());
    ClickAt(hud, save->WorldPosition());
    EXPECT_EQ(saves, 1);

    // An empty function takes the handler away and hides the button again. The count stays at 1,
    // so the third click reached nothing.
    hud.ui->SetSaveReplayHandler({});
    EXPECT_FALSE(save->ActiveInHierarchy());
    ClickAt(hud, save->WorldPosition());
    EXPECT_EQ(saves, 1);
}

TEST(HudScene, GivenAButtonWithoutHandlerWhenClickedThenNothingBreaks) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    Node* pause = hud.Find("buttonPause");
    ASSERT_NE(pause, nullptr);
    // The result says that the button took the click, not that a handler ran, so it is true here
    // as well.
    EXPECT_TRUE(pause->button()->Click());
}

} // namespace
} // namespace nibbora::test
