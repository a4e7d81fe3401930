#include "platform/sdl/SdlApp.h"

#include "platform/ContentPaths.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SvgRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nibbora {
namespace {

// Index: [SECTION] Setup, Loop, Events, Art, Sound check, Locales, Screenshots

// World pictures are drawn 1.28 times their reference size (1280 canvas units over 10 world
// units, 100 pixels a unit), so the art is rasterised that much finer to stay sharp.
constexpr float kWorldMagnification = 1.28f;
// Screens at least this tall for their width fit the canvas to their width.
constexpr float kTallRatio = 1.77f;
constexpr float kMaxRasterScale = 2.0f;
// After a resize the art is rasterised again once the size has held this long (seconds).
constexpr double kRescaleSettleSeconds = 0.5;
// A window manager answers a fullscreen request within this time, or never; the window is looked
// at every frame until then.
constexpr double kFullscreenSettleSeconds = 2.0;

// After this many frames without a change on screen the loop ticks at the idle rate.
constexpr int kIdleFramesBeforeSlowTicks = 30;
constexpr double kIdleFrameSeconds = 1.0 / 20.0;

// Seconds between the frame-time lines of the verbose log.
constexpr double kStatsSeconds = 10.0;

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// When the process started (static initialisation, before main), for the start-up figure.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

} // namespace

// [SECTION] Setup

SdlApp::SdlApp(Engine& engine_, SpriteAtlas& atlas_) : engine(engine_), atlas(atlas_) {}

SdlApp::~SdlApp() {
    engine.SetRenderHook({});
    drawing.reset();
    window.reset();
}

bool SdlApp::Open(const SdlAppOptions& options, std::string& error) {
    prefs = options.prefs;
    bool fullscreen = false;
    if (options.fullscreen)
        fullscreen = *options.fullscreen;
    else if (prefs)
        fullscreen = prefs->GetInt(fullscreenKey, 0) != 0;
    window = Window::Open(fullscreen, options.glProbe, error);
    if (!window)
        return false;
    // The title bar and task switcher show the game's icon.
    if (SvgRaster icon = RasterizeSvg(ContentPaths::Content("art/icon.svg"), 64, 64); icon.surface) {
        SDL_SetWindowIcon(window->Handle(), icon.surface);
        SDL_FreeSurface(icon.surface);
    }
    if (fullscreen)
        fullscreenCheckAt = Now() + kFullscreenSettleSeconds;
    drawing = std::make_unique<Renderer>(window->Target(), atlas, options.text);
    drawing->onPageUploaded = [this](int page) { atlas.ReleasePage(page); };
    drawing->keepShapedPictures = window->RendererName() == "software";
    input = std::make_unique<SdlInput>(engine.input);
    geometry = window->Geometry();
    engine.camera.screenSize = {static_cast<float>(geometry.viewport.w),
                                static_cast<float>(geometry.viewport.h)};
    engine.SetRenderHook([this] { DrawFrame(); });
    return true;
}

// [SECTION] Loop

int SdlApp::Run() {
    double frameStart = Now();
    while (!quitRequested) {
        SDL_Event event;
        if (IsInBackground() && !keepRunningInBackground) {
            // Asleep until the window is back; only an uncovered window is redrawn meanwhile.
            if (SDL_WaitEvent(&event))
                HandleEvent(event);
            while (SDL_PollEvent(&event))
                HandleEvent(event);
            frameStart = Now();
            continue;
        }
        while (SDL_PollEvent(&event))
            HandleEvent(event);
        if (quitRequested)
            break;
        const double now = Now();
        const float frame = static_cast<float>(now - frameStart);
        frameStart = now;
        CheckFullscreen(now);
        geometry = window->Geometry();
        engine.camera.screenSize = {static_cast<float>(geometry.viewport.w),
                                    static_cast<float>(geometry.viewport.h)};
        RescaleArtIfNeeded(now);
        if (beforeFrame && !beforeFrame(frame))
            break;
        const double runStart = Now();
        frameDrawn = false;
        engine.RunFrame(frameLength ? frameLength(frame) : frame);
        const double presentStart = Now();
        const bool presented = frameDrawn;
        PresentIfDrawn();
        idleFrames = presented ? 0 : idleFrames + 1;
        stats.Add(presentStart - runStart, Now() - presentStart, presented, now);
        // Without vsync (or on a fast display) the rest of the 1/60 s is slept, never spun. After
        // a frame that showed nothing new an event (a click, a key) ends the wait at once, and a
        // screen that has not changed for a while (an idle menu) ticks slower.
        const double period = idleFrames > kIdleFramesBeforeSlowTicks ? kIdleFrameSeconds : frameSeconds;
        const double left = period - (Now() - frameStart);
        if (left > 0.001) {
            const int ms = static_cast<int>(left * 1000.0);
            if (!presented && SDL_WaitEventTimeout(&event, ms)) {
                idleFrames = 0;
                HandleEvent(event);
            } else if (presented) {
                SDL_Delay(static_cast<Uint32>(ms));
            }
        }
    }
    return 0;
}

void SdlApp::DrawFrame() {
    if (drawing)
        frameDrawn = drawing->DrawIfChanged(engine.Root(), engine.camera, geometry.viewport) || frameDrawn;
}

void SdlApp::PresentIfDrawn() {
    if (!frameDrawn)
        return;
    SDL_RenderPresent(window->Target());
    if (++presents == 1) {
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - kProcessStart;
        Log::Info("First frame {:.2f} s after start", since.count());
    }
    frameDrawn = false;
    // The window keeps only the GPU's copy of the art: its pixels would double the memory.
    if (atlas.HasPixels() && drawing->HasUploaded(atlas.Generation()))
        atlas.TryReleasePixels();
}

void SdlApp::FrameStats::Add(double run, double present, bool shown, double now) {
    ++frames;
    presented += shown ? 1 : 0;
    runSeconds += run;
    presentSeconds += present;
    if (since < 0.0)
        since = now;
    if (now - since < kStatsSeconds)
        return;
    Log::Debug("Frames: {:.1f} a second ({:.1f} presented), {:.2f} ms to run and draw, {:.2f} ms to present",
               frames / (now - since), presented / (now - since), runSeconds * 1000.0 / frames,
               presentSeconds * 1000.0 / frames);
    *this = FrameStats{};
    since = now;
}

// [SECTION] Events

void SdlApp::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        return;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_F11 ||
             (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
            ToggleFullscreen();
            return;
        }
        if (event.key.repeat == 0 && onKeyDown) {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key >= SDLK_a && key <= SDLK_z)
                onKeyDown(static_cast<char>('a' + (key - SDLK_a)));
            else if (key == SDLK_ESCAPE)
                onKeyDown(27);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resizedAt = Now();
            window->KeepMinimumSize();
            if (drawing)
                drawing->ForceRedraw();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (drawing)
                drawing->ForceRedraw();
            if (IsInBackground() && !keepRunningInBackground) {
                geometry = window->Geometry();
                DrawFrame();
                PresentIfDrawn();
            }
            break;
        default:
            break;
        }
        UpdateBackground();
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // Every texture is gone: the art is built again (from the cache, quickly) and re-uploaded.
        Log::Info("The graphics device was reset; uploading the art again");
        if (drawing)
            drawing->OnDeviceReset();
        if (atlas.IsBuilt() && !atlas.HasPixels())
            atlas.Build(atlas.RasterScale(), {}, atlas.CanvasRasterScale());
        return;
    default:
        break;
    }
    input->HandleEvent(event, geometry);
}

void SdlApp::ToggleFullscreen() {
    const bool fullscreen = !window->IsFullscreen();
    window->SetFullscreen(fullscreen);
    fullscreenCheckAt = fullscreen ? Now() + kFullscreenSettleSeconds : -1.0;
    Log::Info("{}", fullscreen ? "Fullscreen" : "Windowed");
    if (prefs) {
        prefs->SetInt(fullscreenKey, fullscreen ? 1 : 0);
        prefs->Save();
    }
}

void SdlApp::CheckFullscreen(double now) {
    if (fullscreenCheckAt < 0.0)
        return;
    if (!window->IsFullscreen() || window->FillsDisplay()) {
        fullscreenCheckAt = -1.0;
        return;
    }
    if (now < fullscreenCheckAt)
        return;
    fullscreenCheckAt = -1.0;
    // Nobody made the window cover the display (no window manager): a black screen for good
    // otherwise. The saved choice stays, for the next start on a desktop that can.
    Log::Warn("Fullscreen did not take effect (is a window manager running?); back to the window");
    window->SetFullscreen(false);
    window->RestoreDefaultSize();
}

void SdlApp::UpdateBackground() {
    const bool background = IsInBackground();
    if (background == reportedBackground)
        return;
    reportedBackground = background;
    // A press held when focus went must not stay held.
    engine.input.Reset();
    Log::Debug("Sent to the {}", background ? "background" : "foreground");
    if (onBackground)
        onBackground(background);
}

// [SECTION] Art

float SdlApp::WantedCanvasScale() const {
    // The canvas's own scale: matched on the width for tall screens, on the height for wide ones.
    const float ratio =
        geometry.viewport.w > 0 ? static_cast<float>(geometry.viewport.h) / geometry.viewport.w : 1.78f;
    const float canvas = ratio >= kTallRatio ? static_cast<float>(geometry.viewport.w) / 720.0f
                                             : static_cast<float>(geometry.viewport.h) / 1280.0f;
    return std::clamp(std::ceil(canvas * 4.0f) / 4.0f, 0.5f, kMaxRasterScale);
}

float SdlApp::WantedRasterScale() const {
    const float ratio =
        geometry.viewport.w > 0 ? static_cast<float>(geometry.viewport.h) / geometry.viewport.w : 1.78f;
    const float canvas = ratio >= kTallRatio ? static_cast<float>(geometry.viewport.w) / 720.0f
                                             : static_cast<float>(geometry.viewport.h) / 1280.0f;
    // Quarter steps, so that small resizes never rasterise again; above the cap the memory cost
    // (about 70 MB per unit of scale squared) outweighs the sharpness.
    return std::clamp(std::ceil(canvas * kWorldMagnification * 4.0f) / 4.0f, 0.5f, kMaxRasterScale);
}

void SdlApp::RescaleArtIfNeeded(double now) {
    if (!atlas.IsBuilt() || resizedAt < 0.0 || now - resizedAt < kRescaleSettleSeconds)
        return;
    resizedAt = -1.0;
    const float wanted = WantedRasterScale();
    const float current = atlas.RasterScale();
    if (wanted > current * 1.2f || wanted < current * 0.5f) {
        Log::Info("Rasterising the art again at {:.2f}x for a {}x{} screen", wanted, geometry.viewport.w,
                  geometry.viewport.h);
        atlas.Build(wanted, {}, WantedCanvasScale());
    }
}

void SdlApp::LoadArt(const std::function<void(float)>& progress) {
    geometry = window->Geometry();
    const double started = Now();
    atlas.BeginBuild(WantedRasterScale(), WantedCanvasScale());
    while (!atlas.BuildStep()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                quitRequested = true;
        }
        if (progress)
            progress(atlas.Progress());
        geometry = window->Geometry();
        DrawLoadingBar(atlas.Progress());
        // The workers rasterise meanwhile; the bar is redrawn at the game's frame rate.
        SDL_Delay(static_cast<Uint32>(frameSeconds * 1000.0));
    }
    if (quitRequested)
        return;
    if (progress)
        progress(1.0f);
    DrawLoadingBar(1.0f);
    Log::Info("Art: {} sprites on {} page(s) and {} loaded on demand, at {:.2f}x in {:.2f} s",
              atlas.Manifest().sprites.size(), atlas.SharedPageCount(),
              atlas.PageCount() - atlas.SharedPageCount(), atlas.RasterScale(), Now() - started);
    for (const std::string& problem : atlas.Errors())
        Log::Error("Art: {}", problem);
}

void SdlApp::BeginArtLoad() {
    geometry = window->Geometry();
    artLoadStarted = Now();
    atlas.BeginBuild(WantedRasterScale(), WantedCanvasScale());
}

bool SdlApp::ArtLoadStep() {
    if (!atlas.BuildStep())
        return false;
    if (artLoadStarted >= 0.0) {
        Log::Info("Art: {} sprites on {} page(s) and {} loaded on demand, at {:.2f}x in {:.2f} s",
                  atlas.Manifest().sprites.size(), atlas.SharedPageCount(),
                  atlas.PageCount() - atlas.SharedPageCount(), atlas.RasterScale(), Now() - artLoadStarted);
        for (const std::string& problem : atlas.Errors())
            Log::Error("Art: {}", problem);
        artLoadStarted = -1.0;
    }
    return true;
}

void SdlApp::DrawLoadingBar(float fraction) {
    SDL_Renderer* target = window->Target();
    const PixelRect& vp = geometry.viewport;
    SDL_RenderSetViewport(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    const Color& bg = drawing->backgroundColor;
    SDL_SetRenderDrawColor(target, static_cast<Uint8>(bg.r * 255), static_cast<Uint8>(bg.g * 255),
                           static_cast<Uint8>(bg.b * 255), 255);
    const SDL_Rect screen{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderFillRect(target, &screen);
    const int barWidth = vp.w * 6 / 10;
    const int barHeight = std::max(4, vp.h / 80);
    const SDL_Rect track{vp.x + (vp.w - barWidth) / 2, vp.y + vp.h * 7 / 10, barWidth, barHeight};
    SDL_SetRenderDrawColor(target, 60, 52, 110, 255);
    SDL_RenderFillRect(target, &track);
    const SDL_Rect filled{track.x, track.y, static_cast<int>(static_cast<float>(barWidth) * fraction),
                          barHeight};
    SDL_SetRenderDrawColor(target, 255, 207, 51, 255);
    SDL_RenderFillRect(target, &filled);
    SDL_RenderPresent(target);
}

// [SECTION] Sound check

bool SdlApp::CheckSoundDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("No audio device ({}): the game runs silently", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0)
        Log::Warn("No audio device ({}): the game runs silently", SDL_GetError());
    else
        SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device != 0;
}

// [SECTION] Locales

std::vector<std::string> SdlApp::PreferredLocales() {
    std::vector<std::string> locales;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (list == nullptr)
        return locales;
    for (const SDL_Locale* locale = list; locale->language != nullptr; ++locale) {
        std::string name = locale->language;
        if (locale->country != nullptr)
            name += std::string("_") + locale->country;
        locales.push_back(std::move(name));
    }
    SDL_free(list);
    return locales;
}

// [SECTION] Screenshots

bool SdlApp::SaveScreenshot(const std::filesystem::path& path, std::string& error) {
    geometry = window->Geometry();
    // Captured from the drawing itself, never from a skipped (unchanged) frame.
    if (drawing)
        drawing->Draw(engine.Root(), engine.camera, geometry.viewport);
    SDL_Surface* picture = Screenshot::Capture(window->Target(), geometry.viewport, error);
    if (!picture)
        return false;
    const bool saved = Screenshot::SavePng(picture, path, error);
    SDL_FreeSurface(picture);
    return saved;
}

} // namespace nibbora
