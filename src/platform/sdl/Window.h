#pragma once
// The game's desktop window and its renderer: portrait, resizable, HiDPI-aware, with desktop
// fullscreen on demand. The renderer is the accelerated one, unless the display's OpenGL is drawn
// on the CPU (GlProbe): then SDL's software renderer draws the same pictures without it. Opening it sets the window class "nibbora" (it matches the
// desktop file) and lets the screensaver run; the play may forbid it while it lasts.

#include "platform/sdl/SdlInput.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace nibbora {

class GlProbe;

class Window {
public:
    /// Starts SDL's video, opens the window (the default size for the display, or desktop
    /// fullscreen) and its renderer: accelerated with vsync when there is one, else software.
    /// `probe` (may be null: no probe) tells whether OpenGL is drawn on the CPU here.
    /// Null with the reason in `error` when there is no display.
    static std::unique_ptr<Window> Open(bool fullscreen, GlProbe* probe, std::string& error);
    /// Closes the window and stops SDL's video.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window; }
    SDL_Renderer* Target() const { return renderer; }
    /// Window size, drawable size and the letterboxed screen, measured now.
    ScreenGeometry Geometry() const;
    /// True when presenting waits for the display's refresh.
    bool HasVsync() const { return vsync; }
    /// The renderer's name ("opengl", "software", ...), for the log.
    std::string RendererName() const;

    bool IsFullscreen() const;
    /// Desktop fullscreen (the display's own mode, no mode switch) or back to the window.
    void SetFullscreen(bool fullscreen);
    /// True when the window covers its whole display, as fullscreen must. Without a window
    /// manager the switch may be refused silently and leave a window that shows nothing.
    bool FillsDisplay() const;
    /// Grows a window below Letterbox::minimumWindow back to it (some window managers ignore
    /// the size hint). Does nothing in fullscreen.
    void KeepMinimumSize();
    /// Back to a window of the default size for the display.
    void RestoreDefaultSize();
    /// The screensaver may start (menus) or not (a play is running).
    static void AllowScreensaver(bool allow);

private:
    Window() = default;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
};

} // namespace nibbora
