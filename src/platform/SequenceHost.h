#pragma once
// Runs the timed sequences of one owner (every Behaviour has one; the Engine has one for owners
// that are not behaviours). Sequences resume in the order they were started.
//
// Stopping destroys a sequence's frame — except while that sequence is executing (it stopped
// itself, or its host): then it ends at its next wait and never resumes past it. An exception
// escaping a sequence is logged and ends that sequence only.

#include "platform/Sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace nibbora {

struct Time;

class SequenceHost {
public:
    /// clock: the time to read; null means the current Engine's time.
    explicit SequenceHost(const Time* clock = nullptr) : clock(clock) {}
    ~SequenceHost();
    SequenceHost(const SequenceHost&) = delete;
    SequenceHost& operator=(const SequenceHost&) = delete;

    /// Takes the sequence and runs its first step now, up to its first wait. Refused (logged,
    /// frame destroyed unrun) while the host is inactive.
    void Start(Sequence sequence);
    void Start(std::string name, Sequence sequence);
    /// Stops every running sequence started under this name.
    void Stop(const std::string& name);
    void StopAll();
    bool IsRunning(const std::string& name) const;
    /// Sequences started and neither finished nor stopped.
    size_t Count() const;

    /// An inactive host stops all its sequences and refuses new ones (a deactivated behaviour).
    void SetActive(bool active);
    bool IsActive() const { return active; }

    /// Resumes the sequences whose wait is over (the Engine calls these once per frame; a
    /// standalone host's owner calls them itself). Sequences started meanwhile wait for the next call.
    void Resume();
    void ResumeEndOfFrame();

private:
    struct Entry {
        detail::SequenceState state;
        Sequence::Handle root;
    };
    const Time* clock;
    bool active = true;
    int executing = 0; ///< depth of Start/Resume calls on the stack: frames may be running
    std::vector<std::unique_ptr<Entry>> entries;

    const Time& Clock() const;
    void Run(Entry& entry, Sequence::Handle from);
    void ResumePhase(bool endOfFrame);
    void RemoveEnded();
};

} // namespace nibbora
