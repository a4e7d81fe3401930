/*
 * Draws and measures labels by translating their settings into a TextStyle and handing it to the
 * text renderer. StyleOf is the one place of translation, so measuring in FitLabelPixelSize and
 * drawing in RasterizeLabel treat weight, outline and wrapping alike. A caller that wants a label
 * to fit asks for the size first, then rasterises at that size with the outline it wants.
 */
#include "platform/sdl/LabelRaster.h"

#include "platform/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

// Deleting needs the complete type, which is known here but not to users of the header.
void TextRendererDeleter::operator()(TextRenderer* text) const {
    delete text;
}

TextRendererPtr MakeTextRenderer() {
    return TextRendererPtr(new TextRenderer(1.0f));
}

namespace {

TextStyle StyleOf(int pixelSize, int wrapPixels, LabelAlign align, const LabelLook& look) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.wrapWidthPixels = wrapPixels;
    style.align = align == LabelAlign::Left    ? TextAlign::Left
                  : align == LabelAlign::Right ? TextAlign::Right
                                               : TextAlign::Center;
    style.bold = look.bold;
    style.outlinePixels = look.outlinePixels;
    style.outlineColor = look.outlineColor;
    return style;
}

} // namespace

SDL_Surface* RasterizeLabel(TextRenderer& text, const std::string& utf8, const std::string& languageCode,
                            int pixelSize, int wrapPixels, LabelAlign align, const LabelLook& look) {
    return text.Render(utf8, languageCode, StyleOf(pixelSize, wrapPixels, align, look));
}

int FitLabelPixelSize(TextRenderer& text, const std::string& utf8, const std::string& languageCode,
                      int pixelSize, int wrapPixels, int frameWidth, int frameHeight, const LabelLook& look,
                      float minScale) {
    // With no text or no limit on either side there is nothing to fit, and nothing is measured.
    if (utf8.empty() || (frameWidth <= 0 && frameHeight <= 0))
        return pixelSize;
    const auto fits = [&](int size, Point2& measured) {
        // The outline shrinks with the glyphs, so the text keeps its look at the smaller size.
        LabelLook scaled = look;
        // Multiplying before dividing keeps the whole-number result useful: an outline of 3 at
        // size 20 of 30 gives 60 / 30 = 2, while 3 / 30 would already be 0. A thin outline can
        // still round down to nothing. The max avoids dividing by zero.
        scaled.outlinePixels = look.outlinePixels * size / std::max(1, pixelSize);
        measured = text.Measure(utf8, languageCode, StyleOf(size, wrapPixels, LabelAlign::Centre, scaled));
        return (frameWidth <= 0 || measured.x <= static_cast<float>(frameWidth)) &&
               (frameHeight <= 0 || measured.y <= static_cast<float>(frameHeight));
    };
    Point2 measured;
    if (fits(pixelSize, measured))
        return pixelSize;
    // Rounded up so that the size never falls below the allowed share: 30 × 0.75 is 22.5 and gives
    // 23. At least one pixel remains.
    const int smallest = std::max(1, static_cast<int>(std::ceil(static_cast<float>(pixelSize) * minScale)));
    // A first guess from the overflow, then one pixel at a time: glyph widths do not scale
    // exactly with the size, and a wrapped label re-wraps.
    float ratio = 1.0f;
    if (frameWidth > 0 && measured.x > 0.0f)
        ratio = std::min(ratio, static_cast<float>(frameWidth) / measured.x);
    if (frameHeight > 0 && measured.y > 0.0f)
        ratio = std::min(ratio, static_cast<float>(frameHeight) / measured.y);
    // A 40-pixel label 400 wide in a frame of 300 has ratio 0.75 and starts at 30. The upper end
    // is pixelSize - 1 because the full size has just failed.
    int size = std::clamp(static_cast<int>(std::floor(static_cast<float>(pixelSize) * ratio)), smallest,
                          pixelSize - 1);
    // The guess may be too small, so it grows until the next size fails or would be the full size.
    if (fits(size, measured)) {
        while (size + 1 < pixelSize && fits(size + 1, measured))
            ++size;
        return size;
    }
    while (size > smallest) {
        --size;
        if (fits(size, measured))
            return size;
    }
    // Reached when no size tried fits; the caller gets the smallest allowed one and the text
    // overflows.
    return smallest;
}

} // namespace nibbora
