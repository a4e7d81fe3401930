#include "app/Session.h"

#include "app/Demo.h"
#include "app/DriverCommands.h"
#include "app/MainScene.h"
#include "app/ScriptRunner.h"
#include "app/WindowPlayKeys.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/PrefsStore.h"
#include "platform/ProfileDir.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SpriteAtlas.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

#include <chrono>
#include <iostream>
#include <memory>

namespace nibbora {
namespace {

// Index: [SECTION] Shared set-up, Window, Headless

// [SECTION] Shared set-up

// Art rasterised for the 720 × 1280 headless screen: world pictures are shown 1.28 times their
// reference size there.
constexpr float kHeadlessRasterScale = 1.28f;

std::unique_ptr<PrefsStore> OpenPrefs(const std::string& profile) {
    const std::filesystem::path dir = ProfileDir::Choose(profile);
    std::string error;
    if (!ProfileDir::Create(dir, error)) {
        Log::Warn("Profile directory {}: {}; settings are not kept this time", dir.string(), error);
        return nullptr;
    }
    return std::make_unique<PrefsStore>(dir);
}

std::unique_ptr<LineSource> OpenScript(const std::string& script, bool waitForLines, std::string& error) {
    if (script == "-")
        return waitForLines ? LineSource::FromStream(std::cin) : LineSource::FromStdinNonBlocking();
    return LineSource::FromFile(script, error);
}

// Images asked to take their picture's own size learn it from the manifest; the provider keeps
// its own copy, so it never outlives what it reads.
void ProvideNativeSizes(const SpriteManifest& manifest) {
    auto copy = std::make_shared<const SpriteManifest>(manifest);
    UIImage::SetSizeProvider([copy](const std::string& name) -> std::optional<Point2> {
        const SpriteInfo* sprite = copy->Find(name);
        if (!sprite)
            return std::nullopt;
        return Point2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
    });
}

// The scene of this build: the demo, until the title and the menus take its place.
Demo* StartScene(Engine& engine, Physics2D& physics, const SpriteManifest& manifest, uint64_t seed) {
    ProvideNativeSizes(manifest);
    std::vector<std::string> problems;
    Demo* demo = Demo::Create(engine, physics, manifest, seed, problems);
    if (!demo)
        Log::Error("The demo scene cannot be loaded; the screen stays empty");
    return demo;
}

// [SECTION] Window

// A play of one stage step in the main scene, started the way the stage start button starts it:
// the profile records the step, then GameMaster::StartGame. Null when the scene has no board or
// the table no such step (the reason on stderr).
GameMaster* StartPlay(Engine& engine, Physics2D& physics, const SpriteManifest& manifest,
                      const SessionOptions& options, uint64_t seed) {
    MainScene scene = MainScene::Create(engine, physics, manifest);
    if (scene.game == nullptr || scene.profile == nullptr || scene.db == nullptr) {
        std::cerr << "nibbora: the game scene cannot be loaded\n";
        return nullptr;
    }
    const int32_t stage = *options.stage;
    if (!scene.db->IsContainStageData(stage, options.step, 0)) {
        std::cerr << "nibbora: stage " << stage << " has no step " << options.step << '\n';
        return nullptr;
    }
    scene.game->SeedRandom(seed);
    scene.profile->InitStageInfo(stage, options.step);
    scene.game->StartGame();
    return scene.game;
}

int RunWindow(const SessionOptions& options) {
    std::unique_ptr<PrefsStore> prefs = OpenPrefs(options.profile);
    Engine engine;
    Physics2D physics;
    engine.SetPhysics(&physics);
    SpriteAtlas atlas(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
    TextRendererPtr text = MakeTextRenderer();

    std::unique_ptr<ScriptRunner> runner;
    if (!options.script.empty()) {
        std::string error;
        std::unique_ptr<LineSource> source = OpenScript(options.script, false, error);
        if (!source) {
            std::cerr << "nibbora: " << error << '\n';
            return 1;
        }
        runner = std::make_unique<ScriptRunner>(std::move(source), std::cout);
    }

    SdlApp app(engine, atlas);
    std::string error;
    if (!app.Open({.fullscreen = options.fullscreen, .prefs = prefs.get(), .text = text.get()}, error)) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    app.LoadArt();
    const uint64_t seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::unique_ptr<LocalSettings> settings;
    if (options.stage) {
        const std::filesystem::path dir = ProfileDir::Choose(options.profile);
        std::string why;
        if (ProfileDir::Create(dir, why))
            settings = std::make_unique<LocalSettings>(dir);
        GameMaster* game = StartPlay(engine, physics, atlas.Manifest(), options, seed);
        if (!game)
            return 1;
        app.onBackground = [game](bool background) {
            if (background)
                game->OnApplicationBackground();
        };
        app.onKeyDown = [](char key) { HandleResultKey(key); };
    } else if (Demo* demo = StartScene(engine, physics, atlas.Manifest(), seed)) {
        demo->onQuit = [&app] { app.Quit(); };
        app.onBackground = [demo](bool background) { demo->SetInBackground(background); };
    }
    if (runner) {
        runner->AddBasicCommands([&app](const std::filesystem::path& path, std::string& why) {
            return app.SaveScreenshot(path, why);
        });
        // A watched script runs to its end even when the window is not in front; it closes the
        // window when its input ends.
        app.keepRunningInBackground = true;
        app.beforeFrame = [&runner](float frame) {
            return runner->Poll(std::min(frame, Engine::kMaxFrameSeconds)) != ScriptRunner::Status::Finished;
        };
    }
    return app.Run();
}

// [SECTION] Headless

int RunHeadless(const SessionOptions& options) {
    std::string error;
    std::unique_ptr<LineSource> source =
        OpenScript(options.script.empty() ? "-" : options.script, true, error);
    if (!source) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    // The game itself, driven by the driver's commands; --demo keeps the physics demo.
    if (!options.demo) {
        return RunDriverSession(
            {.seed = options.seed.value_or(0), .profileDir = ProfileDir::Choose(options.profile)},
            std::move(source), std::cout);
    }
    Engine engine;
    Physics2D physics;
    engine.SetPhysics(&physics);
    SpriteAtlas atlas(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
    StartScene(engine, physics, atlas.Manifest(), options.seed.value_or(0));

    // The art and fonts are only needed for pictures: made at the first screenshot.
    TextRendererPtr text;
    std::unique_ptr<OffscreenRenderer> screen;
    ScriptRunner runner(std::move(source), std::cout);
    runner.AddBasicCommands([&](const std::filesystem::path& path, std::string& why) {
        if (!screen) {
            atlas.Build(kHeadlessRasterScale);
            for (const std::string& problem : atlas.Errors())
                Log::Error("Art: {}", problem);
            text = MakeTextRenderer();
            screen = std::make_unique<OffscreenRenderer>(atlas, text.get(), PixelSize{720, 1280});
        }
        return screen->SavePng(engine.Root(), engine.camera, path, why);
    });
    while (runner.Poll(Engine::kHeadlessFrameSeconds) == ScriptRunner::Status::RunFrame)
        engine.RunFrame(Engine::kHeadlessFrameSeconds);
    return 0;
}

} // namespace

int RunSession(const SessionOptions& options) {
    if (!options.headless && !options.demo && !options.stage)
        Log::Info("The title and the menus are not in this build yet; starting the demo");
    return options.headless ? RunHeadless(options) : RunWindow(options);
}

} // namespace nibbora
