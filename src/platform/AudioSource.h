#pragma once
// A sound player and the clips it plays. Game code holds sources made by the AudioDevice and never
// sees the mixer behind them: the window build plays through SDL_mixer, the headless build through
// NullAudio, which only records what was asked.

#include <string>

namespace nibbora {

/// A sound loaded at start, found by name through AudioDevice::Clip. A default clip is "none":
/// playing it does nothing.
struct AudioClip {
    int id = -1;
    std::string name;
    float lengthSeconds = 0.0f;

    bool IsValid() const { return id >= 0; }
    bool operator==(const AudioClip& other) const { return id == other.id; }
};

/// One player: the music player, the warning-loop player or one pooled effect player. Owned by
/// the game object that made it; it must not outlive the AudioDevice that created it.
class AudioSource {
public:
    virtual ~AudioSource() = default;

    /// Plays Clip() from its start, looped when Loop() is set, replacing what an earlier Play
    /// started (one-shots go on). Nothing happens without a clip or without a device.
    virtual void Play() = 0;
    /// Plays `clip` once at volumeScale x Volume(), beside whatever this source plays; Stop cuts it.
    virtual void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f) = 0;
    /// Plays `clip` once at `level` (0..1) whatever this source's volume or mute: an effect that
    /// borrows the music player keeps the effects' level. Later volume changes leave it alone;
    /// Stop cuts it.
    virtual void PlayOneShotAtLevel(const AudioClip& clip, float level) = 0;
    /// Stops everything this source started, its clip and its one-shots.
    virtual void Stop() = 0;
    /// True while the clip started by Play, or any one-shot of this source, still sounds.
    virtual bool IsPlaying() const = 0;
    /// True while the clip started by Play still sounds, whatever one-shots do.
    virtual bool IsClipPlaying() const = 0;

    /// The clip Play plays. Changing it does not stop what already sounds.
    void SetClip(const AudioClip& newClip) { clip = newClip; }
    const AudioClip& Clip() const { return clip; }
    /// Whether Play repeats the clip; takes effect at the next Play.
    void SetLoop(bool value) { loop = value; }
    bool Loop() const { return loop; }
    /// 0..1, applied at once to what this source plays.
    void SetVolume(float value);
    float Volume() const { return volume; }
    /// A muted source goes on playing at volume 0.
    void SetMute(bool value);
    bool Mute() const { return mute; }

protected:
    /// The level the mixer should use now: volume, or 0 when muted.
    float EffectiveVolume() const { return mute ? 0.0f : volume; }
    /// Called after the volume or the mute flag changed, to update what already sounds.
    virtual void ApplyVolume() {}

private:
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;
    bool mute = false;
};

inline void AudioSource::SetVolume(float value) {
    volume = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    ApplyVolume();
}

inline void AudioSource::SetMute(bool value) {
    mute = value;
    ApplyVolume();
}

} // namespace nibbora
