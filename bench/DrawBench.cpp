// One frame of a full play scene drawn offscreen through the game's one drawing path (world
// sprites sorted by order, the HUD canvas with its images and labels), on SDL's software
// renderer; and the check the window makes on a still frame (the fingerprint walk that finds
// nothing changed, so nothing is drawn or presented).

#include "app/HeadlessGame.h"
#include "platform/ContentPaths.h"
#include "platform/sdl/AtlasCache.h"
#include "platform/sdl/DiskCache.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace nibbora {
namespace {

// The headless screen's raster scale, as the driver's screenshots use.
constexpr float kRasterScale = 1.28f;

struct DrawScene {
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<SpriteAtlas> atlas;
    TextRendererPtr text;
    std::unique_ptr<OffscreenRenderer> screen;
};

// A settled board of stage 1 step 2 with its HUD, the art built once (through the cache).
DrawScene& Scene() {
    static DrawScene scene = [] {
        DrawScene s;
        HeadlessGameOptions options;
        options.seed = 1;
        s.game = std::make_unique<HeadlessGame>(options);
        s.game->StartBoard(1, 2);
        s.atlas = std::make_unique<SpriteAtlas>(
            SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
        s.atlas->cacheDirectory = DiskCache::DefaultDirectory();
        s.atlas->Build(kRasterScale);
        s.text = MakeTextRenderer();
        s.screen = std::make_unique<OffscreenRenderer>(*s.atlas, s.text.get(), PixelSize{720, 1280});
        // The first frame shapes every label and uploads the pages: not what a frame costs.
        s.screen->Render(s.game->GetEngine().Root(), s.game->GetEngine().camera);
        return s;
    }();
    return scene;
}

void BM_DrawPlayFrame(benchmark::State& state) {
    DrawScene& scene = Scene();
    Engine& engine = scene.game->GetEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.screen->Render(engine.Root(), engine.camera));
    const Renderer::Stats stats = scene.screen->Drawing()->LastStats();
    state.counters["sprites"] = stats.sprites;
    state.counters["images"] = stats.images;
    state.counters["labels"] = stats.labels;
}
BENCHMARK(BM_DrawPlayFrame)->Unit(benchmark::kMillisecond);

// The same frame as the window draws it on the software renderer: a still ball's turned picture
// is kept from one frame to the next.
void BM_DrawPlayFrameKeepingTurns(benchmark::State& state) {
    DrawScene& scene = Scene();
    Engine& engine = scene.game->GetEngine();
    Renderer& drawing = *scene.screen->Drawing();
    drawing.keepShapedPictures = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.screen->Render(engine.Root(), engine.camera));
    state.counters["kept"] = drawing.KeptPictureCount();
    drawing.keepShapedPictures = false;
}
BENCHMARK(BM_DrawPlayFrameKeepingTurns)->Unit(benchmark::kMillisecond);

void BM_StillFrameCheck(benchmark::State& state) {
    DrawScene& scene = Scene();
    Engine& engine = scene.game->GetEngine();
    Renderer& drawing = *scene.screen->Drawing();
    const PixelRect viewport{0, 0, 720, 1280};
    drawing.DrawIfChanged(engine.Root(), engine.camera, viewport);
    int drawn = 0;
    for (auto _ : state)
        drawn += drawing.DrawIfChanged(engine.Root(), engine.camera, viewport) ? 1 : 0;
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_StillFrameCheck)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nibbora
