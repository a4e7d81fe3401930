/*
 * Owns the started coroutine frames and drives them from wait to wait. Start runs a first step;
 * each resume pass then finds the innermost frame of every live chain, checks its wait against the
 * clock and runs it on. Stopping only marks an entry, and RemoveEnded destroys marked and finished
 * ones once no frame can be on the call stack. The executing counter guards that rule, so code
 * that resumes a frame must raise it first.
 */
#include "platform/SequenceHost.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <iterator>

namespace nibbora {

namespace {
// Time sums of many float frames drift by far less than this; it keeps a wait of exactly n frames
// from slipping by one.
constexpr double kClockEpsilon = 1e-6;

// Time and next-frame waits need a later frame than the one they began in, so a wait of 0 s still
// takes one frame. EndOfFrame accepts an equal count, because its record already names the frame
// it ends in.
bool WaitIsOver(const detail::Wait& wait, const Time& clock, bool endOfFrame) {
    using Kind = detail::Wait::Kind;
    switch (wait.kind) {
    case Kind::Seconds:
        return !endOfFrame && clock.frameCount > wait.frame && clock.time + kClockEpsilon >= wait.until;
    case Kind::Realtime:
        return !endOfFrame && clock.frameCount > wait.frame &&
               clock.unscaledTime + kClockEpsilon >= wait.until;
    case Kind::NextFrame:
        return !endOfFrame && clock.frameCount > wait.frame;
    case Kind::EndOfFrame:
        return endOfFrame && clock.frameCount >= wait.frame;
    case Kind::None:
        break;
    }
    return false;
}

// An exception_ptr can't be read directly; rethrowing it gives access to the message.
void LogError(const std::string& name, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("sequence '{}' ended by an exception: {}", name, e.what());
    } catch (...) {
        Log::Error("sequence '{}' ended by an unknown exception", name);
    }
}
} // namespace

SequenceHost::~SequenceHost() {
    // A frame destroyed while it executes would return into freed memory.
    assert(executing == 0 && "a SequenceHost was destroyed by one of its own running sequences");
    for (auto& entry : entries) {
        // Destroying the root is enough: each nested frame is held by the await expression of the
        // frame above it.
        entry->root.destroy();
    }
}

const Time& SequenceHost::Clock() const {
    static const Time still;
    if (clock != nullptr) {
        return *clock;
    }
    const Engine* engine = Engine::Current();
    return engine != nullptr ? engine->time : still;
}

void SequenceHost::Start(Sequence sequence) {
    Start(std::string(), std::move(sequence));
}

void SequenceHost::Start(std::string name, Sequence sequence) {
    if (!sequence.Valid() || sequence.Done()) {
        return;
    }
    if (!active) {
        Log::Warn("sequence '{}' not started: its owner is inactive", name);
        return;
    }
    // Entries live on the heap because promises point at their state and a running step may start
    // more sequences, which can move the vector's storage.
    auto owned = std::make_unique<Entry>();
    Entry& entry = *owned;
    entry.state.name = std::move(name);
    entry.state.clock = &Clock();
    entry.root = sequence.Release();
    // Must be set before the first resume, since the awaitables read clock and stop mark through
    // it.
    entry.root.promise().state = &entry.state;
    entries.push_back(std::move(owned));

    // A count rather than a flag: a sequence may start another during its step, and only the
    // outermost call may remove entries.
    ++executing;
    Run(entry, entry.root);
    --executing;
    if (executing == 0) {
        RemoveEnded();
    }
}

// If A awaits B and B awaits C, the end of C resumes B, and A follows only if B ends in that same
// step. The loop stops at the first frame that waits again, or when the chain was stopped.
void SequenceHost::Run(Entry& entry, Sequence::Handle from) {
    Sequence::Handle current = from;
    current.resume();
    // A finished nested sequence hands control back to the one awaiting it.
    while (current.done() && !entry.state.stopped && current.promise().parent) {
        current = current.promise().parent;
        // Cleared before resuming: the parent then destroys the finished child, and it may await a
        // new one, whose link must not be wiped.
        current.promise().child = {};
        current.resume();
    }
}

void SequenceHost::Stop(const std::string& name) {
    for (auto& entry : entries) {
        if (entry->state.name == name) {
            // Ended entries still in the list may be marked too, which does no harm.
            entry->state.stopped = true;
        }
    }
    if (executing == 0) {
        RemoveEnded();
    }
}

void SequenceHost::StopAll() {
    for (auto& entry : entries) {
        entry->state.stopped = true;
    }
    if (executing == 0) {
        RemoveEnded();
    }
}

bool SequenceHost::IsRunning(const std::string& name) const {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry->state.name == name && !entry->state.stopped && !entry->root.done();
    });
}

size_t SequenceHost::Count() const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
        return !entry->state.stopped && !entry->root.done();
    }));
}

// Activating again does not bring back the sequences that were stopped.
void SequenceHost::SetActive(bool isActive) {
    active = isActive;
    if (!active) {
        StopAll();
    }
}

void SequenceHost::Resume() {
    ResumePhase(false);
}

void SequenceHost::ResumeEndOfFrame() {
    ResumePhase(true);
}

void SequenceHost::ResumePhase(bool endOfFrame) {
    const Time& now = Clock();
    ++executing;
    // Sequences started during this pass ran their first step already; they wait for the next pass.
    const size_t count = entries.size();
    // Indexing stays valid when a step appends entries, and nothing is erased while executing is
    // above zero.
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries[i];
        // An earlier sequence in this same pass may have stopped this one.
        if (entry.state.stopped || entry.root.done()) {
            continue;
        }
        entry.state.clock = &now;
        // Only the innermost frame has a current wait; the records of the frames above it are left
        // from earlier waits.
        Sequence::Handle leaf = entry.root;
        while (leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        if (WaitIsOver(leaf.promise().wait, now, endOfFrame)) {
            Run(entry, leaf);
        }
    }
    --executing;
    if (executing == 0) {
        RemoveEnded();
    }
}

void SequenceHost::RemoveEnded() {
    std::vector<std::unique_ptr<Entry>> ended;
    // The stable partition keeps the survivors in the order they were started.
    auto keep = std::stable_partition(entries.begin(), entries.end(), [](const auto& entry) {
        return !entry->state.stopped && !entry->root.done();
    });
    std::move(keep, entries.end(), std::back_inserter(ended));
    // The ended entries leave the list before their frames are destroyed, so destructors that call
    // this host see a consistent list. The raised counter below keeps such calls from entering
    // this method again.
    entries.erase(keep, entries.end());
    // Destroying frames runs their locals' destructors, which may start or stop sequences here.
    ++executing;
    for (auto& entry : ended) {
        // An error inside a nested sequence shows up here only if no outer one caught it.
        if (entry->root.done() && entry->root.promise().error) {
            LogError(entry->state.name, entry->root.promise().error);
        }
        entry->root.destroy();
    }
    --executing;
}

} // namespace nibbora
