// The whole game in one language at a time: after a language change every label of the menu,
// the map, the popups, the service overlays and the HUD reads in that language, draws with no
// missing glyph, and fits its frame (shrunk, never cut) at the screen sizes the game supports.
#include "app/HeadlessGame.h"
#include "definitions/SystemLanguage.h"
#include "definitions/TextMaster.h"
#include "platform/Node.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/TextRenderer.h"
#include "presentation/LanguageUI.h"
#include "presentation/MenuManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <unordered_map>

namespace nibbora::test {
namespace {

struct Shown {
    const Node* node;
    const TextLabel* label;
};

std::vector<Shown> Labels(const Node& root) {
    std::vector<Shown> labels;
    std::function<void(const Node&)> visit = [&](const Node& at) {
        if (const TextLabel* label = at.text())
            labels.push_back({&at, label});
        for (const auto& child : at.Children())
            visit(*child);
    };
    visit(root);
    return labels;
}

bool HasLatinLetter(const std::string& text) {
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    }
    return false;
}

// Every English text the tables hold: a label showing one of them in another language is an
// English caption left behind, unless that language's own text is the same word.
std::set<std::string> EnglishTexts(const TextMaster& texts) {
    std::set<std::string> english;
    for (int32_t code = 0; code < textCodeCount; ++code)
        english.insert(texts.GetText(static_cast<TextCode>(code), LanguageType::English));
    for (int32_t label = 0; label < CountOf<FixedLabel>(); ++label)
        english.insert(texts.GetLabel(static_cast<FixedLabel>(label), LanguageType::English));
    for (const std::string& key : texts.Captions().Keys())
        english.insert(*texts.Captions().Find(key, LanguageType::English));
    english.erase("");
    return english;
}

class WholeGameLanguage : public ::testing::TestWithParam<LanguageType> {
protected:
    std::unique_ptr<HeadlessGame> game;

    void SetUp() override {
        HeadlessGameOptions options;
        options.seed = 3;
        game = std::make_unique<HeadlessGame>(options);
        ASSERT_NE(game->Scene().menu, nullptr);
        ASSERT_NE(game->Scene().text, nullptr);
    }

    // What the label must read in lang when its words come from a table; nullopt for a label
    // whose text the game writes itself (numbers, names, the board's counters).
    std::optional<std::string> Expected(const Node& node, const TextLabel& label, LanguageType lang) const {
        const TextMaster& texts = *game->Scene().text;
        if (!label.ownLanguage.empty())
            lang = SystemLanguage::ParseLanguageCode(label.ownLanguage).value_or(lang);
        if (label.textCode >= 0)
            return texts.GetText(static_cast<TextCode>(label.textCode), lang);
        if (!label.caption.empty()) {
            const std::string* caption = texts.GetCaption(label.caption, lang);
            if (caption == nullptr)
                return std::string("<no caption ") + label.caption + ">";
            return TextCaptions::Format(*caption, label.captionArgs);
        }
        // Both sign-in buttons read "Login" until someone signs in.
        if (node.name == "textOptionLogin" || node.name == "textServiceLogin")
            return texts.GetLoginLabel(lang, false);
        for (const TextLabels::Binding& binding : TextLabels::Bindings()) {
            if (binding.widget == node.name)
                return texts.GetLabel(binding.label, lang);
        }
        return std::nullopt;
    }
};

TEST_P(WholeGameLanguage,
       GivenALanguageChosenInTheOptions_WhenTheWholeSceneIsRead_ThenEveryLabelIsInItAndFitsItsFrame) {
    const LanguageType lang = GetParam();
    const std::string code(SystemLanguage::LanguageCode(lang));
    MenuManager& menu = *game->Scene().menu;
    const TextMaster& texts = *game->Scene().text;
    // A play started first, so the HUD's own writes (stage label, limits) are read as well; the
    // language then changes while the game runs.
    ASSERT_TRUE(game->StartBoard(1, 1));
    menu.OnClickedChangeLang(static_cast<int>(lang));
    ASSERT_EQ(game->Scene().profile->langType, lang);
    game->RunFrames(1);
    game->Scene().ui->SetStageNumText(3, 4);

    const std::set<std::string> english = EnglishTexts(texts);
    const bool latinScript = lang != LanguageType::Korean && lang != LanguageType::Japanese &&
                             lang != LanguageType::Arabic && lang != LanguageType::Thai;
    TextRenderer renderer;
    size_t checked = 0;
    for (const Shown& shown : Labels(*game->Scene().root)) {
        const TextLabel& label = *shown.label;
        const std::string where = shown.node->Path();
        if (label.text.empty())
            continue;
        const std::optional<std::string> expected = Expected(*shown.node, label, lang);
        if (expected) {
            EXPECT_EQ(label.text, *expected) << where;
        } else if (lang != LanguageType::English && shown.node->name != "textStep") {
            // Words the game writes itself must not be English left behind either.
            EXPECT_EQ(english.count(label.text), 0u) << where << ": \"" << label.text << "\" is English";
            if (!latinScript) {
                EXPECT_FALSE(HasLatinLetter(label.text)) << where << ": \"" << label.text << "\"";
            }
        }
        const std::string shapeIn = label.language.empty() ? code : label.language;
        if (label.ownLanguage.empty()) {
            EXPECT_EQ(shapeIn, code) << where << " is shaped in another language";
        }
        const std::vector<char32_t> missing = renderer.MissingGlyphs(label.text, shapeIn, label.bold);
        EXPECT_TRUE(missing.empty()) << where << ": " << missing.size() << " characters without a glyph";

        // Every localised label has a frame, and at the supported screen densities its text
        // stays inside it without shrinking past legibility.
        const UIRect* frame = shown.node->rect();
        const bool framed = frame != nullptr && (frame->size.x > 0.0f || frame->size.y > 0.0f);
        if (expected) {
            EXPECT_TRUE(framed) << where << " has words from the tables but no frame";
        }
        if (!framed)
            continue;
        for (const float scale : {1.0f, 0.75f, 1.5f}) {
            const auto px = [scale](float units) { return static_cast<int>(std::lround(units * scale)); };
            LabelLook look;
            look.bold = label.bold;
            look.outlinePixels = label.outline > 0.0f ? std::max(1, px(label.outline)) : 0;
            const int nominal = std::max(1, px(label.fontSize));
            const int size =
                FitLabelPixelSize(renderer, label.text, shapeIn, nominal, px(label.maxWidth),
                                  px(frame->size.x), px(frame->size.y), look, LabelFrame::minFitScale);
            look.outlinePixels = look.outlinePixels * size / nominal;
            TextStyle style;
            style.pixelSize = size;
            style.wrapWidthPixels = px(label.maxWidth);
            style.bold = look.bold;
            style.outlinePixels = look.outlinePixels;
            const Point2 drawn = renderer.Measure(label.text, shapeIn, style);
            if (frame->size.x > 0.0f) {
                EXPECT_LE(drawn.x, static_cast<float>(px(frame->size.x))) << where << " at " << scale;
            }
            if (frame->size.y > 0.0f) {
                EXPECT_LE(drawn.y, static_cast<float>(px(frame->size.y))) << where << " at " << scale;
            }
            // Shrinking to half the authored size means the frame or the words need work.
            EXPECT_GE(size * 2, nominal) << where << " \"" << label.text << "\" shrinks to " << size << " of "
                                         << nominal << " at " << scale;
        }
        ++checked;
    }
    EXPECT_GT(checked, 50u) << "the walk found too few framed labels: is the scene built?";
}

class LanguagePopup : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessGame> game;

    void SetUp() override {
        game = std::make_unique<HeadlessGame>(HeadlessGameOptions{});
        ASSERT_NE(game->Scene().menu, nullptr);
        ASSERT_TRUE(game->Scene().menu->BindErrors().empty()) << game->Scene().menu->BindErrors().front();
    }
    Node* Find(const std::string& name) const { return game->Scene().root->FindDeep(name); }
    bool Tap(const std::string& name) const {
        Node* button = Find(name);
        return button != nullptr && button->button() != nullptr && button->button()->Click();
    }
};

TEST_F(LanguagePopup, GivenTheLanguagePopup_WhenAButtonIsTapped_ThenTheChoiceIsStoredAndShownAtOnce) {
    MenuManager& menu = *game->Scene().menu;
    const TextMaster& texts = *game->Scene().text;
    menu.SkipTitle();
    ASSERT_TRUE(Tap("buttonOpenLanguage"));
    ASSERT_TRUE(menu.IsActivedLanguagePopup());
    // Fifteen buttons, each in its own language's name and script whatever the game's language.
    for (int i = 0; i < DataMaster::languageCount; ++i) {
        const auto lang = static_cast<LanguageType>(i);
        const Node* caption = Find(fmt::format("textLang{}", i));
        ASSERT_NE(caption, nullptr) << i;
        EXPECT_EQ(caption->text()->text, texts.GetText(TextCode::Language, lang)) << i;
        EXPECT_EQ(caption->text()->language, SystemLanguage::LanguageCode(lang)) << i;
    }
    ASSERT_TRUE(Tap("buttonLang12")); // Thai
    EXPECT_EQ(game->Scene().profile->langType, LanguageType::Thai);
    EXPECT_EQ(game->Settings().Get(StoreKeys::language), 12);
    EXPECT_EQ(Find("textPauseResume")->text()->language, "th");
    EXPECT_EQ(Find("textLanguageOptionTitle")->text()->text,
              texts.GetText(TextCode::LanguageSelect, LanguageType::Thai));
    EXPECT_EQ(Find("textLang1")->text()->text, "한국어");
    EXPECT_EQ(Find("buttonLang12")->image()->sprite, "ui_button_green");
    EXPECT_EQ(Find("buttonLang0")->image()->sprite, "ui_button_blue");

    // An index outside the fifteen changes nothing.
    menu.OnClickedChangeLang(15);
    menu.OnClickedChangeLang(-1);
    EXPECT_EQ(game->Scene().profile->langType, LanguageType::Thai);
    EXPECT_EQ(game->Settings().Get(StoreKeys::language), 12);
    ASSERT_TRUE(Tap("buttonCloseLangPopup"));
    EXPECT_FALSE(menu.IsActivedLanguagePopup());
}

// English reads the English lettering and Korean the Korean one; every other language reads its
// own words over the caption-free plate, in the room of the English picture.
TEST_F(LanguagePopup, GivenALetteredPicture_WhenTheLanguageChanges_ThenOnlyKoreanGetsTheKoreanPicture) {
    MenuManager& menu = *game->Scene().menu;
    const ResourceManager& art = *game->Scene().resources;
    const TextMaster& texts = *game->Scene().text;
    struct Case {
        LanguageType lang;
        std::string sprite;
        std::string words;
    };
    const Case cases[] = {
        {LanguageType::English, art.optionLangEN, ""},
        {LanguageType::Korean, art.optionLangKR, ""},
        {LanguageType::French, art.captionPlateSprite, "Langue"},
        {LanguageType::Japanese, art.captionPlateSprite, "言語"},
        {LanguageType::Arabic, art.captionPlateSprite, "اللغة"},
        {LanguageType::English, art.optionLangEN, ""},
    };
    const Node* title = Find("imageOptionLangTitle");
    ASSERT_NE(title, nullptr);
    const Point2 englishSize = {352.0f, 96.0f};
    for (const Case& c : cases) {
        menu.OnClickedChangeLang(static_cast<int>(c.lang));
        EXPECT_EQ(title->image()->sprite, c.sprite) << static_cast<int>(c.lang);
        ASSERT_NE(title->text(), nullptr);
        EXPECT_EQ(title->text()->text, c.words) << static_cast<int>(c.lang);
        if (c.lang != LanguageType::Korean) {
            EXPECT_EQ(title->rect()->size.x, englishSize.x) << static_cast<int>(c.lang);
        }
    }
    // The play button's lettering: Japanese has its own picture too.
    Node& holder = game->Scene().root->AddChild("playCaption");
    holder.AddRect();
    UIImage& play = holder.AddImage();
    const LanguageUI::PicturePair* pair = LanguageUI::PairNamed("playButton");
    ASSERT_NE(pair, nullptr);
    LanguageUI::ApplyPicture(play, LanguageType::Japanese, art, *pair, &texts);
    EXPECT_EQ(play.sprite, art.playButtonJP);
    LanguageUI::ApplyPicture(play, LanguageType::Thai, art, *pair, &texts);
    EXPECT_EQ(play.sprite, art.captionPlateSprite);
    EXPECT_EQ(play.node->text()->text, *texts.GetCaption("PicturePlay", LanguageType::Thai));
}

INSTANTIATE_TEST_SUITE_P(Scene, WholeGameLanguage,
                         ::testing::Values(LanguageType::English, LanguageType::Korean,
                                           LanguageType::Japanese, LanguageType::French, LanguageType::Arabic,
                                           LanguageType::Thai),
                         [](const auto& info) {
                             return std::string(SystemLanguage::LanguageCode(info.param));
                         });

} // namespace
} // namespace nibbora::test
