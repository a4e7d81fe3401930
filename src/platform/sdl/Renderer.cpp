/*
 * Draws a node tree with SDL inside one viewport rectangle: world sprites by sorting order, then
 * particles, then each canvas depth-first. Tint, Copy, CopySnapped, CopyEx and Geometry have two
 * modes, drawing or mixing their arguments into a hash; DrawIfChanged walks the scene in hash mode
 * first and skips the real pass when the hash repeats. Textures come from three caches (atlas
 * pages, label pictures, and pictures kept already turned or stretched). Pass advances the frame
 * counter that ages them and trims them once the scene is drawn.
 */
#include "platform/sdl/Renderer.h"

#include "platform/Log.h"
#include "platform/sdl/LabelRaster.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace nibbora {

// Index: [SECTION] Helpers, Textures, World, Canvas, Primitives, Text

// [SECTION] Helpers

// A node's rectangle in viewport pixels before rotation: top-left corner, size, the pivot inside
// it (pixels from the top-left) and the clockwise angle SDL wants.
struct Renderer::Placement {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    SDL_FPoint pivot{0.0f, 0.0f};
    double angle = 0.0;
    bool flipX = false;
    bool flipY = false;
    float borderScale = 1.0f; ///< pixels per reference pixel of a 9-slice border
};

namespace {

// Unused label textures are kept this many frames, so a label that blinks is not re-shaped.
constexpr int64_t kTextKeepFrames = 120;
// A picture loaded on demand is freed after this many frames without being drawn (a card that
// flickers off and on is not rasterised again).
constexpr int64_t kOnDemandKeepFrames = 120;
// Turned pictures larger than this (pixels a side) are turned at every draw, not kept.
constexpr int kMaxTurnedSide = 512;
// Pictures stretched to at least this many pixels are kept at their drawn size (smaller ones
// are stretched faster than kept), up to the largest side.
constexpr int kMinKeptStretchArea = 128 * 128;
constexpr int kMaxStretchedSide = 2048;
// Rounding to the nearest step moves an angle by at most 0.125 degrees, about 0.0022 radians,
// which is a tenth of a pixel at 46 pixels from the pivot. 10.1 becomes 10.0 and 10.2 becomes
// 10.25.
constexpr double kTurnStepDegrees = 0.25;
constexpr int kDotSize = 32;

// Clamping first keeps the cast in range, and rounding maps 0.5 to 128 (127.5 rounded away from
// zero) and 1.0 to 255.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Scales alpha alone. SDL_BLENDMODE_BLEND multiplies the colour by alpha itself, so scaling r, g
// and b here as well would darken faded pictures.
Color Multiply(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// FNV-1a, 64 bits: the fingerprint of a frame only has to tell two pictures apart.
constexpr uint64_t kFingerprintSeed = 14695981039346656037ull;
constexpr uint64_t kFingerprintPrime = 1099511628211ull;

// A placement's point (pixels from its top-left, unrotated) turned about the pivot.
SDL_FPoint Rotated(float x, float y, float pivotX, float pivotY, double clockwiseDegrees) {
    // With y pointing down a positive angle turns clockwise: a point 10 to the right of the pivot
    // turned by 90 degrees has dx = 10, dy = 0 and lands 10 below the pivot.
    const double a = clockwiseDegrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double dx = x - pivotX, dy = y - pivotY;
    return {static_cast<float>(pivotX + dx * c - dy * s), static_cast<float>(pivotY + dx * s + dy * c)};
}

// Walks depth-first, so the lists come out in tree order. An inactive node ends its branch, and so
// does a canvas: what lies below a canvas is left to DrawUiNode and is not collected as a world
// sprite. A node with both a sprite and a playing burst goes into both lists. The lists hold plain
// pointers, valid while the tree is unchanged.
void CollectWorld(const Node& node, std::vector<const Node*>& sprites, std::vector<const Node*>& bursts,
                  std::vector<const Node*>& canvases) {
    if (!node.ActiveInHierarchy())
        return;
    if (node.canvas()) {
        canvases.push_back(&node);
        return;
    }
    if (node.sprite() && !node.sprite()->sprite.empty())
        sprites.push_back(&node);
    if (node.particles() && node.particles()->IsPlaying())
        bursts.push_back(&node);
    for (const auto& child : node.Children())
        CollectWorld(*child, sprites, bursts, canvases);
}

} // namespace

// The target, the atlas and the text renderer are borrowed: the destructor frees textures but none
// of these. If the dot's texture cannot be created, DrawWorld skips the particles that would have
// used it.
Renderer::Renderer(SDL_Renderer* target_, const SpriteAtlas& atlas_, TextRenderer* text_)
    : target(target_), atlas(atlas_), text(text_) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        // A soft white disc: bright core, feathered rim.
        for (int y = 0; y < kDotSize; ++y) {
            // Rows are found by pitch, which counts bytes and may include padding, hence the step
            // through a byte pointer before the cast to pixels.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                    y * surface->pitch);
            for (int x = 0; x < kDotSize; ++x) {
                // Pixel centres are mapped to -1..1 across the disc: x = 0 gives -0.96875 and x =
                // 31 gives 0.96875, so the disc is symmetric.
                const float dx = (static_cast<float>(x) + 0.5f) / kDotSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kDotSize * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Full alpha up to d = 0.6, then a linear fall to 0 at the rim: d = 0.8 gives 0.5.
                // The corners, where d exceeds 1, clamp to 0.
                const float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
                // The colour stays white even where alpha is 0, so linear scaling mixes no dark
                // fringe into the rim and Tint alone decides the colour.
                row[x] = (static_cast<uint32_t>(ToByte(a)) << 24) | 0x00FFFFFFu;
            }
        }
        dot = SDL_CreateTextureFromSurface(target, surface);
        SDL_FreeSurface(surface);
        if (dot) {
            SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(dot, SDL_ScaleModeLinear);
        }
    }
}

// The textures belong to the SDL renderer, so this must run while that renderer still exists.
Renderer::~Renderer() {
    TrimTurnCache(true);
    FreePages();
    for (auto& [key, entry] : textCache) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    }
    if (dot)
        SDL_DestroyTexture(dot);
}

// [SECTION] Textures

void Renderer::FreePages() {
    // The kept turned pictures name the pages' textures; a new texture may reuse an address.
    TrimTurnCache(true);
    for (SDL_Texture* page : pages) {
        if (page)
            SDL_DestroyTexture(page);
    }
    // With the list empty PageTexture returns null for any index, so atlas pictures are skipped
    // until UploadPages fills it again.
    pages.clear();
}

// Runs at the start of each pass and returns at once while the atlas generation and page count
// match what was uploaded. When the atlas is not built yet, the old pages are already gone and
// uploadedGeneration is left as it was, so a later pass tries again.
void Renderer::UploadPages() {
    if (uploadedGeneration == atlas.Generation() && static_cast<int>(pages.size()) == atlas.PageCount())
        return;
    FreePages();
    // Pages still being rasterised are the workers' alone: pictures appear once they are done.
    if (!atlas.IsBuilt())
        return;
    // Runs parallel to pages: the same index holds the frame in which an on-demand page was last
    // asked for.
    pageUsedFrame.assign(static_cast<size_t>(atlas.PageCount()), 0);
    for (int i = 0; i < atlas.PageCount(); ++i) {
        if (atlas.IsOnDemandPage(i)) {
            // An on-demand page gets an empty slot to keep the indices of pages equal to the
            // atlas's page numbers; PageTexture fills it at the first draw.
            pages.push_back(nullptr);
            continue;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(target, atlas.Page(i));
        if (!texture) {
            Log::Error("Atlas page {} cannot become a texture: {}", i, SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        // A page that failed is stored as null too, for the same index reason. It is not tried
        // again until the generation or page count changes or the pages are freed, and the
        // callback below is not told about it.
        pages.push_back(texture);
        if (texture && onPageUploaded)
            onPageUploaded(i);
    }
    uploadedGeneration = atlas.Generation();
}

// Returns the texture of a page, or null when the index is out of range or the page has none, and
// callers then skip the picture. For an on-demand page this call may rasterise and upload it, so
// callers that can rule out a draw do so before asking.
SDL_Texture* Renderer::PageTexture(int page) {
    if (page < 0 || page >= static_cast<int>(pages.size()))
        return nullptr;
    // A reference into pages, so the assignment further down stores the new texture in its slot.
    // If making it fails the slot stays null and the next request tries again.
    SDL_Texture*& texture = pages[static_cast<size_t>(page)];
    if (!atlas.IsOnDemandPage(page))
        return texture;
    pageUsedFrame[static_cast<size_t>(page)] = frame;
    if (texture)
        return texture;
    SDL_Surface* pixels = atlas.MakeOnDemandPage(page);
    if (!pixels)
        return nullptr;
    texture = SDL_CreateTextureFromSurface(target, pixels);
    // The surface made for an on-demand page belongs to this method; the texture has its own copy
    // of the pixels.
    SDL_FreeSurface(pixels);
    if (!texture) {
        Log::Debug("An on-demand picture cannot become a texture: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Ages are counted in passes: a page last used in frame 10 survives frame 130 (age 120) and is
// freed in frame 131.
void Renderer::TrimOnDemandPages() {
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] && atlas.IsOnDemandPage(static_cast<int>(i)) &&
            frame - pageUsedFrame[i] > kOnDemandKeepFrames) {
            // Kept pictures are keyed by the page's texture address, so they have to go before it
            // is destroyed. This drops those of other pages too; they are made again once they
            // have been drawn in two consecutive passes.
            TrimTurnCache(true);
            SDL_DestroyTexture(pages[i]);
            pages[i] = nullptr;
        }
    }
}

int Renderer::OnDemandTextureCount() const {
    int count = 0;
    for (size_t i = 0; i < pages.size(); ++i)
        count += pages[i] && atlas.IsOnDemandPage(static_cast<int>(i)) ? 1 : 0;
    return count;
}

// Tests a square around the pivot instead of the turned rectangle. No point of a w by h rectangle
// is further than w + h from a pivot inside it, so the answer holds at any angle: a 100 by 50
// picture with its pivot at x = -160 reaches at most -10 and is off screen. A picture just past
// the edge may still count as visible, which costs a needless draw but loses nothing.
bool Renderer::OffScreen(const Placement& p) const {
    const float reach = p.w + p.h;
    const float x = p.x + p.pivot.x;
    const float y = p.y + p.pivot.y;
    return x + reach < 0.0f || x - reach > static_cast<float>(viewport.w) || y + reach < 0.0f ||
           y - reach > static_cast<float>(viewport.h);
}

void Renderer::Draw(const Node& root, const Camera& camera, PixelRect area) {
    // Stored first because DrawWorld and its helpers read the viewport from this member when they
    // turn scene positions into pixels.
    viewport = area;
    Pass(root, camera);
}

// Walks the scene once to hash it and a second time to draw it if the hash differs from that of
// the last drawn frame. Returns whether it drew. The area and the two fill colours are mixed in by
// hand because Pass uses them outside DrawWorld.
bool Renderer::DrawIfChanged(const Node& root, const Camera& camera, PixelRect area) {
    viewport = area;
    fingerprinting = true;
    fingerprint = kFingerprintSeed;
    Mix(&viewport, sizeof viewport);
    Mix(&barColor, sizeof barColor);
    Mix(&backgroundColor, sizeof backgroundColor);
    // The hash walk counts sprites, particles and labels as well, so stats describe the scene even
    // when no draw follows. Pass starts them again from zero.
    stats = {};
    // Must come before the walk: the hash contains texture addresses, which are those of the new
    // pages only after the upload.
    UploadPages();
    // A rebuilt atlas may get textures at the same addresses with different pixels; the generation
    // makes the hash differ then.
    Mix(&uploadedGeneration, sizeof uploadedGeneration);
    DrawWorld(root, camera);
    // Cleared before Pass, which would otherwise hash the scene again instead of drawing it.
    fingerprinting = false;
    if (hasDrawn && fingerprint == drawnFingerprint)
        return false;
    hasDrawn = true;
    drawnFingerprint = fingerprint;
    Pass(root, camera);
    return true;
}

void Renderer::OnDeviceReset() {
    // The textures died with the device; destroying their handles is still allowed.
    FreePages();
    // The pages are uploaded again on the next pass, since the empty page list no longer matches
    // the atlas's count.
    uploadedGeneration = 0;
    for (auto& [key, entry] : textCache) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    }
    // The entries must go along with their textures, or LabelTexture would find them and hand out
    // destroyed handles.
    textCache.clear();
    // Forces the next DrawIfChanged to draw, even if the scene hashes the same as before the
    // reset.
    hasDrawn = false;
}

// Clears the whole target in the bar colour, fills the viewport with the background colour, draws
// the scene over it and then trims the caches. With an empty viewport it stops after the clear,
// leaving nothing but the bar colour. The viewport and clip are reset at the end so that later
// drawing on the target is not confined to this area.
void Renderer::Pass(const Node& root, const Camera& camera) {
    // The counter advances here and nowhere else, so cache ages count drawn passes, not time:
    // while DrawIfChanged finds nothing new, no texture grows older.
    ++frame;
    stats = {};
    UploadPages();
    SDL_RenderSetViewport(target, nullptr);
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, ToByte(barColor.r), ToByte(barColor.g), ToByte(barColor.b), 255);
    SDL_RenderClear(target);
    if (viewport.w <= 0 || viewport.h <= 0)
        return;
    const SDL_Rect rect{viewport.x, viewport.y, viewport.w, viewport.h};
    SDL_RenderSetViewport(target, &rect);
    // SDL takes the clip rectangle relative to the viewport, so it starts at 0, 0 and not at
    // viewport.x, viewport.y.
    const SDL_Rect clip{0, 0, viewport.w, viewport.h};
    SDL_RenderSetClipRect(target, &clip);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target, ToByte(backgroundColor.r), ToByte(backgroundColor.g),
                           ToByte(backgroundColor.b), 255);
    SDL_RenderFillRect(target, nullptr);
    DrawWorld(root, camera);
    // Trimming follows the drawing because TrimTurnCache(false) removes every entry not marked
    // with the current frame. Before DrawWorld no entry would carry that mark yet, and the cache
    // would be emptied in each pass.
    TrimTextCache();
    TrimTurnCache(false);
    TrimOnDemandPages();
    SDL_RenderSetClipRect(target, nullptr);
    SDL_RenderSetViewport(target, nullptr);
}

// [SECTION] Drawing calls (or their fingerprint)

void Renderer::Mix(const void* data, size_t size) {
    // Each byte is xored in and then multiplied, so the order of calls matters as well as their
    // contents: two sprites that swap places in the drawing order change the hash. The
    // multiplication is meant to wrap at 64 bits.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        fingerprint = (fingerprint ^ bytes[i]) * kFingerprintPrime;
}

// Sets modulation on the texture itself, which stays in force for every later copy of that
// texture. Sprites of one atlas page share a texture, so each draw method tints just before it
// copies. The hash takes the rounded bytes: a fade from alpha 0.5 to 0.5005 gives 128 both times
// and causes no redraw.
void Renderer::Tint(SDL_Texture* texture, Color c) {
    const std::array<Uint8, 4> bytes{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    if (fingerprinting) {
        Mix(bytes.data(), bytes.size());
        return;
    }
    SDL_SetTextureColorMod(texture, bytes[0], bytes[1], bytes[2]);
    SDL_SetTextureAlphaMod(texture, bytes[3]);
}

// A null src means the whole texture, as for labels and the soft dot; such copies go straight to
// SDL and are not kept. The destination is hashed as floats, so movement of less than a pixel
// counts as a change.
void Renderer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    if (fingerprinting) {
        Mix(&texture, sizeof texture);
        if (src)
            Mix(src, sizeof *src);
        Mix(&dst, sizeof dst);
        return;
    }
    // CopyKept returning false means that it drew nothing, and the plain copy below takes over.
    if (keepShapedPictures && src && IsKeptStretch(*src, static_cast<int>(dst.w), static_cast<int>(dst.h)) &&
        CopyKept(texture, *src, dst, 0.0, SDL_FPoint{0.0f, 0.0f}, SDL_FLIP_NONE))
        return;
    SDL_RenderCopyF(target, texture, src, &dst);
}

// The whole-pixel counterpart of Copy, used for the unturned patches of DrawSliced, whose edges
// have to meet exactly.
void Renderer::CopySnapped(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst) {
    if (fingerprinting) {
        Mix(&texture, sizeof texture);
        Mix(&src, sizeof src);
        Mix(&dst, sizeof dst);
        return;
    }
    const SDL_FRect at{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                       static_cast<float>(dst.h)};
    if (keepShapedPictures && IsKeptStretch(src, dst.w, dst.h) &&
        CopyKept(texture, src, at, 0.0, SDL_FPoint{0.0f, 0.0f}, SDL_FLIP_NONE))
        return;
    SDL_RenderCopy(target, texture, &src, &dst);
}

void Renderer::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                      const SDL_FPoint& centre, int flip) {
    if (fingerprinting) {
        Mix(&texture, sizeof texture);
        if (src)
            Mix(src, sizeof *src);
        Mix(&dst, sizeof dst);
        Mix(&angle, sizeof angle);
        Mix(&centre, sizeof centre);
        Mix(&flip, sizeof flip);
        return;
    }
    if (keepShapedPictures && src) {
        // A settled heap still creeps by a thousandth of a degree a frame: turns in steps too
        // small to see (a tenth of a pixel at a ball's rim) let its pictures be kept.
        angle = std::round(angle / kTurnStepDegrees) * kTurnStepDegrees;
        // An angle below half a step has become 0 here, so such a picture is kept as an unturned
        // one. IsKeptStretch is not asked, as turning costs time at small sizes too.
        if (CopyKept(texture, *src, dst, angle, centre, flip))
            return;
    }
    SDL_RenderCopyExF(target, texture, src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

// Draws from a picture already turned or stretched and returns true, or returns false to let the
// caller draw directly. For a picture that stays put from frame 5 on, frame 5 adds an entry
// without an image, frame 6 makes the image and draws it, and frame 7 just copies it. If it is
// missing in frame 6, TrimTurnCache removes the entry and frame 7 starts over.
bool Renderer::CopyKept(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                        const SDL_FPoint& centre, int flip) {
    // The software renderer cuts the rectangle to whole pixels and turns that; so does the key.
    const TurnKey key{texture, src.x, src.y, src.w, src.h, static_cast<int>(dst.w), static_cast<int>(dst.h),
                      angle, centre.x, centre.y, flip};
    const bool turned = angle != 0.0 || flip != SDL_FLIP_NONE;
    if (key.w <= 0 || key.h <= 0 || (turned && (key.w > kMaxTurnedSide || key.h > kMaxTurnedSide)))
        return false;
    auto [it, fresh] = turnCache.try_emplace(key);
    TurnEntry& entry = it->second;
    // Read before the next line overwrites it. Two equal copies within one frame do not count as
    // drawn again, because the second finds the current frame here, not the previous one.
    const bool drawnLastFrame = entry.lastUsedFrame == frame - 1;
    entry.lastUsedFrame = frame;
    // A picture drawn once (a ball rolling) is turned as usual; one drawn again unchanged is kept.
    if (fresh || (!entry.image && !drawnLastFrame))
        return false;
    if (!entry.image && !MakeTurnedImage(key, entry, src, centre))
        return false;
    // The kept image is untinted, so it takes over the modulation that Tint has just set on the
    // source texture. Colour and alpha are therefore not part of the key, and a picture that fades
    // keeps its image.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureColorMod(entry.image, r, g, b);
    SDL_SetTextureAlphaMod(entry.image, a);
    // Where the renderer would have put the rectangle, in whole pixels of the target.
    SDL_Rect area{0, 0, 0, 0};
    SDL_RenderGetViewport(target, &area);
    // The cut to whole pixels is made in target coordinates and the viewport's offset is taken off
    // afterwards. With area.x = 100 and dst.x = -0.5 this gives 99 - 100 = -1, whereas cutting
    // dst.x alone would give 0 and shift the picture by a pixel.
    const int x = static_cast<int>(static_cast<double>(area.x) + static_cast<double>(dst.x));
    const int y = static_cast<int>(static_cast<double>(area.y) + static_cast<double>(dst.y));
    const SDL_FRect at{static_cast<float>(x - area.x - entry.offsetX), static_cast<float>(y - area.y - entry.offsetY),
                       static_cast<float>(entry.width), static_cast<float>(entry.height)};
    SDL_RenderCopyF(target, entry.image, nullptr, &at);
    return true;
}

// Renders the stretched or turned rectangle once into a texture of its own and records in the
// entry how far the rectangle's corner lies inside it. This happens in the middle of a pass, so
// whatever it changes on the renderer and the source texture is put back before it returns. On
// failure entry.image stays null.
bool Renderer::MakeTurnedImage(const TurnKey& key, TurnEntry& entry, const SDL_Rect& src, const SDL_FPoint& centre) {
    if (key.angle == 0.0 && key.flip == SDL_FLIP_NONE) {
        // Stretched only: the image is the drawn rectangle.
        entry.width = key.w;
        entry.height = key.h;
        entry.offsetX = 0;
        entry.offsetY = 0;
    } else {
        // A square around the pivot that holds the rectangle at any turn, with pixels to spare.
        const float reachX = std::max(centre.x, static_cast<float>(key.w) - centre.x);
        const float reachY = std::max(centre.y, static_cast<float>(key.h) - centre.y);
        // For a 100 by 60 rectangle with its centre at (50, 30), the distance to a corner is 58.3,
        // so reach is 59 + 2 = 61. The image is then 122 by 122 with offsets 11 and 31, which puts
        // the pivot at (61, 61), its middle.
        const int reach = static_cast<int>(std::ceil(std::sqrt(reachX * reachX + reachY * reachY))) + 2;
        entry.width = 2 * reach;
        entry.height = 2 * reach;
        entry.offsetX = reach - static_cast<int>(std::floor(centre.x));
        entry.offsetY = reach - static_cast<int>(std::floor(centre.y));
    }
    SDL_Texture* image =
        SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, entry.width, entry.height);
    if (!image)
        return false;
    // The caller is drawing with these settings, so the render target, draw colour, blend mode and
    // the source's tint are saved before any of them is touched.
    SDL_Texture* const previous = SDL_GetRenderTarget(target);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetRenderDrawColor(target, &r, &g, &b, &a);
    SDL_BlendMode drawMode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(target, &drawMode);
    Uint8 tr = 255, tg = 255, tb = 255, ta = 255;
    SDL_GetTextureColorMod(key.texture, &tr, &tg, &tb);
    SDL_GetTextureAlphaMod(key.texture, &ta);
    bool made = SDL_SetRenderTarget(target, image) == 0;
    if (made) {
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        // Clearing uses the draw colour, here fully transparent, so the margin around the turned
        // rectangle shows nothing when the image is blended later.
        SDL_SetRenderDrawColor(target, 0, 0, 0, 0);
        SDL_RenderClear(target);
        // Copied, not blended, and untinted: the tint and the blending happen when it is drawn.
        SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(key.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(key.texture, 255);
        const SDL_FRect rect{static_cast<float>(entry.offsetX), static_cast<float>(entry.offsetY),
                             static_cast<float>(key.w), static_cast<float>(key.h)};
        made = (key.angle == 0.0 && key.flip == SDL_FLIP_NONE
                    ? SDL_RenderCopyF(target, key.texture, &src, &rect)
                    : SDL_RenderCopyExF(target, key.texture, &src, &rect, key.angle, &centre,
                                        static_cast<SDL_RendererFlip>(key.flip))) == 0;
        // The sources reaching this point are atlas pages, which are set to this blend mode when
        // they are created, so it can be restored without having been saved.
        SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(key.texture, tr, tg, tb);
        SDL_SetTextureAlphaMod(key.texture, ta);
        SDL_SetRenderTarget(target, previous);
    }
    SDL_SetRenderDrawColor(target, r, g, b, a);
    SDL_SetRenderDrawBlendMode(target, drawMode);
    if (!made) {
        SDL_DestroyTexture(image);
        return false;
    }
    SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
    entry.image = image;
    return true;
}

// Accepts real stretches of at least 16384 pixels: a 64 by 64 source drawn at 200 by 100 (20000)
// qualifies, at 120 by 120 (14400) it does not, and a copy at the source's own size gains nothing
// from being kept.
bool Renderer::IsKeptStretch(const SDL_Rect& src, int w, int h) {
    return (w != src.w || h != src.h) && w * h >= kMinKeptStretchArea && w <= kMaxStretchedSide &&
           h <= kMaxStretchedSide;
}

// Without all, one pass without use is enough to drop an entry; there is no grace period as for
// labels. With all, everything goes, which is required before a page texture is destroyed.
void Renderer::TrimTurnCache(bool all) {
    for (auto it = turnCache.begin(); it != turnCache.end();) {
        if (all || it->second.lastUsedFrame < frame) {
            if (it->second.image)
                SDL_DestroyTexture(it->second.image);
            it = turnCache.erase(it);
        } else {
            ++it;
        }
    }
}

int Renderer::KeptPictureCount() const {
    int count = 0;
    // Entries seen in a single frame so far have no image and do not count.
    for (const auto& [key, entry] : turnCache)
        count += entry.image ? 1 : 0;
    return count;
}

void Renderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                        int indexCount) {
    if (fingerprinting) {
        Mix(&texture, sizeof texture);
        // The vertices carry position, colour and texture coordinates, so hashing their bytes
        // covers how the shape looks as well as where it is.
        Mix(vertices, sizeof(SDL_Vertex) * static_cast<size_t>(vertexCount));
        Mix(indices, sizeof(int) * static_cast<size_t>(indexCount));
        return;
    }
    SDL_RenderGeometry(target, texture, vertices, vertexCount, indices, indexCount);
}

// [SECTION] World

void Renderer::DrawWorld(const Node& root, const Camera& camera) {
    std::vector<const Node*> sprites, bursts, canvases;
    CollectWorld(root, sprites, bursts, canvases);
    // The sort must be stable: sprites with equal sortingOrder keep their tree order, so the later
    // node is drawn on top and the order does not flicker between frames.
    std::stable_sort(sprites.begin(), sprites.end(), [](const Node* a, const Node* b) {
        return a->sprite()->sortingOrder < b->sprite()->sortingOrder;
    });
    // orthographicSize is half the visible height in world units: a viewport 1280 pixels high and
    // a size of 5 give 128 pixels per unit. The lower bound avoids a division by zero.
    const float pixelsPerUnit =
        static_cast<float>(viewport.h) / (2.0f * std::max(camera.orthographicSize, 0.001f));
    // The camera's position maps to the middle of the viewport, and y is flipped because screen
    // rows count downwards. In a 720 by 1280 viewport at 128 pixels per unit, a point 1 right of
    // and 2 above the camera lands at (488, 384).
    const auto toPixels = [&](Point3 world) {
        return SDL_FPoint{
            static_cast<float>(viewport.w) * 0.5f + (world.x - camera.position.x) * pixelsPerUnit,
            static_cast<float>(viewport.h) * 0.5f - (world.y - camera.position.y) * pixelsPerUnit};
    };
    const float manifestPixelsPerUnit = atlas.Manifest().pixelsPerUnit;
    for (const Node* node : sprites) {
        const SpriteRenderer& sprite = *node->sprite();
        const SpriteAtlas::Region& region = atlas.Find(sprite.sprite);
        Point2 size = sprite.size;
        // If either side is missing, both are replaced by the picture's own size. The manifest's
        // size is preferred over the region's, which counts atlas pixels and changes with the
        // resolution the picture was rasterised at.
        if (size.x <= 0.0f || size.y <= 0.0f) {
            const float w =
                region.info ? static_cast<float>(region.info->width) : static_cast<float>(region.width);
            const float h =
                region.info ? static_cast<float>(region.info->height) : static_cast<float>(region.height);
            size = {w / manifestPixelsPerUnit, h / manifestPixelsPerUnit};
        }
        const Point3 scale = node->WorldScale();
        const Point2 pivot = region.info ? region.info->pivot : Point2{0.5f, 0.5f};
        Placement p;
        p.w = size.x * std::fabs(scale.x) * pixelsPerUnit;
        p.h = size.y * std::fabs(scale.y) * pixelsPerUnit;
        const SDL_FPoint at = toPixels(node->WorldPosition());
        // Scene pivots count from the bottom, SDL's from the top. For a 100 by 200 picture with
        // pivot (0.5, 0) this gives (50, 200), so the node's point sits at the middle of the
        // bottom edge.
        p.pivot = {pivot.x * p.w, (1.0f - pivot.y) * p.h};
        p.x = at.x - p.pivot.x;
        p.y = at.y - p.pivot.y;
        p.angle = -node->WorldRotation();
        // A flipped sprite under a negative scale is mirrored twice, which cancels out; hence the
        // comparison instead of an or.
        p.flipX = sprite.flipX != (scale.x < 0.0f);
        p.flipY = scale.y < 0.0f;
        // A border is given in picture pixels, so it is divided by the manifest's pixels per unit
        // to get world units before it is scaled to the screen.
        p.borderScale = pixelsPerUnit / manifestPixelsPerUnit * std::fabs(scale.y);
        // A sprite wholly outside the screen is not drawn (nor fingerprinted): balls that drop
        // out of an opened container must not keep a still screen redrawing. Its reach about
        // the pivot is at most w + h whatever its turn.
        const float reach = p.w + p.h;
        if (at.x + reach < 0.0f || at.x - reach > static_cast<float>(viewport.w) || at.y + reach < 0.0f ||
            at.y - reach > static_cast<float>(viewport.h))
            continue;
        const Color color = Multiply(sprite.color, node->WorldAlpha());
        // A sprite given its own size with borders stretches as nine patches (a container frame).
        const bool sized = sprite.size.x > 0.0f && sprite.size.y > 0.0f;
        if (sized && region.info && region.info->HasBorder())
            DrawSliced(region, p, color);
        else
            DrawSprite(region, p, color);
        ++stats.sprites;
    }
    // Particles are the art's spark when it has one, else a soft dot; tinted by the burst.
    const bool spark =
        !particleSprite.empty() && atlas.Has(particleSprite) && PageTexture(atlas.Find(particleSprite).page);
    const SpriteAtlas::Region* sparkRegion = spark ? &atlas.Find(particleSprite) : nullptr;
    SDL_Texture* particleTexture = sparkRegion ? PageTexture(sparkRegion->page) : dot;
    if (particleTexture) {
        const SDL_Rect sparkSource =
            sparkRegion ? SDL_Rect{sparkRegion->x, sparkRegion->y, sparkRegion->width, sparkRegion->height}
                        : SDL_Rect{};
        for (const Node* node : bursts) {
            const ParticleBurst& burst = *node->particles();
            const float alpha = burst.ParticleAlpha() * node->WorldAlpha();
            if (alpha <= 0.0f)
                continue;
            // One tint serves the whole burst, since its particles share colour and alpha.
            Tint(particleTexture, Multiply(burst.startColor, alpha));
            const float side = burst.size * pixelsPerUnit;
            const Point3 centre = node->WorldPosition();
            for (int i = 0; i < burst.count; ++i) {
                const Point2 offset = burst.ParticleOffset(i);
                const SDL_FPoint at = toPixels({centre.x + offset.x, centre.y + offset.y, 0.0f});
                const SDL_FRect dst{at.x - side * 0.5f, at.y - side * 0.5f, side, side};
                Copy(particleTexture, sparkRegion ? &sparkSource : nullptr, dst);
                ++stats.particles;
            }
        }
    }
    // Canvases come last and in tree order, so they cover the world, and a later canvas covers an
    // earlier one.
    for (const Node* canvas : canvases)
        DrawCanvas(*canvas);
}

// [SECTION] Canvas

void Renderer::DrawCanvas(const Node& canvasNode) {
    const float scale =
        canvasNode.canvas()->ScaleFactor({static_cast<float>(viewport.w), static_cast<float>(viewport.h)});
    // The canvas node is both the first node drawn and the origin: positions below it are taken
    // relative to its own, which falls on the middle of the viewport.
    DrawUiNode(canvasNode, canvasNode, scale);
}

namespace {
// A UI node's rect in viewport pixels; null when it has no rect.
std::optional<SDL_FRect> UiRectPixels(const Node& node, const Node& canvasNode, float scale, PixelRect viewport) {
    const UIRect* rect = node.rect();
    if (rect == nullptr)
        return std::nullopt;
    const Point3 position = node.WorldPosition() - canvasNode.WorldPosition();
    const Point3 nodeScale = node.WorldScale();
    const float w = rect->size.x * std::fabs(nodeScale.x) * scale;
    const float h = rect->size.y * std::fabs(nodeScale.y) * scale;
    const float x = static_cast<float>(viewport.w) * 0.5f + position.x * scale - rect->pivot.x * w;
    // In a 720 by 1280 viewport at scale 2, a 100 by 50 rect with a centred pivot at (0, 100)
    // becomes 200 by 100 pixels with its top-left corner at (260, 390): 360 - 100 and 640 - 200 -
    // 50.
    const float y = static_cast<float>(viewport.h) * 0.5f - position.y * scale - (1.0f - rect->pivot.y) * h;
    return SDL_FRect{x, y, w, h};
}

// Rectangles that do not meet give a size of 0, not a negative one: spans 0..10 and 20..30 have
// left = 20 and right = 10, so w is 0.
SDL_FRect Intersect(const SDL_FRect& a, const SDL_FRect& b) {
    const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}
} // namespace

// Draws the node's image, then its label, then its children, so children lie over their parent and
// later siblings over earlier ones. uiClip holds the clip of the nearest clipping ancestors and is
// the same on return as on entry.
void Renderer::DrawUiNode(const Node& node, const Node& canvasNode, float scale) {
    if (!node.ActiveInHierarchy())
        return;
    // Inside a clipping rect (a scroll list of hundreds of entries) whatever lies well outside
    // is skipped whole; the margin of one own size keeps children that stick out a little.
    const std::optional<SDL_FRect> bounds = uiClip ? UiRectPixels(node, canvasNode, scale, viewport) : std::nullopt;
    // A node without a rect, or with an empty one, is not skipped, as its size says nothing about
    // where its children are. A 100 by 40 node is tested as 300 by 240, grown by 100 on each side.
    if (uiClip && bounds && bounds->w > 0.0f && bounds->h > 0.0f) {
        const float margin = std::max(bounds->w, bounds->h);
        const SDL_FRect grown{bounds->x - margin, bounds->y - margin, bounds->w + 2 * margin, bounds->h + 2 * margin};
        const SDL_FRect overlap = Intersect(grown, {uiClip->x, uiClip->y, uiClip->w, uiClip->h});
        if (overlap.w <= 0.0f || overlap.h <= 0.0f)
            return;
    }
    if (const UIImage* image = node.image(); image && image->solid) {
        if (const std::optional<SDL_FRect> area = UiRectPixels(node, canvasNode, scale, viewport)) {
            const Color color = Multiply(image->color, node.WorldAlpha());
            SDL_FRect fill = *area;
            // The left edge stays and the width shrinks: a bar 200 pixels wide with fillAmount
            // 0.25 is drawn 50 pixels wide.
            if (image->fillMethod == FillMethod::Horizontal)
                fill.w *= std::clamp(image->fillAmount, 0.0f, 1.0f);
            if (color.a > 0.0f && fill.w > 0.0f && fill.h > 0.0f) {
                SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(target, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
                SDL_RenderFillRectF(target, &fill);
                ++stats.images;
            }
        }
    } else if (const UIImage* image = node.image(); image && !image->sprite.empty()) {
        const SpriteAtlas::Region& region = atlas.Find(image->sprite);
        Point2 size;
        Point2 pivot{0.5f, 0.5f};
        if (const UIRect* rect = node.rect()) {
            size = rect->size;
            pivot = rect->pivot;
        }
        // A rect never given a size shows the picture at its own size.
        if (region.info && (size.x <= 0.0f || size.y <= 0.0f))
            size = {static_cast<float>(region.info->width), static_cast<float>(region.info->height)};
        const Point3 position = node.WorldPosition() - canvasNode.WorldPosition();
        const Point3 nodeScale = node.WorldScale();
        Placement p;
        p.w = size.x * std::fabs(nodeScale.x) * scale;
        p.h = size.y * std::fabs(nodeScale.y) * scale;
        p.pivot = {pivot.x * p.w, (1.0f - pivot.y) * p.h};
        p.x = static_cast<float>(viewport.w) * 0.5f + position.x * scale - p.pivot.x;
        p.y = static_cast<float>(viewport.h) * 0.5f - position.y * scale - p.pivot.y;
        p.angle = -node.WorldRotation();
        p.flipX = nodeScale.x < 0.0f;
        p.flipY = nodeScale.y < 0.0f;
        // One border pixel of the picture counts as one canvas unit here, whereas world sprites go
        // through the manifest's pixels per unit.
        p.borderScale = scale * std::fabs(nodeScale.y);
        const Color color = Multiply(image->color, node.WorldAlpha());
        if (p.w > 0.0f && p.h > 0.0f && color.a > 0.0f) {
            // Nine patches are used just for unfilled pictures; DrawFilled crops the picture as a
            // whole and takes no account of borders.
            if (image->fillMethod == FillMethod::None && region.info && region.info->HasBorder())
                DrawSliced(region, p, color);
            else if (image->fillMethod == FillMethod::None)
                DrawSprite(region, p, color);
            else
                DrawFilled(region, p, color, *image);
            ++stats.images;
        }
    }
    if (const TextLabel* label = node.text(); label && !label->text.empty())
        DrawLabel(*label, node, canvasNode, scale);
    const UIRect* rect = node.rect();
    if (rect == nullptr || !rect->clip) {
        for (const auto& child : node.Children())
            DrawUiNode(*child, canvasNode, scale);
        return;
    }
    const std::optional<ClipArea> outer = uiClip;
    // Cannot be empty: UiRectPixels returns null solely for a node without a rect, which has been
    // ruled out above.
    const SDL_FRect own = *UiRectPixels(node, canvasNode, scale, viewport);
    // Nested clips are intersected, so an inner list cannot show anything outside the outer one.
    const SDL_FRect area = outer ? Intersect(own, {outer->x, outer->y, outer->w, outer->h}) : own;
    uiClip = ClipArea{area.x, area.y, area.w, area.h};
    const SDL_Rect pixels{static_cast<int>(std::floor(uiClip->x)), static_cast<int>(std::floor(uiClip->y)),
                          static_cast<int>(std::ceil(uiClip->w)), static_cast<int>(std::ceil(uiClip->h))};
    SDL_RenderSetClipRect(target, &pixels);
    for (const auto& child : node.Children())
        DrawUiNode(*child, canvasNode, scale);
    // SDL holds a single clip rectangle and no stack, so the previous one is set again by hand.
    // Without an outer clip that is the whole viewport, as Pass had set it; otherwise the siblings
    // that follow would be cut to this node's area.
    uiClip = outer;
    if (outer) {
        const SDL_Rect back{static_cast<int>(std::floor(outer->x)), static_cast<int>(std::floor(outer->y)),
                            static_cast<int>(std::ceil(outer->w)), static_cast<int>(std::ceil(outer->h))};
        SDL_RenderSetClipRect(target, &back);
    } else {
        const SDL_Rect whole{0, 0, viewport.w, viewport.h};
        SDL_RenderSetClipRect(target, &whole);
    }
}

// [SECTION] Primitives

void Renderer::DrawSprite(const SpriteAtlas::Region& region, const Placement& p, Color color) {
    // The off-screen test is limited to on-demand pages because it spares rasterising a picture
    // nobody sees; the other pages already have their textures.
    if (color.a <= 0.0f || (atlas.IsOnDemandPage(region.page) && OffScreen(p)))
        return;
    SDL_Texture* texture = PageTexture(region.page);
    if (!texture)
        return;
    Tint(texture, color);
    const SDL_Rect src{region.x, region.y, region.width, region.height};
    const SDL_FRect dst{p.x, p.y, p.w, p.h};
    const int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    if (p.angle == 0.0 && flip == 0)
        Copy(texture, &src, dst);
    else
        CopyEx(texture, &src, dst, p.angle, p.pivot, flip);
}

// Draws the picture as a 3 by 3 grid: corners keep their size, edges stretch in one direction and
// the middle in both. region.info must not be null; both callers check it together with HasBorder.
void Renderer::DrawSliced(const SpriteAtlas::Region& region, const Placement& p, Color color) {
    if (atlas.IsOnDemandPage(region.page) && OffScreen(p))
        return;
    SDL_Texture* texture = PageTexture(region.page);
    if (!texture)
        return;
    Tint(texture, color);
    const SpriteInfo& info = *region.info;
    // Borders are stated in the manifest's pixels, but the source is cut in atlas pixels. A
    // picture 100 wide rasterised at 200 has a ratio of 2, so a border of 12 covers 24 source
    // pixels.
    const float rasterX = static_cast<float>(region.width) / static_cast<float>(info.width);
    const float rasterY = static_cast<float>(region.height) / static_cast<float>(info.height);
    // Borders keep their size on screen whatever the rectangle's size; they shrink only when the
    // rectangle is smaller than the two borders together.
    float left = static_cast<float>(info.border[0]) * p.borderScale;
    float right = static_cast<float>(info.border[2]) * p.borderScale;
    float top = static_cast<float>(info.border[3]) * p.borderScale;
    float bottom = static_cast<float>(info.border[1]) * p.borderScale;
    if (left + right > p.w) {
        // For a width of 30 with borders 20 and 40, k is 0.5 and they become 10 and 20. The middle
        // column is then 0 wide and is skipped in the loop.
        const float k = p.w / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > p.h) {
        const float k = p.h / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // The four cuts of the source, where neighbouring pairs bound the columns: a region 200 wide
    // at x = 50 with source borders of 24 is cut at 50, 74, 226 and 250.
    const std::array<int, 4> sx{region.x, region.x + static_cast<int>(std::lround(info.border[0] * rasterX)),
                                region.x + region.width -
                                    static_cast<int>(std::lround(info.border[2] * rasterX)),
                                region.x + region.width};
    const std::array<int, 4> sy{region.y, region.y + static_cast<int>(std::lround(info.border[3] * rasterY)),
                                region.y + region.height -
                                    static_cast<int>(std::lround(info.border[1] * rasterY)),
                                region.y + region.height};
    const std::array<float, 4> dx{0.0f, left, p.w - right, p.w};
    const std::array<float, 4> dy{0.0f, top, p.h - bottom, p.h};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect src{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            const SDL_FRect dst{p.x + dx[column], p.y + dy[row], dx[column + 1] - dx[column],
                                dy[row + 1] - dy[row]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0.0f || dst.h <= 0.0f)
                continue;
            if (p.angle == 0.0) {
                // Patch edges snapped to whole pixels, shared by neighbours, so no seam opens.
                const auto snapX = [&](int i) { return static_cast<int>(std::lround(p.x + dx[i])); };
                const auto snapY = [&](int i) { return static_cast<int>(std::lround(p.y + dy[i])); };
                // Sizes are differences of rounded edges, not rounded sizes: edges at 10.4, 22.6
                // and 40.4 snap to 10, 23 and 40, giving patches 13 and 17 wide that meet at 23.
                const SDL_Rect snapped{snapX(column), snapY(row), snapX(column + 1) - snapX(column),
                                       snapY(row + 1) - snapY(row)};
                if (snapped.w > 0 && snapped.h > 0)
                    CopySnapped(texture, src, snapped);
            } else {
                // Every patch turns about the image's one pivot.
                const SDL_FPoint centre{p.pivot.x - dx[column], p.pivot.y - dy[row]};
                CopyEx(texture, &src, dst, p.angle, centre, SDL_FLIP_NONE);
            }
        }
    }
}

// Shows part of a picture by cropping source and destination by the same fraction, so what remains
// is not squeezed. Radial fills go to DrawRadial; anything that is neither radial nor horizontal
// is treated as vertical.
void Renderer::DrawFilled(const SpriteAtlas::Region& region, const Placement& p, Color color,
                          const UIImage& image) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || (atlas.IsOnDemandPage(region.page) && OffScreen(p)))
        return;
    if (image.fillMethod == FillMethod::Radial360) {
        DrawRadial(region, p, color, image);
        return;
    }
    SDL_Texture* texture = PageTexture(region.page);
    if (!texture)
        return;
    Tint(texture, color);
    SDL_Rect src{region.x, region.y, region.width, region.height};
    SDL_FRect dst{p.x, p.y, p.w, p.h};
    if (image.fillMethod == FillMethod::Horizontal) {
        const int kept = static_cast<int>(std::lround(static_cast<float>(region.width) * fill));
        const bool fromRight = image.fillOrigin == 1;
        // For a region 200 wide at x = 50, a fill of 0.25 from the right keeps 50 source pixels
        // starting at 200, and the destination moves right by three quarters of its width.
        if (fromRight) {
            src.x += region.width - kept;
            dst.x += p.w * (1.0f - fill);
        }
        src.w = kept;
        dst.w = p.w * fill;
    } else {
        const int kept = static_cast<int>(std::lround(static_cast<float>(region.height) * fill));
        const bool fromTop = image.fillOrigin == 1;
        // Origin 1 keeps the top part and other values the bottom part. With half of an 80 pixel
        // high region kept from the bottom, the source starts 40 pixels further down and the
        // destination half its height lower.
        if (!fromTop) {
            src.y += region.height - kept;
            dst.y += p.h * (1.0f - fill);
        }
        src.h = kept;
        dst.h = p.h * fill;
    }
    // A tiny fill can round to no source pixels at all: 0.002 of 200 is 0.4, which becomes 0.
    if (src.w <= 0 || src.h <= 0)
        return;
    if (p.angle == 0.0) {
        Copy(texture, &src, dst);
    } else {
        // Measured from the cropped rectangle, so the pivot stays at the same point of the screen
        // and a bar does not wander as it fills. With p.x = 100, a pivot of 50 and dst.x = 175 the
        // centre is -25.
        const SDL_FPoint centre{p.x + p.pivot.x - dst.x, p.y + p.pivot.y - dst.y};
        CopyEx(texture, &src, dst, p.angle, centre, SDL_FLIP_NONE);
    }
}

// Covers the filled sector with a triangle fan from the picture's middle to its outline. Angles
// are measured from the origin in the direction of filling, and the outline is found in a unit
// square, so a picture that is not square is filled by its proportions.
void Renderer::DrawRadial(const SpriteAtlas::Region& region, const Placement& p, Color color,
                          const UIImage& image) {
    SDL_Texture* texture = PageTexture(region.page);
    const PixelSize page = atlas.PagePixelSize(region.page);
    if (!texture || page.w <= 0 || page.h <= 0)
        return;
    // The colour travels in the vertices, so the texture's own modulation is set to neutral white.
    Tint(texture, Color{1.0f, 1.0f, 1.0f, 1.0f});
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // Directions on screen (y down) of the origins bottom, right, top, left.
    static constexpr std::array<SDL_FPoint, 4> origins{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    // Clamped so that an origin outside 0..3 picks the nearest entry and cannot index past the
    // array.
    const SDL_FPoint origin = origins[static_cast<size_t>(std::clamp(image.fillOrigin, 0, 3))];
    const double sign = image.fillClockwise ? 1.0 : -1.0;
    const double sweep = fill * 360.0;
    // The fan is exact with one point at each end and one at every corner of the square passed.
    std::vector<double> angles{0.0};
    const double originAngle = std::atan2(origin.y, origin.x) * 180.0 / M_PI;
    for (double corner : {45.0, 135.0, 225.0, 315.0}) {
        double along = sign * (corner - originAngle);
        // The difference can be as low as -405, and fmod keeps the sign of its argument; adding
        // 720 first makes the result fall in 0..360.
        along = std::fmod(along + 720.0, 360.0);
        if (along > 0.0 && along < sweep)
            angles.push_back(along);
    }
    // The corners are met in screen order, not in sweep order. From the top, clockwise, with a
    // fill of 0.5, the sweep is 180 and the loop adds 135 and then 45; sorting gives 0, 45, 135.
    // The sweep's end exceeds them all and is appended afterwards.
    std::sort(angles.begin(), angles.end());
    angles.push_back(sweep);
    const SDL_Color vertexColor{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    // u and v run from 0 to 1 across the picture. One pair yields both the position, turned about
    // the pivot, and the place in the atlas page, as a fraction of the page's size.
    const auto vertexAt = [&](float u, float v) {
        SDL_Vertex vertex;
        vertex.position = Rotated(u * p.w, v * p.h, p.pivot.x, p.pivot.y, p.angle);
        vertex.position.x += p.x;
        vertex.position.y += p.y;
        vertex.color = vertexColor;
        vertex.tex_coord = {(static_cast<float>(region.x) + u * static_cast<float>(region.width)) / page.w,
                            (static_cast<float>(region.y) + v * static_cast<float>(region.height)) / page.h};
        return vertex;
    };
    std::vector<SDL_Vertex> vertices{vertexAt(0.5f, 0.5f)};
    for (double along : angles) {
        const double a = sign * along * M_PI / 180.0;
        // Screen y points down, so a positive turn here is clockwise on screen.
        const double dx = origin.x * std::cos(a) - origin.y * std::sin(a);
        const double dy = origin.x * std::sin(a) + origin.y * std::cos(a);
        // Stretches the direction until it meets the square's edge. At 45 degrees both parts are
        // 0.707, so reach is 0.707 and the point is the corner (1, 1). The larger part of a unit
        // direction is at least 0.707, so there is no division by zero.
        const double reach = 0.5 / std::max(std::fabs(dx), std::fabs(dy));
        vertices.push_back(
            vertexAt(static_cast<float>(0.5 + dx * reach), static_cast<float>(0.5 + dy * reach)));
    }
    std::vector<int> indices;
    // Vertex 0 is the middle, and each neighbouring pair of outline points makes a triangle with
    // it: the angles 0, 45, 135 and 180 give five vertices and three triangles.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    Geometry(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
             static_cast<int>(indices.size()));
}

// [SECTION] Text

void Renderer::DrawLabel(const TextLabel& label, const Node& node, const Node& canvasNode, float scale) {
    // The text renderer is optional; without it labels are left out and the rest of the scene is
    // drawn.
    if (!text)
        return;
    const Color color = Multiply(label.color, node.WorldAlpha());
    if (color.a <= 0.0f)
        return;
    // Rasterised at the canvas's pixel density; the node's own scale (a tween's pop) only
    // stretches the picture, so an animated label is shaped once.
    // The frame is the label's rect at canvas scale: a tween's pop scales the drawn picture, not
    // the room the text has.
    const UIRect* frame = node.rect();
    const auto pixels = [scale](float canvasUnits) {
        return static_cast<int>(std::lround(canvasUnits * scale));
    };
    const SDL_Color outline{ToByte(label.outlineColor.r), ToByte(label.outlineColor.g),
                            ToByte(label.outlineColor.b), ToByte(label.outlineColor.a)};
    // The key holds what shapes the picture. The label's own colour is absent because Tint applies
    // it, so a fade does not rasterise anew. The language comes from the label, then the canvas,
    // then languageCode. The font size is at least 1 pixel, and so is an outline asked for: one of
    // 0.4 pixels would otherwise round away.
    const TextKey key{label.text,
                      !label.language.empty() ? label.language
                      : canvasNode.canvas() != nullptr && !canvasNode.canvas()->language.empty()
                          ? canvasNode.canvas()->language
                          : languageCode,
                      std::max(1, pixels(label.fontSize)),
                      pixels(label.maxWidth),
                      static_cast<int>(label.align),
                      frame != nullptr ? pixels(frame->size.x) : 0,
                      frame != nullptr ? pixels(frame->size.y) : 0,
                      label.bold,
                      label.outline > 0.0f ? std::max(1, pixels(label.outline)) : 0,
                      (uint32_t(outline.r) << 24) | (uint32_t(outline.g) << 16) | (uint32_t(outline.b) << 8) |
                          outline.a};
    // This makes the picture even in the hash walk, so the address hashed below is the one the
    // drawing pass finds in the cache.
    const TextEntry* entry = LabelTexture(key);
    if (!entry)
        return;
    if (fingerprinting)
        Mix(key.text.data(), key.text.size());
    const Point3 position = node.WorldPosition() - canvasNode.WorldPosition();
    const Point3 nodeScale = node.WorldScale();
    const float w = static_cast<float>(entry->width) * std::fabs(nodeScale.x);
    const float h = static_cast<float>(entry->height) * std::fabs(nodeScale.y);
    // The anchor: the rect's edge for left and right alignment, else the node's point.
    float anchorX = static_cast<float>(viewport.w) * 0.5f + position.x * scale;
    float anchorY = static_cast<float>(viewport.h) * 0.5f - position.y * scale;
    if (const UIRect* rect = node.rect()) {
        const float rw = rect->size.x * std::fabs(nodeScale.x) * scale;
        const float rh = rect->size.y * std::fabs(nodeScale.y) * scale;
        const float left = anchorX - rect->pivot.x * rw;
        const float top = anchorY - (1.0f - rect->pivot.y) * rh;
        // With a rect the label is centred vertically whatever its alignment. For a rect 300 wide
        // whose left edge is at 100, the horizontal anchor is 100, 250 or 400 for left, centre and
        // right.
        anchorY = top + rh * 0.5f;
        anchorX = label.align == TextAlign::Left    ? left
                  : label.align == TextAlign::Right ? left + rw
                                                    : left + rw * 0.5f;
    }
    // Places the picture against the anchor: one 80 wide and right-aligned at 400 starts at 320.
    float x = anchorX - w * 0.5f;
    if (label.align == TextAlign::Left)
        x = anchorX;
    else if (label.align == TextAlign::Right)
        x = anchorX - w;
    Tint(entry->texture, color);
    const SDL_FRect dst{x, anchorY - h * 0.5f, w, h};
    const double angle = -node.WorldRotation();
    if (angle == 0.0) {
        Copy(entry->texture, nullptr, dst);
    } else {
        // A turned label turns about its anchor, which lies at 0, half or all of the picture's
        // width for left, centre and right alignment.
        const SDL_FPoint centre{anchorX - x, h * 0.5f};
        CopyEx(entry->texture, nullptr, dst, angle, centre, SDL_FLIP_NONE);
    }
    ++stats.labels;
}

// Returns the cached picture for a key, making it at the first request, or null if it has no
// texture. The pointer leads into textCache and is valid until the entry is erased, so DrawLabel
// uses it at once and does not store it.
const Renderer::TextEntry* Renderer::LabelTexture(const TextKey& key) {
    if (auto it = textCache.find(key); it != textCache.end()) {
        it->second.lastUsedFrame = frame;
        return it->second.texture ? &it->second : nullptr;
    }
    TextEntry entry;
    entry.lastUsedFrame = frame;
    const LabelAlign align = key.align == static_cast<int>(TextAlign::Left)    ? LabelAlign::Left
                             : key.align == static_cast<int>(TextAlign::Right) ? LabelAlign::Right
                                                                               : LabelAlign::Centre;
    LabelLook look;
    look.bold = key.bold;
    look.outlinePixels = key.outlinePixels;
    // Unpacks the colour that DrawLabel packed, with red in the top byte and alpha in the lowest.
    look.outlineColor = {static_cast<float>((key.outlineColor >> 24) & 0xFF) / 255.0f,
                         static_cast<float>((key.outlineColor >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((key.outlineColor >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(key.outlineColor & 0xFF) / 255.0f};
    // Shrunk to its frame once, when the texture is made: the fit is part of the cached picture.
    const int pixelSize = FitLabelPixelSize(*text, key.text, key.language, key.pixelSize, key.wrapPixels,
                                            key.frameWidth, key.frameHeight, look, LabelFrame::minFitScale);
    // The outline shrinks with the letters, rounding down: 4 pixels at size 40 become 3 when the
    // label is fitted at size 30. The fit above was measured with the full outline.
    look.outlinePixels = key.outlinePixels * pixelSize / std::max(1, key.pixelSize);
    if (SDL_Surface* surface =
            RasterizeLabel(*text, key.text, key.language, pixelSize, key.wrapPixels, align, look)) {
        entry.texture = SDL_CreateTextureFromSurface(target, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    // A label that cannot be drawn is remembered too, so it is not retried every frame.
    auto& stored = textCache[key] = entry;
    return stored.texture ? &stored : nullptr;
}

void Renderer::TrimTextCache() {
    for (auto it = textCache.begin(); it != textCache.end();) {
        // An entry without a texture ages like the others. As long as a failed label is still
        // asked for it stays remembered; after more than 120 passes without use it is forgotten
        // and may be tried again.
        if (frame - it->second.lastUsedFrame > kTextKeepFrames) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace nibbora
