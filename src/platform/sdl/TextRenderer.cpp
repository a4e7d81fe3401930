// Index:
//   [SECTION] Fonts        opening faces, choosing a face per character, run direction and script
//   [SECTION] Layout       paragraphs, wrapping, visual runs, line metrics
//   [SECTION] Drawing      rendering runs, compositing, outline
//   [SECTION] Cache        least-recently-used surfaces under a byte limit
//   [SECTION] Public API
#include "platform/sdl/TextRenderer.h"

#include "platform/Log.h"
#include "platform/sdl/BidiText.h"
#include "platform/sdl/LineBreaker.h"
#include "platform/sdl/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

namespace nibbora {

namespace {

// A run shaped as one: logical positions [start, end) of a paragraph, one face, one direction.
struct Piece {
    size_t start = 0;
    size_t end = 0;
    FontFace face;
    bool rightToLeft = false;
};

// A piece measured and ready to draw. The text stays in logical order, and shaping turns it round
// when it runs right to left. The font is borrowed from Impl::fonts; direction and script are kept
// here because that font is shared with other pieces and has to be set up again before drawing.
struct LaidPiece {
    std::string utf8;
    TTF_Font* font = nullptr;
    bool rightToLeft = false;
    std::string script;
    int width = 0;
};

// Pieces stand in visual order, left to right. The ascent is the distance from the line's top to
// the baseline all its pieces share; width and height leave out the outline.
struct LaidLine {
    std::vector<LaidPiece> pieces;
    int width = 0;
    int ascent = 0;
    int height = 0;
};

// Sizes are in output pixels and include the outline's margin on all sides once anything has
// width. A width of 0 means there is nothing to draw, though there may still be lines with a
// height.
struct Layout {
    std::vector<LaidLine> lines;
    int width = 0;
    int height = 0;
};

// Characters that take the face of the character before them when it has them: marks must stay
// with their base, and spaces should not split a run needlessly.
bool IsWeak(char32_t c) {
    return IsCombiningMark(c) || IsBreakingSpace(c) || c < 0x20 || (c >= 0x200B && c <= 0x200F) ||
           c == 0x2060 || c == 0x00A0;
}

// Format and control characters draw nothing, so no font needs a glyph for them.
bool NeedsGlyph(char32_t c) {
    const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return category != HB_UNICODE_GENERAL_CATEGORY_CONTROL &&
           category != HB_UNICODE_GENERAL_CATEGORY_FORMAT && c != U'\t';
}

// The ISO 15924 tag SDL_ttf hands to HarfBuzz, from the piece's first character of a real script.
std::string ScriptOf(const std::u32string& text, size_t start, size_t end) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    for (size_t i = start; i < end; ++i) {
        const hb_script_t script = hb_unicode_script(funcs, text[i]);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
            // hb_tag_to_string writes four characters and no terminator; the zeroed fifth byte
            // ends the string.
            char tag[5] = {};
            hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
            return tag;
        }
    }
    // Pieces of only digits, spaces or punctuation have no script of their own and are shaped as
    // Latin.
    return "Latn";
}

// Clamps each channel and rounds it, so 0.5 becomes 128. CacheKey uses the same conversion, so
// colours that come out as the same bytes share one cached surface.
SDL_Color ToSdl(Color c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Straight-alpha "over" of src onto dst at (x, y), both ARGB8888.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h)
            continue;
        const auto* srow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w)
                continue;
            const Uint32 s = srow[sx];
            const Uint32 sa = s >> 24;
            if (sa == 0)
                continue;
            const Uint32 d = drow[dx];
            const Uint32 da = d >> 24;
            // An opaque source hides what is below, and an empty destination has no colour worth
            // mixing in, so both cases are plain copies.
            if (sa == 255 || da == 0) {
                drow[dx] = s;
                continue;
            }
            // The result's alpha is at least sa, which is not 0 here, so the division in mix has a
            // divisor. White at alpha 128 over opaque black gives outA = 128 + 127 = 255 and a
            // channel of 255 * 128 * 255 / (255 * 255) = 128. The sums stay within 255 cubed and
            // fit 32 bits.
            const Uint32 outA = sa + da * (255 - sa) / 255;
            auto mix = [&](int shift) {
                const Uint32 sc = (s >> shift) & 0xFF;
                const Uint32 dc = (d >> shift) & 0xFF;
                return ((sc * sa * 255 + dc * da * (255 - sa)) / (outA * 255)) & 0xFF;
            };
            drow[dx] = (outA << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
}

// An outline: the text's coverage widened by a disc of `radius` pixels, in the outline colour.
SDL_Surface* OutlineOf(SDL_Surface* text, int radius, Color color) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, text->w, text->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    const SDL_Color c = ToSdl(color);
    std::vector<std::pair<int, int>> disc;
    for (int oy = -radius; oy <= radius; ++oy) {
        for (int ox = -radius; ox <= radius; ++ox) {
            // The extra `radius` rounds the disc out a little: radius 1 takes all 9 offsets
            // including the diagonals, radius 2 takes 21 of 25, leaving out the four corners.
            if (ox * ox + oy * oy <= radius * radius + radius)
                disc.emplace_back(ox, oy);
        }
    }
    // Reading outside the picture counts as transparent. The outline has the same size as the text
    // surface, so it can only grow into the margin that LayOut reserved around the text.
    auto alphaAt = [&](int x, int y) -> Uint32 {
        if (x < 0 || y < 0 || x >= text->w || y >= text->h)
            return 0;
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text->pixels) +
                                               y * text->pitch)[x] >>
               24;
    };
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            Uint32 a = 0;
            // The strongest coverage under the disc wins, which keeps the text's smooth edges;
            // nothing can exceed 255, so the search stops there.
            for (const auto& [ox, oy] : disc) {
                a = std::max(a, alphaAt(x + ox, y + oy));
                if (a == 255)
                    break;
            }
            a = a * c.a / 255;
            row[x] = (a << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
        }
    }
    return out;
}

// One opened font per file, face index and size: the same face at two sizes is two entries. The
// defaulted comparison supplies the ordering that the map and the set need.
struct FontKey {
    std::string file;
    int index;
    int size;
    auto operator<=>(const FontKey&) const = default;
};

} // namespace

struct TextRenderer::Impl {
    float scale = 1.0f;
    bool ttfReady = false;
    FontChooser chooser;
    std::map<FontKey, TTF_Font*> fonts;
    // Faces that did not open are remembered, so each is tried and logged once and not for every
    // character.
    std::set<FontKey> failedFonts;
    std::set<std::string> unknownLanguages;

    struct Entry {
        std::string key;
        SDL_Surface* surface = nullptr;
        size_t bytes = 0;
    };
    // Owns the cached surfaces. `byKey` holds iterators into this list, which stay valid when an
    // entry is moved to the front, and `bytes` is the sum over its entries; the three must change
    // together.
    std::list<Entry> recent; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey;
    size_t bytes = 0;
    size_t limitBytes = size_t(64) << 20;
    // Sizes already divided by the scale, but still dependent on it through rounding and wrapping,
    // so Clear drops them too.
    std::unordered_map<std::string, Point2> measures;

    // The per-call context: a language, a weight and a size in output pixels.
    struct Context {
        std::string language;
        bool bold = false;
        int size = 32;
        FontFace primary;
        FontFace latin;
    };

    Impl();
    ~Impl();

    // [SECTION] Fonts
    TTF_Font* Font(const FontFace& face, int size);
    bool Provides(const FontFace& face, int size, char32_t c);
    FontFace FaceFor(char32_t c, const Context& context);
    Context MakeContext(const std::string& languageCode, bool bold, int size);
    std::vector<Piece> Pieces(const BidiParagraph& paragraph, size_t start, size_t end,
                              const Context& context);
    LaidPiece Lay(const std::u32string& text, const Piece& piece, const Context& context);
    int Width(const BidiParagraph& paragraph, size_t start, size_t end, const Context& context);

    // [SECTION] Layout
    Layout LayOut(const std::string& utf8, const std::string& languageCode, const TextStyle& style,
                  std::vector<std::string>* lineTexts = nullptr);
    // [SECTION] Drawing
    SDL_Surface* Draw(const Layout& layout, const TextStyle& style, int outline);
    // [SECTION] Cache
    void Evict();
    void Clear();

    // A positive length never vanishes: 1 at scale 0.25 would round to 0 and becomes 1, while 32
    // at 1.5 is 48. Zero and negative values give 0, which callers read as no outline or no
    // wrapping.
    int Scaled(int logical) const {
        return logical > 0 ? std::max(1, static_cast<int>(std::lround(logical * scale))) : 0;
    }
};

// [SECTION] Fonts

TextRenderer::Impl::Impl() {
    // When this fails, Font returns null for every face, layouts come out empty and Render returns
    // null, so the rest needs no check of its own.
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) {
        Log::Error("Text: SDL_ttf did not start ({}); labels are not drawn", TTF_GetError());
        return;
    }
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    if (major == 0 && minor == 0)
        Log::Warn("Text: SDL_ttf has no HarfBuzz; Arabic is not joined and Thai marks may misplace");
    else
        Log::Debug("Text: SDL_ttf with HarfBuzz {}.{}.{}", major, minor, patch);
}

TextRenderer::Impl::~Impl() {
    // Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if
    // TTF_Init succeeded.
    Clear();
    for (auto& [key, font] : fonts)
        TTF_CloseFont(font);
    if (ttfReady)
        TTF_Quit();
}

// Opens a face on first use and keeps it until the Impl is destroyed. Clear leaves fonts alone, so
// the pointers held in a layout stay good while it is drawn. Null means an invalid face, one that
// did not open, or no SDL_ttf.
TTF_Font* TextRenderer::Impl::Font(const FontFace& face, int size) {
    if (!ttfReady || !face.IsValid())
        return nullptr;
    const FontKey key{face.file, face.index, size};
    if (const auto found = fonts.find(key); found != fonts.end())
        return found->second;
    if (failedFonts.count(key))
        return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
    if (!font) {
        Log::Error("Text: cannot open {} face {}: {}", face.file, face.index, TTF_GetError());
        failedFonts.insert(key);
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    fonts.emplace(key, font);
    return font;
}

bool TextRenderer::Impl::Provides(const FontFace& face, int size, char32_t c) {
    TTF_Font* font = Font(face, size);
    return font && TTF_GlyphIsProvided32(font, c);
}

// Tries the language's own face, then the English one, then whatever the chooser offers for this
// character. The last is checked only for opening, not for having the glyph. If all fail, the
// primary face is returned even though it lacks the character, so a piece always has a face;
// MissingGlyphs finds such characters by asking Provides again.
FontFace TextRenderer::Impl::FaceFor(char32_t c, const Context& context) {
    if (Provides(context.primary, context.size, c))
        return context.primary;
    if (Provides(context.latin, context.size, c))
        return context.latin;
    FontFace fallback = chooser.ForCharacter(c, context.language, context.bold);
    if (fallback.IsValid() && Font(fallback, context.size))
        return fallback;
    return context.primary;
}

TextRenderer::Impl::Context TextRenderer::Impl::MakeContext(const std::string& languageCode, bool bold,
                                                            int size) {
    Context context;
    context.language = languageCode;
    // An unknown code is warned about once and then treated as English, for the choice of faces as
    // well as for the base direction.
    if (!FontChooser::IsKnownLanguage(languageCode)) {
        if (unknownLanguages.insert(languageCode).second)
            Log::Warn("Text: unknown language code \"{}\"; drawn as English", languageCode);
        context.language = "en";
    }
    context.bold = bold;
    context.size = std::max(1, size);
    context.primary = chooser.ForLanguage(context.language, bold);
    context.latin = chooser.ForLanguage("en", bold);
    return context;
}

// The pieces of [start, end) in logical order: a new piece where the face or the direction changes.
std::vector<Piece> TextRenderer::Impl::Pieces(const BidiParagraph& paragraph, size_t start, size_t end,
                                              const Context& context) {
    // The pieces cover the range without gaps or overlaps, and an empty range gives none.
    // Direction is compared first, since a piece is shaped in one direction only.
    const std::u32string& text = paragraph.Text();
    std::vector<Piece> pieces;
    for (size_t i = start; i < end; ++i) {
        const char32_t c = text[i];
        const bool rtl = paragraph.IsRightToLeft(i);
        if (!pieces.empty() && pieces.back().rightToLeft == rtl) {
            Piece& last = pieces.back();
            // A weak character stays with the piece before it if it draws nothing or that face has
            // it, even when the primary face has it too. After a letter from a fallback face, a
            // combining mark therefore keeps that fallback, where FaceFor could have picked the
            // primary and parted the mark from its base. Other characters join only when FaceFor
            // picks the same face.
            if ((IsWeak(c) && (!NeedsGlyph(c) || Provides(last.face, context.size, c))) ||
                FaceFor(c, context) == last.face) {
                last.end = i + 1;
                continue;
            }
        }
        pieces.push_back({i, i + 1, FaceFor(c, context), rtl});
    }
    return pieces;
}

LaidPiece TextRenderer::Impl::Lay(const std::u32string& text, const Piece& piece, const Context& context) {
    LaidPiece laid;
    laid.utf8 = Utf8::Encode(std::u32string_view(text).substr(piece.start, piece.end - piece.start));
    laid.font = Font(piece.face, context.size);
    laid.rightToLeft = piece.rightToLeft;
    laid.script = ScriptOf(text, piece.start, piece.end);
    if (laid.font) {
        // Direction and script are settings of the shared font and last until changed, so they are
        // set before each measurement; a leftover from another piece would shape this one wrongly.
        TTF_SetFontDirection(laid.font, laid.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(laid.font, laid.script.c_str());
        int h = 0;
        if (TTF_SizeUTF8(laid.font, laid.utf8.c_str(), &laid.width, &h) != 0)
            laid.width = 0;
    }
    return laid;
}

int TextRenderer::Impl::Width(const BidiParagraph& paragraph, size_t start, size_t end,
                              const Context& context) {
    // Measures whole shaped pieces instead of adding up characters, because joining and kerning
    // change the width. WrapParagraph calls this through LayOut's lambda, so line breaks are
    // judged by the same measure the finished pieces get.
    int width = 0;
    for (const Piece& piece : Pieces(paragraph, start, end, context))
        width += Lay(paragraph.Text(), piece, context).width;
    return width;
}

// [SECTION] Layout

Layout TextRenderer::Impl::LayOut(const std::string& utf8, const std::string& languageCode,
                                  const TextStyle& style, std::vector<std::string>* lineTexts) {
    // Splits the text at newlines, wraps each paragraph, puts its runs in visual order and
    // measures the pieces. Without a primary font the layout stays empty, with no lines at all.
    // `lineTexts`, when given, receives the text of each line.
    Layout layout;
    const int outline = Scaled(style.outlinePixels);
    const Context context = MakeContext(languageCode, style.bold, Scaled(std::max(1, style.pixelSize)));
    TTF_Font* primaryFont = Font(context.primary, context.size);
    if (!primaryFont)
        return layout;
    // The outline takes its thickness from both sides of the wrap width: 200 with an outline of 2
    // at scale 1.5 leaves 300 - 6 = 294 pixels for text. A result of 0 stands for no wrapping.
    const int wrapWidth =
        style.wrapWidthPixels > 0 ? std::max(1, Scaled(style.wrapWidthPixels) - 2 * outline) : 0;
    const bool rtlBase = FontChooser::IsRightToLeft(context.language);

    std::u32string all = Utf8::Decode(utf8);
    std::erase(all, U'\r');
    size_t paragraphStart = 0;
    // The comparison includes the end, so text that ends in a newline still yields its empty last
    // paragraph: for "a\n" the second pass starts at 2, equal to the size, and the third start, 3,
    // ends the loop.
    while (paragraphStart <= all.size()) {
        const size_t newline = std::min(all.find(U'\n', paragraphStart), all.size());
        const BidiParagraph paragraph(all.substr(paragraphStart, newline - paragraphStart), rtlBase);
        const std::u32string& text = paragraph.Text();
        const auto width = [&](size_t s, size_t e) { return Width(paragraph, s, e, context); };
        for (const TextLine& line : WrapParagraph(text, wrapWidth, width)) {
            LaidLine laid;
            // Starting from the primary font gives a line its normal height even when it has no
            // pieces. SDL_ttf reports the descent as a negative number, hence the sign change.
            laid.ascent = TTF_FontAscent(primaryFont);
            int descent = -TTF_FontDescent(primaryFont);
            for (const BidiRun& run : paragraph.VisualRuns(line.start, line.end)) {
                std::vector<Piece> pieces = Pieces(paragraph, run.start, run.end, context);
                // Pieces come in logical order but are placed from left to right, so in a
                // right-to-left run the last one goes first. The characters inside a piece are not
                // touched.
                if (run.rightToLeft)
                    std::reverse(pieces.begin(), pieces.end());
                for (const Piece& piece : pieces) {
                    LaidPiece laidPiece = Lay(text, piece, context);
                    if (!laidPiece.font)
                        continue;
                    laid.ascent = std::max(laid.ascent, TTF_FontAscent(laidPiece.font));
                    descent = std::max(descent, -TTF_FontDescent(laidPiece.font));
                    laid.width += laidPiece.width;
                    laid.pieces.push_back(std::move(laidPiece));
                }
            }
            // A taller fallback face can stretch its line, but no line is lower than the primary
            // font's own line spacing.
            laid.height = std::max(laid.ascent + descent, TTF_FontLineSkip(primaryFont));
            layout.width = std::max(layout.width, laid.width);
            layout.height += laid.height;
            layout.lines.push_back(std::move(laid));
            // The line is handed out in logical order, as it was written, not in the visual order
            // of its pieces.
            if (lineTexts)
                lineTexts->push_back(
                    Utf8::Encode(std::u32string_view(text).substr(line.start, line.end - line.start)));
        }
        paragraphStart = newline + 1;
    }
    // The margin is added only around visible text; otherwise an outline alone would give blank
    // text a width and Draw would make a surface for it.
    if (layout.width > 0) {
        layout.width += 2 * outline;
        layout.height += 2 * outline;
    }
    return layout;
}

// [SECTION] Drawing

SDL_Surface* TextRenderer::Impl::Draw(const Layout& layout, const TextStyle& style, int outline) {
    if (layout.width <= 0 || layout.height <= 0)
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error("Text: cannot create a {}x{} surface: {}", layout.width, layout.height, SDL_GetError());
        return nullptr;
    }
    const SDL_Color color = ToSdl(style.color);
    // Lines are aligned inside the area without the outline's margin, which is then added back as
    // the starting offset.
    const int innerWidth = layout.width - 2 * outline;
    int top = outline;
    for (const LaidLine& line : layout.lines) {
        int x = outline;
        if (style.align == TextAlign::Center)
            x += (innerWidth - line.width) / 2;
        else if (style.align == TextAlign::Right)
            x += innerWidth - line.width;
        for (const LaidPiece& piece : line.pieces) {
            // Set again although Lay did it already: laying out later pieces may have left the
            // same font with another direction or script.
            TTF_SetFontDirection(piece.font, piece.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(piece.font, piece.script.c_str());
            SDL_Surface* run = TTF_RenderUTF8_Blended(piece.font, piece.utf8.c_str(), color);
            if (run) {
                if (run->format->format != SDL_PIXELFORMAT_ARGB8888) {
                    SDL_Surface* converted = SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(run);
                    run = converted;
                }
            }
            if (run) {
                // Shifts the run so that its baseline meets the line's: with a line ascent of 40
                // and a font ascent of 32 it starts 8 pixels down.
                BlendOver(surface, run, x, top + line.ascent - TTF_FontAscent(piece.font));
                SDL_FreeSurface(run);
            }
            // Moves on even when the run could not be rendered, so the pieces after it keep their
            // places.
            x += piece.width;
        }
        top += line.height;
    }
    // The outline is made from all the text at once and the text laid on top, so one letter's
    // outline never covers its neighbour. If there is no memory for it, the text is returned
    // without an outline.
    if (outline > 0) {
        if (SDL_Surface* outlined = OutlineOf(surface, outline, style.outlineColor)) {
            BlendOver(outlined, surface, 0, 0);
            SDL_FreeSurface(surface);
            surface = outlined;
        }
    }
    return surface;
}

// [SECTION] Cache

void TextRenderer::Impl::Evict() {
    // The entry just added (the front) always stays, even when it alone is over the limit.
    while (bytes > limitBytes && recent.size() > 1) {
        // `last` refers into the list, so the surface and the index entry go before pop_back
        // destroys it. Surfaces that Render handed out earlier are freed here, so callers must not
        // keep them across later calls.
        Entry& last = recent.back();
        bytes -= last.bytes;
        SDL_FreeSurface(last.surface);
        byKey.erase(last.key);
        recent.pop_back();
    }
}

// Frees every surface Render has handed out, and forgets the measures with them.
void TextRenderer::Impl::Clear() {
    for (Entry& entry : recent)
        SDL_FreeSurface(entry.surface);
    recent.clear();
    byKey.clear();
    bytes = 0;
    measures.clear();
}

namespace {

// Holds everything that affects the picture except the output scale, which is why SetOutputScale
// has to empty the cache. A new style field that changes the drawing must be added here, or
// different texts would share a surface. The control character between fields keeps neighbouring
// values from running together.
std::string CacheKey(const std::string& utf8, const std::string& languageCode, const TextStyle& style) {
    const SDL_Color c = ToSdl(style.color);
    const SDL_Color o = ToSdl(style.outlineColor);
    return fmt::format(
        "{}\x1f{}\x1f{}\x1f{:02x}{:02x}{:02x}{:02x}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{:02x}{:02x}{:02x}{:02x}",
        utf8, languageCode, style.pixelSize, c.r, c.g, c.b, c.a, style.wrapWidthPixels,
        static_cast<int>(style.align), style.bold ? 1 : 0, style.outlinePixels, o.r, o.g, o.b, o.a);
}

} // namespace

// [SECTION] Public API

TextRenderer::TextRenderer(float outputScale) : impl(std::make_unique<Impl>()) {
    SetOutputScale(outputScale);
}

TextRenderer::~TextRenderer() = default;

SDL_Surface* TextRenderer::Render(const std::string& utf8, const std::string& languageCode, int pixelSize,
                                  Color color, int wrapWidthPixels, TextAlign align) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.color = color;
    style.wrapWidthPixels = wrapWidthPixels;
    style.align = align;
    return Render(utf8, languageCode, style);
}

SDL_Surface* TextRenderer::Render(const std::string& utf8, const std::string& languageCode,
                                  const TextStyle& style) {
    if (utf8.empty())
        return nullptr;
    const std::string key = CacheKey(utf8, languageCode, style);
    if (const auto found = impl->byKey.find(key); found != impl->byKey.end()) {
        // Moves the entry to the front without copying it, so the iterator stored in `byKey` still
        // points at it.
        impl->recent.splice(impl->recent.begin(), impl->recent, found->second);
        return found->second->surface;
    }
    const Layout layout = impl->LayOut(utf8, languageCode, style);
    SDL_Surface* surface = impl->Draw(layout, style, impl->Scaled(style.outlinePixels));
    // A null result is not stored, so each entry in the cache owns a real surface.
    if (!surface)
        return nullptr;
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    impl->recent.push_front({key, surface, bytes});
    impl->byKey[key] = impl->recent.begin();
    impl->bytes += bytes;
    // Runs after the new entry is at the front, the one place Evict does not touch, so the surface
    // returned below is still alive.
    impl->Evict();
    return surface;
}

Point2 TextRenderer::Measure(const std::string& utf8, const std::string& languageCode, int pixelSize,
                             int wrapWidthPixels) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.wrapWidthPixels = wrapWidthPixels;
    return Measure(utf8, languageCode, style);
}

Point2 TextRenderer::Measure(const std::string& utf8, const std::string& languageCode,
                             const TextStyle& style) {
    // Colours and alignment do not change the size, so they are set to fixed values and texts
    // differing only in them share one measure. The outline's thickness stays, since it does
    // count.
    TextStyle shape = style;
    shape.color = Color::White();
    shape.outlineColor = Color::White();
    shape.align = TextAlign::Center;
    const std::string key = CacheKey(utf8, languageCode, shape);
    if (const auto found = impl->measures.find(key); found != impl->measures.end())
        return found->second;
    const Layout layout = impl->LayOut(utf8, languageCode, style);
    // Back from output pixels to the caller's units: 150 pixels at scale 1.5 are 100.
    Point2 size{static_cast<float>(layout.width) / impl->scale,
                static_cast<float>(layout.height) / impl->scale};
    // Text with nothing visible has no width but keeps the height of its first line; without a
    // font there are no lines and both are 0.
    if (layout.width <= 0)
        size = {0.0f,
                layout.lines.empty() ? 0.0f : static_cast<float>(layout.lines.front().height) / impl->scale};
    // Measures are small; the table is simply emptied when it grows large.
    if (impl->measures.size() > 4096)
        impl->measures.clear();
    impl->measures[key] = size;
    return size;
}

std::vector<std::string> TextRenderer::WrappedLines(const std::string& utf8, const std::string& languageCode,
                                                    const TextStyle& style) {
    std::vector<std::string> lines;
    impl->LayOut(utf8, languageCode, style, &lines);
    return lines;
}

void TextRenderer::SetOutputScale(float scale) {
    // NaN, infinity, zero and negative scales become 1; others are held between 0.25 and 8. An
    // unchanged scale returns early and keeps the cache.
    const float clamped = std::isfinite(scale) && scale > 0.0f ? std::clamp(scale, 0.25f, 8.0f) : 1.0f;
    if (clamped == impl->scale)
        return;
    impl->scale = clamped;
    impl->Clear();
}

float TextRenderer::OutputScale() const {
    return impl->scale;
}

void TextRenderer::ClearCache() {
    impl->Clear();
}

void TextRenderer::SetCacheLimit(size_t bytes) {
    impl->limitBytes = bytes;
    // A lower limit takes effect at once, but even a limit of 0 leaves the most recently used
    // entry.
    impl->Evict();
}

size_t TextRenderer::CacheBytes() const {
    return impl->bytes;
}

size_t TextRenderer::CacheEntries() const {
    return impl->recent.size();
}

std::vector<char32_t> TextRenderer::MissingGlyphs(const std::string& utf8, const std::string& languageCode,
                                                  bool bold) {
    std::vector<char32_t> missing;
    // The size only serves to open the faces; 32 is also what a Context starts with.
    const Impl::Context context = impl->MakeContext(languageCode, bold, 32);
    std::u32string text = Utf8::Decode(utf8);
    // Newlines are dropped instead of splitting the text, as only the characters matter here. A
    // character missing several times is listed each time.
    std::erase(text, U'\n');
    const BidiParagraph paragraph(text, FontChooser::IsRightToLeft(context.language));
    for (const Piece& piece : impl->Pieces(paragraph, 0, text.size(), context)) {
        for (size_t i = piece.start; i < piece.end; ++i) {
            if (NeedsGlyph(text[i]) && !impl->Provides(piece.face, context.size, text[i]))
                missing.push_back(text[i]);
        }
    }
    return missing;
}

FontFace TextRenderer::LanguageFace(const std::string& languageCode, bool bold) {
    // Falls back to English like MakeContext, but without the warning.
    return impl->chooser.ForLanguage(FontChooser::IsKnownLanguage(languageCode) ? languageCode : "en", bold);
}

bool TextRenderer::HasShaping() {
    int major = 0, minor = 0, patch = 0;
    // Version 0.0 is how SDL_ttf says it was built without HarfBuzz.
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return major > 0 || minor > 0;
}

} // namespace nibbora
