#include "platform/sdl/SdlAudio.h"

#include "platform/ContentPaths.h"
#include "platform/Log.h"
#include "platform/MixLimiter.h"
#include "platform/Synth.h"
#include "platform/sdl/AudioCache.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace nibbora {

namespace {

// Set once the output is open: whether sounds are mixed with headroom for the master limiter.
bool mixWithHeadroom = false;

int MixerVolume(float volume) {
    const float headroom = mixWithHeadroom ? MixLimiter::MixHeadroom : 1.0f;
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * headroom * MIX_MAX_VOLUME));
}

// Runs on the audio thread over each mixed buffer of 16-bit samples; stateless.
void SDLCALL LimitOutput(void*, Uint8* stream, int length) {
    const int count = length / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < count; ++i) {
        Sint16 sample;
        std::memcpy(&sample, stream + i * 2, sizeof sample);
        sample = MixLimiter::LimitMixed(sample);
        std::memcpy(stream + i * 2, &sample, sizeof sample);
    }
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The PCM wrapped as a WAV file in memory, so the mixer converts it to whatever format the
// device opened with.
std::vector<uint8_t> ToWav(const Synth::Pcm& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * sizeof(int16_t));
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    PutU32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(wav, 16);
    PutU16(wav, 1); // integer PCM
    PutU16(wav, Synth::Channels);
    PutU32(wav, Synth::SampleRate);
    PutU32(wav, Synth::SampleRate * Synth::Channels * 2);
    PutU16(wav, Synth::Channels * 2);
    PutU16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutU32(wav, dataBytes);
    for (int16_t sample : pcm.samples)
        PutU16(wav, static_cast<uint16_t>(sample));
    return wav;
}

} // namespace

// [SECTION] Source

// Plays on the mixer's channels. A channel is this source's only while the device's record
// says so: once the sound ended and another source took the channel, Stop leaves it alone.
class SdlAudio::Source final : public AudioSource {
public:
    explicit Source(SdlAudio& device) : device(&device) {}
    ~Source() override {
        Stop();
        if (device)
            std::erase(device->sources, this);
    }

    void Detach() { device = nullptr; }

    void Play() override {
        if (!device || !device->available)
            return;
        Mix_Chunk* chunk = device->Chunk(Clip());
        if (!chunk)
            return;
        HaltMain();
        mainScale = 1.0f;
        mainChannel = device->Start(this, chunk, Loop(), EffectiveVolume(), mainSerial);
    }

    void PlayOneShot(const AudioClip& clip, float volumeScale) override {
        StartOneShot(clip, std::clamp(volumeScale, 0.0f, 1.0f), false);
    }

    void PlayOneShotAtLevel(const AudioClip& clip, float level) override {
        StartOneShot(clip, std::clamp(level, 0.0f, 1.0f), true);
    }

    void Stop() override {
        HaltMain();
        for (const Playing& shot : oneShots) {
            if (device && device->Owns(this, shot.channel, shot.serial))
                device->Release(shot.channel);
        }
        oneShots.clear();
    }

    bool IsClipPlaying() const override { return IsSounding({mainChannel, mainSerial, mainScale}); }

    bool IsPlaying() const override {
        if (IsSounding({mainChannel, mainSerial, mainScale}))
            return true;
        return std::any_of(oneShots.begin(), oneShots.end(),
                           [this](const Playing& p) { return IsSounding(p); });
    }

protected:
    void ApplyVolume() override {
        if (!device || !device->available)
            return;
        if (device->Owns(this, mainChannel, mainSerial))
            Mix_Volume(mainChannel, MixerVolume(EffectiveVolume() * mainScale));
        for (const Playing& shot : oneShots) {
            if (!shot.fixedLevel && device->Owns(this, shot.channel, shot.serial))
                Mix_Volume(shot.channel, MixerVolume(EffectiveVolume() * shot.scale));
        }
    }

private:
    struct Playing {
        int channel = -1;
        uint64_t serial = 0;
        float scale = 1.0f; // of the source's volume, or the level itself when fixedLevel
        bool fixedLevel = false;
    };

    void StartOneShot(const AudioClip& clip, float scale, bool fixedLevel) {
        if (!device || !device->available)
            return;
        Mix_Chunk* chunk = device->Chunk(clip);
        if (!chunk)
            return;
        std::erase_if(oneShots, [this](const Playing& p) { return !IsSounding(p); });
        Playing shot;
        shot.scale = scale;
        shot.fixedLevel = fixedLevel;
        shot.channel =
            device->Start(this, chunk, false, fixedLevel ? scale : EffectiveVolume() * scale, shot.serial);
        if (shot.channel >= 0)
            oneShots.push_back(shot);
    }

    bool IsSounding(const Playing& p) const {
        return device && device->available && device->Owns(this, p.channel, p.serial) &&
               Mix_Playing(p.channel);
    }
    void HaltMain() {
        if (device && device->Owns(this, mainChannel, mainSerial))
            device->Release(mainChannel);
        mainChannel = -1;
    }

    SdlAudio* device;
    int mainChannel = -1;
    uint64_t mainSerial = 0;
    float mainScale = 1.0f;
    std::vector<Playing> oneShots;
};

// [SECTION] Device

SdlAudio::SdlAudio(const SdlAudioOptions& options) {
    Open(options.mixChannels);
    LoadClips(options.clipFolder.empty() ? ContentPaths::Content("audio") : options.clipFolder,
              options.cacheDirectory);
}

SdlAudio::~SdlAudio() {
    for (Source* source : sources) {
        source->Stop();
        source->Detach();
    }
    if (available)
        Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks) {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    if (available) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    }
    if (subsystemOpen)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Open(int mixChannels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silentReason = fmt::format("no audio device ({})", SDL_GetError());
        Log::Warn("Sound is off: {}. The game runs silently.", silentReason);
        return;
    }
    subsystemOpen = true;
    if (Mix_OpenAudioDevice(Synth::SampleRate, AUDIO_S16SYS, Synth::Channels, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        silentReason = fmt::format("the audio device did not open ({})", Mix_GetError());
        Log::Warn("Sound is off: {}. The game runs silently.", silentReason);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemOpen = false;
        return;
    }
    available = true;
    int openFrequency = 0, openChannels = 0;
    Uint16 openFormat = 0;
    Mix_QuerySpec(&openFrequency, &openFormat, &openChannels);
    // Several effects at once must not clip: mix with headroom and limit the sum (16-bit
    // output only, which is what was asked for; any other format mixes as it is).
    mixWithHeadroom = openFormat == AUDIO_S16SYS;
    if (mixWithHeadroom)
        Mix_SetPostMix(LimitOutput, nullptr);
    const int allocated = Mix_AllocateChannels(std::max(1, mixChannels));
    channels.assign(static_cast<size_t>(allocated), {});
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver ? driver : "";
    if (driverName == "dummy" || driverName == "disk") {
        // It plays (tests and CI run the real mixing), but nobody hears it.
        silentReason = fmt::format("the audio driver \"{}\" has no output", driverName);
        Log::Warn("Sound is silent: {}.", silentReason);
    } else {
        int frequency = 0, outChannels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &outChannels);
        Log::Info("Audio: driver {}, {} Hz, {} channels, {} mixer channels", driverName, frequency,
                  outChannels, allocated);
    }
}

void SdlAudio::LoadClips(const std::filesystem::path& folder, const std::filesystem::path& cacheDirectory) {
    const auto begin = std::chrono::steady_clock::now();
    const Synth::ParseResult parsed = Synth::LoadClipFolder(folder);
    for (const Synth::ClipDescription& description : parsed.clips)
        AddClip(description.name, description.Seconds());
    chunks.assign(Clips().size(), nullptr);
    if (!available)
        return;
    // The clips come from the cache when it holds this build's render of these descriptions.
    std::vector<Synth::Pcm> rendered;
    std::string why;
    const DiskCache::Key key = cacheDirectory.empty() ? DiskCache::Key{} : AudioCache::MakeKey(folder);
    const std::filesystem::path cacheFile = AudioCache::FileFor(cacheDirectory, key);
    const bool cached = !cacheDirectory.empty() && AudioCache::Load(cacheFile, key, rendered, why);
    if (!cached) {
        if (!cacheDirectory.empty())
            Log::Debug("Audio: {}; synthesising", why);
        rendered = Synth::RenderAll(parsed.clips);
        if (!cacheDirectory.empty() && !AudioCache::Save(cacheFile, key, rendered, why))
            Log::Warn("Audio: the synthesised clips are not cached: {}", why);
    }
    // Chunks are made at a clip's first play: most clips of a session never sound. A device in
    // the synthesiser's own format plays the PCM where it lies, without a copy.
    int frequency = 0, outChannels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &outChannels);
    playsPcmAsIs = frequency == Synth::SampleRate && format == AUDIO_S16SYS && outChannels == Synth::Channels;
    pcm.resize(Clips().size());
    for (Synth::Pcm& clip : rendered) {
        const size_t id = static_cast<size_t>(Clip(clip.name).id);
        if (id < pcm.size())
            pcm[id] = std::move(clip);
    }
    synthSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    Log::Info("Audio: {} clips {} in {:.0f} ms", rendered.size(), cached ? "from the cache" : "synthesised",
              synthSeconds * 1000.0);
}

Mix_Chunk* SdlAudio::Chunk(const AudioClip& clip) {
    if (!clip.IsValid() || static_cast<size_t>(clip.id) >= chunks.size())
        return nullptr;
    const size_t id = static_cast<size_t>(clip.id);
    if (chunks[id] || id >= pcm.size() || pcm[id].samples.empty())
        return chunks[id];
    Synth::Pcm& samples = pcm[id];
    if (playsPcmAsIs) {
        chunks[id] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.samples.data()),
                                       static_cast<Uint32>(samples.samples.size() * sizeof(int16_t)));
    } else {
        const std::vector<uint8_t> wav = ToWav(samples);
        chunks[id] = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        // The chunk holds the device's own copy.
        if (chunks[id])
            samples.samples = {};
    }
    if (!chunks[id]) {
        Log::Error("Audio: clip \"{}\" could not be loaded into the mixer: {}", samples.name, Mix_GetError());
        samples.samples = {};
    }
    return chunks[id];
}

int SdlAudio::Start(const Source* owner, Mix_Chunk* chunk, bool loop, float volume, uint64_t& serial) {
    // Set the volume before the sound starts so its first samples are already at the right level.
    int channel = -1;
    for (size_t c = 0; c < channels.size(); ++c) {
        if (!Mix_Playing(static_cast<int>(c))) {
            channel = static_cast<int>(c);
            break;
        }
    }
    // A sound still fading out after its stop gives way to a new one.
    for (size_t c = 0; c < channels.size() && channel < 0; ++c) {
        if (channels[c].owner == nullptr) {
            Mix_HaltChannel(static_cast<int>(c));
            channel = static_cast<int>(c);
        }
    }
    if (channel < 0) {
        Log::Debug("Audio: all {} mixer channels busy; a sound is dropped", channels.size());
        return -1;
    }
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Debug("Audio: a sound could not start: {}", Mix_GetError());
        return -1;
    }
    serial = nextSerial++;
    channels[static_cast<size_t>(channel)] = {owner, serial};
    return channel;
}

void SdlAudio::Release(int channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= channels.size())
        return;
    // A sound cut mid-wave clicks: it fades over a few milliseconds instead, on a channel that
    // no source owns any more and that no new sound takes until the fade is over.
    if (Mix_Playing(channel))
        Mix_FadeOutChannel(channel, stopFadeMilliseconds);
    channels[static_cast<size_t>(channel)] = {};
}

bool SdlAudio::Owns(const Source* owner, int channel, uint64_t serial) const {
    if (channel < 0 || static_cast<size_t>(channel) >= channels.size())
        return false;
    const ChannelUse& use = channels[static_cast<size_t>(channel)];
    return use.owner == owner && use.serial == serial;
}

std::unique_ptr<AudioSource> SdlAudio::CreateSource() {
    auto source = std::make_unique<Source>(*this);
    sources.push_back(source.get());
    return source;
}

void SdlAudio::SetPaused(bool paused) {
    if (!available)
        return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudio::StopAll() {
    for (Source* source : sources)
        source->Stop();
}

} // namespace nibbora
