#pragma once
// The bridge from the renderer's labels to the text renderer, kept in its own file so that the
// scene graph's and the text renderer's vocabularies never meet in one translation unit.

#include "platform/Types.h"

#include <memory>
#include <string>

struct SDL_Surface;

namespace nibbora {

class TextRenderer;

/// Owns a text renderer without its header (see the file comment).
struct TextRendererDeleter {
    void operator()(TextRenderer* text) const;
};
using TextRendererPtr = std::unique_ptr<TextRenderer, TextRendererDeleter>;
/// A text renderer that rasterises at drawable pixels (output scale 1).
TextRendererPtr MakeTextRenderer();

/// How lines of a label line up: 0 left, 1 centre, 2 right.
enum class LabelAlign { Left = 0, Centre = 1, Right = 2 };

/// How a label's glyphs are drawn besides their size: weight and an outline in its own colour.
struct LabelLook {
    bool bold = false;
    int outlinePixels = 0;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

/// A label in white at `pixelSize` drawable pixels, wrapped at `wrapPixels` (0: one line). The
/// surface belongs to the text renderer's cache: copy it before rendering other labels. Null for
/// an empty text or when no font is available.
SDL_Surface* RasterizeLabel(TextRenderer& text, const std::string& utf8, const std::string& languageCode,
                            int pixelSize, int wrapPixels, LabelAlign align, const LabelLook& look = {});

/// The size a label is drawn at so that it fits a frame of frameWidth × frameHeight drawable
/// pixels (0: no limit on that side): `pixelSize` when it fits, else the largest smaller size
/// that fits, but never below minScale × pixelSize (the text then overflows, and that is a
/// content fault to mend, not a cut). Wrapped labels re-wrap at each size tried.
int FitLabelPixelSize(TextRenderer& text, const std::string& utf8, const std::string& languageCode,
                      int pixelSize, int wrapPixels, int frameWidth, int frameHeight, const LabelLook& look,
                      float minScale);

} // namespace nibbora
