/*
 * Simulates playback by comparing end times with the device clock, and logs each accepted request
 * as an event. The device makes numbered sources and keeps plain pointers to them, while the
 * caller owns them. Each side unlinks itself when destroyed, so either may go first. Only Update
 * moves the clock, so a sound ends when enough time has been fed in.
 */
#include "platform/headless/NullAudio.h"

#include "platform/ContentPaths.h"
#include "platform/Log.h"
#include "platform/Synth.h"

#include <algorithm>
#include <limits>

namespace nibbora {

// A source that plays nothing and knows, from the clip lengths, when its sounds would have ended.
// It goes inert if its device is destroyed first.
class NullAudio::Source final : public AudioSource {
public:
    Source(NullAudio& device, int number) : device(&device), number(number) {}
    ~Source() override {
        if (device)
            std::erase(device->sources, this);
    }

    void Detach() { device = nullptr; }

    void Play() override {
        if (!device || !Clip().IsValid())
            return;
        // A loop gets an infinite end, so it counts as playing until Stop or a new Play replaces
        // it. Playing again restarts the clip's time.
        mainEnd = Loop() ? std::numeric_limits<double>::infinity() : device->now + Clip().lengthSeconds;
        device->Record({Event::Kind::Play, number, Clip().name, EffectiveVolume(), Loop(), device->now});
    }
    void PlayOneShot(const AudioClip& clip, float volumeScale) override {
        if (!device || !clip.IsValid())
            return;
        // One-shots overlap, so the latest end wins: a 2 s clip at time 0 and a 0.5 s clip at time
        // 1 keep the source busy until 2, not 1.5.
        oneShotEnd = std::max(oneShotEnd, device->now + clip.lengthSeconds);
        device->Record({Event::Kind::OneShot, number, clip.name,
                        EffectiveVolume() * std::clamp(volumeScale, 0.0f, 1.0f), false, device->now});
    }
    // Records the clamped level itself, without the EffectiveVolume factor that PlayOneShot
    // applies.
    void PlayOneShotAtLevel(const AudioClip& clip, float level) override {
        if (!device || !clip.IsValid())
            return;
        oneShotEnd = std::max(oneShotEnd, device->now + clip.lengthSeconds);
        device->Record(
            {Event::Kind::OneShot, number, clip.name, std::clamp(level, 0.0f, 1.0f), false, device->now});
    }
    void Stop() override {
        // Read before the end times are reset, since they decide the answer; stopping a silent
        // source therefore logs nothing.
        const bool wasPlaying = IsPlaying();
        mainEnd = oneShotEnd = -1.0;
        if (wasPlaying)
            device->Record({Event::Kind::Stop, number, "", 0.0f, false, device->now});
    }
    bool IsClipPlaying() const override { return device && device->now < mainEnd; }
    bool IsPlaying() const override { return device && (device->now < mainEnd || device->now < oneShotEnd); }

private:
    NullAudio* device;
    int number;
    double mainEnd = -1.0;
    double oneShotEnd = -1.0;
};

NullAudio::NullAudio() : NullAudio(ContentPaths::Content("audio")) {}

NullAudio::NullAudio(const std::filesystem::path& clipFolder) {
    // An empty path skips loading; clips can still be added through AddTestClip.
    if (clipFolder.empty())
        return;
    for (const Synth::ClipDescription& clip : Synth::LoadClipFolder(clipFolder).clips)
        AddClip(clip.name, clip.Seconds());
    Log::Debug("Audio: headless, {} clips known, nothing is played", Clips().size());
}

NullAudio::~NullAudio() {
    // A source kept past its device must not reach back into it.
    for (Source* source : sources)
        source->Detach();
}

std::unique_ptr<AudioSource> NullAudio::CreateSource() {
    // Numbers are not reused after a source is destroyed, so an event's number identifies one
    // source for the device's lifetime.
    auto source = std::make_unique<Source>(*this, nextSourceNumber++);
    sources.push_back(source.get());
    return source;
}

void NullAudio::StopAll() {
    for (Source* source : sources)
        source->Stop();
}

void NullAudio::Record(Event event) {
    events.push_back(std::move(event));
    // One event is added at a time, so dropping one is enough to hold the limit: event 4097 pushes
    // out the first.
    if (events.size() > MaxEvents)
        events.pop_front();
}

std::vector<std::string> NullAudio::PlayedClips() const {
    std::vector<std::string> names;
    for (const Event& event : events) {
        if (event.kind != Event::Kind::Stop)
            names.push_back(event.clip);
    }
    return names;
}

std::string NullAudio::LastPlayedClip() const {
    // Searches from the newest event back, skipping stops, which carry no clip name.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind != Event::Kind::Stop)
            return it->clip;
    }
    return {};
}

} // namespace nibbora
