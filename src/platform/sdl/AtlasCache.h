#pragma once
// The rasterised atlas pages kept on disk between runs, so that a warm start skips the SVG work.
//
// One file per build of the art: its name and its header carry a key hashed from everything the
// pixels depend on (the build's version, the cache format, the raster scale, the page layout
// constants, every manifest entry and the bytes of every SVG file). A file is written to a
// temporary name and renamed into place, so a reader never sees half of one and two games
// starting at once cannot mix their writes. Loading checks the header, the key, each page's size
// and a hash of each page's pixels; anything else (missing, stale, truncated, damaged) answers
// false with the reason and the caller rasterises as if there were no cache.

#include "platform/SpriteManifest.h"
#include "platform/sdl/DiskCache.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace nibbora::AtlasCache {

using Key = DiskCache::Key;

/// The key of the art of `manifest` rasterised at `rasterScale` (canvas pictures at
/// `canvasScale`) onto pages of `pageSize`.
Key MakeKey(const SpriteManifest& manifest, float rasterScale, int pageSize, int padding,
            float canvasScale = 0.0f);

/// The file of a key in `directory`.
std::filesystem::path FileFor(const std::filesystem::path& directory, const Key& key);

/// Sprites that could not be rasterised: (index in the manifest, why).
using Failures = std::vector<std::pair<uint32_t, std::string>>;

/// Fills `pages` (already allocated at their final sizes, ARGB8888) from the file. False with
/// the reason in `why` when the file is missing or does not match; the pages may then hold a
/// part of the file and must be drawn again.
bool Load(const std::filesystem::path& file, const Key& key, const std::vector<SDL_Surface*>& pages,
          Failures& failures, std::string& why);

/// Writes the pages and failures under the key, atomically. False with the reason in `why`.
bool Save(const std::filesystem::path& file, const Key& key, const std::vector<SDL_Surface*>& pages,
          const Failures& failures, std::string& why);

// A picture loaded on demand is cached alone, in a file of its own, the same way.

/// The key of one sprite rasterised to `width` x `height` pixels.
Key MakeSpriteKey(const SpriteManifest& manifest, const SpriteInfo& sprite, int width, int height);
std::filesystem::path SpriteFileFor(const std::filesystem::path& directory, const Key& key);
/// Fills `picture` (ARGB8888 at its final size) from the file; false with the reason otherwise.
bool LoadSprite(const std::filesystem::path& file, const Key& key, SDL_Surface* picture, std::string& why);
bool SaveSprite(const std::filesystem::path& file, const Key& key, const SDL_Surface* picture,
                std::string& why);

} // namespace nibbora::AtlasCache
