/*
 * Builds a complete text table as JSON, parses it and checks which entry each lookup returns, then
 * does the same with entries removed or spoiled. FullTexts writes the code and language into each
 * text, so "RewardStep:en" from a Spanish lookup shows which fallback was taken. Damage done on
 * purpose has to appear in Problems() while the rest of the table keeps working. The last test
 * covers input from which nothing can be loaded.
 */
#include "definitions/TextTable.h"

#include "definitions/SystemLanguage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

namespace nibbora {
namespace {

// Languages run from 0 to 14, so these are the nearest values beyond either end.
constexpr auto kOutOfRangeHigh = static_cast<LanguageType>(15);
constexpr auto kOutOfRangeLow = static_cast<LanguageType>(-1);

// Every entry the game reads, each text naming its own code and language ("ItemHammer:th"),
// so a lookup shows which entry it fell back to.
nlohmann::json FullTexts() {
    nlohmann::json texts = nlohmann::json::object();
    for (int32_t index = 0; index < textCodeCount; ++index) {
        const auto code = static_cast<TextCode>(index);
        // These two codes show the texts of SelectItem. An entry of their own would be reported,
        // and the full table has to parse without a single problem.
        if (code == TextCode::SelectBreakBall || code == TextCode::SelectReplaceBall)
            continue;
        for (int32_t language = 0; language < DataMaster::languageCount; ++language) {
            const auto lang = static_cast<LanguageType>(language);
            // Leaves out languages in which a code has no text of its own. RewardStep would
            // otherwise get a Spanish entry, for example, which the parser reports.
            if (TextTable::HasOwnText(code, lang)) {
                const std::string languageCode(SystemLanguage::LanguageCode(lang));
                // Indexing with a new key creates the entry, and the second index turns it into an
                // object, so the first language of a code needs no special step.
                texts[std::string(TextCodeName(code))][languageCode] =
                    std::string(TextCodeName(code)) + ":" + languageCode;
            }
        }
    }
    return texts;
}

TextTable ParseTexts(const nlohmann::json& texts) {
    // The inner braces make a key and value pair, so this builds an object with one member and not
    // an array. Dumping it to text sends the test data through the same parser as a real file.
    return TextTable::Parse(nlohmann::json{{"texts", texts}}.dump(), "test.json");
}

bool AnyProblemMentions(const TextTable& table, const std::string& part) {
    // Matching a part of the message lets a test fix the facts that matter, such as the code and
    // language, without repeating the full wording.
    return std::any_of(table.Problems().begin(), table.Problems().end(),
                       [&](const std::string& problem) { return problem.find(part) != std::string::npos; });
}

struct LookupCase {
    TextCode code;
    LanguageType lang;
    const char* expected;
};

TEST(TextTableTest, GivenFullTable_WhenLookingUpAnyCodeAndLanguage_ThenFallbackRulesPickTheEntry) {
    const TextTable table = ParseTexts(FullTexts());
    // Stops the test early, since a fault in the table would make the lookups below misleading.
    // The message is built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(table.Problems().empty()) << table.Problems().front();

    // Rules can combine: SelectReplaceBall with language 15 uses the entry of SelectItem and also
    // falls back to English, which gives "SelectItem:en". An unknown code differs from an unknown
    // language, because there is no entry to fall back to and the text is empty.
    const LookupCase cases[] = {
        // Ordinary codes: their own text in 1-14, English for 0 and anything out of range.
        {TextCode::ItemHammer, LanguageType::English, "ItemHammer:en"},
        {TextCode::ItemHammer, LanguageType::Korean, "ItemHammer:ko"},
        {TextCode::ItemHammer, LanguageType::Vietnamese, "ItemHammer:vi"},
        {TextCode::ItemHammer, kOutOfRangeHigh, "ItemHammer:en"},
        {TextCode::ItemHammer, kOutOfRangeLow, "ItemHammer:en"},
        {TextCode::NewModeOpen, LanguageType::ChineseTr, "NewModeOpen:zh-Hant"},
        {TextCode::Restore, LanguageType::Arabic, "Restore:ar"},
        // NowLoading: fifteen texts, English outside 0-14.
        {TextCode::NowLoading, LanguageType::English, "NowLoading:en"},
        {TextCode::NowLoading, LanguageType::Thai, "NowLoading:th"},
        {TextCode::NowLoading, kOutOfRangeLow, "NowLoading:en"},
        {TextCode::NowLoading, kOutOfRangeHigh, "NowLoading:en"},
        // RewardStep: only Korean, both Chinese and Japanese have their own.
        {TextCode::RewardStep, LanguageType::Korean, "RewardStep:ko"},
        {TextCode::RewardStep, LanguageType::ChineseSm, "RewardStep:zh-Hans"},
        {TextCode::RewardStep, LanguageType::ChineseTr, "RewardStep:zh-Hant"},
        {TextCode::RewardStep, LanguageType::Japanese, "RewardStep:ja"},
        {TextCode::RewardStep, LanguageType::Spanish, "RewardStep:en"},
        {TextCode::RewardStep, LanguageType::Vietnamese, "RewardStep:en"},
        {TextCode::RewardStep, LanguageType::English, "RewardStep:en"},
        {TextCode::RewardStep, kOutOfRangeLow, "RewardStep:en"},
        // The two codes that share SelectItem's entry.
        {TextCode::SelectBreakBall, LanguageType::French, "SelectItem:fr"},
        {TextCode::SelectReplaceBall, LanguageType::Korean, "SelectItem:ko"},
        {TextCode::SelectReplaceBall, kOutOfRangeHigh, "SelectItem:en"},
        // Codes outside 0-43 have no text in any language.
        {static_cast<TextCode>(44), LanguageType::English, ""},
        {static_cast<TextCode>(44), LanguageType::Korean, ""},
        {static_cast<TextCode>(-1), LanguageType::English, ""},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(table.GetText(c.code, c.lang), c.expected)
            << "code " << static_cast<int32_t>(c.code) << ", lang " << static_cast<int32_t>(c.lang);
    }
}

TEST(TextTableTest, GivenMissingTranslations_WhenParsed_ThenEachIsReportedAndEnglishIsShown) {
    nlohmann::json texts = FullTexts();
    // Two languages missing from one code are expected together in one message, not as two
    // problems.
    texts["ItemHammer"].erase("th");
    texts["ItemHammer"].erase("ar");
    texts["RewardStep"].erase("ja");
    // English is the last fallback, so without it the English lookup is empty and does not borrow
    // another language. Korean has its own text and is not affected.
    texts["NowLoading"].erase("en");

    const TextTable table = ParseTexts(texts);

    EXPECT_TRUE(AnyProblemMentions(table, "ItemHammer has no text for \"th\", \"ar\""));
    EXPECT_TRUE(AnyProblemMentions(table, "RewardStep has no text for \"ja\""));
    EXPECT_TRUE(AnyProblemMentions(table, "NowLoading has no text for \"en\"; it shows empty"));
    EXPECT_EQ(table.GetText(TextCode::ItemHammer, LanguageType::Thai), "ItemHammer:en");
    EXPECT_EQ(table.GetText(TextCode::RewardStep, LanguageType::Japanese), "RewardStep:en");
    EXPECT_EQ(table.GetText(TextCode::NowLoading, LanguageType::English), "");
    EXPECT_EQ(table.GetText(TextCode::NowLoading, LanguageType::Korean), "NowLoading:ko");
}

TEST(TextTableTest, GivenBadEntries_WhenParsed_ThenEachIsReportedSkippedAndTheRestLoads) {
    nlohmann::json texts = FullTexts();
    texts["NoSuchCode"] = {{"en", "stray"}};
    texts["Later"]["xx"] = "unknown language";
    // A value of the wrong type counts as missing, so Korean falls back to "Later:en". The German
    // text of the same entry must survive both faults placed in it.
    texts["Later"]["ko"] = 7;
    // An empty string is treated like a wrong type: it is reported, and French shows the English
    // text instead of nothing.
    texts["Next"]["fr"] = "";
    // Even a proper text is refused where the code has none of its own in that language, so the
    // Spanish lookup still gives "RewardStep:en".
    texts["RewardStep"]["es"] = "not a language RewardStep has";
    // This entry must not replace the shared one: the lookup below still gives "SelectItem:en".
    texts["SelectBreakBall"] = {{"en", "shared entry"}};
    // Replacing the whole object also removes its English text, so German has nothing to fall back
    // on and gets an empty string.
    texts["Play"] = "not an object";

    const TextTable table = ParseTexts(texts);

    EXPECT_TRUE(AnyProblemMentions(table, "\"NoSuchCode\""));
    EXPECT_TRUE(AnyProblemMentions(table, "\"xx\""));
    EXPECT_TRUE(AnyProblemMentions(table, "Later.ko is not a text"));
    EXPECT_TRUE(AnyProblemMentions(table, "Next.fr is not a text"));
    EXPECT_TRUE(AnyProblemMentions(table, "RewardStep has no text of its own in \"es\""));
    EXPECT_TRUE(AnyProblemMentions(table, "SelectBreakBall shows the texts of SelectItem"));
    EXPECT_TRUE(AnyProblemMentions(table, "Play is not an object"));
    EXPECT_EQ(table.GetText(TextCode::Later, LanguageType::Korean), "Later:en");
    EXPECT_EQ(table.GetText(TextCode::Next, LanguageType::French), "Next:en");
    EXPECT_EQ(table.GetText(TextCode::RewardStep, LanguageType::Spanish), "RewardStep:en");
    EXPECT_EQ(table.GetText(TextCode::SelectBreakBall, LanguageType::English), "SelectItem:en");
    EXPECT_EQ(table.GetText(TextCode::Play, LanguageType::German), "");
    EXPECT_EQ(table.GetText(TextCode::Later, LanguageType::German), "Later:de");
}

TEST(TextTableTest, GivenUnusableFile_WhenLoaded_ThenProblemIsReportedAndEveryTextIsEmpty) {
    // The tables are built while this array is initialised, so a parser or loader that threw would
    // end the test before the first check. In the UTF-8 case, the byte C3 opens a two-byte
    // sequence and 28 cannot continue it, so the text is invalid although the JSON around it is
    // well formed.
    const struct {
        const char* what;
        TextTable table;
    } cases[] = {
        {"not JSON", TextTable::Parse("{\"texts\": {\"Later\": ", "broken.json")},
        {"no texts object", TextTable::Parse("[1, 2]", "array.json")},
        {"bad UTF-8", TextTable::Parse("{\"texts\": {\"Later\": {\"en\": \"\xC3\x28\"}}}", "utf8.json")},
        {"missing file", TextTable::Load(std::filesystem::path("/nonexistent/texts.json"))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.table.Problems().empty()) << c.what;
        EXPECT_EQ(c.table.GetText(TextCode::Later, LanguageType::English), "") << c.what;
        // An out-of-range language leads to the English entry, which does not exist here either,
        // so this checks that the fallback itself copes with an empty table.
        EXPECT_EQ(c.table.GetText(TextCode::NowLoading, kOutOfRangeLow), "") << c.what;
    }
}

} // namespace
} // namespace nibbora
