// The demo with the shipped scene and art, headless: the heap settles inside the container, all
// five colours are there, and a click shoves only the creatures near it.

#include "app/Demo.h"

#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/SpriteManifest.h"
#include "presentation/ResourceManager.h"

#include <gtest/gtest.h>

#include <set>

namespace nibbora {
namespace {

class DemoTest : public testing::Test {
protected:
    void SetUp() override {
        engine.SetPhysics(&physics);
        std::vector<std::string> problems;
        demo = Demo::Create(engine, physics, manifest, 3, problems);
        // A fatal failure in SetUp keeps the test body from running, so the tests use demo without
        // checking it.
        ASSERT_NE(demo, nullptr);
        EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    }

    // Gives an empty list when the pool is not found, so a count check fails cleanly. The nodes
    // stay owned by the pool.
    std::vector<Node*> Creatures() {
        std::vector<Node*> found;
        if (Node* pool = engine.Root().FindDeep("BallPool")) {
            for (const auto& child : pool->Children())
                found.push_back(child.get());
        }
        return found;
    }

    SpriteManifest manifest = SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json"));
    Engine engine;
    Physics2D physics;
    Demo* demo = nullptr;
};

TEST_F(DemoTest, GivenTheDemo_WhenThreeSecondsPass_ThenFortyFiveCreaturesOfFiveColoursRestInTheContainer) {
    // At 60 frames a second, 180 frames are the three seconds the heap gets to settle.
    engine.RunFrames(180);
    const std::vector<Node*> creatures = Creatures();
    ASSERT_EQ(creatures.size(), static_cast<size_t>(Demo::creatureCount));
    std::set<std::string> colours;
    for (Node* creature : creatures) {
        ASSERT_NE(creature->body, nullptr);
        const Point2 p = creature->body->GetPosition();
        // The limits are drawn in by 0.35, so a creature's centre has to stay within 2.45 of the
        // middle and above -3.35.
        EXPECT_LT(std::abs(p.x), 2.8f - 0.35f) << creature->name;
        EXPECT_GT(p.y, -3.7f + 0.35f) << creature->name;
        EXPECT_LT(p.y, 3.0f) << creature->name; // below the frame's top: the heap is down
        EXPECT_LT(creature->body->GetVelocity().Length(), 0.2f) << creature->name;
        // The set keeps one entry per sprite name, so its size is the number of different colours.
        colours.insert(creature->FindDeep("Body")->sprite()->sprite);
    }
    EXPECT_EQ(colours.size(), 5u);
}

TEST_F(DemoTest, GivenASettledHeap_WhenShovedAtOneSide_ThenCreaturesNearTheClickFlyUpAndFarOnesStay) {
    engine.RunFrames(180);
    const Point2 click{-2.0f, -2.5f};
    // No frame runs between the shove and the checks, so the velocities are what the shove itself
    // gave and the distances are still those it worked with.
    demo->ShoveAt(click);
    for (Node* creature : Creatures()) {
        const PhysicsBody& body = *creature->body;
        const float distance = Point2::Distance(body.GetPosition(), click);
        // Creatures between half the radius and the full radius are not checked: a weaker push
        // there is neither required nor ruled out.
        if (distance < Demo::shoveRadius * 0.5f) {
            EXPECT_GT(body.GetVelocity().y, 2.0f) << creature->name;
        } else if (distance > Demo::shoveRadius) {
            EXPECT_LT(body.GetVelocity().Length(), 0.2f) << creature->name;
        }
    }
}

TEST_F(DemoTest, GivenTheWindowInTheBackground_WhenFramesRun_ThenNothingMoves) {
    engine.RunFrames(30); // still falling
    demo->SetInBackground(true);
    const Point2 before = Creatures().at(0)->body->GetPosition();
    engine.RunFrames(30);
    // Exact equality is meant: a single physics step would move a falling creature.
    EXPECT_EQ(Creatures().at(0)->body->GetPosition(), before);
    demo->SetInBackground(false);
    engine.RunFrames(5);
    // Movement has to resume after the return, so the pause may not end the fall.
    EXPECT_NE(Creatures().at(0)->body->GetPosition(), before);
}

TEST_F(DemoTest, GivenTheBackKey_WhenPressed_ThenTheDemoAsksToQuit) {
    bool quit = false;
    demo->onQuit = [&quit] { quit = true; };
    // The key is only queued here; the demo sees it when the next frame runs, so the handler has
    // to be set before that.
    engine.input.PushBackKey();
    engine.RunFrames(1);
    EXPECT_TRUE(quit);
}

} // namespace
} // namespace nibbora
