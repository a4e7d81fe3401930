// Renders every clip of content/audio (or a folder given with --clips) to 16-bit stereo WAV files
// and prints, per clip, what the ear would judge: its length, peak, overall and loudest-moment
// levels, and for a loop the jump at its seam beside the largest step elsewhere.
//   nibbora_render_audio OUT_DIR [--clips FOLDER]

#include "platform/ContentPaths.h"
#include "platform/Synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using nibbora::Synth::Pcm;

// Bytes go out lowest first, as WAV expects, whatever the host's byte order: 0x0000AC44 is written
// as 44 AC 00 00.
void PutU32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>(v >> (8 * i)));
}
void PutU16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v));
    out.put(static_cast<char>(v >> 8));
}

// A stream that failed to open ignores the writes that follow, so the test at the end still
// reports it.
bool WriteWav(const std::filesystem::path& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    PutU32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, nibbora::Synth::Channels);
    PutU32(out, nibbora::Synth::SampleRate);
    PutU32(out, nibbora::Synth::SampleRate * nibbora::Synth::Channels * 2);
    PutU16(out, nibbora::Synth::Channels * 2);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, bytes);
    for (int16_t s : pcm.samples)
        PutU16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

// Full scale (1.0) gives 0 dB and 0.5 about -6. Zero has no logarithm, so silence gets a floor of
// -120.
double Db(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fmt::print(stderr, "usage: {} OUT_DIR [--clips FOLDER]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::path folder = nibbora::ContentPaths::Content("audio");
    if (argc >= 4 && std::string(argv[2]) == "--clips")
        folder = argv[3];
    // Opening a file for writing does not create its folder, so this comes before the first
    // WriteWav.
    std::filesystem::create_directories(outDir);
    // Clip errors do not stop the run: what loaded is still rendered, and the errors are printed
    // last and make the exit code 1.
    const auto parsed = nibbora::Synth::LoadClipFolder(folder);
    const auto rendered = nibbora::Synth::RenderAll(parsed.clips);
    fmt::print("{:<16} {:>6} {:>7} {:>7} {:>8} {:>9}\n", "clip", "sec", "peakdB", "rmsdB", "loudest",
               "seam/max");
    for (const Pcm& pcm : rendered) {
        double peak = 0.0, energy = 0.0, loudest = 0.0, window = 0.0;
        // Loudest moment: the highest RMS over any 100 ms, the level the ear takes as "how loud".
        const size_t windowFrames = nibbora::Synth::SampleRate / 10;
        const size_t frames = pcm.Frames();
        std::vector<double> power(frames);
        for (size_t f = 0; f < frames; ++f) {
            const double l = pcm.samples[2 * f] / 32768.0, r = pcm.samples[2 * f + 1] / 32768.0;
            peak = std::max({peak, std::abs(l), std::abs(r)});
            // Averaging the channels' power makes a sound present in one channel read 3 dB below
            // the same sound in both.
            power[f] = (l * l + r * r) / 2.0;
            energy += power[f];
            window += power[f];
            // Keeps a running sum: with a window of 4 frames, frame 4 drops frame 0 and leaves 1
            // to 4.
            if (f >= windowFrames)
                window -= power[f - windowFrames];
            // Only full windows count; a clip shorter than 100 ms is judged once, at its last
            // frame, over its whole length.
            if (f + 1 >= std::min(windowFrames, frames))
                loudest = std::max(loudest, window / static_cast<double>(std::min(windowFrames, frames)));
        }
        std::string seam = "-";
        if (pcm.loop && frames > 1) {
            int maxStep = 0;
            // Samples interleave left and right, so two back is the same channel's previous one.
            for (size_t i = 2; i < pcm.samples.size(); ++i)
                maxStep = std::max(maxStep, std::abs(pcm.samples[i] - pcm.samples[i - 2]));
            // Looping plays the last frame straight into the first; a jump far above maxStep
            // stands out as a click.
            const int jump = std::max(std::abs(pcm.samples[0] - pcm.samples[pcm.samples.size() - 2]),
                                      std::abs(pcm.samples[1] - pcm.samples[pcm.samples.size() - 1]));
            seam = fmt::format("{}/{}", jump, maxStep);
        }
        fmt::print("{:<16} {:>6.2f} {:>7.1f} {:>7.1f} {:>8.1f} {:>9}\n", pcm.name, pcm.Seconds(), Db(peak),
                   Db(std::sqrt(energy / std::max<size_t>(1, frames))), Db(std::sqrt(loudest)), seam);
        if (!WriteWav(outDir / (pcm.name + ".wav"), pcm)) {
            fmt::print(stderr, "cannot write {}\n", (outDir / (pcm.name + ".wav")).string());
            return 1;
        }
    }
    for (const auto& error : parsed.errors)
        fmt::print(stderr, "{}\n", error.ToString());
    return parsed.errors.empty() ? 0 : 1;
}
