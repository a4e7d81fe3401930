/*
 * Follows captions from JSON to displayed text: Parse and Load build the captions and a list of
 * problems, Find picks a text by key and language with English as the fallback, and Format fills
 * the placeholders. Bad input is reported through Problems, while the usable captions stay
 * available. Inline samples supply the bad input, and the shipped file must have no problems at
 * all.
 */
#include "definitions/TextCaptions.h"

#include "platform/ContentPaths.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

// HudFree is sound but lacks languages, HudBest has an unknown language and a number in place of a
// text, and the last two entries must be dropped whole.
constexpr const char* sample = R"({"captions": {
  "HudFree": {"en": "Free", "ko": "무료", "fr": "Gratuit"},
  "HudBest": {"en": "Best", "xx": "??", "ja": 7},
  "NoEnglish": {"fr": "Sans anglais"},
  "NotAnObject": "Free"
}})";

TEST(TextCaptions, GivenAFile_WhenACaptionIsAskedInALanguage_ThenItsOwnTextOrTheEnglishOneComes) {
    const TextCaptions captions = TextCaptions::Parse(sample, "sample.json");
    struct Case {
        const char* key;
        LanguageType lang;
        const char* want; // nullptr: no such caption
    };
    const Case cases[] = {
        {"HudFree", LanguageType::French, "Gratuit"},
        {"HudFree", LanguageType::Korean, "무료"},
        {"HudFree", LanguageType::Thai, "Free"},            // no Thai text: English
        {"HudFree", static_cast<LanguageType>(42), "Free"}, // out of range: English
        {"HudBest", LanguageType::Japanese, "Best"},        // its Japanese entry is not a text
        {"NoEnglish", LanguageType::French, nullptr},       // a key without English is dropped
        {"NotAnObject", LanguageType::English, nullptr},
        {"Unknown", LanguageType::English, nullptr},
    };
    for (const Case& c : cases) {
        const std::string* got = captions.Find(c.key, c.lang);
        if (c.want == nullptr) {
            EXPECT_EQ(got, nullptr) << c.key;
        } else {
            ASSERT_NE(got, nullptr) << c.key;
            EXPECT_EQ(*got, c.want) << c.key << " " << static_cast<int>(c.lang);
        }
    }
    EXPECT_TRUE(captions.HasOwnText("HudFree", LanguageType::French));
    // Find answers "Free" for Thai as well; HasOwnText is what tells a real text from that
    // fallback.
    EXPECT_FALSE(captions.HasOwnText("HudFree", LanguageType::Thai));
    // Each fault is reported with its place: the unknown language, the non-text, the key without
    // English, the entry that is no object, and the languages each caption lacks.
    std::string all;
    // Joining the problems into one string keeps the checks below independent of their order and
    // number.
    for (const std::string& problem : captions.Problems())
        all += problem + "\n";
    for (const char* expected :
         {"HudBest: unknown language \"xx\"", "HudBest.ja is not a text", "\"NoEnglish\" has no English text",
          "\"NotAnObject\" is not an object", "\"HudFree\" has no zh-Hans"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

TEST(TextCaptions, GivenABadFile_WhenLoaded_ThenThereAreNoCaptionsAndOneLineSaysWhy) {
    // In turn: JSON that breaks off, an array at the top level, captions given as an array, and an
    // empty text. Each must give exactly one problem, and that problem must name the file.
    for (const char* text : {"{\"captions\": {", "[1, 2]", "{\"captions\": []}", ""}) {
        const TextCaptions captions = TextCaptions::Parse(text, "bad.json");
        EXPECT_TRUE(captions.Keys().empty()) << text;
        ASSERT_EQ(captions.Problems().size(), 1u) << text;
        EXPECT_NE(captions.Problems().front().find("bad.json"), std::string::npos);
        EXPECT_EQ(captions.Find("HudFree", LanguageType::English), nullptr);
    }
    const TextCaptions missing = TextCaptions::Load("/nonexistent/captions.json");
    EXPECT_TRUE(missing.Keys().empty());
    EXPECT_EQ(missing.Problems().size(), 1u);
}

TEST(TextCaptions, GivenTheShippedFile_WhenRead_ThenEveryCaptionHasAllFifteenLanguages) {
    const TextCaptions& shipped = TextCaptions::Shipped();
    // The message is built when the expectation fails, and then the list has a first element.
    // Calling front() on an empty list would be undefined.
    EXPECT_TRUE(shipped.Problems().empty()) << shipped.Problems().front();
    EXPECT_FALSE(shipped.Keys().empty());
}

TEST(TextCaptions, GivenPlaceholders_WhenFormatted_ThenArgumentsFillThemAndStrayBracesStay) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* want;
    };
    const Case cases[] = {
        {"Level {0}\nStage {1}", {"3", "4"}, "Level 3\nStage 4"},
        {"{1} / {0}", {"a", "b"}, "b / a"},
        {"Lv {0} {0}", {"2-1"}, "Lv 2-1 2-1"},
        {"Lv {1}", {"2-1"}, "Lv {1}"},   // no such argument: kept as written
        {"{x} {} {", {"1"}, "{x} {} {"}, // not placeholders
        {"{12}", {}, "{12}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCaptions::Format(c.text, c.args), c.want) << c.text;
}

} // namespace
} // namespace nibbora
