/*
 * Plays one named clip at a time on a node, turning play time into poses, events and state
 * changes. Play rewinds the clock and shows the first pose; each Advance then moves the clock,
 * fires the events it passed, applies the pose and last looks for a transition, which starts the
 * next state through Play. Listeners may call Play in the middle of this, so the code compares
 * playCount before and after firing events and drops the rest of the step when it changed.
 */
#include "platform/Animator.h"

#include "platform/Log.h"
#include "platform/Node.h"

#include <algorithm>

namespace nibbora {

namespace {
// Needs at least one key, which Apply checks. Times outside the keys hold the first or last value.
Float4 SampleTrack(const AnimationTrack& track, float t) {
    const auto& keys = track.keys;
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const AnimationKey& a = keys[i - 1];
            const AnimationKey& b = keys[i];
            const float span = b.time - a.time;
            // Keys at 0 s and 2 s with values 0 and 10 give u = 0.25 and a value of 2.5 at t =
            // 0.5. The guard avoids a division by zero.
            const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
            auto mix = [u](float x, float y) { return x + (y - x) * u; };
            return {mix(a.value.x, b.value.x), mix(a.value.y, b.value.y), mix(a.value.z, b.value.z),
                    mix(a.value.w, b.value.w)};
        }
    }
    return keys.back().value;
}

// Sprites switch in steps: the last key not later than t wins, and before the first key its sprite
// is shown already.
const std::string& SpriteAt(const AnimationTrack& track, float t) {
    const AnimationKey* shown = &track.keys.front();
    for (const AnimationKey& key : track.keys) {
        if (key.time <= t) {
            shown = &key;
        }
    }
    return shown->sprite;
}
} // namespace

void Animator::Play(const std::string& state) {
    const auto found = states.find(state);
    if (found == states.end()) {
        Log::Error("animator of {}: no state '{}'", node != nullptr ? node->Path() : "?", state);
        return;
    }
    current = state;
    stateTime = 0.0f;
    // Events fire strictly after eventsFrom, so a start below zero lets an event at time 0 fire at
    // the next Advance.
    eventsFrom = -1.0f;
    ++playCount;
    Apply(found->second);
}

void Animator::SetBool(const std::string& param, bool value) {
    params[param] = value;
}

bool Animator::GetBool(const std::string& param) const {
    if (auto it = params.find(param); it != params.end()) {
        return it->second;
    }
    if (auto it = defaultParams.find(param); it != defaultParams.end()) {
        return it->second;
    }
    return false;
}

float Animator::NormalizedTime() const {
    auto it = states.find(current);
    if (it == states.end()) {
        return 0.0f;
    }
    return it->second.duration > 0.0f ? stateTime / it->second.duration : 1.0f;
}

void Animator::Reset() {
    params = defaultParams;
    // Cleared first, so without a usable default state nothing is left playing.
    current.clear();
    if (!defaultState.empty()) {
        Play(defaultState);
    }
}

void Animator::Stop() {
    current.clear();
    stateTime = 0.0f;
}

void Animator::Advance(float dt) {
    auto it = states.find(current);
    if (it == states.end()) {
        return;
    }
    const AnimationClip& clip = it->second;
    const int play = playCount;
    bool ended = false;
    stateTime += dt;
    if (clip.loop && clip.duration > 0.0f) {
        // Each full pass fires its own events: a 1 s clip advanced by 2.5 s from its start fires
        // two whole passes, then the events up to 0.5 s. The duration test above keeps a
        // zero-length loop from spinning here forever.
        while (stateTime >= clip.duration) {
            FireEvents(clip, clip.duration);
            if (play != playCount) {
                return;
            }
            stateTime -= clip.duration;
            eventsFrom = -1.0f;
        }
    } else if (stateTime >= clip.duration) {
        // The clock stays at the end, so events do not fire again, while ended is true at every
        // later Advance.
        stateTime = clip.duration;
        ended = true;
    }
    FireEvents(clip, stateTime);
    if (play != playCount) {
        return;
    }
    Apply(clip);
    FollowTransition(ended);
}

void Animator::FireEvents(const AnimationClip& clip, float toTime) {
    const float fromTime = eventsFrom;
    // Set before the listeners run; doing it afterwards would overwrite the rewind made by a Play
    // inside one of them.
    eventsFrom = toTime;
    const int play = playCount;
    for (const AnimationEvent& event : clip.events) {
        if (event.time > fromTime && event.time <= toTime) {
            // Listeners may play another state; the rest of this clip's events no longer apply.
            for (size_t i = 0; i < onEvent.size() && play == playCount; ++i) {
                if (onEvent[i]) {
                    onEvent[i](event.name);
                }
            }
            if (play != playCount) {
                return;
            }
        }
    }
}

bool Animator::FollowTransition(bool clipEnded) {
    for (const AnimatorTransition& transition : transitions) {
        // Skipping transitions to the current state keeps a "*" transition from restarting its
        // target on every Advance while its parameter holds. The first match in list order wins.
        if ((transition.from != current && transition.from != "*") || transition.to == current) {
            continue;
        }
        const bool condition =
            transition.param.empty() ? clipEnded : GetBool(transition.param) == transition.value;
        if (condition) {
            Play(transition.to);
            return true;
        }
    }
    return false;
}

void Animator::Apply(const AnimationClip& clip) const {
    if (node == nullptr) {
        return;
    }
    for (const AnimationTrack& track : clip.tracks) {
        if (track.keys.empty()) {
            continue;
        }
        // Sprite tracks carry names, which cannot be blended, so they bypass SampleTrack.
        if (track.property == AnimatedProperty::Sprite) {
            const std::string& sprite = SpriteAt(track, stateTime);
            if (SpriteRenderer* renderer = node->sprite()) {
                renderer->sprite = sprite;
            }
            if (UIImage* image = node->image()) {
                image->sprite = sprite;
            }
            continue;
        }
        const Float4 v = SampleTrack(track, stateTime);
        switch (track.property) {
        case AnimatedProperty::Position:
            node->SetLocalPosition({v.x, v.y, v.z});
            break;
        case AnimatedProperty::Scale:
            node->SetLocalScale({v.x, v.y, v.z});
            break;
        case AnimatedProperty::Rotation:
            node->SetLocalRotation(v.x);
            break;
        case AnimatedProperty::Alpha:
            node->alpha = v.x;
            break;
        case AnimatedProperty::Sprite:
            break;
        }
    }
}

} // namespace nibbora
