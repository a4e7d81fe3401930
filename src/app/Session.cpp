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
#include "definitions/DBManager.h"
#include "definitions/StageTable.h"
#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
#include "platform/DesktopShell.h"
#include "platform/Engine.h"
#include "platform/GameClock.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/ProfileDir.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/sdl/AtlasCache.h"
#include "platform/sdl/DiskCache.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/GlProbe.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SpriteAtlas.h"
#include "presentation/MenuManager.h"
#include "presentation/MenuRewards.h"
#include "presentation/ServicePanel.h"
#include "presentation/Title.h"
#include "presentation/UIManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <SDL.h>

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
    UIImage::UseSizesOf(manifest);
    std::vector<std::string> problems;
    Demo* demo = Demo::Create(engine, physics, manifest, seed, problems);
    if (!demo)
        Log::Error("The demo scene cannot be loaded; the screen stays empty");
    return demo;
}

// [SECTION] Window

// The real work behind the title's loading bar, a frame at a time: the art (rasterised by
// workers meanwhile), the stage table, then the main scene with its sounds and managers.
class MainSceneLoad : public SceneLoad {
public:
    MainSceneLoad(SdlApp& app, const SpriteAtlas& atlas, std::function<void()> build)
        : app(app), atlas(atlas), build(std::move(build)) {}

    bool Step() override {
        switch (phase) {
        case Phase::Art:
            app.BeginArtLoad();
            phase = Phase::ArtRunning;
            return false;
        case Phase::ArtRunning:
            if (app.ArtLoadStep())
                phase = Phase::Table;
            return false;
        case Phase::Table:
            DBManager::Shipped();
            phase = Phase::Scene;
            return false;
        case Phase::Scene:
            build();
            phase = Phase::Done;
            return true;
        case Phase::Done:
            return true;
        }
        return true;
    }

    float Progress() const override {
        switch (phase) {
        case Phase::Art:
            return 0.0f;
        case Phase::ArtRunning:
            return 0.8f * atlas.Progress();
        case Phase::Table:
            return 0.8f;
        case Phase::Scene:
            return 0.85f;
        case Phase::Done:
            return 1.0f;
        }
        return 1.0f;
    }

private:
    enum class Phase { Art, ArtRunning, Table, Scene, Done };
    SdlApp& app;
    const SpriteAtlas& atlas;
    std::function<void()> build;
    Phase phase = Phase::Art;
};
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

// Seconds since the run began, for the start-up lines of the log.
double SinceStart(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

int RunWindow(const SessionOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    // First, while the process has one thread to copy; it answers while the profile and the
    // fonts load.
    GlProbe glProbe = GlProbe::Start();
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
    if (options.reducedMotion) {
        settings.Set(StoreKeys::reducedMotion, *options.reducedMotion ? 1 : 0);
    }
    SpriteAtlas atlas(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
    atlas.cacheDirectory = DiskCache::DefaultDirectory();
    // Caches of an earlier build are never read again; a player who updates keeps no dead weight.
    DiskCache::ForgetOtherBuilds(atlas.cacheDirectory);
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
    std::optional<Replay> replay;
    std::unique_ptr<ScriptedInput> replayInput;
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<ReplayRecorder> recorder;

    if (scriptSource)
        runner = std::make_unique<ScriptRunner>(std::move(scriptSource), std::cout);

    std::string error;
    if (!app.Open({.fullscreen = options.fullscreen, .prefs = &settings.PlainStore(), .text = text.get(), .glProbe = &glProbe},
                  error)) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    // The sound itself is the audio manager's; until it opens the device, at least say when
    // there is none.
    SdlApp::CheckSoundDevice();
    const uint64_t seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // The window's scene: made by the title's loading (the main scene is empty until then).
    std::optional<MainScene> scene;
    bool starting = true;
    bool buildFailed = false;
    if (options.demo) {
        app.LoadArt();
        if (Demo* demo = StartDemo(engine, physics, atlas.Manifest(), seed)) {
            demo->onQuit = [&app] { app.Quit(); };
            app.onBackground = [demo](bool background) { demo->SetInBackground(background); };
        }
        starting = false;
    } else {
        const std::vector<std::string> locales = SdlApp::PreferredLocales();
        Bootstrap::ChooseFirstLanguage(settings, locales);
        if (options.stage) {
            // A step that does not exist stops the start before the title shows.
            const std::shared_ptr<const StageTable> table = DBManager::Shipped();
            if (table == nullptr || !table->IsContainStageData(*options.stage, options.step, 0)) {
                std::cerr << "nibbora: stage " << *options.stage << " has no step " << options.step << '\n';
                return 1;
            }
        }
        // What the main scene's loading does once the title has it run: the scene, then the
        // window's hooks into it, then the script's commands.
        const auto build = [&] {
            // No sound output is no reason to stop: the device warns once and plays silence.
            // Only the main scene plays sound, so the clips load here, after the title shows.
            if (!audio) {
                SdlAudioOptions audioOptions;
                audioOptions.cacheDirectory = DiskCache::DefaultDirectory();
                audio = std::make_unique<SdlAudio>(audioOptions);
            }
            MainSceneOptions sceneOptions;
            sceneOptions.audioDevice = audio.get();
            sceneOptions.services = Bootstrap::ServiceOptionsFor(options.services, profile.dir);
            sceneOptions.ads = !options.noAds;
            sceneOptions.shell = &shell;
            sceneOptions.clock = &clock;
            scene = Bootstrap::OpenScene(engine, physics, atlas.Manifest(), sceneOptions, settings);
            if (!scene->IsBuilt()) {
                std::cerr << "nibbora: the game scene cannot be built: " << scene->buildErrors.front()
                          << '\n';
                buildFailed = true;
                app.Quit();
                return;
            }
            if (!options.replay.empty()) {
                // A replay plays its own step from its own inputs, over the real input.
                std::string why;
                replay = Replay::Load(options.replay, why);
                replayInput = std::make_unique<ScriptedInput>(engine.camera);
                replayInput->SetHoldOverOtherInput(true);
                engine.SetInputSource(replayInput.get());
                if (replay)
                    player = std::make_unique<ReplayPlayer>(engine, *replayInput, *scene, *replay);
                if (!replay || !player->Start(why)) {
                    std::cerr << "nibbora: " << why << '\n';
                    player.reset();
                    buildFailed = true;
                    app.Quit();
                    return;
                }
                app.keepRunningInBackground = true;
            }
            scene->profile->SeedStarReward(seed);
            if (scene->rewards != nullptr) {
                scene->rewards->SeedRandom(seed);
            }
            app.onBackground = [&app, &audio, game = scene->game](bool background) {
                if (background && game != nullptr)
                    game->OnApplicationBackground();
                // In the background the loop idles and the play pauses; the music holds with it. A
                // watched script runs on in the background, and so do its sounds.
                if (!app.keepRunningInBackground)
                    audio->SetPaused(background);
            };
            app.onKeyDown = [panel = scene->servicePanel, &recorder, &player, dir = profile.dir](char key) {
                // O opens the games-service buttons (sign-in, cloud save, boards) at once, as the
                // option popup's cloud button does.
                if ((key == 'o' || key == 'O') && panel != nullptr) {
                    panel->SetButtonsShown(!panel->AreButtonsShown());
                    return;
                }
                // S saves the play so far as a replay, for a bug report (as the pause panel's button).
                if (recorder && (key == 's' || key == 'S')) {
                    recorder->SaveForReport(dir);
                    return;
                }
                if (recorder && !player)
                    recorder->Key(key);
                HandleResultKey(key);
            };
            // --stage: straight into that step, the way the map's start button goes.
            std::string why;
            if (options.stage && !player) {
                if (!Bootstrap::StartStep(*scene, {*options.stage, options.step}, seed, why,
                                          Bootstrap::StartWith::Fade))
                    std::cerr << "nibbora: " << why << '\n';
                else {
                    // The play of --stage is recorded, so S, the pause panel or --record can keep it.
                    recorder = std::make_unique<ReplayRecorder>(engine, *scene, seed, *options.stage,
                                                                options.step, false);
                    if (scene->ui != nullptr)
                        scene->ui->SetSaveReplayHandler(
                            [&recorder, dir = profile.dir] { recorder->SaveForReport(dir); });
                }
            }
            if (runner) {
                driverTarget = std::make_unique<WindowDriverTarget>(engine, *scene, settings, seed);
                driverCommands = std::make_unique<DriverCommands>(*driverTarget);
                driverCommands->AddTo(*runner);
            }
            starting = false;
            Log::Info("Start-up: the main scene is ready {:.2f} s after the start", SinceStart(started));
        };
        Node& head = engine.Root().AddChild("HeadScene");
        auto* splash = head.AddBehaviour<HeadScene>();
        const bool korean = SystemLanguage::DetectFromProcess(locales) == LanguageType::Korean;
        splash->loadNextScene = [&engine, &settings, &app, &atlas, &head, build, korean, started] {
            std::vector<std::string> problems;
            Title* title = Title::Create(engine.Root(), problems);
            head.Destroy();
            if (title == nullptr) {
                // Without the title scene the game still loads, in one go.
                app.LoadArt();
                build();
                return;
            }
            title->settings = &settings;
            title->screenSize = engine.camera.screenSize;
            title->systemIsKorean = korean;
            title->startLoad = [&app, &atlas, build] {
                return std::make_unique<MainSceneLoad>(app, atlas, build);
            };
            title->onLoaded = [title] { title->node->Destroy(); };
            Log::Info("Start-up: the title is on screen {:.2f} s after the start", SinceStart(started));
        };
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
    // A replay plays its own frame lengths once it has started.
    app.frameLength = [&player, &replayLength](float frame) { return player ? replayLength : frame; };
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
        // A script starts once the main scene is there: its commands need the game.
        return !runner || starting ||
               runner->Poll(std::min(frame, Engine::kMaxFrameSeconds)) != ScriptRunner::Status::Finished;
    };
    const int code = app.Run();
    if (buildFailed)
        return 1;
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
        return RunDriverSession({.seed = options.seed.value_or(0),
                                 .profileDir = profileDir,
                                 .reducedMotion = options.reducedMotion,
                                 .services = options.services,
                                 .ads = !options.noAds,
                                 .record = options.record},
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
