#pragma once
// The window build's sound device on SDL_mixer. At start it opens the output once and renders
// every clip of content/audio with the synthesiser into mixer chunks. Each source plays on the
// mixer's channels (music too: one channel plays a looped chunk as well as a file would).
//
// No output (no device, a server, a failed open): one warning, the clips are still known by name
// and length, and every call is a no-op. The game never fails to start because of sound.

#include "platform/AudioDevice.h"
#include "platform/Synth.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace nibbora {

struct SdlAudioOptions {
    std::filesystem::path clipFolder; // empty: content/audio
    // Sounds at once; one more is dropped (logged at debug level). The game's 32 effect players,
    // the music with its one-shots and the warning loop fit with room to spare.
    int mixChannels = 48;
    /// Where the synthesised clips are kept between runs (AudioCache.h); empty: no cache.
    std::filesystem::path cacheDirectory = {};
};

class SdlAudio final : public AudioDevice {
public:
    /// Opens the output and synthesises the clips; never throws and never exits.
    explicit SdlAudio(const SdlAudioOptions& options = {});
    ~SdlAudio() override;

    bool IsAvailable() const override { return available; }
    std::unique_ptr<AudioSource> CreateSource() override;
    void Update(float) override {}
    void StopAll() override;
    void SetPaused(bool paused) override;

    /// Why there is no sound, or why the output is silent though open ("dummy" driver); empty
    /// when sound plays.
    const std::string& SilentReason() const { return silentReason; }
    /// Wall-clock seconds the synthesiser took for all clips at start.
    double SynthSeconds() const { return synthSeconds; }

private:
    class Source;
    friend class Source;
    struct ChannelUse {
        const Source* owner = nullptr;
        uint64_t serial = 0;
    };

    void Open(int mixChannels);
    void LoadClips(const std::filesystem::path& folder, const std::filesystem::path& cacheDirectory);
    /// The clip's chunk, made at its first play.
    Mix_Chunk* Chunk(const AudioClip& clip);
    /// Starts a chunk on a free channel for `owner`; returns the channel and its serial, or -1.
    int Start(const Source* owner, Mix_Chunk* chunk, bool loop, float volume, uint64_t& serial);
    bool Owns(const Source* owner, int channel, uint64_t serial) const;
    /// Stops what a channel plays with a short fade and frees it from its owner.
    void Release(int channel);
    /// Long enough to round off the cut, short enough to sound like a stop.
    static constexpr int stopFadeMilliseconds = 25;

    bool available = false;
    bool subsystemOpen = false;
    std::string silentReason;
    double synthSeconds = 0.0;
    std::vector<Mix_Chunk*> chunks; // by clip id; null until first played or when not rendered
    std::vector<Synth::Pcm> pcm;    // by clip id; what the chunks play when the device takes it as it is
    bool playsPcmAsIs = false;      // the device opened in the synthesiser's own format
    std::vector<ChannelUse> channels;
    uint64_t nextSerial = 1;
    std::vector<Source*> sources;
};

} // namespace nibbora
