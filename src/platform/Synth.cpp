// The synthesiser's rendering: oscillators, envelopes, filters, echo and mixing of a clip
// description into PCM, and the rendering of many clips on worker threads. Reading the clip text
// is in SynthClips.cpp.
#include "platform/Synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <numeric>
#include <thread>

namespace nibbora::Synth {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// A buffer the voices add into. A looping clip wraps what rings past its end to its start.
struct Buffer {
    std::vector<float> samples;
    bool wrap = false;
};

// The discontinuity correction that keeps square and saw waves from aliasing into a harsh buzz.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

uint32_t NextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float NoiseValue(uint32_t& state) {
    return static_cast<float>(NextNoise(state) >> 8) / 8388608.0f - 1.0f;
}

uint32_t HashName(const std::string& name, uint32_t salt) {
    uint32_t hash = 2166136261u ^ salt;
    for (char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash ? hash : 1u;
}

// Sine from a table: the synthesiser renders a minute of music at start, and the library sine
// per sample was most of that time. 4096 steps with linear interpolation stay below -120 dB error.
class SineTable {
public:
    static constexpr int Size = 4096;
    SineTable() {
        for (int i = 0; i <= Size; ++i)
            values[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / Size));
    }
    /// sin(2 pi phase) for a phase in [0, 1).
    float operator()(float phase) const {
        const float position = phase * Size;
        const int index = std::min(static_cast<int>(position), Size - 1);
        const float fraction = position - static_cast<float>(index);
        return values[static_cast<size_t>(index)] +
               (values[static_cast<size_t>(index) + 1] - values[static_cast<size_t>(index)]) * fraction;
    }

private:
    std::array<float, Size + 1> values{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

float EnvelopeLevel(const Envelope& env, float time) {
    const float attack = std::max(env.attack, Envelope::MinAttack);
    if (time < attack)
        return time / attack;
    time -= attack;
    if (time < env.decay)
        return 1.0f - (1.0f - env.sustain) * (time / env.decay);
    return env.sustain;
}

struct Voice {
    float frequency = 0.0f; // 0: white noise
    float velocity = 1.0f;
    float holdSeconds = 0.0f;
    size_t startFrame = 0;
};

// The envelope's level at `time` seconds into a note held for `hold` seconds.
float NoteLevel(const Envelope& env, float hold, float levelAtRelease, float release, float time) {
    if (time < hold)
        return EnvelopeLevel(env, time);
    return std::max(0.0f, levelAtRelease * (1.0f - (time - hold) / release));
}

// The envelope and the pitch are computed once per block of this many samples and the level is
// interpolated in between; the envelope is piecewise linear, so only its corners are rounded.
constexpr size_t Block = 16;

template <Wave W> float Oscillate(float phase, float step, float duty, float noise, const SineTable& sine) {
    if constexpr (W == Wave::Sine) {
        return sine(phase);
    } else if constexpr (W == Wave::Square) {
        float shifted = phase + 1.0f - duty;
        if (shifted >= 1.0f)
            shifted -= 1.0f;
        // A narrow pulse sits off centre by 2 duty - 1; taking that away keeps notes from thumping.
        return (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, step) - PolyBlep(shifted, step) -
               (2.0f * duty - 1.0f);
    } else if constexpr (W == Wave::Triangle) {
        return 1.0f - 4.0f * std::abs(phase - 0.5f);
    } else if constexpr (W == Wave::Saw) {
        return 2.0f * phase - 1.0f - PolyBlep(phase, step);
    } else {
        return noise;
    }
}

template <Wave W>
void RenderVoiceOf(const Track& track, const Voice& voice, uint32_t& noiseState, Buffer& out) {
    const size_t size = out.samples.size();
    size_t index = voice.startFrame;
    if (size == 0 || (index >= size && !out.wrap))
        return;
    index %= size;
    float* data = out.samples.data();

    const Envelope& env = track.envelope;
    const float release = std::max(env.release, Envelope::MinRelease);
    const float hold = voice.holdSeconds;
    const float levelAtRelease = EnvelopeLevel(env, hold);
    const size_t frames = static_cast<size_t>(std::ceil((hold + release) * SampleRate));
    const float slideSeconds = track.slideTime > 0.0f ? track.slideTime : std::max(hold, 0.001f);
    const bool modulated = track.slide != 0.0f || track.vibratoDepth > 0.0f;
    const float baseFrequency = voice.frequency * track.pitchScale;
    const float gain = voice.velocity * track.volume;
    const bool whiteNoise = W == Wave::Noise && voice.frequency <= 0.0f;
    // Below Nyquist, so a phase step never skips a whole period.
    const auto stepOf = [](float frequency) { return std::min(frequency / SampleRate, 0.49f); };

    const SineTable& sine = Sine();
    float phase = 0.0f;
    float noise = NoiseValue(noiseState);
    float step = stepOf(baseFrequency);
    for (size_t blockStart = 0; blockStart < frames; blockStart += Block) {
        const size_t blockEnd = std::min(frames, blockStart + Block);
        const float t0 = static_cast<float>(blockStart) / SampleRate;
        const float t1 = static_cast<float>(blockEnd) / SampleRate;
        float level = NoteLevel(env, hold, levelAtRelease, release, t0) * gain;
        const float levelStep = (NoteLevel(env, hold, levelAtRelease, release, t1) * gain - level) /
                                static_cast<float>(blockEnd - blockStart);
        if (modulated) {
            float semitones = track.slide * std::min(1.0f, t0 / slideSeconds);
            if (track.vibratoDepth > 0.0f) {
                const float vibratoPhase = track.vibratoRate * t0;
                semitones += track.vibratoDepth * sine(vibratoPhase - std::floor(vibratoPhase));
            }
            step = stepOf(baseFrequency * std::exp2(semitones / 12.0f));
        }
        for (size_t i = blockStart; i < blockEnd; ++i) {
            data[index] += Oscillate<W>(phase, step, track.duty, noise, sine) * level;
            level += levelStep;
            if constexpr (W == Wave::Noise) {
                // Noise holds each value for half a period of its pitch.
                phase += whiteNoise ? 1.0f : 2.0f * step;
                if (phase >= 1.0f) {
                    phase -= std::floor(phase);
                    noise = NoiseValue(noiseState);
                }
            } else {
                phase += step;
                if (phase >= 1.0f)
                    phase -= 1.0f;
            }
            if (++index == size) {
                if (!out.wrap)
                    return;
                index = 0;
            }
        }
    }
}

void RenderVoice(const Track& track, const Voice& voice, uint32_t& noiseState, Buffer& out) {
    switch (track.wave) {
    case Wave::Sine:
        return RenderVoiceOf<Wave::Sine>(track, voice, noiseState, out);
    case Wave::Square:
        return RenderVoiceOf<Wave::Square>(track, voice, noiseState, out);
    case Wave::Triangle:
        return RenderVoiceOf<Wave::Triangle>(track, voice, noiseState, out);
    case Wave::Saw:
        return RenderVoiceOf<Wave::Saw>(track, voice, noiseState, out);
    case Wave::Noise:
        return RenderVoiceOf<Wave::Noise>(track, voice, noiseState, out);
    }
}

// A second-order filter (the usual audio cookbook low-pass and high-pass, Butterworth Q).
class Biquad {
public:
    Biquad(float cutoff, bool highPass) {
        const float w = TwoPi * std::min(cutoff, 0.45f * SampleRate) / SampleRate;
        const float alpha = std::sin(w) / std::numbers::sqrt2_v<float>; // sin(w) / (2 Q), Q = 1/sqrt(2)
        const float cosW = std::cos(w);
        const float a0 = 1.0f + alpha;
        if (highPass) {
            b0 = (1.0f + cosW) / 2.0f / a0;
            b1 = -(1.0f + cosW) / a0;
        } else {
            b0 = (1.0f - cosW) / 2.0f / a0;
            b1 = (1.0f - cosW) / a0;
        }
        b2 = b0;
        a1 = -2.0f * cosW / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Filters and echo over one channel. A looping clip is processed twice and the second pass kept,
// so the filter and echo state at the seam is what it would be in endless play.
void ApplyEffects(std::vector<float>& samples, size_t stride, size_t offset, float lowpass, float highpass,
                  const Echo& echo, float secondsPerBeat, bool loop) {
    const bool hasEcho = echo.delayBeats > 0.0f && echo.mix > 0.0f;
    if (lowpass <= 0.0f && highpass <= 0.0f && !hasEcho)
        return;
    const size_t frames = samples.size() / stride;
    if (frames == 0)
        return;
    Biquad low(lowpass, false);
    Biquad high(highpass, true);
    const size_t delay =
        std::max<size_t>(1, static_cast<size_t>(echo.delayBeats * secondsPerBeat * SampleRate));
    std::vector<float> line(hasEcho ? delay : 0, 0.0f);
    size_t linePos = 0;
    const std::vector<float> dry = samples;
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
        for (size_t f = 0; f < frames; ++f) {
            float x = dry[f * stride + offset];
            if (lowpass > 0.0f)
                x = low.Process(x);
            if (highpass > 0.0f)
                x = high.Process(x);
            if (hasEcho) {
                const float delayed = line[linePos];
                line[linePos] = x + delayed * echo.feedback;
                if (++linePos == delay)
                    linePos = 0;
                x += delayed * echo.mix;
            }
            if (pass == 1)
                samples[f * stride + offset] = x;
        }
    }
}

void RenderTrack(const ClipDescription& clip, size_t trackIndex, Buffer& out) {
    const Track& track = clip.tracks[trackIndex];
    const float secondsPerBeat = clip.SecondsPerBeat();
    uint32_t noiseState = HashName(clip.name, static_cast<uint32_t>(trackIndex));
    double beat = track.startBeats;
    for (int r = 0; r < track.repeat; ++r) {
        for (const Note& note : track.notes) {
            const double start = beat * secondsPerBeat;
            Voice voice;
            voice.startFrame = static_cast<size_t>(std::llround(start * SampleRate));
            voice.holdSeconds = note.beats * secondsPerBeat * track.gate;
            voice.velocity = note.velocity;
            for (float frequency : note.frequencies) {
                voice.frequency = frequency;
                RenderVoice(track, voice, noiseState, out);
            }
            beat += note.beats;
        }
    }
    ApplyEffects(out.samples, 1, 0, track.lowpass, track.highpass, track.echo, secondsPerBeat, clip.loop);
}

} // namespace

Pcm Render(const ClipDescription& clip) {
    const size_t frames = static_cast<size_t>(std::llround(clip.Seconds() * SampleRate));
    std::vector<float> mix(frames * Channels, 0.0f);
    Buffer track;
    track.wrap = clip.loop;
    for (size_t t = 0; t < clip.tracks.size(); ++t) {
        track.samples.assign(frames, 0.0f);
        RenderTrack(clip, t, track);
        // Equal-power pan, scaled so a centred track keeps its level on both sides.
        const float angle = (clip.tracks[t].pan + 1.0f) * std::numbers::pi_v<float> / 4.0f;
        const float left = std::cos(angle) * std::numbers::sqrt2_v<float>;
        const float right = std::sin(angle) * std::numbers::sqrt2_v<float>;
        for (size_t f = 0; f < frames; ++f) {
            mix[f * 2] += track.samples[f] * left;
            mix[f * 2 + 1] += track.samples[f] * right;
        }
    }
    for (size_t channel = 0; channel < Channels; ++channel)
        ApplyEffects(mix, Channels, channel, clip.lowpass, clip.highpass, clip.echo, clip.SecondsPerBeat(),
                     clip.loop);

    float peak = 0.0f;
    for (float s : mix)
        peak = std::max(peak, std::abs(s * clip.volume));
    // A clip that would clip is scaled down as a whole rather than distorted.
    const float gain = peak > 0.98f ? clip.volume * 0.98f / peak : clip.volume;
    // A one-shot whose echo is cut at its end fades over its last 5 ms instead of clicking.
    const size_t fadeFrames = clip.loop ? 0 : std::min<size_t>(frames, SampleRate / 200);

    Pcm pcm;
    pcm.name = clip.name;
    pcm.loop = clip.loop;
    pcm.samples.resize(mix.size());
    for (size_t f = 0; f < frames; ++f) {
        float fade = 1.0f;
        if (f + fadeFrames >= frames && fadeFrames > 0)
            fade = static_cast<float>(frames - f) / static_cast<float>(fadeFrames);
        for (size_t c = 0; c < Channels; ++c) {
            const float s = std::clamp(mix[f * 2 + c] * gain * fade, -1.0f, 1.0f);
            pcm.samples[f * 2 + c] = static_cast<int16_t>(std::lrint(s * 32767.0f));
        }
    }
    return pcm;
}

std::vector<Pcm> RenderAll(const std::vector<ClipDescription>& clips, unsigned threads) {
    std::vector<Pcm> rendered(clips.size());
    // Longest first, so the long music tracks do not all land on the last worker.
    std::vector<size_t> order(clips.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return clips[a].Seconds() > clips[b].Seconds(); });
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(1, clips.size())));
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < order.size(); i = next++)
            rendered[order[i]] = Render(clips[order[i]]);
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    return rendered;
}

} // namespace nibbora::Synth
