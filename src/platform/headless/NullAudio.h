#pragma once
// The headless build's sound device: silent, deterministic, and a witness for tests. It knows
// every clip's name and length (read from the clip descriptions, never rendered), simulates how
// long each sound plays on the frame clock, and records what the game asked for.

#include "platform/AudioDevice.h"

#include <deque>
#include <filesystem>

namespace nibbora {

class NullAudio final : public AudioDevice {
public:
    struct Event {
        enum class Kind { Play, OneShot, Stop };
        Kind kind = Kind::Play;
        int source = 0;      // the source's number, counting from 1 in creation order
        std::string clip;    // empty for Stop
        float volume = 0.0f; // the level it would sound at (source volume x one-shot scale, 0 muted)
        bool loop = false;
        double time = 0.0; // simulated seconds since the device was made
    };
    /// How many events are kept; older ones are dropped so a long bot run stays small.
    static constexpr size_t MaxEvents = 4096;

    /// Knows the clips described in content/audio.
    NullAudio();
    /// Knows the clips described in `clipFolder`; an empty path gives a device with no clips.
    explicit NullAudio(const std::filesystem::path& clipFolder);
    ~NullAudio() override;

    /// Adds a clip by hand (tests of game code that need a known clip length).
    const AudioClip& AddTestClip(const std::string& name, float lengthSeconds) {
        return AddClip(name, lengthSeconds);
    }

    bool IsAvailable() const override { return false; }
    std::unique_ptr<AudioSource> CreateSource() override;
    void Update(float unscaledDeltaSeconds) override { now += unscaledDeltaSeconds; }
    void StopAll() override;

    /// What was asked, oldest first.
    const std::deque<Event>& Events() const { return events; }
    void ClearEvents() { events.clear(); }
    /// The clip names of every Play and PlayOneShot still in the record, in order.
    std::vector<std::string> PlayedClips() const;
    /// The clip of the latest Play or PlayOneShot; empty when none.
    std::string LastPlayedClip() const;
    double Now() const { return now; }

private:
    class Source;
    friend class Source;
    void Record(Event event);

    double now = 0.0;
    int nextSourceNumber = 1;
    std::deque<Event> events;
    std::vector<Source*> sources;
};

} // namespace nibbora
