// The shipped texts and label sets of content/text/: complete, with the game's own English
// texts, and with translations that keep the English placeholders and line breaks.

#include "definitions/SystemLanguage.h"
#include "definitions/TextLabels.h"
#include "definitions/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nibbora {
namespace {

// Labels a failure by code and language, because the loops below go through so many pairs that a
// bare mismatch would not show which text to look at.
std::string Describe(TextCode code, LanguageType lang) {
    return std::string(TextCodeName(code)) + "." + std::string(SystemLanguage::LanguageCode(lang));
}

// "{0}" style placeholders and line breaks, in order of appearance.
std::vector<std::string> FormatMarks(const std::string& text) {
    std::vector<std::string> marks;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            marks.emplace_back("\\n");
        } else if (text[i] == '{') {
            // The length close - i + 1 takes in both braces: a "{0}" at 6 closes at 8 and gives 3
            // characters. Without a closing brace the mark is the whole rest of the text. The scan
            // then moves on by one character, so a '{' within a mark starts another mark.
            const size_t close = text.find('}', i);
            marks.push_back(text.substr(i, close == std::string::npos ? std::string::npos : close - i + 1));
        }
    }
    // The marks come back sorted, so a translation may put {1} before {0} or move a line break.
    // What has to match is which marks occur and how often.
    std::sort(marks.begin(), marks.end());
    return marks;
}

// Decodes UTF-8 (the parser has already rejected ill-formed text).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // otherwise four.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte, 0x0F for three bytes, and each further
        // byte adds six more. For ED 95 9C that gives 0x0D, then 0x355, then 0xD55C.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        // The size check stops a character that breaks off at the end from being read past the
        // text. The index still moves on by the full length, which ends the outer loop.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// One code point within one of the ranges is enough, so a translation may also contain digits,
// punctuation or Latin names. Both bounds are inclusive.
bool HasCodePointIn(const std::string& text, std::vector<std::pair<char32_t, char32_t>> ranges) {
    for (char32_t point : CodePoints(text)) {
        for (const auto& [low, high] : ranges) {
            if (point >= low && point <= high)
                return true;
        }
    }
    return false;
}

TEST(TextContentTest, GivenShippedTexts_WhenLoaded_ThenNothingIsReported) {
    const TextTable& table = TextTable::Shipped();
    // Each problem becomes a failure of its own, so one run lists them all instead of stopping at
    // the first.
    for (const std::string& problem : table.Problems())
        ADD_FAILURE() << problem;
    for (int32_t index = 0; index < textCodeCount; ++index) {
        const auto code = static_cast<TextCode>(index);
        for (int32_t language = 0; language < DataMaster::languageCount; ++language) {
            const auto lang = static_cast<LanguageType>(language);
            // HasOwnText is static and so states which pairs should have a text of their own,
            // whatever was loaded, while HasEntry asks the loaded table. Pairs that need no text
            // are not checked.
            if (TextTable::HasOwnText(code, lang)) {
                EXPECT_TRUE(table.HasEntry(code, lang)) << Describe(code, lang);
            }
        }
    }
}

TEST(TextContentTest, GivenShippedTexts_WhenReadInEnglish_ThenEveryCodeHasTheGamesOwnText) {
    // The comparison with these texts is exact, down to spacing and punctuation. An edit to the
    // English content fails here until the same change is made in this map.
    const std::map<TextCode, std::string> english = {
        {TextCode::NewModeOpen, "Congratulation. A new mode is available"},
        {TextCode::ReviewPopupTitle, "Are you having fun?"},
        {TextCode::ReviewPopupText, "Would you like to rate & review game now ?"},
        {TextCode::NetworkError, "Not connected to the network."},
        {TextCode::ChallengeNewRecord, "Try to get a new record!"},
        {TextCode::LoadData, "Do you want to load the saved data?"},
        {TextCode::Later, "Later"},
        {TextCode::RateNow, "Rate now"},
        {TextCode::MissionFailed, "Mission failed"},
        {TextCode::Quit, "Do you want to close the game?"},
        {TextCode::LoadSuccess, "Successfully obtained"},
        {TextCode::SaveSuccess, "Successfully saved"},
        {TextCode::WelcomeBonus, "Welcome bonus"},
        {TextCode::QuitNow, "Do you want to give up?"},
        {TextCode::WarningDeleteData,
         "*Please note: If you delete the game, your play data will also be lost."},
        {TextCode::WarningSave, "Make sure to save your data on the server regularly."},
        {TextCode::SaveTime, "Last save"},
        {TextCode::RankMode, "Rank mode"},
        {TextCode::TargetScore, "Target Score"},
        {TextCode::NewChapterOpen, "Congratulations! You opened a new constellation"},
        {TextCode::Next, "Next"},
        {TextCode::NowLoading, "Now loading"},
        {TextCode::Play, "Play"},
        {TextCode::TitleText, "Nibbo rescue mission!"},
        {TextCode::ItemHammer, "Hammer"},
        {TextCode::ItemRainbow, "Rainbow"},
        {TextCode::ItemColorLight, "Color Lightning"},
        {TextCode::ItemBomb, "Magic Marble"},
        {TextCode::ItemHammerText, "Clears a Nibbo or an item"},
        {TextCode::ItemRainbowText, "You can connect Nibbos apart from each other"},
        {TextCode::ItemColorLightText, "You can eliminate all the Nibbos of one color"},
        {TextCode::ItemBombText, "You can eliminate all the Nibbo within a certain range"},
        {TextCode::SelectItem, "Select a target."},
        {TextCode::SelectBreakBall, "Select a target."},
        {TextCode::SelectReplaceBall, "Select a target."},
        {TextCode::NoConnectBall, "No more nibbo to connect"},
        {TextCode::NewItem, "New item now available"},
        {TextCode::ConnectMore, "Connect more Nibbos than the given number"},
        {TextCode::LanguageSelect, "Language select"},
        {TextCode::Language, "English"},
        {TextCode::RewardStep, "Get reward below after watching video Ad?"},
    };
    const TextTable& table = TextTable::Shipped();
    for (const auto& [code, text] : english)
        EXPECT_EQ(table.GetText(code, LanguageType::English), text) << TextCodeName(code);
    // The reserved codes have no screen, so any English of theirs will do.
    for (TextCode code : {TextCode::Restore, TextCode::RemoveAds, TextCode::PurchaseRestored})
        EXPECT_FALSE(table.GetText(code, LanguageType::English).empty()) << TextCodeName(code);
}

TEST(TextContentTest, GivenShippedTexts_WhenLookingUpTheListedExamples_ThenTheRulesHold) {
    const TextTable& table = TextTable::Shipped();
    EXPECT_EQ(table.GetText(TextCode::ItemHammer, LanguageType::English), "Hammer");
    // A language number out of range, 15 here and -1 in the next check, reads as English instead
    // of failing.
    EXPECT_EQ(table.GetText(TextCode::ItemHammer, static_cast<LanguageType>(15)), "Hammer");
    EXPECT_EQ(table.GetText(TextCode::NowLoading, static_cast<LanguageType>(-1)), "Now loading");
    // RewardStep reads as English in Spanish, but has a text of its own in Japanese.
    EXPECT_EQ(table.GetText(TextCode::RewardStep, LanguageType::Spanish),
              "Get reward below after watching video Ad?");
    EXPECT_NE(table.GetText(TextCode::RewardStep, LanguageType::Japanese),
              table.GetText(TextCode::RewardStep, LanguageType::English));
    // The fallback covers languages, not codes: a code number without a text gives an empty
    // string, not some other text.
    EXPECT_EQ(table.GetText(static_cast<TextCode>(44), LanguageType::Korean), "");
    // The loop goes from one below the first language to one past the last, so the three select
    // codes must also agree where the language is out of range.
    for (int32_t language = -1; language <= DataMaster::languageCount; ++language) {
        const auto lang = static_cast<LanguageType>(language);
        EXPECT_EQ(table.GetText(TextCode::SelectBreakBall, lang), table.GetText(TextCode::SelectItem, lang));
        EXPECT_EQ(table.GetText(TextCode::SelectReplaceBall, lang),
                  table.GetText(TextCode::SelectItem, lang));
    }
}

TEST(TextContentTest, GivenShippedTranslations_WhenComparedWithEnglish_ThenPlaceholdersAndLineBreaksMatch) {
    const TextTable& table = TextTable::Shipped();
    for (int32_t index = 0; index < textCodeCount; ++index) {
        const auto code = static_cast<TextCode>(index);
        const std::vector<std::string> english = FormatMarks(table.GetText(code, LanguageType::English));
        for (int32_t language = 1; language < DataMaster::languageCount; ++language) {
            const auto lang = static_cast<LanguageType>(language);
            // A text that falls back to English matches itself here, so just the real translations
            // can fail.
            EXPECT_EQ(FormatMarks(table.GetText(code, lang)), english) << Describe(code, lang);
        }
    }
}

TEST(TextContentTest, GivenShippedTranslations_WhenReadInTheirLanguage_ThenEachIsWrittenInItsScript) {
    using Ranges = std::vector<std::pair<char32_t, char32_t>>;
    const Ranges hangul = {{0xAC00, 0xD7A3}};
    const Ranges han = {{0x4E00, 0x9FFF}};
    // Japanese accepts kana as well as ideographs, because a short caption may use either alone.
    // The two Chinese languages share the ideograph range, so this test cannot tell them apart;
    // the next one does.
    const Ranges japanese = {{0x3040, 0x30FF}, {0x4E00, 0x9FFF}};
    // Languages in Latin letters are left out, since an English text left untranslated would pass
    // a check by script.
    const std::vector<std::pair<LanguageType, Ranges>> scripts = {
        {LanguageType::Korean, hangul},
        {LanguageType::ChineseSm, han},
        {LanguageType::ChineseTr, han},
        {LanguageType::Japanese, japanese},
        {LanguageType::Russian, {{0x0400, 0x04FF}}},
        {LanguageType::Thai, {{0x0E00, 0x0E7F}}},
        {LanguageType::Arabic, {{0x0600, 0x06FF}}},
    };
    const TextTable& table = TextTable::Shipped();
    for (const auto& [lang, ranges] : scripts) {
        for (int32_t index = 0; index < textCodeCount; ++index) {
            const auto code = static_cast<TextCode>(index);
            // Where a language has no text of its own, English comes back and would fail the
            // script check, so those pairs are passed over.
            if (TextTable::HasOwnText(code, lang)) {
                EXPECT_TRUE(HasCodePointIn(table.GetText(code, lang), ranges)) << Describe(code, lang);
            }
        }
    }
}

TEST(TextContentTest, GivenShippedChineseTexts_WhenRead_ThenSimplifiedAndTraditionalFormsAreNotMixed) {
    // Characters whose form differs between the two scripts, each list in the other's order.
    const std::vector<char32_t> simplifiedOnly =
        CodePoints("个开戏选择语连闪电宝务败读数据网络复购买广纪录战吗为评论现请"
                   "删将没欢奖励弃颜围种观视频领锤载储资");
    const std::vector<char32_t> traditionalOnly =
        CodePoints("個開戲選擇語連閃電寶務敗讀數據網絡復購買廣紀錄戰嗎為評論現請"
                   "刪將沒歡獎勵棄顏圍種觀視頻領錘載儲資");
    // Tells whether the text holds at least one character of the list. Both sides are code points,
    // because a search over raw UTF-8 would match on single bytes that different characters share.
    const auto contains = [](const std::string& text, const std::vector<char32_t>& characters) {
        const std::vector<char32_t> points = CodePoints(text);
        return std::find_first_of(points.begin(), points.end(), characters.begin(), characters.end()) !=
               points.end();
    };
    const TextTable& table = TextTable::Shipped();
    for (int32_t index = 0; index < textCodeCount; ++index) {
        const auto code = static_cast<TextCode>(index);
        // One character from the other script's list is enough to fail. A character on neither
        // list passes, so a new text using another pair of differing forms is checked just when
        // that pair is added to both lists. English fallback texts contain none of them and need
        // no exception.
        EXPECT_FALSE(contains(table.GetText(code, LanguageType::ChineseSm), traditionalOnly))
            << Describe(code, LanguageType::ChineseSm);
        EXPECT_FALSE(contains(table.GetText(code, LanguageType::ChineseTr), simplifiedOnly))
            << Describe(code, LanguageType::ChineseTr);
    }
}

TEST(TextContentTest, GivenShippedLabels_WhenLoaded_ThenTheEnglishSetIsTheGamesOwnAndNothingIsReported) {
    const TextLabels& labels = TextLabels::Shipped();
    for (const std::string& problem : labels.Problems())
        ADD_FAILURE() << problem;
    const std::map<FixedLabel, std::string> english = {
        {FixedLabel::DailyTitle, "Daily Bonus"},   {FixedLabel::DailyResultOK, "OK"},
        {FixedLabel::ReadyGameLevel, "LEVEL"},     {FixedLabel::ReadyGameStage, "STAGE"},
        {FixedLabel::ReadyMission, "Mission"},     {FixedLabel::ReadyStart, "START"},
        {FixedLabel::ReadyMove, "MOVES :"},        {FixedLabel::ReadyTime, "TIME :"},
        {FixedLabel::ReadyScore, "score"},         {FixedLabel::RankSelectTitle, "RANK MODE"},
        {FixedLabel::RankSelectMove, "MOVE MODE"}, {FixedLabel::RankSelectTime, "TIME MODE"},
        {FixedLabel::RankSelectRush, "RUSH MODE"}, {FixedLabel::RankSelectCombo, "COMBO MODE"},
        {FixedLabel::RankSelectLink, "LINK MODE"}, {FixedLabel::PauseTitle, "PAUSE"},
        {FixedLabel::PauseResume, "RESUME"},       {FixedLabel::OptionSave, "SAVE"},
        {FixedLabel::OptionLoad, "LOAD"},          {FixedLabel::OptionLogin, "Login"},
        {FixedLabel::OptionLogout, "Logout"},      {FixedLabel::GameMove, "MOVES"},
    };
    // CountOf gives the number of labels in the enum. A label added there without a line in the
    // map stops the test here, where the loop below would have passed over it unseen.
    ASSERT_EQ(english.size(), static_cast<size_t>(CountOf<FixedLabel>()));
    for (const auto& [label, text] : english) {
        EXPECT_EQ(labels.GetLabel(label, LanguageType::English), text) << FixedLabelName(label);
        // French reads the same as English for each label. Korean and Japanese just have to be
        // non-empty, so a label left in English there would still pass.
        EXPECT_EQ(labels.GetLabel(label, LanguageType::French), text) << FixedLabelName(label);
        EXPECT_NE(labels.GetLabel(label, LanguageType::Korean), "") << FixedLabelName(label);
        EXPECT_NE(labels.GetLabel(label, LanguageType::Japanese), "") << FixedLabelName(label);
    }
    // The sign-in captions are fixed by the games service's button.
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Japanese, true), "ログアウト");
    // The flag selects the caption: true gives the logout text and false the login text.
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Japanese, false), "ログイン");
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Korean, true), "로그아웃");
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Korean, false), "로그인");
    // Arabic gets the English caption, the same text as OptionLogout in the map above.
    EXPECT_EQ(labels.GetLoginLabel(LanguageType::Arabic, true), "Logout");
}

} // namespace
} // namespace nibbora
