// The tutorial layer of the HUD: what each card step shows, where the hand and the focus boxes
// go (the widgets they point at, wherever the HUD puts them), and the captions' languages.

#include "HudTestSupport.h"

#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>

namespace nibbora::test {
namespace {

using hud::IsShown;

// Tolerance in canvas units for positions that should agree.
constexpr float near = 0.5f;

// Canvas positions let widgets under different parents be compared directly, where local positions
// would not match.
Point2 CentreOf(const HudScene& hud, const std::string& name) {
    return hud.ui->CanvasPositionOf(hud.Find(name));
}

TEST(TutorialLayer, GivenCardSteps_WhenShown_ThenPictureHandAndDimmingFollowTheStep) {
    struct Case {
        int step;
        bool hasPicture;
        std::string sprite; ///< when shown
        bool handShown;
        bool dims;
        std::string caption; ///< the caption label shown
    };
    // Steps 90 and 91 share a picture and differ in the hand, while 93 has a caption and no
    // picture. Step 40 is held to 24 for both the picture and the caption.
    const std::vector<Case> cases = {
        {0, true, "tutorial_00", true, false, "textTutoCard00"},
        {5, true, "tutorial_05", true, false, "textTutoCard05"},
        {90, true, "tutorial_13", true, false, "textTutoCard90"},
        {91, true, "tutorial_13", false, false, "textTutoCard91"},
        {93, false, "", false, false, "textTutoCard93"},
        // Past the last picture: the last one, the hand parked and the board dimmed.
        {40, true, "tutorial_24", false, true, "textTutoCard24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A fresh HUD for each case keeps what one step showed from passing the checks of the
        // next.
        HudScene hud;
        ASSERT_NE(hud.ui, nullptr);
        hud.ui->ShowTutoObject(c.step);
        hud.Run(1.0f);
        EXPECT_TRUE(IsShown(hud.ui->objGameTutorialFrame));
        EXPECT_EQ(IsShown(hud.ui->imageTutorialText), c.hasPicture);
        // Without a picture the image is hidden and its sprite name says nothing, so it is
        // compared only when shown.
        if (c.hasPicture) {
            EXPECT_EQ(hud.ui->imageTutorialText->sprite, c.sprite);
        }
        EXPECT_EQ(hud.ui->IsTutorialHandShown(), c.handShown);
        EXPECT_EQ(IsShown(hud.ui->objBlackFrame), c.dims);
        const TextLabel* caption = hud.ui->ShownTutoCaption();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->node->name, c.caption);
    }
}

TEST(TutorialLayer, GivenTheHandsTapSteps_WhenShown_ThenItsFingertipIsOnTheButtonItTeaches) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    hud.ui->ShowTutoObject(5);
    const Point2 push = CentreOf(hud, "buttonForce");
    EXPECT_NEAR(hud.ui->TutorialHandTarget().x, push.x, near);
    EXPECT_NEAR(hud.ui->TutorialHandTarget().y, push.y, near);
    // The same HUD goes on from step 5, so the hand has to leave the push button for the item
    // button.
    hud.ui->ShowTutoObject(90);
    const Point2 rainbow = CentreOf(hud, "objItemUseButton1");
    EXPECT_NEAR(hud.ui->TutorialHandTarget().x, rainbow.x, near);
    EXPECT_NEAR(hud.ui->TutorialHandTarget().y, rainbow.y, near);
    hud.ui->HideTutorialHand();
    EXPECT_FALSE(hud.ui->IsTutorialHandShown());
}

TEST(TutorialLayer, GivenFocusBoxes_WhenShown_ThenEachFramesItsWidgetWithTheArrowOnTheScreenSide) {
    struct Case {
        int step;
        std::string widget;
        // Canvas y grows upwards, so an arrow below its box has the smaller y.
        bool arrowBelow; ///< a widget at the top is pointed at from below
        std::string label;
    };
    const std::vector<Case> cases = {
        {0, "ScoreBlock", true, "textTutoFocus0"},
        {3, "objItemUseButton0", false, "textTutorialFocusBox"},
        {4, "objItemUseButton1", false, "textTutorialFocusBox"},
        {5, "objItemUseButton2", false, "textTutorialFocusBox"},
        {6, "objItemUseButton3", false, "textTutorialFocusBox"},
        {7, "GoalTray", true, "textTutorialFocusBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        HudScene hud;
        ASSERT_NE(hud.ui, nullptr);
        hud.ui->ShowTutoFocusObject(c.step);
        const Point2 box = CentreOf(hud, "transTutorialFocusBox");
        const Point2 widget = CentreOf(hud, c.widget);
        // The box frames the widget, narrowed where the screen's side cuts it.
        const Point2 size = hud.Find("transTutorialFocusBox")->rect()->size;
        // Near the screen's side the box is cut and its centre moves off the widget's. The
        // widget's centre must still lie within the box's width, while the heights have to agree.
        EXPECT_LE(std::fabs(box.x - widget.x), size.x * 0.5f);
        EXPECT_NEAR(box.y, widget.y, near);
        // The canvas reaches 360 to either side of its centre. A box centred at x = 300 may
        // therefore be at most 120 wide, since 300 + 60 = 360.
        EXPECT_LE(std::fabs(box.x) + size.x * 0.5f, 360.0f);
        const Point2 arrow = CentreOf(hud, "objFocusArrow");
        EXPECT_NEAR(arrow.x, widget.x, near) << "the arrow points at the widget itself";
        EXPECT_EQ(arrow.y < box.y, c.arrowBelow);
        const Node* label = hud.Find(c.label);
        ASSERT_NE(label, nullptr);
        // A label can be active itself and still be hidden by a parent, so the whole chain is
        // checked.
        EXPECT_TRUE(label->ActiveInHierarchy());
    }
}

TEST(TutorialLayer, GivenFocusBoxesSevenAndTwelve_WhenShown_ThenTheirLinesAreTheTextTablesAndTwelveMovesNothing) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // The lines of these boxes come from the text table, so it is put in the scene before the
    // first box is shown.
    hud.engine.Root().AddChild("Texts").AddBehaviour<TextMaster>();
    hud.ui->ShowTutoFocusObject(7);
    EXPECT_EQ(HudScene::Text(hud.ui->textTutorialFocusBox), "Connect more Nibbos than the given number");
    // Box 7 has placed the frame at the goal tray. Box 12 has no widget of its own, so it must
    // change the line and leave the frame here.
    const Point2 before = CentreOf(hud, "transTutorialFocusBox");
    hud.ui->ShowTutoFocusObject(12);
    EXPECT_TRUE(IsShown(hud.ui->transTutorialFocusBox));
    EXPECT_EQ(HudScene::Text(hud.ui->textTutorialFocusBox), "New item now available");
    EXPECT_NEAR(CentreOf(hud, "transTutorialFocusBox").x, before.x, near);
    EXPECT_NEAR(CentreOf(hud, "transTutorialFocusBox").y, before.y, near);
}

TEST(TutorialLayer, GivenThePushLesson_WhenThePushButtonIsLiftedAndPutBack_ThenItStaysWhereItWas) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    const Point2 home = CentreOf(hud, "buttonForce");
    Node* button = hud.Find("buttonForce");
    // Kept to show that the button returns to the very parent it came from.
    const Node* parent = button->Parent();
    hud.ui->MoveFrontDepthForceButton();
    EXPECT_EQ(button->Parent(), hud.ui->objTutorialLayer) << "drawn over the cards";
    // Changing the parent would shift a widget that kept its local position, so the canvas
    // position is compared after the lift and again after the return.
    EXPECT_NEAR(CentreOf(hud, "buttonForce").x, home.x, near);
    EXPECT_NEAR(CentreOf(hud, "buttonForce").y, home.y, near);
    hud.ui->MoveDefaultDepthForceButton();
    EXPECT_EQ(button->Parent(), parent);
    EXPECT_NEAR(CentreOf(hud, "buttonForce").y, home.y, near);
}

TEST(TutorialLayer, GivenTheGuideMarkShownWithAnUnknownIndex_ThenItKeepsItsPicture) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    // A known index first gives the mark a picture, so that keeping it can be told from never
    // having had one.
    hud.ui->SetActiveHelpMark(true, 1);
    const std::string picture = hud.ui->imageUFOHelpMark->sprite;
    hud.ui->SetActiveHelpMark(true, 5);
    EXPECT_TRUE(IsShown(hud.ui->imageUFOHelpMark));
    EXPECT_EQ(hud.ui->imageUFOHelpMark->sprite, picture);
}

TEST(TutorialLayer, GivenEveryCaptionOfTheLayer_ThenItHasAllFifteenLanguages) {
    // If the file cannot be opened, parse gets empty input and throws, so the test fails rather
    // than passing with nothing to check.
    std::ifstream file(ContentPaths::Content("text/captions.json"));
    const nlohmann::json captions = nlohmann::json::parse(file)["captions"];
    std::ifstream sceneFile(ContentPaths::Content("scenes/tutorial.json"));
    const nlohmann::json scene = nlohmann::json::parse(sceneFile);
    // A set, because several nodes may use the same caption and each key needs checking once.
    std::set<std::string> keys;
    // Walks the scene tree depth first. It is a std::function because the lambda has to call
    // itself by name.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.contains("text") && node["text"].contains("caption")) {
            keys.insert(node["text"]["caption"].get<std::string>());
        }
        // A node without children yields an empty array, which ends the descent.
        for (const auto& child : node.value("children", nlohmann::json::array())) {
            collect(child);
        }
    };
    collect(scene);
    // The time-mode notice came in two languages only; it is one of these.
    ASSERT_TRUE(keys.contains("TutoFocusTimeMode"));
    const std::vector<std::string> languages = {"en", "ko", "zh-Hans", "zh-Hant", "ja", "es", "pt", "ru",
                                                "it", "de", "fr",  "id",      "th",      "ar", "vi"};
    for (const std::string& key : keys) {
        // Stops at a missing key, because reading one from a const json object with [] is
        // undefined.
        ASSERT_TRUE(captions.contains(key)) << key;
        for (const std::string& language : languages) {
            // A language that is absent reads as an empty string, so missing and blank captions
            // fail alike.
            EXPECT_FALSE(captions[key].value(language, std::string{}).empty()) << key << " " << language;
        }
    }
}

} // namespace
} // namespace nibbora::test
