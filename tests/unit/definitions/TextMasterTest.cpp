/*
 * Checks TextMaster both as a scene behaviour found through getInstance() and as a plain object
 * answering lookups from the tables it was given. The first two tests attach it to nodes of an
 * Engine and follow what getInstance() returns once the node or the engine is gone. The last test
 * needs no engine and checks which source answers for a label: the language's own set, then a
 * caption, then the English set.
 */
#include "definitions/TextMaster.h"

#include "platform/Engine.h"
#include "platform/Node.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

const char* const kTexts = R"({"texts": {"Later": {"en": "Later", "ko": "나중에"}}})";
const char* const kLabels =
    R"({"labelSets": {"en": {"PauseTitle": "PAUSE"}, "ja": {"PauseTitle": "ポーズ"}}})";

TEST(TextMasterTest,
     GivenSceneWithTextMaster_WhenAskedForTheInstance_ThenItServesItsTablesUntilTheSceneGoes) {
    // Both tables are declared outside the engine's block, so they outlive the behaviour that was
    // built from them.
    const TextTable table = TextTable::Parse(kTexts, "texts.json");
    const TextLabels labels = TextLabels::Parse(kLabels, "labels.json");
    {
        Engine engine;
        TextMaster* master = engine.Root().AddChild("TextMaster").AddBehaviour<TextMaster>(table, labels);

        ASSERT_EQ(TextMaster::getInstance(), master);
        EXPECT_EQ(master->GetText(TextMaster::TextCode::Later, LanguageType::Korean), "나중에");
        EXPECT_EQ(master->GetText(TextMaster::TextCode::Later, LanguageType::Thai), "Later");
        EXPECT_EQ(master->GetLabel(FixedLabel::PauseTitle, LanguageType::Japanese), "ポーズ");
        EXPECT_EQ(master->GetLabel(FixedLabel::PauseTitle, LanguageType::Korean), "PAUSE");
    }
    EXPECT_EQ(TextMaster::getInstance(), nullptr);
}

TEST(TextMasterTest, GivenTheSceneManagerDestroyed_WhenAskedAgain_ThenNoOtherObjectStandsInSilently) {
    const TextTable table;
    const TextLabels labels;
    Engine engine;
    Node& first = engine.Root().AddChild("First");
    first.AddBehaviour<TextMaster>(table, labels);
    engine.Root().AddChild("Second").AddBehaviour<TextMaster>(table, labels);

    // The second TextMaster is still in the scene here. It must not take over the instance, so the
    // result after one frame is null and not the survivor.
    first.Destroy();
    engine.RunFrames(1);

    EXPECT_EQ(TextMaster::getInstance(), nullptr);
}

TEST(TextMasterTest,
     GivenALanguageWithoutALabelSet_WhenAFixedLabelIsAsked_ThenItsCaptionOrTheEnglishSetAnswers) {
    const TextTable table;
    const TextLabels labels = TextLabels::Parse(
        R"({"labelSets": {"en": {"PauseTitle": "PAUSE", "OptionLogin": "Login"}, "ja": {"PauseTitle": "ポーズ"}}})",
        "labels.json");
    // The Japanese caption "no" is a decoy that differs from the set's text, so a lookup that
    // tried captions first would be noticed.
    const TextCaptions captions = TextCaptions::Parse(
        R"({"captions": {"LabelPauseTitle": {"en": "PAUSE", "ja": "no", "fr": "PAUSE", "th": "หยุดชั่วคราว"},
                         "LabelOptionLogin": {"en": "Login", "ar": "تسجيل الدخول"}}})",
        "captions.json");
    const TextMaster master(table, labels, captions);
    struct Case {
        FixedLabel label;
        LanguageType lang;
        const char* want;
    };
    const Case cases[] = {
        {FixedLabel::PauseTitle, LanguageType::Thai, "หยุดชั่วคราว"},
        {FixedLabel::PauseTitle, LanguageType::Japanese, "ポーズ"}, // the set wins over a caption
        {FixedLabel::PauseTitle, LanguageType::German, "PAUSE"},    // no German words: the English set
        {FixedLabel::PauseTitle, LanguageType::English, "PAUSE"},
        {FixedLabel::OptionLogin, LanguageType::Arabic, "تسجيل الدخول"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(master.GetLabel(c.label, c.lang), c.want) << static_cast<int>(c.lang);
    // The login lookup follows the same order: false selects OptionLogin, Arabic has no set, and
    // the Arabic caption answers before the English "Login".
    EXPECT_EQ(master.GetLoginLabel(LanguageType::Arabic, false), "تسجيل الدخول");
}

} // namespace
} // namespace nibbora
