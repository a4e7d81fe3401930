#pragma once
// Reading back what a renderer drew and writing it as a PNG (SDL2_image).

#include "platform/sdl/Letterbox.h"

#include <filesystem>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace nibbora::Screenshot {

/// The pixels of `area` of the renderer's current target, read back before presenting: a new
/// ARGB8888 surface the caller frees, or null with the reason in `error`.
SDL_Surface* Capture(SDL_Renderer* renderer, PixelRect area, std::string& error);

/// Writes the surface as a PNG file. False with the reason in `error`: a missing folder, no
/// permission, a full disk. An existing file is replaced only once the new one is complete.
bool SavePng(SDL_Surface* surface, const std::filesystem::path& path, std::string& error);

} // namespace nibbora::Screenshot
