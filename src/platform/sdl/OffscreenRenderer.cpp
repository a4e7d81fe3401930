/*
 * Draws a scene into a memory surface with SDL's software renderer and returns that surface or
 * writes it as a PNG. Construction goes surface, SDL renderer, Renderer and stops at the first
 * failure; Render then returns null and SavePng reports an error.
 */
#include "platform/sdl/OffscreenRenderer.h"

#include "platform/Log.h"
#include "platform/sdl/Screenshot.h"

#include <SDL.h>

namespace nibbora {

OffscreenRenderer::OffscreenRenderer(const SpriteAtlas& atlas, TextRenderer* text, PixelSize size_)
    : size(size_) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error("Offscreen screen of {}x{} cannot be made: {}", size.w, size.h, SDL_GetError());
        return;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error("Software renderer cannot be made: {}", SDL_GetError());
        return;
    }
    drawing = std::make_unique<Renderer>(renderer, atlas, text);
}

OffscreenRenderer::~OffscreenRenderer() {
    // Renderer's destructor destroys textures made by the SDL renderer, so it has to run first;
    // the SDL renderer in turn goes before the surface it draws on.
    drawing.reset();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (surface)
        SDL_FreeSurface(surface);
}

SDL_Surface* OffscreenRenderer::Render(const Node& root, const Camera& camera) {
    if (!Ok())
        return nullptr;
    drawing->Draw(root, camera, Letterbox::FitViewport(size));
    // SDL may queue drawing commands, so they are flushed before anyone reads the surface's
    // pixels.
    SDL_RenderFlush(renderer);
    return surface;
}

bool OffscreenRenderer::SavePng(const Node& root, const Camera& camera, const std::filesystem::path& path,
                                std::string& error) {
    SDL_Surface* picture = Render(root, camera);
    if (!picture) {
        error = "the offscreen renderer is not available";
        return false;
    }
    return Screenshot::SavePng(picture, path, error);
}

} // namespace nibbora
