#pragma once
// Timed sequences: C++20 coroutines that wait between their steps.
//
//   Sequence Blink(Node& eye) {
//       eye.SetActive(false);
//       co_await WaitSeconds(0.1f);   // scaled time: frozen while timeScale is 0
//       eye.SetActive(true);
//       co_await Shake(eye);          // a nested sequence: resumes here when it ends
//   }
//   host.Start("Blink", Blink(eye));  // runs up to the first wait at once
//
// A Sequence owns its coroutine frame until a SequenceHost takes it; destroying an unstarted
// Sequence destroys the frame without running it. Waits only resume in a later frame (a wait of
// 0 s is one frame), so a loop of waits can never spin inside one frame. A sequence must only
// await the awaitables below or other Sequences.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>

namespace nibbora {

struct Time;

namespace detail {
// Shared by a started sequence and every sequence nested in it.
struct SequenceState {
    std::string name;
    const Time* clock = nullptr;
    bool stopped = false; ///< set by Stop/StopAll; the chain ends at its next wait
};

struct Wait {
    enum class Kind { None, Seconds, Realtime, NextFrame, EndOfFrame };
    Kind kind = Kind::None;
    double until = 0.0; ///< the clock reading that ends a Seconds or Realtime wait
    int64_t frame = 0;  ///< the frame the wait began in (EndOfFrame: the frame it ends in)
};
} // namespace detail

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::SequenceState* state = nullptr;
        detail::Wait wait;
        Handle parent; ///< the sequence awaiting this one, if nested
        Handle child;  ///< the sequence this one awaits (owned by the awaiting expression)
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept;
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    /// Hands the frame over (to a host); this Sequence becomes empty.
    Handle Release();

private:
    explicit Sequence(Handle h) : handle(h) {}
    Handle handle;
    friend struct SequenceAwaiter;
};

// [SECTION] Awaitables

/// Resumes once `seconds` of scaled time have passed (never in the frame it began).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's sequence phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame: after tweens and animations advanced, before deferred
/// destruction and rendering. Awaited during the end-of-frame phase: the next frame's end.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// `co_await Inner()`: runs the inner sequence's first step at once; the outer resumes when the
/// inner ends (rethrowing its exception). Stopping the outer destroys the inner.
struct SequenceAwaiter {
    Sequence inner;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Sequence::Handle outer);
    void await_resume();
};
inline SequenceAwaiter operator co_await(Sequence&& inner) {
    return SequenceAwaiter{std::move(inner)};
}

} // namespace nibbora
