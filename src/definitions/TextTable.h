#pragma once
// The localized text table: 44 text codes, each with an English text and its translations,
// read from content/text/texts.json and looked up with the game's fallback rules.
//
// Which languages a code has its own text in is fixed by the game, not by the file:
// NowLoading has all fifteen, RewardStep only Korean, both Chinese and Japanese, every other
// code all fifteen; SelectBreakBall and SelectReplaceBall read the entry of SelectItem.
// A language without its own text for a code shows the English text.

#include "definitions/DataMaster.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

// The text codes; their numbers are part of the game's data and never change.
enum class TextCode : int32_t {
    NewModeOpen = 0,
    ReviewPopupTitle = 1,
    ReviewPopupText = 2,
    Restore = 3,   // reserved; no screen shows it
    RemoveAds = 4, // reserved; no screen shows it
    NetworkError = 5,
    PurchaseRestored = 6, // reserved; no screen shows it
    ChallengeNewRecord = 7,
    LoadData = 8,
    Later = 9,
    RateNow = 10,
    MissionFailed = 11,
    Quit = 12,
    LoadSuccess = 13,
    SaveSuccess = 14,
    WelcomeBonus = 15,
    QuitNow = 16,
    WarningDeleteData = 17,
    WarningSave = 18,
    SaveTime = 19,
    RankMode = 20,
    TargetScore = 21,
    NewChapterOpen = 22,
    Next = 23,
    NowLoading = 24,
    Play = 25,
    TitleText = 26,
    ItemHammer = 27,
    ItemRainbow = 28,
    ItemColorLight = 29,
    ItemBomb = 30,
    ItemHammerText = 31,
    ItemRainbowText = 32,
    ItemColorLightText = 33,
    ItemBombText = 34,
    SelectItem = 35,
    SelectBreakBall = 36,   // shares the entry of SelectItem
    SelectReplaceBall = 37, // shares the entry of SelectItem
    NoConnectBall = 38,
    NewItem = 39,
    ConnectMore = 40,
    LanguageSelect = 41,
    Language = 42, // each language's own name
    RewardStep = 43,
};

/// Number of text codes (0 to 43).
inline constexpr int32_t textCodeCount = 44;

/// The member name of code ("ItemHammer"), which is also its key in texts.json; empty outside 0-43.
std::string_view TextCodeName(TextCode code);
/// The code named name (exact spelling), if any.
std::optional<TextCode> ParseTextCodeName(std::string_view name);

class TextTable {
public:
    /// An empty table: every lookup gives the empty text.
    TextTable() = default;

    /// Parses the JSON text of a texts file. Bad or unexpected entries are logged with origin
    /// (a file name, for the message) and skipped; never throws.
    static TextTable Parse(std::string_view jsonText, std::string_view origin);
    /// Reads and parses file; a missing or unreadable file logs an error and gives an empty table.
    static TextTable Load(const std::filesystem::path& file);
    /// The game's own table from content/text/texts.json, read at the first call and kept
    /// read-only for the rest of the run.
    static const TextTable& Shipped();

    /// The text of code in lang: a code outside 0-43 gives the empty text; a language that has
    /// its own text for code gives it; any other value of lang (out-of-range ones included)
    /// gives the English text. The reference lives as long as the table.
    const std::string& GetText(TextCode code, LanguageType lang) const;

    /// True when the game gives code its own text in lang (English always), whatever the file holds.
    static bool HasOwnText(TextCode code, LanguageType lang);
    /// True when the file supplied the entry (code, lang) itself; a shared code answers for SelectItem.
    bool HasEntry(TextCode code, LanguageType lang) const;

    /// What the parse logged as skipped or missing, one message each; empty for a clean file.
    const std::vector<std::string>& Problems() const { return problems; }

private:
    struct Entry {
        std::string text;
        bool isPresent = false;
    };

    // The code whose entry holds code's texts (SelectItem for the two codes sharing it).
    static int32_t EntryIndex(TextCode code);
    void ReportProblem(std::string message);
    void ReportMissingEntries(std::string_view origin);

    std::array<std::array<Entry, DataMaster::languageCount>, textCodeCount> entries{};
    std::vector<std::string> problems;
};

} // namespace nibbora
