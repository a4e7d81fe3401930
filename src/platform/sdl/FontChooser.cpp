/*
 * Asks fontconfig for the face that best shows a language or a single character, and remembers the
 * answers. Both lookups turn the game's language code into a fontconfig tag, build a pattern with
 * Request, and check what comes back, because fontconfig offers its nearest font even when that
 * font lacks what was asked for. FaceOf then copies the file, index and family out of the pattern
 * before it is freed. Misses are remembered like hits, so the maps hold invalid faces too.
 */
#include "platform/sdl/FontChooser.h"

#include "platform/Log.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace nibbora {

namespace {

// Gives back the one reference that a created or matched pattern holds. Patterns inside a font set
// belong to the set and must not be wrapped in this.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The pointer is good only while `s` lives and is unchanged. Fontconfig copies strings added to a
// pattern, so temporaries may be passed there.
const FcChar8* Text(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

FontFace FaceOf(FcPattern* font) {
    FontFace face;
    FcChar8* file = nullptr;
    // The strings belong to the pattern, so they are copied into the face. Without a file the face
    // stays invalid; without an index it stays at 0, the first face of the file.
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return face;
    face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        face.family = reinterpret_cast<const char*>(family);
    return face;
}

bool CoversLanguage(FcPattern* font, const std::string& language) {
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch || !languages)
        return false;
    // A font whose language differs in territory alone still counts as covering it; just a
    // different language is refused.
    return FcLangSetHasLang(languages, Text(language)) != FcLangDifferentLang;
}

bool HasCharacter(FcPattern* font, char32_t c) {
    FcCharSet* chars = nullptr;
    // The set is borrowed from the pattern and must not be destroyed here. A font that lists no
    // characters counts as not having this one.
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
           FcCharSetHasChar(chars, c);
}

// A request for a scalable upright face of the family (any when empty) for the language.
Pattern Request(const std::string& family, const std::string& language, bool bold) {
    Pattern pattern(FcPatternCreate());
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, Text(family));
    FcPatternAddString(pattern.get(), FC_LANG, Text(language));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions before a match, in this order: the user's configuration
    // first, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

} // namespace

// When this fails, both lookups skip fontconfig and return invalid faces.
FontChooser::FontChooser() : ready(FcInit() == FcTrue) {
    if (!ready)
        Log::Error("Fontconfig did not start; texts cannot be drawn");
}

FontChooser::~FontChooser() = default;

const std::vector<std::string>& FontChooser::LanguageCodes() {
    static const std::vector<std::string> codes = {"en", "ko", "zh-Hans", "zh-Hant", "ja", "es", "pt", "ru",
                                                   "it", "de", "fr",      "id",      "th", "ar", "vi"};
    return codes;
}

bool FontChooser::IsKnownLanguage(const std::string& languageCode) {
    const auto& codes = LanguageCodes();
    return std::find(codes.begin(), codes.end(), languageCode) != codes.end();
}

std::string FontChooser::FontconfigLanguage(const std::string& languageCode) {
    // Fontconfig tells the two Chinese scripts apart by territory, so these codes are translated.
    // Other known codes pass unchanged ("fr" stays "fr") and an unknown one becomes "en".
    if (languageCode == "zh-Hans")
        return "zh-cn";
    if (languageCode == "zh-Hant")
        return "zh-tw";
    return IsKnownLanguage(languageCode) ? languageCode : "en";
}

std::string FontChooser::PreferredFamily(const std::string& languageCode) {
    if (languageCode == "zh-Hans")
        return "Noto Sans CJK SC";
    if (languageCode == "zh-Hant")
        return "Noto Sans CJK TC";
    if (languageCode == "ja")
        return "Noto Sans CJK JP";
    if (languageCode == "ko")
        return "Noto Sans CJK KR";
    if (languageCode == "th")
        return "Noto Sans Thai";
    if (languageCode == "ar")
        return "Noto Sans Arabic";
    return "Noto Sans";
}

FontFace FontChooser::ForLanguage(const std::string& code, bool bold) {
    // The code is normalised before the key is made, so an unknown "xx" shares the entry of "en"
    // instead of adding its own.
    const std::string languageCode = IsKnownLanguage(code) ? code : "en";
    const auto key = std::make_pair(languageCode, bold);
    if (const auto found = languageFaces.find(key); found != languageFaces.end())
        return found->second;
    FontFace face;
    if (ready) {
        const std::string language = FontconfigLanguage(languageCode);
        // The family first; if the system lacks it, whatever covers the language.
        for (const std::string& family : {PreferredFamily(languageCode), std::string()}) {
            Pattern request = Request(family, language, bold);
            FcResult result = FcResultNoMatch;
            Pattern match(FcFontMatch(nullptr, request.get(), &result));
            // A missing family does not make the match fail; fontconfig returns a near font
            // instead. For "ja" without the CJK family that may be a Latin font, which fails this
            // test and leads to the second round with no family. A substitute that does cover the
            // language is accepted in the first round.
            if (match && CoversLanguage(match.get(), language)) {
                face = FaceOf(match.get());
                break;
            }
        }
        if (face.IsValid())
            Log::Debug("Text: {} uses {} ({} face {})", languageCode, face.family, face.file, face.index);
        else
            Log::Error("Text: no installed font covers language {}", languageCode);
    }
    // An invalid face is stored too, so a language without a font is searched and logged once for
    // each weight.
    languageFaces[key] = face;
    return face;
}

FontFace FontChooser::ForCharacter(char32_t c, const std::string& code, bool bold) {
    const std::string languageCode = IsKnownLanguage(code) ? code : "en";
    // Language and weight belong to the key because they steer the order of the search: one
    // character may come from different faces for "ja" and "ko".
    const auto key = std::make_tuple(c, languageCode, bold);
    if (const auto found = characterFaces.find(key); found != characterFaces.end())
        return found->second;
    FontFace face;
    if (ready) {
        Pattern request = Request("", FontconfigLanguage(languageCode), bold);
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, c);
        FcPatternAddCharSet(request.get(), FC_CHARSET, chars);
        // The pattern keeps its own hold on the set, so this one can be dropped at once.
        FcCharSetDestroy(chars);
        FcResult result = FcResultNoMatch;
        // The list runs from the closest font to the farthest. FcTrue trims fonts that add no
        // characters beyond those before them, which keeps the walk short.
        if (FcFontSet* sorted = FcFontSort(nullptr, request.get(), FcTrue, nullptr, &result)) {
            for (int i = 0; i < sorted->nfont && !face.IsValid(); ++i) {
                // The requested character only influences the order, so each font is asked whether
                // it really has it. The first that does, and that names a file, wins.
                if (HasCharacter(sorted->fonts[i], c))
                    face = FaceOf(sorted->fonts[i]);
            }
            // This frees the patterns in the set; the face holds copies by now.
            FcFontSetDestroy(sorted);
        }
        if (!face.IsValid())
            Log::Warn("Text: no installed font has U+{:04X}", static_cast<uint32_t>(c));
    }
    characterFaces[key] = face;
    return face;
}

} // namespace nibbora
