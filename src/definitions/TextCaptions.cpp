/*
 * Turns the captions JSON into a map from key to one optional text per language, and answers
 * lookups from it. Load reads a file and passes its contents to Parse, which drops bad entries one
 * at a time and records each through ReportProblem, so one mistake does not cost the other
 * captions. Parse stores a caption only when it has an English text, and Find relies on that when
 * it falls back. Format is separate from the map: it fills numbered placeholders in whatever text
 * it is given.
 */
#include "definitions/TextCaptions.h"

#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace nibbora {

// [SECTION] Loading

TextCaptions TextCaptions::Parse(std::string_view jsonText, std::string_view origin) {
    TextCaptions result;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& error) {
        result.ReportProblem(fmt::format(
            "{}: not valid JSON, no captions loaded; scenes show their own text ({})", origin, error.what()));
        return result;
    }
    // For a root that is not an object, root.end() stands in for "not found", so the next test
    // covers a wrong root and an absent key alike.
    const auto captions = root.is_object() ? root.find("captions") : root.end();
    if (captions == root.end() || !captions->is_object()) {
        result.ReportProblem(fmt::format(
            "{}: no \"captions\" object, no captions loaded; scenes show their own text", origin));
        return result;
    }
    for (const auto& [key, languages] : captions->items()) {
        if (!languages.is_object()) {
            result.ReportProblem(
                fmt::format("{}: caption \"{}\" is not an object of languages; skipped", origin, key));
            continue;
        }
        Texts texts;
        for (const auto& [code, text] : languages.items()) {
            // Codes are matched loosely, so "zh_hant" and "zh-Hant" fill the same slot; if a
            // caption holds both, the one visited later wins.
            const std::optional<LanguageType> lang = SystemLanguage::ParseLanguageCode(code);
            if (!lang) {
                result.ReportProblem(
                    fmt::format("{}: {}: unknown language \"{}\" skipped", origin, key, code));
                continue;
            }
            // The type is tested first because get_ref throws on a value that is not a string.
            if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
                result.ReportProblem(fmt::format("{}: {}.{} is not a text; skipped", origin, key, code));
                continue;
            }
            texts[static_cast<size_t>(*lang)] = text.get<std::string>();
        }
        // Keeps the rule that every stored caption has English, which Find dereferences without a
        // check.
        if (!texts[static_cast<size_t>(LanguageType::English)]) {
            result.ReportProblem(fmt::format(
                "{}: caption \"{}\" has no English text; skipped (its labels keep their scene text)", origin,
                key));
            continue;
        }
        // Gaps in other languages are gathered into one message per caption, and the caption is
        // still kept.
        std::string missing;
        for (size_t lang = 0; lang < texts.size(); ++lang) {
            if (!texts[lang])
                missing += fmt::format("{}{}", missing.empty() ? "" : ", ",
                                       SystemLanguage::LanguageCode(static_cast<LanguageType>(lang)));
        }
        if (!missing.empty())
            result.ReportProblem(fmt::format("{}: caption \"{}\" has no {}; the English text is shown there",
                                             origin, key, missing));
        result.captions.emplace(key, std::move(texts));
    }
    return result;
}

TextCaptions TextCaptions::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        TextCaptions result;
        result.ReportProblem(
            fmt::format("{}: cannot read the captions file; scenes show their own text", file.string()));
        return result;
    }
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(contents, file.string());
}

const TextCaptions& TextCaptions::Shipped() {
    // The file is read once, on the first call, and the object stays until the program ends, so
    // references and text pointers taken from it remain valid.
    static const TextCaptions shipped = Load(ContentPaths::Content("text/captions.json"));
    return shipped;
}

void TextCaptions::ReportProblem(std::string message) {
    Log::Error("{}", message);
    problems.push_back(std::move(message));
}

// [SECTION] Lookup

const std::string* TextCaptions::Find(std::string_view key, LanguageType lang) const {
    const auto found = captions.find(key);
    if (found == captions.end()) {
        // insert reports true only for a key not seen before, which limits the log to one line per
        // key. This writes to a mutable member, so Find changes state even on a const object.
        if (reportedMissing.insert(std::string(key)).second)
            Log::Error("Captions: no caption \"{}\" in captions.json; its labels keep their scene text", key);
        return nullptr;
    }
    const auto index = static_cast<size_t>(lang);
    // A negative lang turns into a huge size_t, so this single bound check catches values off
    // either end and sends them to English.
    if (index < found->second.size() && found->second[index])
        return &*found->second[index];
    return &*found->second[static_cast<size_t>(LanguageType::English)];
}

// Unlike Find, neither falls back to English nor logs an unknown key, so callers can use it to
// probe for keys that may not exist.
bool TextCaptions::HasOwnText(std::string_view key, LanguageType lang) const {
    const auto found = captions.find(key);
    const auto index = static_cast<size_t>(lang);
    return found != captions.end() && index < found->second.size() && found->second[index].has_value();
}

std::vector<std::string> TextCaptions::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, texts] : captions)
        keys.push_back(key);
    return keys;
}

std::string TextCaptions::Format(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i + 1);
            // Accepts one or two characters between the braces: "{0}" has a distance of 2 and
            // "{12}" of 3, while "{}" and "{100}" are copied as written.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                size_t index = 0;
                bool digits = true;
                for (size_t d = i + 1; d < close; ++d) {
                    digits = digits && text[d] >= '0' && text[d] <= '9';
                    // For a character that is not a digit this value is meaningless, but digits is
                    // then false and index goes unused.
                    index = index * 10 + static_cast<size_t>(text[d] - '0');
                }
                if (digits && index < args.size()) {
                    // The argument is appended without being scanned again, so braces inside it
                    // stay literal: "{0}/{1}" with "3" and "{0}" gives "3/{0}". Setting i to close
                    // lets the loop's own step move past the brace.
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace nibbora
