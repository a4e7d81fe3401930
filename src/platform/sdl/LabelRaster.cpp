#include "platform/sdl/LabelRaster.h"

#include "platform/sdl/TextRenderer.h"

namespace nibbora {

void TextRendererDeleter::operator()(TextRenderer* text) const {
    delete text;
}

TextRendererPtr MakeTextRenderer() {
    return TextRendererPtr(new TextRenderer(1.0f));
}

SDL_Surface* RasterizeLabel(TextRenderer& text, const std::string& utf8, const std::string& languageCode,
                            int pixelSize, int wrapPixels, LabelAlign align) {
    const TextAlign lines = align == LabelAlign::Left    ? TextAlign::Left
                            : align == LabelAlign::Right ? TextAlign::Right
                                                         : TextAlign::Center;
    return text.Render(utf8, languageCode, pixelSize, Color::White(), wrapPixels, lines);
}

} // namespace nibbora
