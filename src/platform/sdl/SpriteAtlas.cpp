/*
 * Rasterises the manifest's SVG sprites into shared atlas pages and finds them again by name.
 * BeginBuild lays out the pages, then either fills them from the disk cache or starts worker
 * threads; BuildStep is polled until it returns true and does the finishing work on the caller's
 * thread. After that one thread may write the pages to the cache and another may prepare the
 * pictures that are loaded on demand, each of which has a page number of its own. All these
 * threads use the atlas's members without a lock, so StopWorkers has to join them before a rebuild
 * or destruction changes those members.
 */
#include "platform/sdl/SpriteAtlas.h"

#include "platform/Log.h"
#include "platform/sdl/AtlasPacker.h"
#include "platform/sdl/SvgRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

namespace nibbora {
namespace {

// Index: [SECTION] Pixel helpers, Building, Lookup

// [SECTION] Pixel helpers

// Pixels of transparent gap between pictures: one to bleed into, one to keep neighbours apart.
constexpr int kPadding = 2;
// In atlas pixels and independent of the scale; BeginBuild packs it as one more rectangle after
// the sprites.
constexpr int kPlaceholderSize = 64;
// Rasterising threads at most: beyond this the memory bus, not the cores, is the limit.
constexpr size_t kMaxWorkers = 8;

// The pitch is in bytes and may be larger than four times the width, so the step is made on a byte
// pointer before the cast. The surface must have 32-bit pixels.
uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
}

// A sprite's raster size at the atlas scale; one too large for a page is shrunk to fit, keeping
// its shape (it is drawn at its own size all the same, a little softer).
std::pair<int, int> RasterSize(const SpriteInfo& sprite, float scale) {
    // The padding on both sides has to fit on the page as well, so it is taken off the longest
    // side allowed.
    const float limit = static_cast<float>(SpriteAtlas::pageSize - 2 * kPadding);
    const float largest = static_cast<float>(std::max(sprite.width, sprite.height)) * scale;
    if (largest > limit)
        scale *= limit / largest;
    // Rounds up so that no part of a pixel is lost: 33 pixels at scale 0.5 make 16.5 and become
    // 17. The 0.001 keeps a float error just above a whole number from adding a pixel, and the
    // clamp gives even a very thin sprite one pixel.
    const auto side = [&](int pixels) {
        return std::clamp(static_cast<int>(std::ceil(static_cast<float>(pixels) * scale - 0.001f)), 1,
                          SpriteAtlas::pageSize - 2 * kPadding);
    };
    return {side(sprite.width), side(sprite.height)};
}

} // namespace

// Gives fully transparent pixels next to the picture the average colour of their filled neighbours
// while their alpha stays 0. Texture filtering mixes in the colour of such pixels, and left black
// they would show as a dark fringe. Each pass widens the filled band by one pixel. A null surface
// or one in another format is left untouched.
void BleedTransparentColour(SDL_Surface* surface, int passes) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    const int w = surface->w;
    const int h = surface->h;
    // Each pass reads from this snapshot and writes to the surface. Reading the surface directly
    // would let a colour run along the scan direction across the whole row within one pass.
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
                // Up to eight neighbours are summed per channel, at most 2040, and divided by the
                // number of filled ones: reds of 255 and 0 give 127.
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
        // If a pass filled nothing, the next one would see the same pixels and fill nothing
        // either.
        if (!changed)
            break;
    }
}

// [SECTION] Building

SpriteAtlas::SpriteAtlas(SpriteManifest manifest_) : manifest(std::move(manifest_)) {
    // Makes the manifest's errors available before the first build; BeginBuild starts the list
    // from them again.
    errors = manifest.errors;
}

// The threads read and write the pages, so they must have ended before the pages are freed.
SpriteAtlas::~SpriteAtlas() {
    StopWorkers();
    FreePages();
}

// Ends all background work and waits for it. Moving `next` to the end leaves the workers nothing
// to take after their current sprite; the cache writer finishes its file, and the warmer stops
// after its current picture. This can therefore block for a while.
void SpriteAtlas::StopWorkers() {
    next = order.size(); // no sprite is started any more
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
    if (cacheWriter.joinable())
        cacheWriter.join();
    cacheWriteDone = true;
    stopWarming = true;
    if (warmer.joinable())
        warmer.join();
    // Lowered only after the join: sooner, the warmer could miss the request, and left raised it
    // would stop the next build's warmer at once.
    stopWarming = false;
}

// Slots emptied by ReleasePage are null, which SDL_FreeSurface ignores. The page sizes and regions
// are kept.
void SpriteAtlas::FreePages() {
    for (SDL_Surface* page : pages)
        SDL_FreeSurface(page);
    pages.clear();
}

// Does nothing until the build is finished, as the workers may still be drawing. It waits for the
// cache writer, which reads the pages. Find and PagePixelSize go on working afterwards, since only
// the pixels are dropped.
void SpriteAtlas::ReleasePixels() {
    if (!built)
        return;
    if (cacheWriter.joinable())
        cacheWriter.join();
    FreePages();
}

// The form of ReleasePixels that does not wait for a running cache write. A finished thread stays
// joinable until it is joined, so cacheWriteDone is what tells whether the join would have to
// wait.
bool SpriteAtlas::TryReleasePixels() {
    if (cacheWriter.joinable() && !cacheWriteDone)
        return false;
    ReleasePixels();
    return true;
}

// The slot is set to null and not erased, so the numbers of the other pages stay valid. Nothing is
// freed while cacheWriter is joinable, which lasts beyond the end of the write until the thread
// has been joined.
void SpriteAtlas::ReleasePage(int page) {
    if (!built || page < 0 || page >= static_cast<int>(pages.size()) || cacheWriter.joinable())
        return;
    SDL_FreeSurface(pages[static_cast<size_t>(page)]);
    pages[static_cast<size_t>(page)] = nullptr;
}

// False during a build, although the pages already exist then.
bool SpriteAtlas::HasPixels() const {
    return built &&
           std::any_of(pages.begin(), pages.end(), [](const SDL_Surface* page) { return page != nullptr; });
}

// Covers the shared and the on-demand pages, and still answers once the pixels are released; an
// unknown page gives a default PixelSize.
PixelSize SpriteAtlas::PagePixelSize(int page) const {
    return page >= 0 && page < PageCount() ? pageSizes[static_cast<size_t>(page)] : PixelSize{};
}

// Needs the pages allocated, the placeholder placed and `failures` sized, so BeginBuild calls it
// after all three. The key is kept in cacheKey for StartCacheWrite, which saves under it if this
// load fails. Failed sprites are restored with the pixels, so a cached build reports the same
// errors as a fresh one.
bool SpriteAtlas::LoadFromCache() {
    if (cacheDirectory.empty())
        return false;
    cacheKey = AtlasCache::MakeKey(manifest, rasterScale, pageSize, kPadding, canvasRasterScale);
    AtlasCache::Failures cached;
    std::string why;
    if (!AtlasCache::Load(AtlasCache::FileFor(cacheDirectory, cacheKey), cacheKey, pages, cached, why)) {
        Log::Debug("Art: {}; rasterising", why);
        // A page may hold part of a damaged file: start the build from clean pages.
        for (SDL_Surface* page : pages)
            SDL_FillRect(page, nullptr, 0);
        // Clearing the pages has also wiped the placeholder that BeginBuild drew.
        DrawPlaceholder(placeholder);
        return false;
    }
    for (const auto& [index, text] : cached) {
        // An empty string means success in `failures`, so a failure without a text needs some
        // words to still count as one.
        if (index < failures.size())
            failures[index] = text.empty() ? "failed" : text;
    }
    return true;
}

// Writes the pages on a thread of its own, unless there is no cache folder, they came from the
// cache, or not all shared pages are there. The failures are copied into a list the thread owns,
// because BuildStep clears the member straight after this call.
void SpriteAtlas::StartCacheWrite() {
    if (cacheDirectory.empty() || loadedFromCache || static_cast<int>(pages.size()) != sharedPageCount)
        return;
    AtlasCache::Failures failed;
    for (size_t i = 0; i < failures.size(); ++i) {
        if (!failures[i].empty())
            failed.emplace_back(static_cast<uint32_t>(i), failures[i]);
    }
    // The pages are only read from here on, by the writer and by the renderers alike.
    cacheWriteDone = false;
    // The flag is lowered before the thread starts; done afterwards, it could overwrite the true
    // of a writer that finished quickly.
    cacheWriter = std::thread([this, failed = std::move(failed)] {
        std::string why;
        const std::filesystem::path file = AtlasCache::FileFor(cacheDirectory, cacheKey);
        if (!AtlasCache::Save(file, cacheKey, pages, failed, why))
            Log::Warn("Art: the rasterised pages are not cached: {}", why);
        else
            Log::Debug("Art: cached as {}", file.string());
        cacheWriteDone = true;
    });
}

// Returns with the workers running, or with everything loaded from the cache; in both cases
// BuildStep must be called until it returns true. Scales are limited to 0.125 to 8, so 10 becomes
// 8, and a canvasScale of 0 or less means the same scale as the rest.
void SpriteAtlas::BeginBuild(float scale, float canvasScale) {
    StopWorkers();
    FreePages();
    regions.clear();
    errors = manifest.errors;
    rasterScale = std::clamp(scale, 0.125f, 8.0f);
    canvasRasterScale = canvasScale > 0.0f ? std::clamp(canvasScale, 0.125f, 8.0f) : rasterScale;
    built = false;
    loadedFromCache = false;
    pageSizes.clear();
    onDemandSprites.clear();
    // Raised here and again when BuildStep finishes, as the regions can change at both points.
    ++generation;

    // Pictures loaded on demand stay off the shared pages; one whose file is missing stays on
    // them, so that it fails (and shows the placeholder) like any other.
    std::vector<size_t> shared;
    shared.reserve(manifest.sprites.size());
    for (size_t i = 0; i < manifest.sprites.size(); ++i) {
        const SpriteInfo& sprite = manifest.sprites[i];
        std::error_code error;
        if (sprite.onDemand && std::filesystem::is_regular_file(manifest.directory / sprite.file, error))
            onDemandSprites.push_back(i);
        else
            shared.push_back(i);
    }
    // `sizes` is indexed by sprite with the placeholder last, while `packedSizes` and `placements`
    // hold only the shared sprites and the placeholder. With sprites 0, 1 and 2, of which 1 is on
    // demand, `shared` is {0, 2}: sprite 2 has placement 1 and the placeholder has placement 2.
    std::vector<AtlasPacker::Size> sizes(manifest.sprites.size() + 1);
    for (size_t i = 0; i < manifest.sprites.size(); ++i) {
        const SpriteInfo& sprite = manifest.sprites[i];
        const auto [width, height] = RasterSize(sprite, sprite.canvas ? canvasRasterScale : rasterScale);
        sizes[i] = {width, height};
    }
    sizes.back() = {kPlaceholderSize, kPlaceholderSize};
    std::vector<AtlasPacker::Size> packedSizes;
    packedSizes.reserve(shared.size() + 1);
    for (size_t i : shared)
        packedSizes.push_back(sizes[i]);
    packedSizes.push_back(sizes.back());
    AtlasPacker packer(pageSize, kPadding);
    const std::vector<AtlasPlacement> placements = packer.PackAll(packedSizes);
    for (int page = 0; page < packer.PageCount(); ++page) {
        // Pages are cut to the height in use: the last page is often short.
        const int height = std::max(packer.UsedHeight(page), 1);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, pageSize, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) {
            Log::Error("Atlas page {} ({}x{}) cannot be allocated: {}", page, pageSize, height,
                       SDL_GetError());
            continue;
        }
        SDL_FillRect(surface, nullptr, 0);
        pages.push_back(surface);
        pageSizes.push_back({surface->w, surface->h});
    }
    // The shared pages have the numbers below this count, and each on-demand picture takes one
    // number after them. With three shared pages and two such pictures, the pictures are pages 3
    // and 4.
    sharedPageCount = static_cast<int>(pageSizes.size());
    const auto regionOf = [&](size_t k, size_t i) {
        return Region{placements[k].page, placements[k].x,
                      placements[k].y,    sizes[i].width,
                      sizes[i].height,    i < manifest.sprites.size() ? &manifest.sprites[i] : nullptr};
    };
    for (size_t k = 0; k < shared.size(); ++k)
        regions[manifest.sprites[shared[k]].name] = regionOf(k, shared[k]);
    for (size_t i : onDemandSprites) {
        const int page = static_cast<int>(pageSizes.size());
        // The picture fills its page, so it starts at the corner and has no padding.
        regions[manifest.sprites[i].name] =
            Region{page, 0, 0, sizes[i].width, sizes[i].height, &manifest.sprites[i]};
        pageSizes.push_back({sizes[i].width, sizes[i].height});
    }
    placeholder = regionOf(shared.size(), manifest.sprites.size());
    DrawPlaceholder(placeholder);
    regions[SpriteManifest::placeholderName] = placeholder;

    // One entry per sprite, sized before any worker starts. Each worker writes only the entries of
    // the sprites it has taken, so the vector needs no lock.
    failures.assign(manifest.sprites.size(), std::string());
    order = std::move(shared);
    if (LoadFromCache()) {
        loadedFromCache = true;
        // With both counters at the end there is nothing to wait for, and the first BuildStep
        // completes the build.
        next = order.size();
        done = order.size();
        return;
    }
    // The big pictures go first, so that the last worker to finish is not stuck with one.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return static_cast<int64_t>(sizes[a].width) * sizes[a].height >
               static_cast<int64_t>(sizes[b].width) * sizes[b].height;
    });
    next = 0;
    done = 0;
    // hardware_concurrency may return 0 when it cannot tell. Sixteen cores give eight threads for
    // 100 sprites but five for 5 sprites.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t count = std::min<size_t>({cores, kMaxWorkers, std::max<size_t>(order.size(), 1)});
    // Started last, because the workers read the order, regions and pages without a lock; none of
    // these may change until they are joined.
    for (size_t i = 0; i < count; ++i)
        workers.emplace_back([this] { Work(); });
}

// Each worker takes the next place in `order` by raising the shared counter, so no sprite is drawn
// twice. The region is looked up with find, which cannot insert into the map the other workers are
// reading. `done` goes up only after the result is stored, so a full count means that all results
// are in.
void SpriteAtlas::Work() {
    for (size_t k = next++; k < order.size(); k = next++) {
        const size_t i = order[k];
        const SpriteInfo& sprite = manifest.sprites[i];
        failures[i] = RasterizeSprite(sprite, regions.find(sprite.name)->second);
        ++done;
    }
}

// Never waits for unfinished sprites: it returns false until the workers have drawn them all. The
// call that finds them done swaps in the placeholder regions, starts the cache writer and the
// warmer and returns true, as do later calls.
bool SpriteAtlas::BuildStep() {
    if (built)
        return true;
    if (done < order.size())
        return false;
    StopWorkers();
    // Failed sprites show the placeholder but keep their own size and pivot, so layouts hold.
    for (size_t i = 0; i < manifest.sprites.size(); ++i) {
        if (failures[i].empty())
            continue;
        const SpriteInfo& sprite = manifest.sprites[i];
        errors.push_back("sprite \"" + sprite.name + "\": " + failures[i]);
        Region& region = regions[sprite.name];
        region = placeholder;
        region.info = &sprite;
    }
    // Must come before the clear, since it reads the failures.
    StartCacheWrite();
    failures.clear();
    built = true;
    ++generation;
    StartWarming();
    return true;
}

// The blocking form of BeginBuild and BuildStep, looking every 5 milliseconds. `progress` may be
// empty; otherwise it is called on this thread and ends with 1.0.
void SpriteAtlas::Build(float scale, const std::function<void(float)>& progress, float canvasScale) {
    BeginBuild(scale, canvasScale);
    while (!BuildStep()) {
        if (progress)
            progress(Progress());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (progress)
        progress(1.0f);
}

// With 30 of 120 sprites done this gives 0.25. An empty order stays at 0 until the build is
// finished, which also avoids dividing by zero.
float SpriteAtlas::Progress() const {
    if (built)
        return 1.0f;
    if (order.empty())
        return 0.0f;
    return static_cast<float>(done.load()) / static_cast<float>(order.size());
}

// Runs on the worker threads. It returns an empty string on success and otherwise the reason,
// which BuildStep adds to the errors.
std::string SpriteAtlas::RasterizeSprite(const SpriteInfo& sprite, const Region& region) const {
    if (region.page < 0 || region.page >= static_cast<int>(pages.size()))
        return "does not fit an atlas page";
    SvgRaster raster = RasterizeSvg(manifest.directory / sprite.file, region.width, region.height);
    if (!raster.surface)
        return raster.error;
    BleedTransparentColour(raster.surface, kPadding);
    // Row copies into this sprite's own rectangle: workers never share a pixel.
    SDL_Surface* page = pages[static_cast<size_t>(region.page)];
    for (int y = 0; y < region.height; ++y)
        std::copy_n(Row(raster.surface, y), region.width, Row(page, region.y + y) + region.x);
    SDL_FreeSurface(raster.surface);
    return {};
}

// The squares are 8 pixels wide: in the top row, x 0 to 7 is magenta and 8 to 15 white. The caller
// must make sure that the rectangle lies within the surface.
void SpriteAtlas::DrawChecks(SDL_Surface* surface, int left, int top, int width, int height) {
    // Magenta and white checks: impossible to mistake for finished art.
    for (int y = 0; y < height; ++y) {
        uint32_t* row = Row(surface, top + y);
        for (int x = 0; x < width; ++x) {
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            row[left + x] = check ? 0xFFFF00FFu : 0xFFFFFFFFu;
        }
    }
}

void SpriteAtlas::DrawPlaceholder(const Region& region) {
    if (region.page < 0 || region.page >= static_cast<int>(pages.size()))
        return;
    DrawChecks(pages[static_cast<size_t>(region.page)], region.x, region.y, region.width, region.height);
}

// `page` must be an on-demand page, as its distance from sharedPageCount is the index into
// onDemandSprites. Without a cache folder the path is empty and `key` is left as it was, so
// callers check the path first.
std::filesystem::path SpriteAtlas::OnDemandFile(int page, AtlasCache::Key& key) const {
    if (cacheDirectory.empty())
        return {};
    const SpriteInfo& sprite = manifest.sprites[onDemandSprites[static_cast<size_t>(page - sharedPageCount)]];
    const PixelSize size = pageSizes[static_cast<size_t>(page)];
    key = AtlasCache::MakeSpriteKey(manifest, sprite, size.w, size.h);
    return AtlasCache::SpriteFileFor(cacheDirectory, key);
}

// The caller owns the returned surface. On failure it is null and `why` holds the reason. No
// member is changed, so the warmer and MakeOnDemandPage can both be in here at once.
SDL_Surface* SpriteAtlas::RasterizeOnDemand(int page, std::string& why) const {
    const SpriteInfo& sprite = manifest.sprites[onDemandSprites[static_cast<size_t>(page - sharedPageCount)]];
    const PixelSize size = pageSizes[static_cast<size_t>(page)];
    SvgRaster raster = RasterizeSvg(manifest.directory / sprite.file, size.w, size.h);
    if (!raster.surface) {
        why = raster.error;
        return nullptr;
    }
    BleedTransparentColour(raster.surface, kPadding);
    return raster.surface;
}

// Puts the on-demand pictures that have no cache file yet into the cache, so that MakeOnDemandPage
// can load them later without rasterising. Each picture is freed again once saved, and the stop
// request is checked between pictures.
void SpriteAtlas::StartWarming() {
    if (cacheDirectory.empty() || onDemandSprites.empty())
        return;
    warmer = std::thread([this] {
        for (int page = sharedPageCount; page < PageCount() && !stopWarming; ++page) {
            AtlasCache::Key key{};
            const std::filesystem::path file = OnDemandFile(page, key);
            std::error_code error;
            if (std::filesystem::exists(file, error))
                continue;
            std::string why;
            SDL_Surface* pixels = RasterizeOnDemand(page, why);
            if (pixels && !AtlasCache::SaveSprite(file, key, pixels, why))
                Log::Debug("Art: a picture is not cached: {}", why);
            SDL_FreeSurface(pixels);
        }
    });
}

// Tries the cache first, then the rasteriser, and falls back to checks of the same size, so a
// broken picture still fills its place. The caller owns the result. It is null before the build is
// finished, for a shared page, or when even the checks cannot be allocated.
SDL_Surface* SpriteAtlas::MakeOnDemandPage(int page) const {
    if (!built || !IsOnDemandPage(page))
        return nullptr;
    const size_t index = onDemandSprites[static_cast<size_t>(page - sharedPageCount)];
    const SpriteInfo& sprite = manifest.sprites[index];
    const PixelSize size = pageSizes[static_cast<size_t>(page)];
    AtlasCache::Key key{};
    const std::filesystem::path file = OnDemandFile(page, key);
    std::string why;
    if (!file.empty()) {
        SDL_Surface* cached = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (cached && AtlasCache::LoadSprite(file, key, cached, why))
            return cached;
        SDL_FreeSurface(cached);
        Log::Debug("Art: \"{}\" {}; rasterising", sprite.name, why);
    }
    SDL_Surface* pixels = RasterizeOnDemand(page, why);
    if (!pixels) {
        // The error is logged once per sprite, however often its page is asked for.
        if (std::find(reportedOnDemandFailures.begin(), reportedOnDemandFailures.end(), index) ==
            reportedOnDemandFailures.end()) {
            reportedOnDemandFailures.push_back(index);
            Log::Error("Art: sprite \"{}\": {}", sprite.name, why);
        }
        SDL_Surface* checks = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (checks)
            DrawChecks(checks, 0, 0, size.w, size.h);
        return checks;
    }
    // A failed save costs only the time to rasterise again later; the pixels are good and are
    // returned regardless.
    if (!file.empty() && !AtlasCache::SaveSprite(file, key, pixels, why))
        Log::Warn("Art: \"{}\" is not cached: {}", sprite.name, why);
    return pixels;
}

// [SECTION] Lookup

const SpriteAtlas::Region& SpriteAtlas::Find(const std::string& name) const {
    // An unknown name is logged at its first use only, as drawing may ask for it again and again.
    // The reference points into the atlas itself and must not be kept across BeginBuild, which
    // clears the regions.
    const auto it = regions.find(name);
    if (it != regions.end())
        return it->second;
    if (std::find(reportedUnknown.begin(), reportedUnknown.end(), name) == reportedUnknown.end()) {
        reportedUnknown.push_back(name);
        Log::Error("Art: no sprite named \"{}\"; drawing the placeholder", name);
    }
    return placeholder;
}

// The size given in the manifest, not the raster size, so it does not depend on the scale or on a
// build. An unknown name gives nullopt, without the log entry and placeholder of Find.
std::optional<Point2> SpriteAtlas::NativeSize(const std::string& name) const {
    const SpriteInfo* sprite = manifest.Find(name);
    if (!sprite)
        return std::nullopt;
    return Point2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

// Null for a released page and for on-demand pages, whose numbers lie past the end of `pages`;
// those come from MakeOnDemandPage. The atlas keeps ownership of the surface.
SDL_Surface* SpriteAtlas::Page(int page) const {
    return page >= 0 && page < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(page)] : nullptr;
}

} // namespace nibbora
