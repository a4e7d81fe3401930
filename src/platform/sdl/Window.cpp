#include "platform/sdl/Window.h"

#include "platform/Log.h"
#include "platform/sdl/GlProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace nibbora {
namespace {

// Video drivers that draw nowhere a player can see.
bool IsInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

bool IsRequestedDriver(std::string_view driver) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted != nullptr && std::string_view(wanted).find(driver) != std::string_view::npos;
}

// The probe's child usually answers within a tenth of a second; a driver that hangs longer
// leaves the choice to SDL, as if there had been no probe.
constexpr double kProbeSeconds = 3.0;

// True when the display's OpenGL is drawn on the CPU and the player named no renderer
// (SDL_RENDER_DRIVER, which SDL honours as it always does).
bool ShouldDrawInSoftware(GlProbe* probe) {
    if (!probe || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr)
        return false;
    const std::string gl = probe->Finish(kProbeSeconds);
    if (!IsSoftwareGl(gl))
        return false;
    Log::Info("OpenGL here is drawn on the CPU ({}): SDL's software renderer draws without it", gl);
    return true;
}

} // namespace

std::unique_ptr<Window> Window::Open(bool fullscreen, GlProbe* probe, std::string& error) {
    // Hints first: they are read when video starts and when the window is made. Some video
    // drivers read the window class from the environment only; a class the user set is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", "nibbora", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "nibbora", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Nibbora");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError() + " (--headless runs without one)";
        return nullptr;
    }
    // With no display SDL may fall back on a driver that shows nothing; the game would then run
    // unseen for ever. Only a driver asked for by name (SDL_VIDEODRIVER, as the tests do) is kept.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && IsInvisibleDriver(driver) && !IsRequestedDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display to open the window on (--headless runs without one)";
        return nullptr;
    }
    std::unique_ptr<Window> result(new Window());
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, 1280, 1024};
    const PixelSize size = Letterbox::DefaultWindowSize({usable.w, usable.h});
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    result->window =
        SDL_CreateWindow("Nibbora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
    if (!result->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(result->window, Letterbox::minimumWindow.w, Letterbox::minimumWindow.h);
    if (ShouldDrawInSoftware(probe)) {
        // The window's pixels go straight to the display; SDL would otherwise put them through
        // an OpenGL texture, which is the stack this choice avoids.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        result->renderer = SDL_CreateRenderer(result->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!result->renderer)
        result->renderer =
            SDL_CreateRenderer(result->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!result->renderer) {
        Log::Warn("No accelerated renderer ({}); drawing in software", SDL_GetError());
        result->renderer = SDL_CreateRenderer(result->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!result->renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(result->renderer, &info) == 0)
        result->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const ScreenGeometry g = result->Geometry();
    Log::Info("Window {}x{} (drawable {}x{}), renderer {}{}", g.window.w, g.window.h, g.output.w, g.output.h,
              result->RendererName(), result->vsync ? " with vsync" : "");
    return result;
}

Window::~Window() {
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

ScreenGeometry Window::Geometry() const {
    ScreenGeometry g;
    SDL_GetWindowSize(window, &g.window.w, &g.window.h);
    if (SDL_GetRendererOutputSize(renderer, &g.output.w, &g.output.h) != 0)
        g.output = g.window;
    g.viewport = Letterbox::FitViewport(g.output);
    return g;
}

std::string Window::RendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warn("Cannot {} fullscreen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
}

bool Window::FillsDisplay() const {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return true; // nothing to compare with: trust the switch
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // SDL reports the display's size as soon as it asks for fullscreen; on X11 the window itself
    // tells whether anybody made it that big.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
            w = attributes.width;
            h = attributes.height;
        }
    }
    return w >= bounds.w && h >= bounds.h;
}

void Window::KeepMinimumSize() {
    if (IsFullscreen())
        return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w >= Letterbox::minimumWindow.w && h >= Letterbox::minimumWindow.h)
        return;
    SDL_SetWindowSize(window, std::max(w, Letterbox::minimumWindow.w),
                      std::max(h, Letterbox::minimumWindow.h));
}

void Window::RestoreDefaultSize() {
    SDL_Rect usable{0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
        usable = {0, 0, 1280, 1024};
    const PixelSize size = Letterbox::DefaultWindowSize({usable.w, usable.h});
    SDL_SetWindowSize(window, size.w, size.h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::AllowScreensaver(bool allow) {
    if (allow)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

} // namespace nibbora
