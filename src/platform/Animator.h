#pragma once
// An animation player: named states, each a clip of keyframed tracks, played from their start,
// with boolean parameters driving transitions and named events at clip times (the ball's pop
// clip fires "Destroy Event" when it ends). A node's animator replays its default state, with
// parameters back at their defaults, whenever the node becomes active.

#include "platform/Tween.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nibbora {

class Node;

enum class AnimatedProperty { Position, Scale, Rotation, Alpha, Sprite };

struct AnimationKey {
    float time = 0.0f;
    Float4 value;       ///< as for tweens: position/scale x,y,z; rotation x; alpha x
    std::string sprite; ///< Sprite tracks: the sprite shown from this key on
};

struct AnimationTrack {
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys; ///< sorted by time; values between keys are linear
};

struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

struct AnimationClip {
    float duration = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; ///< fired once per pass when play time reaches them
};

/// From `from` ("*" = any state) to `to` when parameter `param` equals `value`; an empty `param`
/// means "when the from clip has played to its end" (non-looping clips).
struct AnimatorTransition {
    std::string from;
    std::string param;
    bool value = true;
    std::string to;
};

struct Animator {
    std::map<std::string, AnimationClip> states;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, bool> defaultParams;
    std::string defaultState;
    bool ignoreTimeScale = false;
    /// Called with the event name, in clip order. Not cloned.
    std::vector<std::function<void(const std::string&)>> onEvent;

    Node* node = nullptr; ///< the node animated; set by Node

    /// Starts a state from its beginning and applies its first pose. Unknown names are logged.
    void Play(const std::string& state);
    void SetBool(const std::string& param, bool value);
    /// Unset parameters read their default, else false.
    bool GetBool(const std::string& param) const;
    const std::string& CurrentState() const { return current; }
    /// Play time over the clip duration: 0..1 (looping clips wrap; ended clips stay at 1).
    float NormalizedTime() const;
    bool IsPlaying() const { return !current.empty(); }

    /// Holds the current pose: no state plays until the next Play or Reset.
    void Stop();
    /// Back to the default state and parameters (node activation).
    void Reset();
    /// Moves by dt seconds, applies the pose, fires events, follows transitions.
    void Advance(float dt);

private:
    std::string current;
    float stateTime = 0.0f;
    float eventsFrom = -1.0f; ///< events after this clip time are still to fire
    int playCount = 0;        ///< bumps at every Play, so callbacks that switch state are noticed
    std::map<std::string, bool> params;
    // The pose of `clip` (the current state's, looked up once by the caller) at stateTime.
    void Apply(const AnimationClip& clip) const;
    void FireEvents(const AnimationClip& clip, float toTime);
    bool FollowTransition(bool clipEnded);
};

} // namespace nibbora
