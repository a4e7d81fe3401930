#include "app/Session.h"

#include "app/Bootstrap.h"
#include "app/Demo.h"
#include "app/DriverCommands.h"
#include "app/DriverTarget.h"
#include "app/MainScene.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "app/WindowPlayKeys.h"
#include "board/GameMaster.h"
#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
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

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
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

// The S key: the play so far as a replay file in the profile's replays folder, for bug reports.
void SaveWindowReplay(const ReplayRecorder& recorder, const std::filesystem::path& profileDir) {
    const Replay replay = recorder.Snapshot();
    const std::filesystem::path path = ReplayFileFor(profileDir, replay.stage, replay.step);
    std::string why;
    if (replay.Save(path, why))
        Log::Info("Replay saved: {}", path.string());
    else
        Log::Error("The replay cannot be saved: {}", why);
}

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
    // world, the art and fonts, and the profile's stores last. A script that cannot be read
    // stops the run before the profile is touched.
    std::unique_ptr<LineSource> scriptSource;
    if (!options.script.empty()) {
        std::string error;
        scriptSource = OpenScript(options.script, false, error);
        if (!scriptSource) {
            std::cerr << "nibbora: " << error << '\n';
            return 1;
        }
    }
    Bootstrap::Profile profile = Bootstrap::OpenProfile(options.profile);
    if (profile.busy) {
        std::cerr << "nibbora: " << profile.problem << '\n';
        return 1;
    }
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
    std::unique_ptr<WindowDriverTarget> driverTarget;
    std::unique_ptr<DriverCommands> driverCommands;
    std::unique_ptr<ScriptRunner> runner;
    std::optional<Replay> replay;
    std::unique_ptr<ScriptedInput> replayInput;
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<ReplayRecorder> recorder;

    if (scriptSource)
        runner = std::make_unique<ScriptRunner>(std::move(scriptSource), std::cout);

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
        const MainScene scene = Bootstrap::OpenScene(engine, physics, atlas.Manifest(), sceneOptions, settings);
        if (!scene.IsBuilt()) {
            std::cerr << "nibbora: the game scene cannot be built: " << scene.buildErrors.front() << '\n';
            return 1;
        }
        if (!options.replay.empty()) {
            replay = Replay::Load(options.replay, error);
            if (!replay) {
                std::cerr << "nibbora: " << error << '\n';
                return 1;
            }
            replayInput = std::make_unique<ScriptedInput>(engine.camera);
            replayInput->SetHoldOverOtherInput(true);
            engine.SetInputSource(replayInput.get());
            player = std::make_unique<ReplayPlayer>(*replayInput, scene, *replay);
            if (!player->Start(error)) {
                std::cerr << "nibbora: " << error << '\n';
                return 1;
            }
        } else {
            // Until the map exists, a plain start plays what its play button would: the ready step.
            const Bootstrap::StageStep step = options.stage
                                                  ? Bootstrap::StageStep{*options.stage, options.step}
                                                  : Bootstrap::ReadyStep(settings);
            if (!Bootstrap::StartStep(scene, step, seed, error)) {
                std::cerr << "nibbora: " << error << '\n';
                return 1;
            }
            // Every play in the window is recorded, so S can save it for a bug report.
            recorder = std::make_unique<ReplayRecorder>(engine, scene, seed, step.stage, step.step, false);
        }
        app.onBackground = [&app, &audio, game = scene.game](bool background) {
            if (background)
                game->OnApplicationBackground();
            // In the background the loop idles and the play pauses; the music holds with it. A
            // watched script runs on in the background, and so do its sounds.
            if (!app.keepRunningInBackground)
                audio->SetPaused(background);
        };
        app.onKeyDown = [&recorder, &player, dir = profile.dir](char key) {
            if (recorder && (key == 's' || key == 'S')) {
                SaveWindowReplay(*recorder, dir);
                return;
            }
            if (recorder && !player)
                recorder->Key(key);
            HandleResultKey(key);
        };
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
    bool replayStarted = false;
    float replayLength = Engine::kHeadlessFrameSeconds;
    if (player) {
        // A replay plays its own frame lengths and ends the window when it is over.
        app.keepRunningInBackground = true;
        app.frameLength = [&replayLength](float) { return replayLength; };
    }
    app.beforeFrame = [&](float frame) {
        if (const bool allow = !IsPlayRunning(); allow != screensaverAllowed) {
            Window::AllowScreensaver(allow);
            screensaverAllowed = allow;
        }
        if (player) {
            if (replayStarted)
                player->CheckAfterFrame();
            replayStarted = true;
            const std::optional<float> length = player->NextFrame();
            if (!length) {
                std::cout << player->Summary() << std::endl;
                return false;
            }
            replayLength = *length;
        }
        return !runner ||
               runner->Poll(std::min(frame, Engine::kMaxFrameSeconds)) != ScriptRunner::Status::Finished;
    };
    const int code = app.Run();
    if (recorder && !options.record.empty()) {
        std::string why;
        if (!recorder->Snapshot().Save(options.record, why)) {
            std::cerr << "nibbora: " << why << '\n';
            return 1;
        }
    }
    if (player && player->Diverged())
        return 3;
    return code;
}

// [SECTION] Headless

int RunHeadless(const SessionOptions& options) {
    // A replay plays on a fresh profile unless one is named: stored progress changes a play.
    if (!options.replay.empty())
        return RunHeadlessReplay(options.replay, options.profile.empty()
                                                     ? std::filesystem::path()
                                                     : ProfileDir::Choose(options.profile));
    std::string error;
    std::unique_ptr<LineSource> source =
        OpenScript(options.script.empty() ? "-" : options.script, true, error);
    if (!source) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    // The game itself, driven by the driver's commands; --demo keeps the physics demo.
    if (!options.demo) {
        // Held for the whole run: two games on one profile would lose each other's saves.
        const std::filesystem::path profileDir = ProfileDir::Choose(options.profile);
        std::optional<ProfileDir::Lock> lock;
        std::string why;
        if (ProfileDir::Create(profileDir, why) || std::filesystem::is_directory(profileDir)) {
            lock = ProfileDir::Lock::Acquire(profileDir);
            if (lock->GetState() == ProfileDir::Lock::State::Busy) {
                std::cerr << "nibbora: " << lock->Error() << "; a headless run does not share it\n";
                return 1;
            }
            if (lock->GetState() == ProfileDir::Lock::State::Unavailable)
                Log::Warn("Profile: {}; a second game on this profile would not be noticed", lock->Error());
        }
        return RunDriverSession(
            {.seed = options.seed.value_or(0), .profileDir = profileDir, .record = options.record},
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
