#pragma once
// Which font file (and which face of a collection) shows a language, asked of fontconfig by
// family and language, never by a path: the Noto families for Latin, Cyrillic, Vietnamese, Thai
// and Arabic, and the one CJK collection whose SC, TC, JP and KR faces give each language its
// own glyph forms.

#include <compare>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace nibbora {

/// A face to open with TTF_OpenFontIndex.
struct FontFace {
    std::string file;
    int index = 0;
    std::string family;

    bool IsValid() const { return !file.empty(); }
    auto operator<=>(const FontFace& other) const {
        return std::tie(file, index) <=> std::tie(other.file, other.index);
    }
    bool operator==(const FontFace& other) const { return file == other.file && index == other.index; }
};

class FontChooser {
public:
    FontChooser();
    ~FontChooser();
    FontChooser(const FontChooser&) = delete;
    FontChooser& operator=(const FontChooser&) = delete;

    /// The face for one of the game's language codes ("en", "zh-Hant", ...; others are treated as
    /// "en"). When the preferred family is missing, any face that covers the language; invalid
    /// only when the system has none. Cached.
    FontFace ForLanguage(const std::string& languageCode, bool bold);
    /// A face that has character c (Latin inside Thai, a symbol), preferring faces for the
    /// language; invalid when no installed font has it. Cached.
    FontFace ForCharacter(char32_t c, const std::string& languageCode, bool bold);

    /// The game's fifteen language codes, in LanguageType order.
    static const std::vector<std::string>& LanguageCodes();
    /// Whether the code is one of them.
    static bool IsKnownLanguage(const std::string& languageCode);
    /// The fontconfig language tag: "zh-Hans" is "zh-cn", "zh-Hant" is "zh-tw", the rest as given.
    static std::string FontconfigLanguage(const std::string& languageCode);
    /// The family asked for first: "Noto Sans CJK JP", "Noto Sans Thai", "Noto Sans", ...
    static std::string PreferredFamily(const std::string& languageCode);
    /// Whether text of the language reads right to left.
    static bool IsRightToLeft(const std::string& languageCode) { return languageCode == "ar"; }

private:
    bool ready = false;
    std::map<std::pair<std::string, bool>, FontFace> languageFaces;
    std::map<std::tuple<char32_t, std::string, bool>, FontFace> characterFaces;
};

} // namespace nibbora
