// The start-up cost of the game's sound: synthesising every clip of content/audio, one by one on
// one thread and spread over the workers as the audio device does at start.

#include "platform/ContentPaths.h"
#include "platform/Synth.h"

#include <benchmark/benchmark.h>

namespace nibbora {
namespace {

const Synth::ParseResult& Library() {
    static const Synth::ParseResult library = Synth::LoadClipFolder(ContentPaths::Content("audio"));
    return library;
}

void BM_SynthAllClipsOneThread(benchmark::State& state) {
    size_t frames = 0;
    for (auto _ : state) {
        for (const Synth::ClipDescription& clip : Library().clips)
            frames += Synth::Render(clip).Frames();
    }
    state.counters["clips"] = static_cast<double>(Library().clips.size());
    state.counters["audio_s"] =
        static_cast<double>(frames) / Synth::SampleRate / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SynthAllClipsOneThread)->Unit(benchmark::kMillisecond);

void BM_SynthAllClipsWorkers(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Synth::RenderAll(Library().clips, static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_SynthAllClipsWorkers)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SynthMenuMusic(benchmark::State& state) {
    const auto& clips = Library().clips;
    const auto menu =
        std::find_if(clips.begin(), clips.end(), [](const auto& c) { return c.name == "bgmMainMenu"; });
    if (menu == clips.end()) {
        state.SkipWithError("bgmMainMenu not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Synth::Render(*menu));
}
BENCHMARK(BM_SynthMenuMusic)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nibbora
