#pragma once
// Turns one SVG file into pixels with librsvg and cairo. The picture is fitted into the asked
// size keeping its aspect ratio, and comes back with straight (not premultiplied) alpha, which
// is what SDL's blending expects.

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace nibbora {

struct SvgRaster {
    SDL_Surface* surface = nullptr; // ARGB8888, owned by the caller (SDL_FreeSurface); null on error
    std::string error;              // why it failed, naming the file
};

/// Rasterises `file` into a width × height surface (each at least 1). Thread-compatible: call
/// from one thread at a time.
SvgRaster RasterizeSvg(const std::filesystem::path& file, int width, int height);

/// Rasterises SVG text already in memory; `where` names it in error messages.
SvgRaster RasterizeSvgData(const std::string& svg, int width, int height, const std::string& where);

} // namespace nibbora
