// Every text the game ships (content/text) draws in its own language with no missing glyph.
// The files are walked generically: a string below a key that is a language code is in that
// language, so the check holds however the text tables are laid out.
#include "platform/ContentPaths.h"
#include "platform/sdl/FontChooser.h"
#include "platform/sdl/TextRenderer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace nibbora {
namespace {

struct ShippedText {
    std::string where;
    std::string language;
    std::string text;
};

void Collect(const nlohmann::json& value, const std::string& where, const std::string& language,
             std::vector<ShippedText>& out) {
    if (value.is_string() && !language.empty()) {
        out.push_back({where, language, value.get<std::string>()});
    } else if (value.is_object()) {
        for (const auto& [key, child] : value.items())
            Collect(child, where + "." + key, FontChooser::IsKnownLanguage(key) ? key : language, out);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            Collect(value[i], fmt::format("{}[{}]", where, i), language, out);
    }
}

TEST(TextContent, GivenEveryShippedText_WhenCheckedInItsLanguage_ThenNoGlyphIsMissing) {
    std::vector<ShippedText> texts;
    const auto folder = ContentPaths::Content("text");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        const auto json = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << entry.path();
        Collect(json, entry.path().filename().string(), "", texts);
    }
    if (texts.empty())
        GTEST_SKIP() << "no texts in " << folder;
    TextRenderer renderer;
    size_t languages = 0;
    std::set<std::string> seen;
    for (const auto& text : texts) {
        languages += seen.insert(text.language).second ? 1 : 0;
        const auto missing = renderer.MissingGlyphs(text.text, text.language);
        std::string codes;
        for (char32_t c : missing)
            codes += fmt::format("U+{:04X} ", static_cast<uint32_t>(c));
        EXPECT_TRUE(missing.empty()) << text.where << " (" << text.language << "): " << codes;
    }
    EXPECT_GT(languages, 1u);
}

} // namespace
} // namespace nibbora
