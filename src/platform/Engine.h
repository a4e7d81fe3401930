#pragma once
// One running game: the scene graph's root, the clock, input, the camera and the frame loop.
// The newest live Engine is current (tests create and destroy them; destroying one makes the newest
// remaining one current); the game reaches it through Engine::Current().
//
// RunFrame, in order:
//   1. input: the input source pushes its events, then Input::BeginFrame;
//   2. time: unscaledDeltaTime = the frame (clamped to 0..0.1 s), deltaTime = that × timeScale;
//   3. fixed steps: scaled time accumulates; per 0.02 s held (at most 5 a frame, the excess is
//      dropped; none while timeScale is 0): FixedUpdate of active behaviours, physics Step, then
//      the step's contact events go to the behaviours of both nodes;
//   4. Update of active behaviours (Start first for new ones, before FixedUpdate when that comes first);
//   5. sequences resume: behaviours' hosts in tree order, then the engine's own host;
//   6. tweens, animators and bursts advance (unscaled for ignoreTimeScale ones);
//   7. end-of-frame sequences resume;
//   8. deferred destruction of nodes marked with Destroy;
//   9. the render hook.
// Behaviours run only under Root() and only while their node is active in the hierarchy.
//
// Contacts: an event goes to the behaviours of the collider's node; when that node has no
// behaviours (a collider on a plain child), to the behaviours of its body's node instead. When one
// side was destroyed after the step, only the live side hears it, with the destroyed collider as
// `other` (GetNode() null): a trigger still learns that a destroyed ball left it.

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/SequenceHost.h"
#include "platform/Time.h"

#include <functional>
#include <memory>
#include <vector>

namespace nibbora {

class Physics2D;

class Engine {
public:
    /// The headless frame: exactly 1/60 s.
    static constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
    /// The longest frame accounted; the window measures frames and longer ones (a stall) are cut.
    static constexpr float kMaxFrameSeconds = 0.1f;
    /// Fixed steps a frame may run before the rest of its time is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 5;

    Engine();
    /// Destroys the scene graph (behaviours get OnDestroy) and hands "current" back.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine being run, or null.
    static Engine* Current();

    Node& Root() { return *root; }
    Time time;
    Input input;
    Camera camera;
    /// Sequences of owners that are not behaviours; resumed after the behaviours' sequences.
    SequenceHost sequences{&time};

    /// The physics world stepped by the fixed steps; not owned, may be null.
    void SetPhysics(Physics2D* world) { physics = world; }
    Physics2D* Physics() const { return physics; }
    /// Not owned, may be null (the window pushes into `input` directly).
    void SetInputSource(InputSource* source) { inputSource = source; }
    /// Called at each frame's start with the frame's length, once its input is pushed and before
    /// it is applied: a replay recorder reads the frame there.
    std::function<void(float unscaledDelta)> frameObserver;
    void SetRenderHook(std::function<void()> hook) { renderHook = std::move(hook); }

    /// Runs one frame of the given real length (seconds). Not from inside a frame: callbacks that
    /// run frames themselves would step the physics inside its own dispatch.
    void RunFrame(float unscaledDelta);
    /// Runs n headless frames of exactly 1/60 s.
    void RunFrames(int n);
    /// Fixed steps run by the last frame.
    int FixedStepsLastFrame() const { return fixedStepsLastFrame; }

    /// The clock's running state: a replay starts its play on the clock the recording began on,
    /// since waits end and fixed steps fall by these readings.
    struct ClockState {
        double time = 0.0, unscaledTime = 0.0;
        int64_t frameCount = 0;
        double fixedAccumulator = 0.0;
        float timeScale = 1.0f;
    };
    ClockState Clock() const {
        return {time.time, time.unscaledTime, time.frameCount, fixedAccumulator, time.timeScale};
    }
    void SetClock(const ClockState& clock) {
        time.time = clock.time;
        time.unscaledTime = clock.unscaledTime;
        time.frameCount = clock.frameCount;
        fixedAccumulator = clock.fixedAccumulator;
        time.timeScale = clock.timeScale;
    }

private:
    std::unique_ptr<Node> root;
    Physics2D* physics = nullptr;
    InputSource* inputSource = nullptr;
    std::function<void()> renderHook;
    double fixedAccumulator = 0.0;
    bool reportedUnusableTimeScale = false;
    int fixedStepsLastFrame = 0;

    void AdvanceTime(float unscaledDelta);
    void RunFixedSteps();
    void DispatchContacts();
    void RunUpdates();
    void ResumeSequences(bool endOfFrame);
    void AdvanceAnimations();
    void DestroyMarked();
    std::vector<Behaviour*> ActiveBehaviours() const;
    /// The active nodes and their behaviours in tree order, walked again only when the trees'
    /// structure changed (Node::StructureVersion): most frames change none.
    const std::vector<Node*>& ActiveNodes() const;
    mutable std::vector<Node*> activeNodes;
    mutable std::vector<Behaviour*> activeBehaviours;
    mutable uint64_t activeVersion = 0;
    mutable bool hasActiveLists = false;
};

} // namespace nibbora
