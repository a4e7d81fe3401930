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

    first.Destroy();
    engine.RunFrames(1);

    EXPECT_EQ(TextMaster::getInstance(), nullptr);
}

} // namespace
} // namespace nibbora
