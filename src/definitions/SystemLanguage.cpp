/*
 * Decides which of the game's languages a locale name, an environment or a list of preferred
 * locales asks for, and maps languages to and from their short codes. Detect walks its sources in
 * order, cuts each variable into entries and hands them to FromList, which runs Classify on one
 * locale at a time. Classify keeps three answers apart: no language named, a language the game
 * lacks, and one it has. That difference decides whether the search goes on to the next source or
 * ends in English. Nothing is stored between calls.
 */
#include "definitions/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace nibbora::SystemLanguage {

namespace {

// Indexed by the numeric value of LanguageType: LanguageCode reads it by that index and
// ParseLanguageCode casts a position back to the enum. The order here must therefore follow the
// enum, and a new language needs its code at the matching place.
constexpr std::array<std::string_view, DataMaster::languageCount> languageCodes = {
    "en", "ko", "zh-Hans", "zh-Hant", "ja", "es", "pt", "ru", "it", "de", "fr", "id", "th", "ar", "vi"};

// ISO 639-1 codes of the languages we have; "in" is the old code for Indonesian that some
// systems still report.
constexpr std::array<std::pair<std::string_view, LanguageType>, 15> isoLanguages = {{
    {"en", LanguageType::English},
    {"ko", LanguageType::Korean},
    {"ja", LanguageType::Japanese},
    {"es", LanguageType::Spanish},
    {"pt", LanguageType::Portuguese},
    {"ru", LanguageType::Russian},
    {"it", LanguageType::Italian},
    {"de", LanguageType::German},
    {"fr", LanguageType::French},
    {"id", LanguageType::Indonesian},
    {"in", LanguageType::Indonesian},
    {"th", LanguageType::Thai},
    {"ar", LanguageType::Arabic},
    {"vi", LanguageType::Vietnamese},
    {"zh", LanguageType::ChineseSm}, // refined by script and region
}};

// Changes ASCII letters only and ignores the C locale, so a code compares the same way on every
// system.
std::string Lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// An empty text is not letters, which lets Classify turn down "_US", whose first subtag is empty.
bool IsLetters(std::string_view text) {
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return !text.empty();
}

// Splits "zh_Hant_TW" or "zh-Hant-TW" into its subtags, lowered.
std::vector<std::string> Subtags(std::string_view text) {
    std::vector<std::string> subtags;
    size_t start = 0;
    // The <= keeps an empty last part ("zh_" gives "zh" and ""), and even an empty text gives one
    // subtag, so callers may use front() without a check.
    while (start <= text.size()) {
        const size_t end = text.find_first_of("_-", start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        subtags.push_back(Lowered(text.substr(start, stop - start)));
        start = stop + 1;
    }
    return subtags;
}

// Expects lowered subtags and a lowered modifier. Index 0 is the language itself, so both loops
// start at 1.
LanguageType ChineseVariant(const std::vector<std::string>& subtags, std::string_view modifier) {
    if (modifier == "hant")
        return LanguageType::ChineseTr;
    // An explicit script outranks the region: zh-Hans-HK is simplified.
    for (size_t i = 1; i < subtags.size(); ++i) {
        if (subtags[i] == "hant")
            return LanguageType::ChineseTr;
        if (subtags[i] == "hans")
            return LanguageType::ChineseSm;
    }
    // Regions get a pass of their own, after every subtag has been tried as a script; in a single
    // loop a region standing before the script would win.
    for (size_t i = 1; i < subtags.size(); ++i) {
        if (subtags[i] == "tw" || subtags[i] == "hk" || subtags[i] == "mo")
            return LanguageType::ChineseTr;
    }
    return LanguageType::ChineseSm;
}

// Splits a colon-separated list, as LANGUAGE holds it; a plain locale is a list of one.
std::vector<std::string_view> ListEntries(std::string_view list) {
    std::vector<std::string_view> entries;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = list.find(':', start);
        const size_t stop = end == std::string_view::npos ? list.size() : end;
        entries.push_back(list.substr(start, stop - start));
        start = stop + 1;
    }
    return entries;
}

// What one locale names: no language at all ("C"), a language we lack, or one of ours.
struct LocaleLanguage {
    bool namesLanguage = false;
    std::optional<LanguageType> ours;
};

LocaleLanguage Classify(std::string_view locale) {
    const size_t at = locale.find('@');
    const std::string modifier =
        at == std::string_view::npos ? std::string() : Lowered(locale.substr(at + 1));
    // Without an '@', at is npos and substr keeps the whole name. "zh_TW.UTF-8" becomes "zh_TW",
    // then the subtags "zh" and "tw", and ends as ChineseTr.
    std::string_view name = locale.substr(0, at);
    name = name.substr(0, name.find('.')); // drop the codeset: "UTF-8" is not a subtag
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    const std::vector<std::string> subtags = Subtags(name);
    // Text that cannot be a language code counts as naming none, so Detect moves on instead of
    // settling for English.
    if (!IsLetters(subtags.front()))
        return {};
    for (const auto& [iso, lang] : isoLanguages) {
        if (subtags.front() == iso)
            return {true, lang == LanguageType::ChineseSm ? ChineseVariant(subtags, modifier) : lang};
    }
    return {true, std::nullopt};
}

// The decision of one source: its first language we have, else English when it named any.
std::optional<LanguageType> FromList(std::span<const std::string_view> locales) {
    bool namesLanguage = false;
    for (std::string_view locale : locales) {
        const LocaleLanguage found = Classify(locale);
        if (found.ours)
            return found.ours;
        namesLanguage = namesLanguage || found.namesLanguage;
    }
    // "sr:ko" gives Korean, while "sr" alone gives English and stops Detect from asking later
    // sources. Only a list that names no language gives nullopt.
    return namesLanguage ? std::optional(LanguageType::English) : std::nullopt;
}

} // namespace

std::optional<LanguageType> FromLocale(std::string_view locale) {
    const LocaleLanguage found = Classify(locale);
    if (!found.namesLanguage)
        return std::nullopt;
    return found.ours.value_or(LanguageType::English);
}

LanguageType Detect(const EnvironmentReader& getEnvironment, std::span<const std::string> preferredLocales) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // Calling an empty std::function would throw, so a missing reader is treated as if every
        // variable were unset.
        const char* value = getEnvironment ? getEnvironment(variable) : nullptr;
        if (value == nullptr || *value == '\0')
            continue;
        // The entries are views into the variable's own text, so that text must stay unchanged
        // until FromList returns.
        const std::vector<std::string_view> entries = ListEntries(value);
        if (const std::optional<LanguageType> lang = FromList(entries))
            return *lang;
    }
    const std::vector<std::string_view> preferred(preferredLocales.begin(), preferredLocales.end());
    return FromList(preferred).value_or(LanguageType::English);
}

LanguageType DetectFromProcess(std::span<const std::string> preferredLocales) {
    return Detect([](const char* name) { return std::getenv(name); }, preferredLocales);
}

std::string_view LanguageCode(LanguageType lang) {
    const auto index = static_cast<int32_t>(lang);
    if (index < 0 || index >= DataMaster::languageCount)
        return languageCodes[0];
    return languageCodes[static_cast<size_t>(index)];
}

std::optional<LanguageType> ParseLanguageCode(std::string_view code) {
    // Both sides are lowered before comparing: "ZH_hant" becomes "zh-hant" and matches "zh-Hant"
    // at position 3. Only whole codes match, so a bare "zh" gives nullopt.
    std::string wanted = Lowered(code);
    for (char& c : wanted) {
        if (c == '_')
            c = '-';
    }
    for (size_t i = 0; i < languageCodes.size(); ++i) {
        if (wanted == Lowered(languageCodes[i]))
            return static_cast<LanguageType>(i);
    }
    return std::nullopt;
}

} // namespace nibbora::SystemLanguage
