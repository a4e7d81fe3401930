/*
 * Reads a rectangle of a renderer's current target into a new surface and writes a surface to disk
 * as PNG, both reporting failure through the return value and an error text that success leaves
 * untouched.
 */
#include "platform/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

namespace nibbora::Screenshot {

// The caller owns the returned surface and frees it with SDL_FreeSurface. Call before
// SDL_RenderPresent, after which the back buffer's contents are undefined.
SDL_Surface* Capture(SDL_Renderer* renderer, PixelRect area, std::string& error) {
    if (area.w <= 0 || area.h <= 0) {
        error = "nothing to capture: the screen is empty";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    if (SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0) {
        error = std::string("cannot read the screen: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool SavePng(SDL_Surface* surface, const std::filesystem::path& path, std::string& error) {
    if (!surface) {
        error = "no picture to save";
        return false;
    }
    std::error_code ec;
    // A bare "shot.png" has an empty parent path, which is_directory would reject, so "." stands
    // in.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "no folder " + folder.string();
        return false;
    }
    // Written beside the target and renamed, so a reader never sees half a picture.
    std::filesystem::path partial = path;
    // Appends to the name: "shot.png" becomes "shot.png.partial", in the same folder.
    partial += ".partial";
    if (IMG_SavePNG(surface, partial.c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + IMG_GetError();
        std::filesystem::remove(partial, ec);
        return false;
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        // This overwrites ec, so the message is built first.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

} // namespace nibbora::Screenshot
