#include "platform/sdl/SpriteAtlas.h"

#include "platform/Log.h"
#include "platform/sdl/AtlasPacker.h"
#include "platform/sdl/SvgRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace nibbora {
namespace {

// Index: [SECTION] Pixel helpers, Building, Lookup

// [SECTION] Pixel helpers

// Pixels of transparent gap between pictures: one to bleed into, one to keep neighbours apart.
constexpr int kPadding = 2;
constexpr int kPlaceholderSize = 64;

uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
}

int RasterSide(int referencePixels, float scale) {
    return std::clamp(static_cast<int>(std::ceil(static_cast<float>(referencePixels) * scale - 0.001f)), 1,
                      SpriteAtlas::pageSize - 2 * kPadding);
}

} // namespace

void BleedTransparentColour(SDL_Surface* surface, int passes) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    const int w = surface->w;
    const int h = surface->h;
    std::vector<uint32_t> copy(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y)
            std::copy_n(Row(surface, y), w, copy.begin() + static_cast<ptrdiff_t>(y) * w);
        // A pixel counts as a colour source when it has any alpha or got a colour in an earlier pass.
        const auto isSource = [&](uint32_t p) { return (p & 0xFF000000u) != 0 || (p & 0x00FFFFFFu) != 0; };
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = Row(surface, y);
            for (int x = 0; x < w; ++x) {
                const uint32_t self = copy[static_cast<size_t>(y) * w + x];
                if (isSource(self))
                    continue;
                uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const uint32_t p = copy[static_cast<size_t>(ny) * w + nx];
                        if (!isSource(p))
                            continue;
                        r += (p >> 16) & 0xFFu;
                        g += (p >> 8) & 0xFFu;
                        b += p & 0xFFu;
                        ++n;
                    }
                }
                if (n == 0)
                    continue;
                // Alpha stays 0; at least one colour bit is kept so the pixel counts as filled.
                const uint32_t colour = ((r / n) << 16) | ((g / n) << 8) | (b / n);
                row[x] = colour == 0 ? 1u : colour;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

// [SECTION] Building

SpriteAtlas::SpriteAtlas(SpriteManifest manifest_) : manifest(std::move(manifest_)) {
    errors = manifest.errors;
}

SpriteAtlas::~SpriteAtlas() { FreePages(); }

void SpriteAtlas::FreePages() {
    for (SDL_Surface* page : pages)
        SDL_FreeSurface(page);
    pages.clear();
}

void SpriteAtlas::BeginBuild(float scale) {
    FreePages();
    regions.clear();
    errors = manifest.errors;
    rasterScale = std::clamp(scale, 0.125f, 8.0f);
    nextSprite = 0;
    built = false;
    ++generation;

    std::vector<AtlasPacker::Size> sizes;
    sizes.reserve(manifest.sprites.size() + 1);
    for (const SpriteInfo& sprite : manifest.sprites)
        sizes.push_back({RasterSide(sprite.width, rasterScale), RasterSide(sprite.height, rasterScale)});
    sizes.push_back({kPlaceholderSize, kPlaceholderSize});
    AtlasPacker packer(pageSize, kPadding);
    const std::vector<AtlasPlacement> placements = packer.PackAll(sizes);
    for (int page = 0; page < packer.PageCount(); ++page) {
        // Pages are cut to the height in use: the last page is often short.
        const int height = std::max(packer.UsedHeight(page), 1);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pageSize, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) {
            Log::Error("Atlas page {} ({}x{}) cannot be allocated: {}", page, pageSize, height, SDL_GetError());
            continue;
        }
        SDL_FillRect(surface, nullptr, 0);
        pages.push_back(surface);
    }
    const auto regionOf = [&](size_t i) {
        return Region{placements[i].page, placements[i].x, placements[i].y, sizes[i].width, sizes[i].height,
                      i < manifest.sprites.size() ? &manifest.sprites[i] : nullptr};
    };
    for (size_t i = 0; i < manifest.sprites.size(); ++i)
        regions[manifest.sprites[i].name] = regionOf(i);
    placeholder = regionOf(manifest.sprites.size());
    DrawPlaceholder(placeholder);
    regions[SpriteManifest::placeholderName] = placeholder;
}

bool SpriteAtlas::BuildStep(int maxSprites) {
    if (built)
        return true;
    for (int done = 0; done < maxSprites && nextSprite < manifest.sprites.size(); ++done)
        RasterizeSprite(manifest.sprites[nextSprite++]);
    if (nextSprite >= manifest.sprites.size()) {
        built = true;
        ++generation;
    }
    return built;
}

void SpriteAtlas::Build(float scale, const std::function<void(float)>& progress) {
    BeginBuild(scale);
    while (!BuildStep(1)) {
        if (progress)
            progress(Progress());
    }
    if (progress)
        progress(1.0f);
}

float SpriteAtlas::Progress() const {
    if (built)
        return 1.0f;
    if (manifest.sprites.empty())
        return 0.0f;
    return static_cast<float>(nextSprite) / static_cast<float>(manifest.sprites.size());
}

void SpriteAtlas::RasterizeSprite(const SpriteInfo& sprite) {
    Region& region = regions[sprite.name];
    if (region.page < 0 || region.page >= PageCount()) {
        errors.push_back(sprite.name + ": does not fit an atlas page");
        region = placeholder;
        return;
    }
    SvgRaster raster = RasterizeSvg(manifest.directory / sprite.file, region.width, region.height);
    if (!raster.surface) {
        errors.push_back("sprite \"" + sprite.name + "\": " + raster.error);
        Log::Error("Art: sprite \"{}\": {}", sprite.name, raster.error);
        const SpriteInfo* info = region.info;
        region = placeholder;
        region.info = info; // keeps the sprite's own size and pivot, so layouts do not jump
        return;
    }
    BleedTransparentColour(raster.surface, kPadding);
    SDL_Surface* page = pages[static_cast<size_t>(region.page)];
    SDL_Rect from{0, 0, region.width, region.height};
    SDL_Rect to{region.x, region.y, region.width, region.height};
    SDL_SetSurfaceBlendMode(raster.surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(raster.surface, &from, page, &to);
    SDL_FreeSurface(raster.surface);
}

void SpriteAtlas::DrawPlaceholder(const Region& region) {
    if (region.page < 0 || region.page >= PageCount())
        return;
    SDL_Surface* page = pages[static_cast<size_t>(region.page)];
    // Magenta and white checks: impossible to mistake for finished art.
    for (int y = 0; y < region.height; ++y) {
        uint32_t* row = Row(page, region.y + y);
        for (int x = 0; x < region.width; ++x) {
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            row[region.x + x] = check ? 0xFFFF00FFu : 0xFFFFFFFFu;
        }
    }
}

// [SECTION] Lookup

const SpriteAtlas::Region& SpriteAtlas::Find(const std::string& name) const {
    const auto it = regions.find(name);
    if (it != regions.end())
        return it->second;
    if (std::find(reportedUnknown.begin(), reportedUnknown.end(), name) == reportedUnknown.end()) {
        reportedUnknown.push_back(name);
        Log::Error("Art: no sprite named \"{}\"; drawing the placeholder", name);
    }
    return placeholder;
}

std::optional<Point2> SpriteAtlas::NativeSize(const std::string& name) const {
    const SpriteInfo* sprite = manifest.Find(name);
    if (!sprite)
        return std::nullopt;
    return Point2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

SDL_Surface* SpriteAtlas::Page(int page) const {
    return page >= 0 && page < PageCount() ? pages[static_cast<size_t>(page)] : nullptr;
}

} // namespace nibbora
