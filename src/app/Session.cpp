#include "app/Session.h"

#include "app/Bootstrap.h"
#include "app/Demo.h"
#include "app/DriverCommands.h"
#include "app/DriverTarget.h"
#include "app/MainScene.h"
#include "app/ScriptRunner.h"
#include "app/WindowPlayKeys.h"
#include "board/GameMaster.h"
#include "presentation/MenuRewards.h"
#include "profile/PlayerInfoManager.h"
#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/ProfileDir.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SpriteAtlas.h"
#include "profile/LocalSettings.h"
#include "profile/StoreKeys.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string_view>

namespace nibbora {
namespace {

// Index: [SECTION] Shared set-up, Window, Headless

// [SECTION] Shared set-up

// Art rasterised for the 720 × 1280 headless screen: world pictures are shown 1.28 times their
// reference size there.
constexpr float kHeadlessRasterScale = 1.28f;

// The fullscreen choice is one key of the profile's plain store, written by the window layer.
static_assert(StoreKeys::windowFullscreen.name == std::string_view(SdlApp::fullscreenKey));

std::unique_ptr<LineSource> OpenScript(const std::string& script, bool waitForLines, std::string& error) {
    if (script == "-")
        return waitForLines ? LineSource::FromStream(std::cin) : LineSource::FromStdinNonBlocking();
    return LineSource::FromFile(script, error);
}

// The physics demo (--demo), in place of the game.
Demo* StartDemo(Engine& engine, Physics2D& physics, const SpriteManifest& manifest, uint64_t seed) {
    MainScene::ProvideNativeSizes(manifest);
    std::vector<std::string> problems;
    Demo* demo = Demo::Create(engine, physics, manifest, seed, problems);
    if (!demo)
        Log::Error("The demo scene cannot be loaded; the screen stays empty");
    return demo;
}

// [SECTION] Window

// The window as the driver's target: a watched script runs the headless driver's commands. Its
// pointer feeds the engine's Input after SDL's each frame and wins while it holds the pointer.
class WindowDriverTarget : public DriverTarget {
public:
    WindowDriverTarget(Engine& engine, const MainScene& scene, LocalSettings& settings, uint64_t seed)
        : engine(engine), scene(scene), settings(settings), seed(seed), input(engine.camera) {
        input.SetHoldOverOtherInput(true);
        engine.SetInputSource(&input);
    }
    ~WindowDriverTarget() override { engine.SetInputSource(nullptr); }
    WindowDriverTarget(const WindowDriverTarget&) = delete;
    WindowDriverTarget& operator=(const WindowDriverTarget&) = delete;

    Engine& GetEngine() override { return engine; }
    ScriptedInput& GetInput() override { return input; }
    const MainScene& Scene() const override { return scene; }
    LocalSettings& Settings() const override { return settings; }
    uint64_t Seed() const override { return seed; }

private:
    Engine& engine;
    MainScene scene;
    LocalSettings& settings;
    uint64_t seed;
    ScriptedInput input;
};

int RunWindow(const SessionOptions& options) {
    // Declared so that each part outlives what uses it; they go in reverse order: the script
    // first (its commands reach the window and the scene), then the window, the scene with the
    // engine (its managers still write the stores as they go), the sound output, the physics
    // world, the art and fonts, and the profile's stores last.
    Bootstrap::Profile profile = Bootstrap::OpenProfile(options.profile);
    LocalSettings& settings = *profile.settings;
    SpriteAtlas atlas(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
    TextRendererPtr text = MakeTextRenderer();
    Physics2D physics;
    // Opened once the window is up; the scene's players must not outlive it.
    std::unique_ptr<SdlAudio> audio;
    Engine engine;
    engine.SetPhysics(&physics);
    // The window opens with the screensaver allowed; a running play turns it off.
    bool screensaverAllowed = true;
    SdlApp app(engine, atlas);
    // The desktop's shell: links through xdg-open, share and copied links on the clipboard.
    XdgShell shell;
    shell.copyHook = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
    shell.quitHook = [&app] { app.Quit(); };
    GameClock clock;
    std::unique_ptr<WindowDriverTarget> driverTarget;
    std::unique_ptr<DriverCommands> driverCommands;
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

    std::string error;
    if (!app.Open({.fullscreen = options.fullscreen, .prefs = &settings.PlainStore(), .text = text.get()},
                  error)) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    app.LoadArt();
    // The sound itself is the audio manager's; until it opens the device, at least say when
    // there is none.
    SdlApp::CheckSoundDevice();
    const uint64_t seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    if (options.demo) {
        if (Demo* demo = StartDemo(engine, physics, atlas.Manifest(), seed)) {
            demo->onQuit = [&app] { app.Quit(); };
            app.onBackground = [demo](bool background) { demo->SetInBackground(background); };
        }
    } else {
        Bootstrap::ChooseFirstLanguage(settings, SdlApp::PreferredLocales());
        // No sound output is no reason to stop: the device warns once and plays silence.
        audio = std::make_unique<SdlAudio>();
        MainSceneOptions sceneOptions;
        sceneOptions.audioDevice = audio.get();
        sceneOptions.ads = !options.noAds;
        sceneOptions.shell = &shell;
        sceneOptions.clock = &clock;
        const MainScene scene = Bootstrap::OpenScene(engine, physics, atlas.Manifest(), sceneOptions, settings);
        if (!scene.IsBuilt()) {
            std::cerr << "nibbora: the game scene cannot be built: " << scene.buildErrors.front() << '\n';
            return 1;
        }
        // Until the map exists, a plain start plays what its play button would: the ready step.
        const Bootstrap::StageStep step = options.stage ? Bootstrap::StageStep{*options.stage, options.step}
                                                        : Bootstrap::ReadyStep(settings);
        if (!Bootstrap::StartStep(scene, step, seed, error)) {
            std::cerr << "nibbora: " << error << '\n';
            return 1;
        }
        scene.profile->SeedStarReward(seed);
        if (scene.rewards != nullptr) {
            scene.rewards->SeedRandom(seed);
            // Until the title's touch opens it, the day's reward greets the player at once; a
            // watched script drives the game itself and opens it when it wants to.
            if (!runner)
                scene.rewards->OpenDailyReward();
        }
        app.onBackground = [&app, &audio, game = scene.game](bool background) {
            if (background)
                game->OnApplicationBackground();
            // In the background the loop idles and the play pauses; the music holds with it. A
            // watched script runs on in the background, and so do its sounds.
            if (!app.keepRunningInBackground)
                audio->SetPaused(background);
        };
        app.onKeyDown = [](char key) { HandleResultKey(key); };
        if (runner) {
            driverTarget = std::make_unique<WindowDriverTarget>(engine, scene, settings, seed);
            driverCommands = std::make_unique<DriverCommands>(*driverTarget);
            driverCommands->AddTo(*runner);
        }
    }

    if (runner) {
        runner->AddBasicCommands([&app](const std::filesystem::path& path, std::string& why) {
            return app.SaveScreenshot(path, why);
        });
        // A watched script runs to its end even when the window is not in front; it closes the
        // window when its input ends.
        app.keepRunningInBackground = true;
    }
    app.beforeFrame = [&runner, &screensaverAllowed](float frame) {
        if (const bool allow = !IsPlayRunning(); allow != screensaverAllowed) {
            Window::AllowScreensaver(allow);
            screensaverAllowed = allow;
        }
        return !runner ||
               runner->Poll(std::min(frame, Engine::kMaxFrameSeconds)) != ScriptRunner::Status::Finished;
    };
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
            {.seed = options.seed.value_or(0), .profileDir = ProfileDir::Choose(options.profile), .ads = !options.noAds},
            std::move(source), std::cout);
    }
    Engine engine;
    Physics2D physics;
    engine.SetPhysics(&physics);
    SpriteAtlas atlas(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
    StartDemo(engine, physics, atlas.Manifest(), options.seed.value_or(0));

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
    MainScene::SetRunLanguage(options.language);
    if (options.language)
        Log::Info("Language for this run: {}", SystemLanguage::LanguageCode(*options.language));
    return options.headless ? RunHeadless(options) : RunWindow(options);
}

} // namespace nibbora
