#pragma once
// The pictures of the art manifest rasterised once into a few large pages, ready for drawing.
//
// Building runs beside the game so that a loading bar can move meanwhile: BeginBuild packs every
// sprite's place from the manifest's sizes and starts worker threads that rasterise the sprites
// into their places (the pictures are many and large; one core would take seconds), BuildStep
// tells whether they are done, and Progress how far they are. Only the workers touch the pages
// while building; everything else happens on the caller's thread. A sprite whose file is missing or broken
// becomes the placeholder (a visible checker) and its error is kept. The pages live in memory; each Renderer
// uploads them to textures of its own SDL_Renderer (window and offscreen alike), watching Generation().
//
// Sprites marked on demand (large, rarely shown) are left off the shared pages: each has a page of
// its own whose pixels are made only when a renderer asks (MakeOnDemandPage), from the cache or
// rasterised; after a build a background thread fills the cache with the ones it lacks.

#include "platform/SpriteManifest.h"
#include "platform/sdl/AtlasCache.h"
#include "platform/sdl/Letterbox.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace nibbora {

class SpriteAtlas {
public:
    /// Side of an atlas page; 2048 fits every renderer's texture limit.
    static constexpr int pageSize = 2048;

    /// Where one sprite sits on its page, in page pixels.
    struct Region {
        int page = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        const SpriteInfo* info = nullptr; ///< null for the placeholder
    };

    explicit SpriteAtlas(SpriteManifest manifest);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    const SpriteManifest& Manifest() const { return manifest; }

    /// Where built pages are kept between runs (AtlasCache.h); empty: no cache. A build finds
    /// its pages there when they match, and writes them there (beside the game) when it had to
    /// rasterise them.
    std::filesystem::path cacheDirectory;
    /// Whether the last build came from the cache.
    bool LoadedFromCache() const { return loadedFromCache; }

    /// Starts (or restarts) building at `rasterScale` page pixels per reference pixel: a window
    /// showing the 720-wide canvas at 1080 pixels wants 1.5. Drops the previous pages. The pages
    /// must not be read until BuildStep has returned true.
    /// Pictures drawn only on canvases take `canvasScale` instead (0: the same scale): a window
    /// showing the canvas at 0.75 needs its HUD no finer, while the world is magnified.
    void BeginBuild(float rasterScale, float canvasScale = 0.0f);
    /// True once every sprite is rasterised (then the pages and errors are complete). Never waits.
    bool BuildStep();
    /// BeginBuild and wait for the end, reporting the fraction done now and then.
    void Build(float rasterScale, const std::function<void(float)>& progress = {}, float canvasScale = 0.0f);
    /// 0 before BeginBuild, 1 when built.
    float Progress() const;
    bool IsBuilt() const { return built; }
    float RasterScale() const { return rasterScale; }
    float CanvasRasterScale() const { return canvasRasterScale; }
    /// Changes every time the pages are rebuilt; renderers re-upload when it moves.
    uint32_t Generation() const { return generation; }

    /// The sprite's region; an unknown name gets the placeholder, logged once per name.
    const Region& Find(const std::string& name) const;
    bool Has(const std::string& name) const { return regions.count(name) != 0; }
    /// The sprite's own size in reference pixels (canvas units), or none for an unknown name.
    std::optional<Point2> NativeSize(const std::string& name) const;

    /// The shared pages first, then one page per sprite loaded on demand.
    int PageCount() const { return static_cast<int>(pageSizes.size()); }
    int SharedPageCount() const { return sharedPageCount; }
    /// A shared page's pixels (ARGB8888, straight alpha), owned by the atlas; null outside the
    /// range, for a page loaded on demand and once the pixels are released.
    SDL_Surface* Page(int page) const;
    /// Whether the page is a sprite's own, made by MakeOnDemandPage when a renderer draws it.
    bool IsOnDemandPage(int page) const { return page >= sharedPageCount && page < PageCount(); }
    /// The pixels of an on-demand page, for the caller to upload and free: from the cache when
    /// it holds them, else rasterised (and then cached). A picture that cannot be rasterised is
    /// the placeholder's checks, logged once. Null outside the range or when memory runs out.
    SDL_Surface* MakeOnDemandPage(int page) const;
    /// A page's size in pixels (kept when the pixels are released); zero outside the range.
    PixelSize PagePixelSize(int page) const;
    /// Frees the pages' pixels once every renderer that draws them has its textures (the window
    /// keeps only the GPU's copy). Regions and sizes stay; a renderer that needs the pixels
    /// again (a lost device, another scale) must wait for the next Build. Waits for a cache
    /// write in progress.
    void ReleasePixels();
    /// ReleasePixels unless a cache write still reads the pages (then false, nothing freed).
    bool TryReleasePixels();
    /// Frees one page's pixels (its texture was just made), unless a cache write reads them.
    void ReleasePage(int page);
    bool HasPixels() const;

    /// Manifest errors plus every sprite that could not be rasterised.
    const std::vector<std::string>& Errors() const { return errors; }

private:
    SpriteManifest manifest;
    std::vector<SDL_Surface*> pages;
    std::map<std::string, Region, std::less<>> regions;
    Region placeholder;
    std::vector<std::string> errors;
    // The running build: workers take sprite indexes from `next` and count them in `done`.
    std::vector<std::thread> workers;
    std::vector<std::string> failures; // per sprite, empty when it went well; written by its worker
    std::vector<size_t> order;         // indexes of the sprites on shared pages, largest picture first
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::vector<PixelSize> pageSizes;
    int sharedPageCount = 0;
    std::vector<size_t> onDemandSprites; // the sprite of each on-demand page, in page order
    mutable std::vector<size_t> reportedOnDemandFailures;
    float rasterScale = 1.0f;
    float canvasRasterScale = 1.0f;
    bool built = false;
    bool loadedFromCache = false;
    AtlasCache::Key cacheKey{};
    std::thread cacheWriter; // writes the pages of a fresh build while the game goes on
    // Rasterises the on-demand pictures the cache lacks, one at a time beside the game, so that
    // none has to be rasterised on the drawing thread when it first shows.
    std::thread warmer;
    std::atomic<bool> stopWarming{false};
    std::atomic<bool> cacheWriteDone{true};
    uint32_t generation = 0;
    mutable std::vector<std::string> reportedUnknown;

    void FreePages();
    void StopWorkers();
    bool LoadFromCache();
    void StartCacheWrite();
    void StartWarming();
    /// The cache file of an on-demand page and its key; an empty path without a cache.
    std::filesystem::path OnDemandFile(int page, AtlasCache::Key& key) const;
    /// An on-demand page's pixels rasterised (bled, ready to upload); null with the reason.
    SDL_Surface* RasterizeOnDemand(int page, std::string& why) const;
    void Work();
    /// Rasterises a sprite into its place; returns why it failed, or an empty text.
    std::string RasterizeSprite(const SpriteInfo& sprite, const Region& region) const;
    void DrawPlaceholder(const Region& region);
    static void DrawChecks(SDL_Surface* surface, int x, int y, int width, int height);
};

/// Gives a fully transparent pixel the colour of its opaque neighbours, `passes` pixels deep, so
/// that linear filtering at a picture's edge blends toward its own colour instead of black.
void BleedTransparentColour(SDL_Surface* surface, int passes);

} // namespace nibbora
