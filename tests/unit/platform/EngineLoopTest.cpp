// The frame loop: fixed steps against frame time, the order of behaviour callbacks, deferred
// destruction, contact dispatch and the time each kind of tween reads.

#include "platform/Engine.h"
#include "platform/Physics2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace nibbora {
namespace {

// Notes every callback as "name:Callback".
class Recorder : public Behaviour {
public:
    // The log is held by reference, so the vector must outlive the behaviour. Notes are still
    // written while an engine is being destroyed, because OnDestroy runs then too.
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    int fixedUpdates = 0;
    int updates = 0;

    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    // Frame callbacks are counted rather than noted, so the log holds only lifecycle and contact
    // events and can be compared whole, however many frames ran.
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDestroy() override { Note("OnDestroy"); }
    // Reads the other node's name without a null check, so this only fits contacts whose other
    // node still exists. ExitCounter below covers the case where it is gone.
    void OnTriggerEnter2D(Collider& other) override { Note("TriggerEnter " + other.GetNode()->name); }
    void OnCollisionEnter2D(Collider& other) override { Note("CollisionEnter " + other.GetNode()->name); }

private:
    std::vector<std::string>& log;
    std::string name;
    void Note(const std::string& what) { log.push_back(name + ":" + what); }
};

class EngineLoop : public testing::Test {
protected:
    // The order of these members matters. The log is built before the engine and destroyed after
    // it, so the OnDestroy notes of the engine's teardown still find a live vector; node and
    // recorder are then made from the engine.
    std::vector<std::string> log;
    Engine engine;
    Node& node = engine.Root().AddChild("node");
    Recorder* recorder = node.AddBehaviour<Recorder>(log, "r");
};

// [SECTION] Fixed steps

TEST_F(EngineLoop, GivenHeadlessFrames_WhenASecondRuns_ThenFiftyFixedStepsRunFiveInEverySixFrames) {
    // A headless frame lasts 1/60 s and a fixed step 1/50 s, so sixty frames make one second and
    // owe fifty steps.
    std::vector<int> perFrame;
    for (int i = 0; i < 60; ++i) {
        engine.RunFrames(1);
        perFrame.push_back(engine.FixedStepsLastFrame());
    }
    EXPECT_EQ(recorder->fixedUpdates, 50);
    EXPECT_EQ(recorder->updates, 60);
    // Frame time piles up until it covers a step. After the first frame 0.0167 s is owed, less
    // than 0.02, so no step runs. The second makes it 0.0333: one step, 0.0133 left over. Each
    // later frame again covers one step, and the sixth uses up the remainder, so the pattern
    // starts anew.
    EXPECT_EQ(std::vector<int>(perFrame.begin(), perFrame.begin() + 6), (std::vector<int>{0, 1, 1, 1, 1, 1}));
}

TEST_F(EngineLoop, GivenALongFrame_WhenItRuns_ThenAtMostFiveStepsRunAndTheExcessIsDropped) {
    engine.time.timeScale = 3.0f;
    engine.RunFrame(1.0f); // cut to 0.1 s, × 3 = fifteen steps owed

    EXPECT_EQ(engine.FixedStepsLastFrame(), 5);
    EXPECT_FLOAT_EQ(engine.time.unscaledDeltaTime, Engine::kMaxFrameSeconds);
    // A frame at normal speed owes 0.0167 s, too little for a step by itself. Had the ten steps
    // over the limit been kept, this frame would run five of them.
    engine.time.timeScale = 1.0f;
    engine.RunFrames(1);
    EXPECT_EQ(engine.FixedStepsLastFrame(), 0);
}

TEST_F(EngineLoop, GivenTimeScaleZero_WhenFramesRun_ThenNoFixedStepRunsButUpdatesAndRealTimeGoOn) {
    engine.time.timeScale = 0.0f;
    // Fixed steps are fed by scaled time and Update by frames, so a scale of zero stops the first
    // and not the second. Sixty frames add one second to the unscaled clock, while the scaled one
    // must stay at exactly zero.
    engine.RunFrames(60);

    EXPECT_EQ(recorder->fixedUpdates, 0);
    EXPECT_EQ(recorder->updates, 60);
    EXPECT_DOUBLE_EQ(engine.time.time, 0.0);
    EXPECT_NEAR(engine.time.unscaledTime, 1.0, 1e-5);
}

TEST_F(EngineLoop, GivenANaNTimeScale_WhenItIsSoundAgain_ThenScaledTimeAndFixedStepsGoOn) {
    // NaN spreads through every sum it enters: added once to the scaled clock or to the time owed
    // to fixed steps, it would stay there for good. The test therefore goes on after the scale is
    // repaired.
    engine.time.timeScale = std::numeric_limits<float>::quiet_NaN();
    engine.RunFrames(3);
    EXPECT_EQ(recorder->fixedUpdates, 0);

    engine.time.timeScale = 1.0f;
    engine.RunFrames(60);

    // Exactly fifty steps and one second of scaled time after sixty sound frames show that the
    // three NaN frames added nothing to either.
    EXPECT_EQ(recorder->fixedUpdates, 50);
    EXPECT_NEAR(engine.time.time, 1.0, 1e-5);
}

// [SECTION] Callbacks

TEST_F(EngineLoop,
       GivenABehaviour_WhenItsNodeLivesThroughAFrameADeactivationAndADestroy_ThenCallbacksComeInOrder) {
    engine.RunFrames(2);
    node.SetActive(false);
    node.SetActive(true);
    node.Destroy();
    ASSERT_EQ(engine.Root().Find("node"), &node); // destruction waits for the end of the frame
    engine.RunFrames(1);

    EXPECT_EQ(engine.Root().Find("node"), nullptr);
    // Awake and OnEnable come from adding the behaviour, Start from the first frame. The next pair
    // comes from switching the node off and on, which does not run Start again. Destroying an
    // active node first disables its behaviours, hence the last OnDisable before OnDestroy.
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:OnDisable", "r:OnEnable",
                                             "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(EngineLoop, GivenAnInactiveParent_WhenAChildBehaviourIsAdded_ThenItAwakesButStartsOnlyOnceActivated) {
    node.SetActive(false);
    Node& child = node.AddChild("child");
    // The child is active itself and only its parent is not, so what holds Start back is the state
    // of the whole chain of parents.
    auto* late = child.AddBehaviour<Recorder>(log, "c");
    engine.RunFrames(3);
    EXPECT_FALSE(late->IsStarted());

    node.SetActive(true);
    engine.RunFrames(1);

    EXPECT_TRUE(late->IsStarted());
    // One frame is enough for both callbacks: the frame that runs the late Start also runs the
    // first Update.
    EXPECT_EQ(late->updates, 1);
}

TEST_F(EngineLoop,
       GivenASecondEngine_WhenItIsDestroyed_ThenItsBehavioursHearOnDestroyAndTheFirstIsCurrentAgain) {
    auto scoped = std::make_unique<Engine>();
    std::vector<std::string> scopedLog;
    scoped->Root().AddChild("n").AddBehaviour<Recorder>(scopedLog, "s");
    ASSERT_EQ(Engine::Current(), scoped.get());

    // The reset has to stay ahead of the end of the scope: scopedLog is declared later and would
    // be destroyed first, and the Recorder writes to it in OnDestroy.
    scoped.reset();

    EXPECT_EQ(scopedLog.back(), "s:OnDestroy");
    EXPECT_EQ(Engine::Current(), &engine);
}

class DestroysSibling : public Behaviour {
public:
    explicit DestroysSibling(Node* sibling) : sibling(sibling) {}
    // Marks another node while the engine is already destroying marked ones. The pointer is not
    // owned, so the sibling must still exist when this runs.
    void OnDestroy() override { sibling->Destroy(); }
    Node* sibling;
};

TEST_F(EngineLoop, GivenAnOnDestroyThatMarksASibling_WhenTheFrameEnds_ThenBothAreGone) {
    // The sibling is added before the node that marks it. A single pass over the children in the
    // order they were added would already be past it when the mark arrives, yet both must be gone
    // within one frame.
    Node& sibling = engine.Root().AddChild("sibling");
    Node& first = engine.Root().AddChild("first");
    first.AddBehaviour<DestroysSibling>(&sibling);
    first.Destroy();

    engine.RunFrames(1);

    EXPECT_EQ(engine.Root().Find("first"), nullptr);
    EXPECT_EQ(engine.Root().Find("sibling"), nullptr);
}

TEST_F(EngineLoop, GivenARenderHook_WhenAFrameRuns_ThenItRunsOnceAfterDestruction) {
    Node& doomed = engine.Root().AddChild("doomed");
    doomed.Destroy();
    // Starts as the opposite of the expected value, so only a hook that really looked at the tree
    // can turn it false.
    bool sawDoomed = true;
    int renders = 0;
    engine.SetRenderHook([&] {
        ++renders;
        sawDoomed = engine.Root().Find("doomed") != nullptr;
    });

    engine.RunFrames(1);

    EXPECT_EQ(renders, 1);
    EXPECT_FALSE(sawDoomed);
}

// [SECTION] Tweens and time

TEST_F(EngineLoop, GivenTimeScaleZero_WhenFramesRun_ThenOnlyTweensOnRealTimeMove) {
    Tween tween;
    tween.kind = TweenKind::Alpha;
    tween.from = {0, 0, 0, 0};
    tween.to = {1, 0, 0, 0};
    tween.duration = 1.0f;
    Node& scaled = engine.Root().AddChild("scaled");
    Node& unscaled = engine.Root().AddChild("unscaled");
    // The same local tween is changed and added again below. This relies on AddTween keeping a
    // copy of its own; otherwise the first node's tween would start ignoring the time scale as
    // well.
    scaled.AddTween(tween).Restart();
    tween.ignoreTimeScale = true;
    unscaled.AddTween(tween).Restart();
    engine.time.timeScale = 0.0f;

    engine.RunFrames(30);

    EXPECT_FLOAT_EQ(scaled.alpha, 0.0f);
    // Thirty frames are half a second of real time, half of the one-second tween from 0 to 1,
    // hence an alpha of 0.5.
    EXPECT_NEAR(unscaled.alpha, 0.5f, 1e-4);
}

// [SECTION] Contacts

TEST_F(EngineLoop, GivenABallFallingOntoAFloorThroughATrigger_WhenFramesRun_ThenBehavioursHearBothContacts) {
    // This local is destroyed before the fixture's engine, whose nodes own the bodies made here,
    // so bodies have to cope with outliving their world.
    Physics2D physics;
    engine.SetPhysics(&physics);
    Node& floor = engine.Root().AddChild("floor");
    floor.SetBody(physics.CreateBody(&floor, {.type = BodyType::Static}));
    // The box is given by half its size: centred at y = -0.5 and reaching 0.5 up, its top lies at
    // y = 0. A ball of radius 0.4 thus comes to rest with its centre at 0.4, the value checked at
    // the end.
    floor.body->AddBox({3.0f, 0.5f}, {0.0f, -0.5f});
    // The trigger sits on a plain child of the area's node: its events go to the body's node.
    Node& area = engine.Root().AddChild("area");
    Node& areaShape = area.AddChild("areaShape");
    area.SetBody(physics.CreateBody(&area, {.type = BodyType::Static}));
    area.body->AddCircle(0.5f, {0.0f, 2.0f}, {.isTrigger = true, .node = &areaShape});
    area.AddBehaviour<Recorder>(log, "area");
    Node& ball = node.AddChild("ball");
    // The ball starts clear of the trigger. With radii 0.4 and 0.5 they touch once the centres are
    // 0.9 apart, when the ball has fallen from y = 4 to 2.9.
    ball.SetLocalPosition({0.0f, 4.0f});
    ball.SetBody(physics.CreateBody(&ball));
    ball.body->AddCircle(0.4f);
    ball.AddBehaviour<Recorder>(log, "ball");
    // Drops what was noted while the behaviours were added. Start is still noted in the first
    // frame, so the checks search the log instead of comparing it whole.
    log.clear();

    engine.RunFrames(120);

    EXPECT_NE(std::find(log.begin(), log.end(), "area:TriggerEnter ball"), log.end());
    // The two sides differ on purpose: the event is delivered to the node of the body, here area,
    // but the collider handed to the ball reports its own node, areaShape.
    EXPECT_NE(std::find(log.begin(), log.end(), "ball:TriggerEnter areaShape"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "ball:CollisionEnter floor"), log.end());
    EXPECT_NEAR(ball.WorldPosition().y, 0.4f, 0.05f); // the physics wrote the body's rest back
}

// Counts trigger exits, and those whose other side was destroyed before the dispatch.
class ExitCounter : public Behaviour {
public:
    int exits = 0;
    int exitsOfDestroyed = 0;
    void OnTriggerExit2D(Collider& other) override {
        ++exits;
        // Adds 1 only if the collider knows it is destroyed and no longer gives out a node. Both
        // must hold, since a handler could otherwise follow a pointer to a node that is gone.
        exitsOfDestroyed += other.IsDestroyed() && other.GetNode() == nullptr;
    }
};

TEST_F(EngineLoop, GivenABallInsideATrigger_WhenTheBallsNodeIsDestroyed_ThenTheTriggerHearsItLeave) {
    Physics2D physics;
    engine.SetPhysics(&physics);
    Node& area = engine.Root().AddChild("area");
    area.SetBody(physics.CreateBody(&area, {.type = BodyType::Static}));
    area.body->AddCircle(1.0f, {}, {.isTrigger = true});
    auto* counter = area.AddBehaviour<ExitCounter>();
    Node& ball = engine.Root().AddChild("ball");
    // Without gravity the ball stays at the trigger's centre, so it can only leave by being
    // destroyed.
    ball.SetBody(physics.CreateBody(&ball, {.gravityScale = 0.0f}));
    ball.body->AddCircle(0.4f);
    // More than one frame is needed, because the first frame of a fresh engine runs no fixed step
    // and so cannot find the overlap.
    engine.RunFrames(3);
    ASSERT_EQ(counter->exits, 0);

    ball.Destroy();
    // The node is removed only at the end of the first of these frames; the others give its exit
    // time to be dispatched.
    engine.RunFrames(3);

    EXPECT_EQ(counter->exits, 1);
    EXPECT_EQ(counter->exitsOfDestroyed, 1);
}

} // namespace
} // namespace nibbora
