#pragma once
// The localised captions that scenes name by key (a label's "caption"), read from
// content/text/captions.json: {"captions": {"Key": {"en": "...", "ko": "...", ...}}}.
//
// Every key has an English text; a language without its own text shows the English one. A key
// the file does not have is reported (once per key) and answers nothing, so the caller keeps
// the scene's own text. A file that cannot be read or parsed logs one line and holds no
// captions: every scene shows its own English text.

#include "definitions/DataMaster.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

class TextCaptions {
public:
    /// No captions: every lookup answers nothing.
    TextCaptions() = default;
    /// Parses the JSON text of a captions file; bad entries are logged with origin and skipped.
    /// Never throws.
    static TextCaptions Parse(std::string_view jsonText, std::string_view origin);
    /// Reads and parses file; a missing or unreadable file logs one line and gives no captions.
    static TextCaptions Load(const std::filesystem::path& file);
    /// The game's own captions from content/text/captions.json, read at the first call.
    static const TextCaptions& Shipped();

    /// The caption key in lang, the English text when lang has none of its own; nullptr for a
    /// key the file lacks (logged once per key). The pointer lives as long as the captions.
    const std::string* Find(std::string_view key, LanguageType lang) const;
    /// Whether the file gives key a text of lang's own (English counts for English only).
    bool HasOwnText(std::string_view key, LanguageType lang) const;
    /// Every key, sorted.
    std::vector<std::string> Keys() const;

    /// text with "{0}", "{1}", ... replaced by args; a placeholder without an argument stays
    /// as written, so a translation with a stray brace can never break a label.
    static std::string Format(std::string_view text, const std::vector<std::string>& args);

    /// What the parse logged as skipped or missing, one message each; empty for a clean file.
    const std::vector<std::string>& Problems() const { return problems; }

private:
    using Texts = std::array<std::optional<std::string>, DataMaster::languageCount>;
    void ReportProblem(std::string message);

    std::map<std::string, Texts, std::less<>> captions;
    std::vector<std::string> problems;
    // Keys already reported missing, so a label drawn every language change logs once.
    mutable std::set<std::string, std::less<>> reportedMissing;
};

} // namespace nibbora
