/*
 * Builds label files in memory, parses them into a TextLabels and checks both the captions it
 * returns and the problems it collects. FullSet writes each label's name and set into its text, so
 * "PauseTitle:en" from a Korean lookup proves that the English set answered. Two tests spoil
 * chosen entries of full sets and check that the untouched labels still load. The last test parses
 * nothing and checks only the static list that ties widgets to labels.
 */
#include "definitions/TextLabels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>

namespace nibbora {
namespace {

// Every label of the English set, each text naming its label and set ("ReadyMove:en").
nlohmann::json FullSet(const std::string& languageCode) {
    nlohmann::json set = nlohmann::json::object();
    // Walking the enum by index keeps the set complete when a label is added, so the parser
    // reports only the gaps a test makes itself.
    for (int32_t index = 0; index < CountOf<FixedLabel>(); ++index) {
        const std::string name(FixedLabelName(static_cast<FixedLabel>(index)));
        set[name] = name + ":" + languageCode;
    }
    return set;
}

bool AnyProblemMentions(const TextLabels& labels, const std::string& part) {
    return std::any_of(labels.Problems().begin(), labels.Problems().end(),
                       [&](const std::string& problem) { return problem.find(part) != std::string::npos; });
}

TEST(TextLabelsTest, GivenAnyLanguage_WhenChoosingItsSet_ThenOnlyJapaneseAndKoreanHaveTheirOwn) {
    // The casts of -1 and 15 lie outside the known languages and must end at the English set, just
    // like a language without a set.
    const struct {
        LanguageType lang;
        LanguageType set;
    } cases[] = {
        {LanguageType::Japanese, LanguageType::Japanese},
        {LanguageType::Korean, LanguageType::Korean},
        {LanguageType::English, LanguageType::English},
        {LanguageType::French, LanguageType::English},
        {LanguageType::ChineseSm, LanguageType::English},
        {LanguageType::ChineseTr, LanguageType::English},
        {static_cast<LanguageType>(-1), LanguageType::English},
        {static_cast<LanguageType>(15), LanguageType::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLabels::SetLanguage(c.lang), c.set) << static_cast<int32_t>(c.lang);
}

TEST(TextLabelsTest, GivenIncompleteSets_WhenLookingUpLabels_ThenMissingOnesShowTheEnglishLabel) {
    nlohmann::json korean = FullSet("ko");
    korean.erase("PauseTitle");
    nlohmann::json english = FullSet("en");
    english.erase("GameMove");
    const nlohmann::json file = {{"labelSets", {{"en", english}, {"ko", korean}, {"ja", FullSet("ja")}}}};

    const TextLabels labels = TextLabels::Parse(file.dump(), "labels.json");

    EXPECT_TRUE(AnyProblemMentions(labels, "set \"ko\" has no PauseTitle"));
    EXPECT_TRUE(AnyProblemMentions(labels, "set \"en\" has no GameMove"));
    EXPECT_EQ(labels.GetLabel(FixedLabel::PauseTitle, LanguageType::Korean), "PauseTitle:en");
    EXPECT_EQ(labels.GetLabel(FixedLabel::PauseTitle, LanguageType::Japanese), "PauseTitle:ja");
    // A gap in the English set does not touch the others: Korean still has its own GameMove.
    // German reads the English set, and with nothing behind that set it gets an empty string.
    EXPECT_EQ(labels.GetLabel(FixedLabel::GameMove, LanguageType::Korean), "GameMove:ko");
    EXPECT_EQ(labels.GetLabel(FixedLabel::GameMove, LanguageType::German), "");
    // The flag picks the label, true for OptionLogout and false for OptionLogin. The language then
    // picks the set, so Thai gets the English text.
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Korean, true), "OptionLogout:ko");
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Thai, false), "OptionLogin:en");
    EXPECT_EQ(labels.GetLabel(FixedLabel::End, LanguageType::English), "");
}

TEST(TextLabelsTest, GivenBadEntries_WhenParsed_ThenEachIsReportedAndTheRestLoads) {
    nlohmann::json english = FullSet("en");
    english["NoSuchLabel"] = "stray";
    english["ReadyMove"] = 3;
    // The "fr" set is complete and still reported, because French reads the English set. The "ko"
    // value is a string, so Korean is left with no labels and falls back to English as well.
    const nlohmann::json file = {
        {"labelSets",
         {{"en", english}, {"fr", FullSet("fr")}, {"ko", "not an object"}, {"ja", FullSet("ja")}}}};

    const TextLabels labels = TextLabels::Parse(file.dump(), "labels.json");

    EXPECT_TRUE(AnyProblemMentions(labels, "\"NoSuchLabel\""));
    EXPECT_TRUE(AnyProblemMentions(labels, "en.ReadyMove is not a text"));
    EXPECT_TRUE(AnyProblemMentions(labels, "\"fr\" has no label set of its own"));
    EXPECT_TRUE(AnyProblemMentions(labels, "set \"ko\" is not an object"));
    EXPECT_EQ(labels.GetLabel(FixedLabel::PauseTitle, LanguageType::French), "PauseTitle:en");
    EXPECT_EQ(labels.GetLabel(FixedLabel::PauseTitle, LanguageType::Korean), "PauseTitle:en");
    EXPECT_EQ(labels.GetLabel(FixedLabel::ReadyMove, LanguageType::Japanese), "ReadyMove:ja");

    // Input that cannot be parsed or opened must still give a usable object: it reports a problem
    // and answers lookups with empty text instead of throwing.
    for (const TextLabels& unusable : {TextLabels::Parse("{\"labelSets\": ", "broken.json"),
                                       TextLabels::Load("/nonexistent/labels.json")}) {
        EXPECT_FALSE(unusable.Problems().empty());
        EXPECT_EQ(unusable.GetLabel(FixedLabel::DailyTitle, LanguageType::Korean), "");
    }
}

TEST(TextLabelsTest, GivenTheBindings_WhenListed_ThenEveryWidgetIsNamedOnceAndEveryCaptionIsShown) {
    std::set<std::string_view> widgets;
    std::set<FixedLabel> shown;
    for (const TextLabels::Binding& binding : TextLabels::Bindings()) {
        // insert() gives false in second for a name already in the set, so a widget bound twice
        // fails here.
        EXPECT_TRUE(widgets.insert(binding.widget).second) << binding.widget;
        shown.insert(binding.label);
    }
    EXPECT_EQ(widgets.count("textOptionLogin"), 0u);
    for (int32_t index = 0; index < CountOf<FixedLabel>(); ++index) {
        const auto label = static_cast<FixedLabel>(index);
        // GetLoginLabel chooses between these two captions by its flag, so a fixed binding of
        // either would be wrong half of the time.
        const bool isLoginCaption = label == FixedLabel::OptionLogin || label == FixedLabel::OptionLogout;
        // A set counts a label as 0 or 1, so this finds a label that no widget shows but accepts
        // one shown by several.
        EXPECT_EQ(shown.count(label), isLoginCaption ? 0u : 1u) << FixedLabelName(label);
    }
}

} // namespace
} // namespace nibbora
