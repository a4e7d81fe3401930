#pragma once
// A reference to a ball that outlives the current call: the pooled ball and the id it had when
// the reference was taken. Ids are never reused within a scene and a ball in the pool has id 0,
// so once the ball went back to the pool (and maybe came out again as another kind) the handle
// reads as null and nothing can be done to the new ball through it.
//
// Lists, touch state, bomb areas and HUD flights hold handles; functions that use a ball only
// for the current call keep taking `Ball*`. A handle converts to `Ball*` through the check, so
// `for (Ball* ball : list)` reads live balls or null, never a reused one.

#include "board/Ball.h"

#include <cstdint>

namespace nibbora {

class BallHandle {
public:
    BallHandle() = default;
    // Implicit on purpose: lists of handles take `push_back(ball)` like the lists of pointers did.
    BallHandle(Ball* ball) : ball(ball), id(ball != nullptr ? ball->id : 0) {} // NOLINT
    BallHandle(std::nullptr_t) {}                                              // NOLINT

    /// The ball while it is still the one the handle was taken of; null otherwise.
    Ball* Get() const { return ball != nullptr && id != 0 && ball->id == id ? ball : nullptr; }
    operator Ball*() const { return Get(); } // NOLINT
    /// Use only after checking: a stale handle gives null here.
    Ball* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// The id the handle was taken with (0 for an empty handle).
    int64_t Id() const { return id; }
    /// Whether the handle names a ball that has since gone back to the pool.
    bool IsStale() const { return ball != nullptr && Get() == nullptr; }

    /// Same ball and same life. Against a pointer the handle compares as Get() does: stale is null.
    friend bool operator==(const BallHandle& a, const BallHandle& b) {
        return a.ball == b.ball && a.id == b.id;
    }
    friend bool operator==(const BallHandle& a, const Ball* b) { return a.Get() == b; }
    friend bool operator==(const BallHandle& a, Ball* b) { return a.Get() == b; }
    friend bool operator==(const BallHandle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    Ball* ball = nullptr;
    int64_t id = 0;
};

} // namespace nibbora
