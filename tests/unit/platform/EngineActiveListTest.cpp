// The frame loop keeps its list of active behaviours between frames and skips its search for
// marked nodes when none are marked: every change of the trees must still be seen at once.

#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nibbora {
namespace {

class Counting : public Behaviour {
public:
    int updates = 0;
    int resumed = 0;
    void Update() override { ++updates; }
    void Start() override {
        sequences.Start([](Counting& self) -> Sequence {
            while (true) {
                ++self.resumed;
                co_await NextFrame();
            }
        }(*this));
    }
};

TEST(EngineActiveList, GivenQuietFrames_WhenNodesAndBehavioursComeGoOrSwitch_ThenTheNextFrameSeesEachChange) {
    Engine engine;
    Node& parent = engine.Root().AddChild("parent");
    auto* first = parent.AddBehaviour<Counting>();
    engine.RunFrames(3);
    ASSERT_EQ(first->updates, 3);

    // A behaviour added to a node already in the tree, and a new child with one.
    auto* second = parent.AddBehaviour<Counting>();
    Node& child = parent.AddChild("child");
    auto* third = child.AddBehaviour<Counting>();
    engine.RunFrames(1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(third->updates, 1);
    EXPECT_GE(third->resumed, 1) << "its sequence resumes too";

    // Switched off: no more updates; back on: updates again.
    parent.SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(first->updates, 4);
    EXPECT_EQ(third->updates, 1);
    parent.SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(first->updates, 5);
    EXPECT_EQ(third->updates, 2);

    // Moved under an inactive node, then destroyed.
    Node& shelf = engine.Root().AddChild("shelf");
    shelf.SetActive(false);
    child.SetParent(shelf);
    engine.RunFrames(1);
    EXPECT_EQ(third->updates, 2);
    parent.Destroy();
    engine.RunFrames(1);
    EXPECT_EQ(engine.Root().Find("parent"), nullptr);
}

TEST(EngineActiveList, GivenANodeMarkedBeforeItJoinsTheTree_WhenItIsAddedAndAFrameEnds_ThenItIsDestroyed) {
    Engine engine;
    auto loose = std::make_unique<Node>("loose");
    loose->Destroy();
    ASSERT_GE(Node::MarkedCount(), 1);
    engine.Root().AddChild(std::move(loose));
    engine.RunFrames(1);
    EXPECT_EQ(engine.Root().Find("loose"), nullptr);
    EXPECT_EQ(Node::MarkedCount(), 0) << "nothing marked is left: later frames skip the search";
}

} // namespace
} // namespace nibbora
