/*
 * Implements frame ownership and the suspend side of the awaitables. A timed wait only writes a
 * record into the coroutine's promise; the host compares it with its clock later and resumes the
 * frame. Awaiting another sequence links the two promises and runs the inner one at once.
 */
#include "platform/Sequence.h"

#include "platform/Time.h"

#include <utility>

namespace nibbora {

namespace {
// A sequence's wait always ends in a later frame, and its clock never changes inside a frame.
const Time& ClockOf(Sequence::Handle h) {
    static const Time still;
    const detail::SequenceState* state = h.promise().state;
    return state != nullptr && state->clock != nullptr ? *state->clock : still;
}
} // namespace

Sequence::Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    // Without this test a self-move would destroy the frame and keep its dangling handle.
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle) {
        handle.destroy();
    }
}

Sequence::Handle Sequence::Release() {
    // From here on the caller must destroy the frame.
    return std::exchange(handle, {});
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    const Time& clock = ClockOf(h);
    // At clock time 12.0 a wait of 0.5 s is over at 12.5.
    h.promise().wait = {detail::Wait::Kind::Seconds, clock.time + seconds, clock.frameCount};
}

void WaitRealtime::await_suspend(Sequence::Handle h) const {
    const Time& clock = ClockOf(h);
    h.promise().wait = {detail::Wait::Kind::Realtime, clock.unscaledTime + seconds, clock.frameCount};
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    h.promise().wait = {detail::Wait::Kind::NextFrame, 0.0, ClockOf(h).frameCount};
}

void EndOfFrame::await_suspend(Sequence::Handle h) const {
    const Time& clock = ClockOf(h);
    // Awaited in frame 7 it ends in frame 7, but from within that frame's end phase it ends in
    // frame 8.
    h.promise().wait = {detail::Wait::Kind::EndOfFrame, 0.0, clock.frameCount + (clock.inEndOfFrame ? 1 : 0)};
}

// Returning true leaves the outer suspended; false lets it continue immediately.
bool SequenceAwaiter::await_suspend(Sequence::Handle outer) {
    detail::SequenceState* state = outer.promise().state;
    const bool stopped = state != nullptr && state->stopped;
    if (!inner.handle || inner.handle.done() || stopped) {
        // Nothing to wait for; but a stopped chain must still end here, at its wait.
        return stopped;
    }
    auto& innerPromise = inner.handle.promise();
    // Sharing the state lets one stop reach the whole chain; the links lead the host down to the
    // innermost wait and back up.
    innerPromise.state = state;
    innerPromise.parent = outer;
    outer.promise().child = inner.handle;
    inner.handle.resume();
    if (inner.handle.done() && !(state != nullptr && state->stopped)) {
        // The inner ended in its first step, so the host must not find it as a child.
        outer.promise().child = {};
        return false;
    }
    return true;
}

void SequenceAwaiter::await_resume() {
    // Rethrows inside the outer sequence, which may catch it.
    if (inner.handle && inner.handle.promise().error) {
        std::rethrow_exception(inner.handle.promise().error);
    }
}

} // namespace nibbora
