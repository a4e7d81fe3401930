// The keyboard and pad focus: which buttons are in reach on a tree of canvases (a popup's back
// on a later canvas, a clipping list, a disabled button), and where a push moves the focus.

#include "presentation/FocusNavigator.h"

#include "platform/Node.h"
#include "platform/NodeParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace nibbora::test {
namespace {

// Builds small node trees by hand and asks the navigator which buttons can take the focus and
// where a push leads. The reach test collects the names that Reachable returns for a whole tree,
// then checks that TargetOf gives the same verdict for single buttons. The move test needs no
// nodes, just a list of centres. Positions count from the middle of the screen with y upward, so
// the visible height runs from -640 to 640.
constexpr Point2 screen{720.0f, 1280.0f};

Node& AddButton(Node& parent, const std::string& name, Point2 at, Point2 size = {100.0f, 100.0f}) {
    Node& node = parent.AddChild(name);
    node.AddRect().size = size;
    node.AddImage().sprite = "ui_button";
    node.AddButton();
    node.SetLocalPosition({at.x, at.y, 0.0f});
    return node;
}

Node& AddCanvas(Node& root, const std::string& name) {
    Node& canvas = root.AddChild(name);
    canvas.AddCanvas();
    return canvas;
}

// Keeps the order Reachable returns, and the test compares that order as well as the names.
std::vector<std::string> NamesInReach(const Node& root) {
    std::vector<std::string> names;
    for (const FocusNavigator::Target& target : FocusNavigator::Reachable(root, screen)) {
        names.push_back(target.node->name);
    }
    return names;
}

TEST(FocusNavigatorReach,
     GivenCanvasesWithAPopupAClippedListAndAnOffButton_ThenOnlyClickableButtonsAreInReach) {
    Node root("root");
    Node& hud = AddCanvas(root, "hud");
    AddButton(hud, "open", {-200.0f, 400.0f});
    AddButton(hud, "underPopup", {0.0f, 0.0f});
    // Spans y 850 to 950, wholly above the screen's top edge at 640.
    AddButton(hud, "offScreen", {0.0f, 900.0f});
    AddButton(hud, "off", {200.0f, 400.0f}).button()->interactable = false;
    Node& list = hud.AddChild("list");
    list.AddRect() = UIRect{{300.0f, 200.0f}, {0.5f, 0.5f}, true};
    list.SetLocalPosition({0.0f, -400.0f, 0.0f});
    AddButton(list, "shownEntry", {0.0f, 0.0f});
    // Its lower edge, 250 above the list's centre, is past the clip edge at 100. On the screen it
    // would sit near y -100, so the clipping alone rules it out.
    AddButton(list, "scrolledAway", {0.0f, 300.0f});
    Node& hidden = AddButton(hud, "hidden", {-200.0f, -200.0f});
    hidden.SetActive(false);

    Node& menu = AddCanvas(root, "menu");
    Node& back = menu.AddChild("popupBack");
    // Covers 100 units each way from the middle, and so the whole of underPopup on the earlier
    // canvas.
    back.AddRect().size = {200.0f, 200.0f};
    back.AddImage().sprite = "ui_panel";
    // Lies inside the back's area too, but as its child it is drawn over it and stays in reach.
    AddButton(back, "popupButton", {0.0f, 50.0f}, {80.0f, 40.0f});

    EXPECT_EQ(NamesInReach(root), (std::vector<std::string>{"open", "shownEntry", "popupButton"}));
    // One button alone is judged the same way (the ring's check each frame).
    for (const char* name :
         {"open", "underPopup", "offScreen", "off", "scrolledAway", "hidden", "popupButton"}) {
        const auto names = NamesInReach(root);
        const bool listed = std::find(names.begin(), names.end(), name) != names.end();
        EXPECT_EQ(FocusNavigator::TargetOf(root, *root.FindDeep(name), screen).has_value(), listed) << name;
    }

    // A popup's back that draws nothing (no picture) is no cover.
    back.image()->raycastTarget = false;
    const auto names = NamesInReach(root);
    EXPECT_NE(std::find(names.begin(), names.end(), "underPopup"), names.end());
}

// The answer is an index into centres, so 3 means d. The start point is itself one of the centres
// and must not win: left from c gives nothing, not c. From c down, f is 180 aside and 300 below,
// about 31 degrees off the line, and still counts. From a up, b lies level with it and does not.
TEST(FocusNavigatorMove, GivenAGridAndARow_WhenPushed_ThenTheNearestThatWayWinsAndNothingThatWayIsNone) {
    //  a(0,200)   b(200,200)
    //  c(0,0)     d(200,0)      e(600,20)
    //             f(180,-300)
    const std::vector<Point2> centres{{0, 200}, {200, 200}, {0, 0}, {200, 0}, {600, 20}, {180, -300}};
    struct Case {
        const char* what;
        Point2 from;
        Point2 direction;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {"right from c: d, not the far e", {0, 0}, {1, 0}, 3},
        {"up from c: a straight above", {0, 0}, {0, 1}, 0},
        {"right from d: e, a little off the line", {200, 0}, {1, 0}, 4},
        {"down from d: f below", {200, 0}, {0, -1}, 5},
        {"down from c: f, wide but within the angle", {0, 0}, {0, -1}, 5},
        {"left from c: nothing", {0, 0}, {-1, 0}, std::nullopt},
        {"up from a: nothing", {0, 200}, {0, 1}, std::nullopt},
        {"no direction", {0, 0}, {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FocusNavigator::NearestInDirection(c.from, c.direction, centres), c.expected) << c.what;
    }
}

} // namespace
} // namespace nibbora::test
