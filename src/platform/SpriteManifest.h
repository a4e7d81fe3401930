#pragma once
// The art manifest, content/art/sprites.json: every picture with its file and size, and the
// sprite table that names which picture fills which entry.
//
//   { "pixelsPerUnit": 100,
//     "sprites": [ {"name": "ball_yellow", "file": "balls/ball_yellow.svg", "width": 96, "height": 96,
//                   "pivot": [0.5, 0.5], "border": [24, 24, 24, 24]} ],
//     "table": { "bossSprite": "boss", "ballSprites": ["ball_yellow", "ball_green", ...] } }
//
// Sizes are raster pixels at the reference scale: one pixel is one canvas unit of the 720 × 1280
// reference, and width / pixelsPerUnit world units. Bad records are reported with where they
// are ("sprites.json: /sprites/3/width: must be a positive number") and skipped; the rest loads.
// No pixels here: SpriteAtlas rasterises.

#include "platform/Types.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nibbora {

struct SpriteInfo {
    std::string name;
    std::string file; ///< relative to the manifest's directory; never absolute, never "..".
    int width = 0;    ///< pixels at the reference scale
    int height = 0;
    Point2 pivot{0.5f, 0.5f};    ///< 0..1 from the bottom-left corner
    std::array<int, 4> border{}; ///< 9-slice margins in pixels: left, bottom, right, top
    /// Kept off the shared atlas pages: rasterised (or read from the cache) when first drawn and
    /// freed once no longer shown. For large pictures that show rarely (tutorial cards, the
    /// backgrounds of other screens). The manifest's "onDemandArea" sets it by size; a sprite's
    /// own "onDemand" overrides that.
    bool onDemand = false;
    /// Drawn only on canvases (HUD units): rasterised at the canvas's own scale, which is below the
    /// world's. Set by the manifest's "canvasFolders" (the sprite's file lies in one of them).
    bool canvas = false;
    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

/// One entry of the sprite table: a single picture or an indexed list.
struct SpriteTableEntry {
    bool isList = false;
    std::vector<std::string> names; ///< one name for a single entry
};

class SpriteManifest {
public:
    /// The name the atlas always has: a visible stand-in for anything missing.
    static constexpr const char* placeholderName = "__missing__";

    float pixelsPerUnit = 100.0f;
    /// Sprites of at least this many reference pixels are loaded on demand; 0: none by size.
    int onDemandArea = 0;
    /// Top folders of the art whose pictures are drawn only on canvases.
    std::vector<std::string> canvasFolders;
    std::vector<SpriteInfo> sprites;
    std::map<std::string, SpriteTableEntry, std::less<>> table;
    std::filesystem::path directory; ///< where the sprites' files are (the manifest's folder)
    /// Everything skipped while reading, each naming the file and place.
    std::vector<std::string> errors;

    /// Reads a manifest file; a missing or malformed file gives an empty manifest with an error.
    static SpriteManifest LoadFile(const std::filesystem::path& path);
    /// Parses manifest text; `fileName` names it in messages, `directory` is where files are.
    static SpriteManifest LoadText(const std::string& text, const std::string& fileName,
                                   const std::filesystem::path& directory);

    /// The sprite of that name, or null.
    const SpriteInfo* Find(const std::string& name) const;
    /// A sprite's size in world units (width, height) / pixelsPerUnit.
    Point2 WorldSize(const SpriteInfo& sprite) const;

private:
    std::map<std::string, size_t, std::less<>> index;
};

} // namespace nibbora
