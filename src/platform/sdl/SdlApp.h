#pragma once
// The window build's main loop: SDL events in, one engine frame, the picture out.
//
// Each turn: events are read (input, F11 / Alt+Enter, focus, quit), the frame's real length is
// measured, `beforeFrame` runs (the driver script), the engine runs its frame and draws through
// the render hook, and the picture is presented, but only when it differs from the one on
// screen: a paused play, a result panel or a still menu present nothing and the loop waits for
// an event until the next frame is due. Presenting waits for vsync; a frame limiter caps the
// loop at 60 frames a second when there is none. When the window loses focus or is minimised,
// the background handler runs and the loop sleeps in SDL_WaitEvent until it is back: nothing
// ever spins.

#include "platform/Engine.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/Window.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace nibbora {

class PrefsStore;

struct SdlAppOptions {
    /// From --fullscreen / --windowed; empty: the choice saved by the last F11.
    std::optional<bool> fullscreen;
    /// Where the fullscreen choice is kept; may be null (not saved).
    PrefsStore* prefs = nullptr;
    /// Draws labels; may be null.
    TextRenderer* text = nullptr;
    /// Whether the display's OpenGL is drawn on the CPU; may be null (the accelerated renderer).
    GlProbe* glProbe = nullptr;
};

class SdlApp {
public:
    /// Plain-store key of the fullscreen choice (1 fullscreen, 0 window).
    static constexpr const char* fullscreenKey = "WindowFullscreen";
    /// The loop's cap without vsync: the game's frame rate.
    static constexpr double frameSeconds = 1.0 / 60.0;

    /// The engine and atlas must outlive the app.
    SdlApp(Engine& engine, SpriteAtlas& atlas);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    /// Opens the window and installs the render hook and the input; false with the reason.
    bool Open(const SdlAppOptions& options, std::string& error);
    /// Rasterises the art at the window's pixel density while a loading bar fills; `progress`
    /// hears the fraction too. Closing the window meanwhile ends the loading early.
    void LoadArt(const std::function<void(float)>& progress = {});
    /// The same a frame at a time, while the game's own frames run (a title with its own bar):
    /// BeginArtLoad starts the workers at the window's pixel density; ArtLoadStep is true once
    /// the art is in place (and logs what went wrong).
    void BeginArtLoad();
    bool ArtLoadStep();
    /// Runs frames until Quit, the window closes or beforeFrame says stop. Returns 0.
    int Run();
    void Quit() { quitRequested = true; }

    /// Called with true when the game is sent to the background (focus lost, minimised) and with
    /// false when it is back.
    std::function<void(bool background)> onBackground;
    /// Called with a letter key ('a' to 'z') or Escape (27) when pressed, repeats left out;
    /// Escape still reaches the game as the back key too.
    std::function<void(char key)> onKeyDown;
    /// Called before each frame with its real length; returning false ends the loop.
    std::function<bool(float frameSeconds)> beforeFrame;
    /// When set, the length the engine's frame gets instead of the measured one (a replay
    /// plays the recorded frame lengths).
    std::function<float(float frameSeconds)> frameLength;
    /// While true (a script is being played) the loop keeps running in the background.
    bool keepRunningInBackground = false;

    /// Draws the current scene and writes exactly what the window shows as a PNG.
    bool SaveScreenshot(const std::filesystem::path& path, std::string& error);

    /// Tries the default sound output once and says in the log when there is none: the game then
    /// runs silently, it never stops for it. True when a device opened.
    static bool CheckSoundDevice();

    /// The desktop's preferred locales, most preferred first, as "ll" or "ll_CC" ("pt_BR");
    /// empty when it names none. Needs no open window.
    static std::vector<std::string> PreferredLocales();

    /// Frames presented since the window opened (loading bars aside).
    int64_t PresentCount() const { return presents; }

    Window* GetWindow() const { return window.get(); }
    Renderer* Drawing() const { return drawing.get(); }
    bool IsInBackground() const { return !focused || minimised; }

private:
    double artLoadStarted = -1.0;
    Engine& engine;
    SpriteAtlas& atlas;
    PrefsStore* prefs = nullptr;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> drawing;
    std::unique_ptr<SdlInput> input;
    ScreenGeometry geometry;
    bool quitRequested = false;
    bool focused = true;
    bool minimised = false;
    bool reportedBackground = false;
    bool frameDrawn = false; // the last render hook drew a changed picture
    int64_t presents = 0;
    double resizedAt = -1.0;         // when the drawable last changed size, for the art's rescale
    double fullscreenCheckAt = -1.0; // when to see whether the last fullscreen switch took
    // Frame times summed for the verbose log, one line every few seconds.
    struct FrameStats {
        int frames = 0;
        int presented = 0;
        double runSeconds = 0.0;
        double presentSeconds = 0.0;
        double since = -1.0;
        void Add(double run, double present, bool shown, double now);
    } stats;

    void HandleEvent(const SDL_Event& event);
    void ToggleFullscreen();
    void CheckFullscreen(double now);
    void UpdateBackground();
    void DrawFrame();
    /// Presents what DrawFrame drew, and frees the art's pixels once they are textures.
    void PresentIfDrawn();
    int idleFrames = 0; // frames in a row that presented nothing
    void DrawLoadingBar(float fraction);
    float WantedRasterScale() const;
    /// The canvas's own scale, for the pictures drawn only on canvases.
    float WantedCanvasScale() const;
    void RescaleArtIfNeeded(double now);
};

} // namespace nibbora
