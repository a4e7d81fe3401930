#pragma once
// The headless screen: SDL's software renderer drawing into a memory surface, through the same
// Renderer as the window. Needs no display and no video driver.

#include "platform/sdl/Renderer.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace nibbora {

class OffscreenRenderer {
public:
    /// A screen of `size` pixels (the headless screen is 720 × 1280). The atlas and text
    /// renderer must outlive this; `text` may be null.
    OffscreenRenderer(const SpriteAtlas& atlas, TextRenderer* text, PixelSize size = {720, 1280});
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// False when the surface or the software renderer could not be made (logged).
    bool Ok() const { return renderer != nullptr; }
    PixelSize Size() const { return size; }
    /// Settings of the drawing (colours, language), shared with the window's renderer type.
    Renderer* Drawing() { return drawing.get(); }

    /// Draws the scene and returns the picture, owned by this object and valid until the next
    /// call. Null when not Ok().
    SDL_Surface* Render(const Node& root, const Camera& camera);
    /// Render then write the picture as a PNG; false with the reason in `error`.
    bool SavePng(const Node& root, const Camera& camera, const std::filesystem::path& path,
                 std::string& error);

private:
    PixelSize size;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Renderer> drawing;
};

} // namespace nibbora
