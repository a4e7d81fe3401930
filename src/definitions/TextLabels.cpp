/*
 * Loads the fixed labels into three sets, English, Korean and Japanese, and answers lookups that
 * fall back to English label by label. Parse matches each language code to a set and each name to
 * a FixedLabel, skips what it cannot place, then reports the gaps in every set. SetLanguage and
 * SetIndex together pick the set: the first folds any language onto one of the three, the second
 * gives its position. Three orders have to agree: labelNames with the FixedLabel enum,
 * setLanguages with the rows of sets, and English in row 0.
 */
#include "definitions/TextLabels.h"

#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace nibbora {

namespace {

// Position i is the name of the FixedLabel with value i, and the names are also the keys in the
// JSON file. Insert a new name at the same place as in the enum; a name left out would still
// compile, but it would shift the later ones and leave the last entry empty.
constexpr std::array<std::string_view, CountOf<FixedLabel>()> labelNames = {
    "DailyTitle",     "DailyResultOK",  "ReadyGameLevel", "ReadyGameStage",  "ReadyMission",
    "ReadyStart",     "ReadyMove",      "ReadyTime",      "ReadyScore",      "RankSelectTitle",
    "RankSelectMove", "RankSelectTime", "RankSelectRush", "RankSelectCombo", "RankSelectLink",
    "PauseTitle",     "PauseResume",    "OptionSave",     "OptionLoad",      "OptionLogin",
    "OptionLogout",   "GameMove",
};

// A label may stand in several rows but each widget in only one: ReadyMove fills both
// textReadyMove and textReadyInfoMove, so a single text in the file changes both.
constexpr TextLabels::Binding bindings[] = {
    {"textDailyTitle", FixedLabel::DailyTitle},         {"textDailyResultTitle", FixedLabel::DailyTitle},
    {"textDailyResultOK", FixedLabel::DailyResultOK},   {"textReadyGameLevel", FixedLabel::ReadyGameLevel},
    {"textReadyGameStage", FixedLabel::ReadyGameStage}, {"textReadyGameMission", FixedLabel::ReadyMission},
    {"textReadyInfoMission", FixedLabel::ReadyMission}, {"textReadyGameOK", FixedLabel::ReadyStart},
    {"textRankGameStart", FixedLabel::ReadyStart},      {"textReadyMove", FixedLabel::ReadyMove},
    {"textReadyInfoMove", FixedLabel::ReadyMove},       {"textReadyTime", FixedLabel::ReadyTime},
    {"textReadyInfoTime", FixedLabel::ReadyTime},       {"textReadyScore", FixedLabel::ReadyScore},
    {"textReadyInfoScore", FixedLabel::ReadyScore},     {"textRankSelectTitle", FixedLabel::RankSelectTitle},
    {"textRankSelectMove", FixedLabel::RankSelectMove}, {"textRankSelectTime", FixedLabel::RankSelectTime},
    {"textRankSelectRush", FixedLabel::RankSelectRush}, {"textRankSelectCombo", FixedLabel::RankSelectCombo},
    {"textRankSelectLink", FixedLabel::RankSelectLink}, {"textPauseTitle", FixedLabel::PauseTitle},
    {"textPauseResume", FixedLabel::PauseResume},       {"textOptionSave", FixedLabel::OptionSave},
    {"textOptionLoad", FixedLabel::OptionLoad},         {"textGameMove", FixedLabel::GameMove},
};

// The position here is the row in sets. English must stay first, because GetLabel falls back to
// row 0 and Parse words its message for set 0 differently.
constexpr std::array<LanguageType, 3> setLanguages = {LanguageType::English, LanguageType::Korean,
                                                      LanguageType::Japanese};

// Compares exactly, case included: "ReadyMove" is found, "readymove" is reported by Parse as
// unknown.
std::optional<FixedLabel> ParseFixedLabelName(std::string_view name) {
    for (size_t i = 0; i < labelNames.size(); ++i) {
        if (labelNames[i] == name)
            return static_cast<FixedLabel>(i);
    }
    return std::nullopt;
}

} // namespace

// Gives an empty view for a value below or above the range instead of reading past the table.
std::string_view FixedLabelName(FixedLabel label) {
    const auto index = static_cast<int32_t>(label);
    if (index < 0 || index >= CountOf<FixedLabel>())
        return {};
    return labelNames[static_cast<size_t>(index)];
}

// [SECTION] Sets and bindings

std::span<const TextLabels::Binding> TextLabels::Bindings() {
    return bindings;
}

// The languages returned here must all stand in setLanguages, so that SetIndex finds a row for
// every result. A new set needs an entry in both places and a larger setCount.
LanguageType TextLabels::SetLanguage(LanguageType lang) {
    if (lang == LanguageType::Korean || lang == LanguageType::Japanese)
        return lang;
    return LanguageType::English;
}

// Does not fold other languages to English as SetLanguage does. Parse depends on that: "fr" gives
// nullopt and is reported, where folding would write French texts into the English row.
std::optional<size_t> TextLabels::SetIndex(LanguageType lang) {
    for (size_t i = 0; i < setLanguages.size(); ++i) {
        if (setLanguages[i] == lang)
            return i;
    }
    return std::nullopt;
}

// [SECTION] Loading

TextLabels TextLabels::Parse(std::string_view jsonText, std::string_view origin) {
    TextLabels labels;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& error) {
        labels.ReportProblem(fmt::format("{}: not valid JSON, no labels loaded ({})", origin, error.what()));
        return labels;
    }
    const auto labelSets = root.is_object() ? root.find("labelSets") : root.end();
    if (labelSets == root.end() || !labelSets->is_object()) {
        labels.ReportProblem(fmt::format("{}: no \"labelSets\" object, no labels loaded", origin));
        return labels;
    }
    for (const auto& [languageCode, texts] : labelSets->items()) {
        const std::optional<LanguageType> lang = SystemLanguage::ParseLanguageCode(languageCode);
        // An unknown code and a known language without a set both end as nullopt here, so one
        // message serves for both.
        const std::optional<size_t> set = lang ? SetIndex(*lang) : std::nullopt;
        if (!set) {
            labels.ReportProblem(
                fmt::format("{}: \"{}\" has no label set of its own (only en, ko and ja); skipped", origin,
                            languageCode));
            continue;
        }
        if (!texts.is_object()) {
            labels.ReportProblem(
                fmt::format("{}: set \"{}\" is not an object of labels; skipped", origin, languageCode));
            continue;
        }
        for (const auto& [name, text] : texts.items()) {
            const std::optional<FixedLabel> label = ParseFixedLabelName(name);
            if (!label) {
                labels.ReportProblem(
                    fmt::format("{}: {}: unknown label \"{}\" skipped", origin, languageCode, name));
                continue;
            }
            if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
                labels.ReportProblem(
                    fmt::format("{}: {}.{} is not a text; skipped", origin, languageCode, name));
                continue;
            }
            // Codes ignore case, so "ko" and "KO" in one file fill the same row, and for a label
            // given in both the one visited later stays.
            labels.sets[*set][static_cast<size_t>(*label)] = text.get<std::string>();
        }
    }
    // Runs after all sets are read and covers every row, including one the file never mentions;
    // that row is reported once with all its labels listed.
    for (size_t set = 0; set < setCount; ++set) {
        std::string missing;
        for (size_t label = 0; label < labelNames.size(); ++label) {
            if (!labels.sets[set][label])
                missing += fmt::format("{}{}", missing.empty() ? "" : ", ", labelNames[label]);
        }
        // Set 0 has nothing to fall back on, so its gaps show empty, while gaps in the other two
        // rows are filled from English at lookup.
        if (!missing.empty())
            labels.ReportProblem(fmt::format("{}: set \"{}\" has no {}; {}", origin,
                                             SystemLanguage::LanguageCode(setLanguages[set]), missing,
                                             set == 0 ? "they show empty" : "the English labels are shown"));
    }
    return labels;
}

TextLabels TextLabels::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        TextLabels labels;
        labels.ReportProblem(
            fmt::format("{}: cannot read the labels file; every label shows empty", file.string()));
        return labels;
    }
    // Reads the whole file into one string; origin is then the path, so each message from Parse
    // names the file.
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(contents, file.string());
}

const TextLabels& TextLabels::Shipped() {
    // Loaded on the first call only; later changes to the file have no effect on a running
    // program.
    static const TextLabels labels = Load(ContentPaths::Content("text/labels.json"));
    return labels;
}

void TextLabels::ReportProblem(std::string message) {
    Log::Error("{}", message);
    problems.push_back(std::move(message));
}

// [SECTION] Lookup

const std::string& TextLabels::GetLabel(FixedLabel label, LanguageType lang) const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string emptyText;
    const auto index = static_cast<int32_t>(label);
    if (index < 0 || index >= CountOf<FixedLabel>())
        return emptyText;
    // French becomes English and reads row 0, Japanese reads row 2. SetLanguage only returns
    // languages that have a row, so value_or(0) does not come into play with the present table.
    const std::optional<size_t> set = SetIndex(SetLanguage(lang));
    const std::optional<std::string>& own = sets[set.value_or(0)][static_cast<size_t>(index)];
    if (own)
        return *own;
    // A Japanese label missing from row 2 is looked up again in row 0 under the same index; if
    // English lacks it too, the empty text is returned.
    const std::optional<std::string>& english = sets[0][static_cast<size_t>(index)];
    return english ? *english : emptyText;
}

// Goes through GetLabel, so both captions get the same fallback to English as any other label.
const std::string& TextLabels::GetLoginLabel(LanguageType lang, bool isSignedIn) const {
    return GetLabel(isSignedIn ? FixedLabel::OptionLogout : FixedLabel::OptionLogin, lang);
}

} // namespace nibbora
