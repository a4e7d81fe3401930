/*
 * Turns a JSON texts file into a grid with one row per text code and one column per language, and
 * answers lookups from it with fallbacks. Load reads the file and hands its contents to Parse,
 * which fills the grid and then lists the gaps; a bad entry is reported and skipped, so the rest
 * still loads. EntryIndex and HasOwnText decide which row and column count, and parsing, the gap
 * report and GetText all go through them, which keeps them in agreement. Shipped builds one shared
 * table at first use.
 */
#include "definitions/TextTable.h"

#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace nibbora {

namespace {

// The position is the code's number: "ItemHammer" stands at index 27 because TextCode::ItemHammer
// is 27. Both name lookups rely on this, so the order must follow the enum.
constexpr std::array<std::string_view, textCodeCount> codeNames = {
    "NewModeOpen",
    "ReviewPopupTitle",
    "ReviewPopupText",
    "Restore",
    "RemoveAds",
    "NetworkError",
    "PurchaseRestored",
    "ChallengeNewRecord",
    "LoadData",
    "Later",
    "RateNow",
    "MissionFailed",
    "Quit",
    "LoadSuccess",
    "SaveSuccess",
    "WelcomeBonus",
    "QuitNow",
    "WarningDeleteData",
    "WarningSave",
    "SaveTime",
    "RankMode",
    "TargetScore",
    "NewChapterOpen",
    "Next",
    "NowLoading",
    "Play",
    "TitleText",
    "ItemHammer",
    "ItemRainbow",
    "ItemColorLight",
    "ItemBomb",
    "ItemHammerText",
    "ItemRainbowText",
    "ItemColorLightText",
    "ItemBombText",
    "SelectItem",
    "SelectBreakBall",
    "SelectReplaceBall",
    "NoConnectBall",
    "NewItem",
    "ConnectMore",
    "LanguageSelect",
    "Language",
    "RewardStep",
};

constexpr auto englishIndex = static_cast<size_t>(LanguageType::English);

// Guards the array indexing, since a LanguageType cast from a stored number can lie outside the
// columns.
bool IsLanguage(LanguageType lang) {
    const auto index = static_cast<int32_t>(lang);
    return index >= 0 && index < DataMaster::languageCount;
}

} // namespace

// [SECTION] Text codes

std::string_view TextCodeName(TextCode code) {
    const auto index = static_cast<int32_t>(code);
    if (index < 0 || index >= textCodeCount)
        return {};
    return codeNames[static_cast<size_t>(index)];
}

std::optional<TextCode> ParseTextCodeName(std::string_view name) {
    for (size_t i = 0; i < codeNames.size(); ++i) {
        if (codeNames[i] == name)
            return static_cast<TextCode>(i);
    }
    return std::nullopt;
}

// [SECTION] Loading

TextTable TextTable::Parse(std::string_view jsonText, std::string_view origin) {
    TextTable table;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& error) {
        table.ReportProblem(fmt::format("{}: not valid JSON, no texts loaded ({})", origin, error.what()));
        return table;
    }
    // A root that is not an object, such as an array, takes end() here, so the next test stops
    // before dereferencing the iterator.
    const auto texts = root.is_object() ? root.find("texts") : root.end();
    if (texts == root.end() || !texts->is_object()) {
        table.ReportProblem(fmt::format("{}: no \"texts\" object, no texts loaded", origin));
        return table;
    }
    for (const auto& [name, languages] : texts->items()) {
        const std::optional<TextCode> code = ParseTextCodeName(name);
        if (!code) {
            table.ReportProblem(fmt::format("{}: unknown text code \"{}\" skipped", origin, name));
            continue;
        }
        const int32_t index = EntryIndex(*code);
        // A shared code has no row in use: SelectBreakBall is 36 but maps to 35, so its texts are
        // dropped here rather than overwriting those of SelectItem.
        if (index != static_cast<int32_t>(*code)) {
            table.ReportProblem(fmt::format("{}: {} shows the texts of {}; its own entry is ignored", origin,
                                            name, TextCodeName(TextCode::SelectItem)));
            continue;
        }
        if (!languages.is_object()) {
            table.ReportProblem(
                fmt::format("{}: {} is not an object of texts by language; skipped", origin, name));
            continue;
        }
        for (const auto& [languageCode, text] : languages.items()) {
            const std::optional<LanguageType> lang = SystemLanguage::ParseLanguageCode(languageCode);
            if (!lang) {
                table.ReportProblem(
                    fmt::format("{}: {}: unknown language \"{}\" skipped", origin, name, languageCode));
                continue;
            }
            // GetText would never show such a text, so it is reported instead of being stored
            // unseen.
            if (!HasOwnText(*code, *lang)) {
                table.ReportProblem(
                    fmt::format("{}: {} has no text of its own in \"{}\"; the entry is ignored", origin, name,
                                languageCode));
                continue;
            }
            // The type test must come first, as get_ref throws on a value that is not a string. An
            // empty string counts as missing, which lets the English text step in.
            if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
                table.ReportProblem(
                    fmt::format("{}: {}.{} is not a text; skipped", origin, name, languageCode));
                continue;
            }
            Entry& entry = table.entries[static_cast<size_t>(index)][static_cast<size_t>(*lang)];
            // Reached when two different keys parse to the same language; a key repeated exactly
            // is already merged by the JSON parser. items() walks the keys in sorted order, so the
            // first one is the first by key, not by place in the file.
            if (entry.isPresent) {
                table.ReportProblem(fmt::format("{}: {} has a second text for \"{}\"; the first is kept",
                                                origin, name, languageCode));
                continue;
            }
            entry = {text.get<std::string>(), true};
        }
    }
    // Runs once all entries are in. The early returns above skip it, so an unusable file gives one
    // problem instead of one more for each code.
    table.ReportMissingEntries(origin);
    return table;
}

TextTable TextTable::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        TextTable table;
        table.ReportProblem(
            fmt::format("{}: cannot read the texts file; every text shows empty", file.string()));
        return table;
    }
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(contents, file.string());
}

const TextTable& TextTable::Shipped() {
    // Initialised once, even with several threads calling, and kept until the program ends, so
    // references returned by its GetText stay valid while the game runs.
    static const TextTable table = Load(ContentPaths::Content("text/texts.json"));
    return table;
}

void TextTable::ReportProblem(std::string message) {
    // Logged before the move, which leaves message with unspecified contents.
    Log::Error("{}", message);
    problems.push_back(std::move(message));
}

void TextTable::ReportMissingEntries(std::string_view origin) {
    for (int32_t index = 0; index < textCodeCount; ++index) {
        const auto code = static_cast<TextCode>(index);
        // Shared codes are passed over, so a gap in SelectItem is reported once and not three
        // times.
        if (EntryIndex(code) != index)
            continue;
        std::string missing;
        for (int32_t language = 0; language < DataMaster::languageCount; ++language) {
            const auto lang = static_cast<LanguageType>(language);
            // Only languages the code should have count as gaps; RewardStep is not reported for
            // those that show English by rule.
            if (HasOwnText(code, lang) &&
                !entries[static_cast<size_t>(index)][static_cast<size_t>(language)].isPresent)
                missing +=
                    fmt::format("{}\"{}\"", missing.empty() ? "" : ", ", SystemLanguage::LanguageCode(lang));
        }
        if (missing.empty())
            continue;
        const bool hasEnglish = entries[static_cast<size_t>(index)][englishIndex].isPresent;
        ReportProblem(fmt::format("{}: {} has no text for {}; {}", origin, TextCodeName(code), missing,
                                  hasEnglish ? "the English text is shown" : "it shows empty"));
    }
}

// [SECTION] Lookup

int32_t TextTable::EntryIndex(TextCode code) {
    if (code == TextCode::SelectBreakBall || code == TextCode::SelectReplaceBall)
        return static_cast<int32_t>(TextCode::SelectItem);
    const auto index = static_cast<int32_t>(code);
    return index >= 0 && index < textCodeCount ? index : -1;
}

bool TextTable::HasOwnText(TextCode code, LanguageType lang) {
    if (EntryIndex(code) < 0 || !IsLanguage(lang))
        return false;
    // Relies on the order of LanguageType: every language numbered up to Japanese has its own
    // text, the later ones show English. Reordering the enum would change this rule.
    if (code == TextCode::RewardStep)
        return static_cast<int32_t>(lang) <= static_cast<int32_t>(LanguageType::Japanese);
    return true;
}

bool TextTable::HasEntry(TextCode code, LanguageType lang) const {
    const int32_t index = EntryIndex(code);
    if (index < 0 || !IsLanguage(lang))
        return false;
    // No fallback here, unlike GetText: a missing translation gives false even when the English
    // text would be shown.
    return entries[static_cast<size_t>(index)][static_cast<size_t>(lang)].isPresent;
}

const std::string& TextTable::GetText(TextCode code, LanguageType lang) const {
    static const std::string emptyText;
    const int32_t index = EntryIndex(code);
    if (index < 0)
        return emptyText;
    const auto& row = entries[static_cast<size_t>(index)];
    // HasOwnText also rejects out-of-range languages, so it has to be tested before lang indexes
    // the row.
    if (HasOwnText(code, lang) && row[static_cast<size_t>(lang)].isPresent)
        return row[static_cast<size_t>(lang)].text;
    // Serves both languages without a text by rule and translations the file lacks. Without an
    // English entry this is the empty default string.
    return row[englishIndex].text;
}

} // namespace nibbora
