// The rules of timed sequences, as a table: each case starts scripted sequences on a behaviour,
// runs headless frames and compares what the scripts noted (text@frame) with what is expected.

#include "platform/Sequence.h"

#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nibbora {
namespace {

// [SECTION] Scripts

struct Step {
    // Play holds one case for each kind, so a new kind needs a case there and a builder below.
    enum class Kind {
        Note,
        Seconds,
        Realtime,
        Frame,
        EndFrame,
        Nest,
        TryNest,
        StartOther,
        Stop,
        StopAll,
        Throw,
        Guard,
        Deactivate,
        DestroyNode
    };
    Kind kind;
    // What is noted for Note and Guard, the sequence name for StartOther and Stop, the exception
    // message for Throw; the other kinds leave it empty.
    std::string text;
    float seconds = 0.0f;
    // Steps of the script that Nest, TryNest or StartOther runs. A vector may be declared here
    // while Step is still incomplete.
    std::vector<Step> inner;
};
using Script = std::vector<Step>;

Step Make(Step::Kind kind, std::string text = {}, float seconds = 0.0f, Script inner = {}) {
    return {kind, std::move(text), seconds, std::move(inner)};
}

Step Note(std::string text) {
    return Make(Step::Kind::Note, std::move(text));
}
Step Secs(float s) {
    return Make(Step::Kind::Seconds, {}, s);
}
Step Real(float s) {
    return Make(Step::Kind::Realtime, {}, s);
}
Step Frame() {
    return Make(Step::Kind::Frame);
}
Step EndFrame() {
    return Make(Step::Kind::EndFrame);
}
Step Nest(Script inner) {
    return Make(Step::Kind::Nest, {}, 0.0f, std::move(inner));
}
Step TryNest(Script inner) {
    return Make(Step::Kind::TryNest, {}, 0.0f, std::move(inner));
}
Step StartOther(std::string name, Script inner) {
    return Make(Step::Kind::StartOther, std::move(name), 0.0f, std::move(inner));
}
Step Stop(std::string name) {
    return Make(Step::Kind::Stop, std::move(name));
}
Step StopAll() {
    return Make(Step::Kind::StopAll);
}
Step Throw(std::string what) {
    return Make(Step::Kind::Throw, std::move(what));
}
// Notes "~text" when the sequence's frame is destroyed (finished, stopped or its owner gone).
Step Guard(std::string text) {
    return Make(Step::Kind::Guard, std::move(text));
}
Step Deactivate() {
    return Make(Step::Kind::Deactivate);
}
Step DestroyNode() {
    return Make(Step::Kind::DestroyNode);
}

// Adds nothing to Behaviour; the tests need a concrete one whose sequences member can host the
// scripts.
class Owner : public Behaviour {};

// One scene for one test: an engine, a node under its root and the behaviour that owns the
// sequences. Members are initialised in declaration order, so engine must stay before node, and
// node before owner.
struct World {
    std::vector<std::string> log; // outlives the engine: guards note while the scene goes
    Engine engine;
    Node& node = engine.Root().AddChild("owner");
    // Refers to an object that the node holds, so it must not be used once a script has destroyed
    // the node.
    Owner* owner = node.AddBehaviour<Owner>();

    // Stamps the text with the frame count at the moment of the call, so whatever runs inside
    // Start before the first frame reads "@0".
    void Write(const std::string& text) {
        log.push_back(text + "@" + std::to_string(engine.time.frameCount));
    }
};

// Ties a log entry to the life of a coroutine frame: Play keeps these in a local vector, so the
// entry appears when that local goes.
struct NoteOnDestroy {
    World* world;
    std::string text;
    NoteOnDestroy(World* w, std::string t) : world(w), text(std::move(t)) {}
    // A copy would write its own "~" entry when it died. With copying gone there is no implicit
    // move either, hence the unique_ptr in Play's vector.
    NoteOnDestroy(const NoteOnDestroy&) = delete;
    ~NoteOnDestroy() { world->Write("~" + text); }
};

// Interprets a script as a coroutine. The script is taken by value so that it lives in the
// coroutine frame: the loop holds references into it across waits, long after the caller's
// temporary is gone. The World is held by reference and must outlive the sequence. Calling Play
// runs no step yet; the first ones run inside Start or when an outer sequence awaits it.
Sequence Play(World& w, Script script) {
    std::vector<std::unique_ptr<NoteOnDestroy>> guards;
    for (const Step& step : script) {
        switch (step.kind) {
        case Step::Kind::Note:
            w.Write(step.text);
            break;
        case Step::Kind::Seconds:
            co_await WaitSeconds(step.seconds);
            break;
        case Step::Kind::Realtime:
            co_await WaitRealtime(step.seconds);
            break;
        case Step::Kind::Frame:
            co_await NextFrame();
            break;
        case Step::Kind::EndFrame:
            co_await EndOfFrame();
            break;
        case Step::Kind::Nest:
            // The inner script gets a frame of its own, and this one goes on when it ends. Without
            // a wait inside, that happens at once, in the same frame: "i@0" is followed by "o@0".
            co_await Play(w, step.inner);
            break;
        case Step::Kind::TryNest:
            // An exception from the inner sequence comes out of the co_await, so it can be caught
            // here like one from a plain call.
            try {
                co_await Play(w, step.inner);
            } catch (const std::exception& e) {
                w.Write(std::string("caught ") + e.what());
            }
            break;
        case Step::Kind::StartOther:
            // Unlike Nest, this does not wait for the other sequence to end. Its steps up to the
            // first wait run inside Start, so "b1@1" is noted before the starter's own "a@1".
            w.owner->sequences.Start(step.text, Play(w, step.inner));
            break;
        case Step::Kind::Stop:
            // The name may be that of the running sequence itself. It then carries on to its next
            // wait and ends there, so a Note right after Stop still appears.
            w.owner->sequences.Stop(step.text);
            break;
        case Step::Kind::StopAll:
            w.owner->sequences.StopAll();
            break;
        case Step::Kind::Throw:
            // Needs no break. Unless an outer TryNest catches it, the exception ends this sequence
            // while the others go on.
            throw std::runtime_error(step.text);
        case Step::Kind::Guard:
            guards.push_back(std::make_unique<NoteOnDestroy>(&w, step.text));
            break;
        case Step::Kind::Deactivate:
            // As with Stop, the steps up to the next wait still run: "b@1" comes before "~g@1".
            w.node.SetActive(false);
            break;
        case Step::Kind::DestroyNode:
            w.node.Destroy();
            break;
        }
    }
}

// [SECTION] Cases

struct SequenceCase {
    // Also becomes the test's name through the generator below, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    float timeScale;
    std::vector<std::pair<std::string, Script>> starts; // started in order before the first frame
    // With 0, the log holds just what ran inside Start.
    int frames;
    std::vector<std::string> expected;
    int runningAfter; // sequences still running at the end; -1 when the owner is gone
};

// Order in expected matters, since the logs are compared entry by entry. In the EndOfFrame case A
// notes a in frame 1 and b at the end of that same frame. Its second EndFrame is awaited during
// that end phase, so it lasts until the end of frame 2; B's x, from the ordinary phase, therefore
// comes before c although A was started first. In the StopByName case C starts last, so both A
// sequences have noted a1 before C stops them.
const SequenceCase kCases[] = {
    {"FirstStepRunsInsideStart", 1.0f, {{"A", {Note("a"), Secs(1.0f), Note("b")}}}, 0, {"a@0"}, 1},
    {"ScaledWaitCountsScaledTime", 1.0f, {{"A", {Secs(0.1f), Note("b")}}}, 10, {"b@6"}, 0},
    {"ScaledWaitFreezesAtTimeScaleZeroWhileRealtimeGoesOn",
     0.0f,
     {{"A", {Secs(0.1f), Note("scaled")}}, {"B", {Real(0.1f), Note("real")}}},
     30,
     {"real@6"},
     1},
    {"ZeroWaitTakesOneFrame",
     1.0f,
     {{"A", {Secs(0.0f), Note("a"), Secs(0.0f), Note("b")}}},
     5,
     {"a@1", "b@2"},
     0},
    {"NextFrameResumesOncePerFrame",
     1.0f,
     {{"A", {Frame(), Note("a"), Frame(), Note("b")}}},
     5,
     {"a@1", "b@2"},
     0},
    {"EndOfFrameResumesAfterTheFramePhaseOfTheSameFrame",
     1.0f,
     {{"A", {Frame(), Note("a"), EndFrame(), Note("b"), EndFrame(), Note("c")}},
      {"B", {Frame(), Frame(), Note("x")}}},
     3,
     {"a@1", "b@1", "x@2", "c@2"},
     0},
    {"StopByNameStopsEverySequenceOfThatName",
     1.0f,
     {{"A", {Frame(), Note("a1"), Frame(), Note("a2")}},
      {"A", {Frame(), Note("a1"), Frame(), Note("a2")}},
      {"B", {Frame(), Note("b1"), Frame(), Note("b2")}},
      {"C", {Frame(), Stop("A")}}},
     3,
     {"a1@1", "a1@1", "b1@1", "b2@2"},
     0},
    {"StopSelfEndsAtTheNextWait",
     1.0f,
     {{"A", {Note("a"), Stop("A"), Note("b"), Frame(), Note("never")}}},
     3,
     {"a@0", "b@0"},
     0},
    {"StopAllFromInsideEndsItAtItsNextWaitAndStopsTheOthers",
     1.0f,
     {{"A", {Frame(), Note("a1"), StopAll(), Note("a2"), Frame(), Note("never")}},
      {"B", {Frame(), Frame(), Note("never")}}},
     3,
     {"a1@1", "a2@1"},
     0},
    {"StopAllInsideANestedSequenceThatEndsAtOnceStillStopsTheOuter",
     1.0f,
     {{"A", {Nest({StopAll()}), Note("never")}}},
     2,
     {},
     0},
    {"NestedOuterResumesWhenInnerEnds",
     1.0f,
     {{"A", {Note("o1"), Nest({Note("i1"), Frame(), Note("i2")}), Note("o2")}}},
     3,
     {"o1@0", "i1@0", "i2@1", "o2@1"},
     0},
    {"NestedInnerWithoutWaitsContinuesAtOnce",
     1.0f,
     {{"A", {Nest({Note("i")}), Note("o")}}},
     0,
     {"i@0", "o@0"},
     0},
    {"StoppingTheOuterDestroysTheInner",
     1.0f,
     {{"A", {Nest({Guard("inner"), Frame(), Frame(), Note("never")})}}, {"C", {Frame(), Stop("A")}}},
     3,
     {"~inner@1"},
     0},
    {"DeactivatingTheNodeStopsItsSequences",
     1.0f,
     {{"A", {Guard("g"), Frame(), Note("a"), Deactivate(), Note("b"), Frame(), Note("never")}}},
     3,
     {"a@1", "b@1", "~g@1"},
     0},
    {"DestroyingTheNodeStopsItsSequences",
     1.0f,
     {{"A", {Guard("g"), Frame(), DestroyNode(), Note("a"), Frame(), Note("never")}}},
     3,
     {"a@1", "~g@1"},
     -1},
    {"StartedDuringResumeRunsItsFirstStepThenWaitsForTheNextPass",
     1.0f,
     {{"A", {Frame(), StartOther("B", {Note("b1"), Frame(), Note("b2")}), Note("a")}}},
     3,
     {"b1@1", "a@1", "b2@2"},
     0},
    {"AnExceptionEndsOnlyThatSequence",
     1.0f,
     {{"A", {Frame(), Throw("boom"), Note("never")}}, {"B", {Frame(), Frame(), Note("b")}}},
     3,
     {"b@2"},
     0},
    {"ANestedExceptionReachesTheOuter",
     1.0f,
     {{"A", {TryNest({Frame(), Throw("boom")}), Note("after")}}},
     2,
     {"caught boom@1", "after@1"},
     0},
};

class SequenceRules : public testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceRules, GivenScriptedSequences_WhenFramesRun_ThenTheyNoteWhatTheRulesSay) {
    const SequenceCase& c = GetParam();
    World world;
    // Set before the first Start, because scripts may reach their first wait inside it.
    world.engine.time.timeScale = c.timeScale;
    for (const auto& [name, script] : c.starts) {
        world.owner->sequences.Start(name, Play(world, script));
    }
    world.engine.RunFrames(c.frames);

    EXPECT_EQ(world.log, c.expected);
    // With -1 the node was destroyed and owner points to nothing, so Count must not be called.
    if (c.runningAfter >= 0) {
        EXPECT_EQ(world.owner->sequences.Count(), static_cast<size_t>(c.runningAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SequenceRules, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// [SECTION] Host rules outside the table

TEST(SequenceHost, GivenAnInactiveOwner_WhenASequenceStarts_ThenItIsRefusedAndReactivationResumesNothing) {
    // A is already waiting when the node goes inactive and is stopped by that; B is refused at
    // Start, so not even its first Note runs. The three frames after reactivation give either one
    // the chance to show up in the log.
    World world;
    world.owner->sequences.Start("A", Play(world, {Frame(), Note("stopped")}));
    world.node.SetActive(false);
    world.owner->sequences.Start("B", Play(world, {Note("refused")}));
    world.node.SetActive(true);
    world.engine.RunFrames(3);

    EXPECT_TRUE(world.log.empty());
    EXPECT_FALSE(world.owner->sequences.IsRunning("A"));
}

TEST(SequenceHost, GivenANamedSequence_WhenStoppedFromOutside_ThenItIsNoLongerRunningAndItsFrameIsGone) {
    World world;
    world.owner->sequences.Start("A", Play(world, {Guard("g"), Frame(), Note("never")}));
    ASSERT_TRUE(world.owner->sequences.IsRunning("A"));

    world.owner->sequences.Stop("A");

    EXPECT_FALSE(world.owner->sequences.IsRunning("A"));
    // No frame has run, so "@0" shows that Stop destroys a waiting sequence's frame on the spot
    // and not at the next resume.
    EXPECT_EQ(world.log, std::vector<std::string>{"~g@0"});
}

TEST(SequenceHost, GivenAStandaloneHostWithItsOwnClock_WhenResumed_ThenItReadsThatClock) {
    Time clock;
    SequenceHost host(&clock);
    int steps = 0;
    // The counter is a parameter and not a capture: parameters are kept in the coroutine frame,
    // while captures would stay in the lambda object.
    auto count = [](int& n) -> Sequence {
        co_await WaitSeconds(1.0f);
        ++n;
    };
    host.Start(count(steps));
    // No engine drives this host, so the test moves the clock and calls Resume itself. At 0.5 the
    // one-second wait goes on; at exactly 1.0 it is over.
    clock.frameCount = 1;
    clock.time = 0.5;
    host.Resume();
    EXPECT_EQ(steps, 0);
    clock.frameCount = 2;
    clock.time = 1.0;
    host.Resume();
    EXPECT_EQ(steps, 1);
}

} // namespace
} // namespace nibbora
