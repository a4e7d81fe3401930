#pragma once
// The bridge from the renderer's labels to the text renderer, kept in its own file so that the
// scene graph's and the text renderer's vocabularies never meet in one translation unit.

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

/// A label in white at `pixelSize` drawable pixels, wrapped at `wrapPixels` (0: one line). The
/// surface belongs to the text renderer's cache: copy it before rendering other labels. Null for
/// an empty text or when no font is available.
SDL_Surface* RasterizeLabel(TextRenderer& text, const std::string& utf8, const std::string& languageCode,
                            int pixelSize, int wrapPixels, LabelAlign align);

} // namespace nibbora
