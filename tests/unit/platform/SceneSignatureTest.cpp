// The fingerprint that lets the window skip drawing an unchanged screen: it must change with
// anything drawn and stay with anything hidden.

#include "platform/SceneSignature.h"

#include "platform/Node.h"

#include <gtest/gtest.h>

#include <functional>

namespace nibbora {
namespace {

TEST(SceneSignature, GivenAChangeToWhatIsDrawn_ThenTheSignatureChangesAndHiddenChangesDoNot) {
    struct Case {
        const char* what;
        std::function<void(Node& shown, Node& hidden)> change;
        // Whether the signature is expected to differ once the change has been applied.
        bool changes;
    };
    // The first entry changes nothing and serves as a control. The two entries at the end touch
    // only the inactive node and must leave the signature as it was.
    const Case cases[] = {
        {"nothing", [](Node&, Node&) {}, false},
        {"a move",
         [](Node& n, Node&) {
             n.SetLocalPosition({1.0f, 0.0f, 0.0f});
         },
         true},
        {"a fade", [](Node& n, Node&) { n.alpha = 0.5f; }, true},
        {"a fill", [](Node& n, Node&) { n.image()->fillAmount = 0.25f; }, true},
        {"a tint",
         [](Node& n, Node&) {
             n.image()->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
         },
         true},
        {"a picture", [](Node& n, Node&) { n.image()->sprite = "other"; }, true},
        {"a text", [](Node& n, Node&) { n.text()->text = "2"; }, true},
        {"hiding", [](Node& n, Node&) { n.SetActive(false); }, true},
        {"a new child", [](Node& n, Node&) { n.AddChild("extra"); }, true},
        {"a hidden move",
         [](Node&, Node& h) {
             h.SetLocalPosition({5.0f, 5.0f, 0.0f});
         },
         false},
        {"a hidden text", [](Node&, Node& h) { h.text()->text = "changed"; }, false},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps one change from carrying over into the next.
        Node root("root");
        Node& shown = root.AddChild("shown");
        shown.AddImage().sprite = "slot";
        shown.AddText().text = "1";
        Node& hidden = root.AddChild("hidden");
        hidden.AddText().text = "x";
        // Deactivated before the first signature is taken, so the hiding itself is not counted as
        // a change.
        hidden.SetActive(false);
        const uint64_t before = SceneSignature(root);
        // Taking the signature twice without a change catches one that depends on time, a counter
        // or other state outside the scene.
        EXPECT_EQ(SceneSignature(root), before) << c.what << ": the same scene, the same signature";
        c.change(shown, hidden);
        // Compares two booleans, so this one check covers both directions: a change that goes
        // unnoticed and a difference that should not be there.
        EXPECT_EQ(SceneSignature(root) != before, c.changes) << c.what;
    }
}

} // namespace
} // namespace nibbora
