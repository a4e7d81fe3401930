#pragma once
// Draws labels in the game's fifteen languages into SDL surfaces, through SDL_ttf with HarfBuzz
// shaping. Per label: the language's font from fontconfig (FontChooser), a Latin or other face
// for characters it lacks, line wrapping (LineBreaker, libthai for Thai), bidirectional order for
// Arabic (BidiParagraph), and each run shaped in its own direction and script.
//
// Sizes given and measured are logical pixels; glyphs are rasterised at the output scale (HiDPI),
// so a surface is OutputScale() times the logical size. Rendered labels are cached.

#include "platform/NodeParts.h"
#include "platform/Types.h"
#include "platform/sdl/FontChooser.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace nibbora {

// Lines line up with TextAlign (platform/NodeParts.h), the scene graph's own label alignment.

struct TextStyle {
    int pixelSize = 32; // em size in logical pixels
    Color color = Color::White();
    int wrapWidthPixels = 0;             // logical pixels; 0: no wrapping (line feeds still break)
    TextAlign align = TextAlign::Center; // each line within the widest line
    bool bold = false;
    int outlinePixels = 0; // logical pixels of outline around the glyphs; 0: none
    Color outlineColor = {0.0f, 0.0f, 0.0f, 1.0f};
};

class TextRenderer {
public:
    explicit TextRenderer(float outputScale = 1);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// The label as a straight-alpha ARGB8888 surface in output pixels, owned by the renderer:
    /// valid until ClearCache, SetOutputScale, or its eviction (least recently used first, once
    /// the cache is over its byte limit; convert it to a texture before rendering many more).
    /// Null for an empty text or when no font could be loaded (logged).
    SDL_Surface* Render(const std::string& utf8, const std::string& languageCode, int pixelSize, Color color,
                        int wrapWidthPixels = 0, TextAlign align = TextAlign::Center);
    SDL_Surface* Render(const std::string& utf8, const std::string& languageCode, const TextStyle& style);

    /// The label's size in logical pixels, as Render would draw it (an empty text: 0 wide, one line high).
    Point2 Measure(const std::string& utf8, const std::string& languageCode, int pixelSize,
                   int wrapWidthPixels = 0);
    Point2 Measure(const std::string& utf8, const std::string& languageCode, const TextStyle& style);

    /// The lines a wrapped label is split into, as UTF-8, in logical order.
    std::vector<std::string> WrappedLines(const std::string& utf8, const std::string& languageCode,
                                          const TextStyle& style);

    /// Output pixels per logical pixel (the renderer's output size over the window size). A change
    /// empties the cache, since every label must be rasterised again.
    void SetOutputScale(float scale);
    float OutputScale() const;

    /// Frees every cached surface.
    void ClearCache();
    /// The cache's limit in bytes of surface pixels (default 64 MiB).
    void SetCacheLimit(size_t bytes);
    size_t CacheBytes() const;
    size_t CacheEntries() const;

    /// Characters of the text that no chosen font can draw (they would show as boxes).
    std::vector<char32_t> MissingGlyphs(const std::string& utf8, const std::string& languageCode,
                                        bool bold = false);
    /// The face the language's text is drawn with.
    FontFace LanguageFace(const std::string& languageCode, bool bold = false);
    /// Whether SDL_ttf was built with HarfBuzz (without it Arabic is not joined).
    static bool HasShaping();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace nibbora
