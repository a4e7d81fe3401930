#include "platform/Engine.h"

#include "platform/Log.h"
#include "platform/Physics2D.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {
// Live engines, oldest first; the newest is current.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

// Float frame lengths summed in double still miss 0.02 by a few ulps; this keeps 60 headless frames
// at exactly 50 steps.
constexpr double kStepEpsilon = 1e-9;

void CollectActiveNodes(Node& node, std::vector<Node*>& out) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    out.push_back(&node);
    for (const auto& child : node.Children()) {
        CollectActiveNodes(*child, out);
    }
}

void StartIfNew(Behaviour& behaviour, bool& started) {
    if (!started) {
        started = true;
        behaviour.Start();
    }
}

using ContactHandler = void (Behaviour::*)(Collider&);

ContactHandler HandlerFor(ContactEvent::Kind kind) {
    switch (kind) {
    case ContactEvent::Kind::TriggerEnter:
        return &Behaviour::OnTriggerEnter2D;
    case ContactEvent::Kind::TriggerExit:
        return &Behaviour::OnTriggerExit2D;
    case ContactEvent::Kind::CollisionEnter:
        return &Behaviour::OnCollisionEnter2D;
    case ContactEvent::Kind::CollisionExit:
        return &Behaviour::OnCollisionExit2D;
    }
    return &Behaviour::OnCollisionEnter2D;
}
} // namespace

Engine::Engine() : root(std::make_unique<Node>("Root")) {
    LiveEngines().push_back(this);
}

Engine::~Engine() {
    // Still current while the scene goes, so OnDestroy handlers can reach the engine.
    sequences.StopAll();
    root.reset();
    std::erase(LiveEngines(), this);
}

Engine* Engine::Current() {
    return LiveEngines().empty() ? nullptr : LiveEngines().back();
}

void Engine::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        RunFrame(kHeadlessFrameSeconds);
    }
}

void Engine::RunFrame(float unscaledDelta) {
    if (inputSource != nullptr) {
        inputSource->PushFrameEvents(input);
    }
    if (frameObserver) {
        frameObserver(unscaledDelta);
    }
    input.BeginFrame();
    AdvanceTime(unscaledDelta);
    RunFixedSteps();
    RunUpdates();
    ResumeSequences(false);
    AdvanceAnimations();
    time.inEndOfFrame = true;
    ResumeSequences(true);
    time.inEndOfFrame = false;
    DestroyMarked();
    if (renderHook) {
        renderHook();
    }
}

void Engine::AdvanceTime(float unscaledDelta) {
    // NaN fails both comparisons of clamp's contract; treat it as no time.
    const float frame = std::isnan(unscaledDelta) ? 0.0f : std::clamp(unscaledDelta, 0.0f, kMaxFrameSeconds);
    // A NaN or infinite scale would poison the clock and the accumulator for good (even once the
    // scale is sound again): it counts as a pause.
    const bool scaleIsUsable = std::isfinite(time.timeScale);
    if (!scaleIsUsable && !reportedUnusableTimeScale) {
        Log::Error("Engine: time scale {} is not a finite number; scaled time stands still", time.timeScale);
        reportedUnusableTimeScale = true;
    }
    const float scale = scaleIsUsable ? std::max(time.timeScale, 0.0f) : 0.0f;
    ++time.frameCount;
    time.unscaledDeltaTime = frame;
    time.deltaTime = frame * scale;
    time.unscaledTime += frame;
    time.time += time.deltaTime;
    fixedAccumulator += time.deltaTime;
}

const std::vector<Node*>& Engine::ActiveNodes() const {
    if (!hasActiveLists || activeVersion != Node::StructureVersion()) {
        activeNodes.clear();
        CollectActiveNodes(*root, activeNodes);
        activeBehaviours.clear();
        for (Node* node : activeNodes) {
            for (const auto& behaviour : node->Behaviours()) {
                activeBehaviours.push_back(behaviour.get());
            }
        }
        activeVersion = Node::StructureVersion();
        hasActiveLists = true;
    }
    return activeNodes;
}

std::vector<Behaviour*> Engine::ActiveBehaviours() const {
    // A copy: the behaviours called may change the tree while the caller walks the list.
    ActiveNodes();
    return activeBehaviours;
}

void Engine::RunFixedSteps() {
    fixedStepsLastFrame = 0;
    const double step = time.fixedDeltaTime;
    if (step <= 0.0) {
        return;
    }
    // A timeScale set to 0 inside a step freezes the steps still owed this frame too.
    while (time.timeScale > 0.0f && std::isfinite(time.timeScale) &&
           fixedAccumulator + kStepEpsilon >= step) {
        if (fixedStepsLastFrame == kMaxFixedStepsPerFrame) {
            fixedAccumulator = std::fmod(fixedAccumulator, step);
            break;
        }
        fixedAccumulator -= step;
        ++fixedStepsLastFrame;
        for (Behaviour* behaviour : ActiveBehaviours()) {
            if (behaviour->enabled) {
                StartIfNew(*behaviour, behaviour->started);
            }
            if (behaviour->enabled) {
                behaviour->FixedUpdate();
            }
        }
        if (physics != nullptr) {
            physics->Step(time.fixedDeltaTime);
            DispatchContacts();
        }
    }
}

void Engine::DispatchContacts() {
    // Each live side hears about the other. The other side may have been destroyed since the step
    // (a ball's node went): it is still a valid collider, with no node, and the live side must
    // still hear that it left. A destroyed side has no behaviours to tell.
    auto deliver = [](ContactHandler handler, Collider* self, Collider* other) {
        if (self == nullptr || other == nullptr || self->GetNode() == nullptr) {
            return;
        }
        Node* target = self->GetNode();
        if (target->Behaviours().empty() && self->GetBody() != nullptr &&
            self->GetBody()->GetNode() != nullptr) {
            target = self->GetBody()->GetNode();
        }
        for (size_t i = 0; i < target->Behaviours().size(); ++i) {
            Behaviour& behaviour = *target->Behaviours()[i];
            if (behaviour.enabled) {
                (behaviour.*handler)(*other);
            }
        }
    };
    physics->DispatchContacts([&](const ContactEvent& event) {
        const ContactHandler handler = HandlerFor(event.kind);
        deliver(handler, event.a, event.b);
        deliver(handler, event.b, event.a);
    });
}

void Engine::RunUpdates() {
    for (Behaviour* behaviour : ActiveBehaviours()) {
        if (behaviour->enabled) {
            StartIfNew(*behaviour, behaviour->started);
        }
        if (behaviour->enabled) {
            behaviour->Update();
        }
    }
}

void Engine::ResumeSequences(bool endOfFrame) {
    for (Behaviour* behaviour : ActiveBehaviours()) {
        if (!behaviour->enabled) {
            continue;
        }
        if (endOfFrame) {
            behaviour->sequences.ResumeEndOfFrame();
        } else {
            behaviour->sequences.Resume();
        }
    }
    if (endOfFrame) {
        sequences.ResumeEndOfFrame();
    } else {
        sequences.Resume();
    }
}

void Engine::AdvanceAnimations() {
    const std::vector<Node*> nodes = ActiveNodes();
    for (Node* node : nodes) {
        if (node->ActiveInHierarchy()) {
            node->AdvanceAnimation(time.deltaTime, time.unscaledDeltaTime);
        }
    }
}

void Engine::DestroyMarked() {
    // Nothing marked anywhere: the walk over the whole tree (pools included) would find nothing.
    if (Node::MarkedCount() == 0) {
        return;
    }
    // Depth-first; a marked node takes its subtree with it. OnDestroy runs while the node is still
    // in the tree, so handlers see its parent. Handlers may mark siblings: rescan until none is left.
    std::vector<Node*> pending{root.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        for (bool destroyedOne = true; destroyedOne;) {
            destroyedOne = false;
            for (const auto& child : node->children) {
                if (child->destroyRequested) {
                    Node* doomed = child.get();
                    doomed->NotifyDestroy();
                    doomed->DetachFromParent();
                    destroyedOne = true;
                    break;
                }
            }
        }
        for (const auto& child : node->children) {
            pending.push_back(child.get());
        }
    }
}

} // namespace nibbora
