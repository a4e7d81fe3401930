#pragma once
// The sound output: opened once at start, it holds every clip (synthesised from
// content/audio/*.json) and makes the players. Without a working output the game still runs:
// the device logs one warning and every call on it and its sources is a silent no-op.

#include "platform/AudioSource.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nibbora {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// False when there is no sound output (no device, a failed open, the headless build).
    virtual bool IsAvailable() const = 0;
    /// A new player with no clip, volume 1, not looped. The device must outlive it.
    virtual std::unique_ptr<AudioSource> CreateSource() = 0;
    /// Called once a frame with the frame's unscaled time (the headless device advances its
    /// simulated playback with it).
    virtual void Update(float unscaledDeltaSeconds) = 0;
    /// Stops every sound of every source.
    virtual void StopAll() = 0;
    /// Holds every sound where it is (true) or lets them go on (false): the window in the
    /// background is silent, as a phone app's is. Sounds started while held still play.
    virtual void SetPaused(bool paused) { (void)paused; }

    /// The clip of that name, or an invalid clip when none was loaded (logged once per name).
    AudioClip Clip(const std::string& name) const;
    /// Whether a clip of that name was loaded.
    bool HasClip(const std::string& name) const { return clipIds.count(name) > 0; }
    /// Every loaded clip, in load order.
    const std::vector<AudioClip>& Clips() const { return clips; }

protected:
    /// Registers a clip and returns it with its id (ids count up from 0 in load order).
    const AudioClip& AddClip(const std::string& name, float lengthSeconds);

private:
    std::vector<AudioClip> clips;
    std::map<std::string, int> clipIds;
    mutable std::set<std::string> reportedMissing;
};

} // namespace nibbora
