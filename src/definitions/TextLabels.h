#pragma once
// The fixed label sets of the menu and the HUD: one set for Japanese, one for Korean, and the
// English set for every other language, read from content/text/labels.json.
//
// Several widgets show the same label (the ready popup and the ready info both say "MOVES :"),
// so the file holds each label once and Bindings() lists which widget shows which. A label
// missing from the Japanese or Korean set shows the English one.

#include "definitions/DataMaster.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

// One label of the sets; its member name is its key in labels.json.
enum class FixedLabel : int32_t {
    DailyTitle = 0,  // "Daily Bonus"
    DailyResultOK,   // "OK"
    ReadyGameLevel,  // "LEVEL"
    ReadyGameStage,  // "STAGE"
    ReadyMission,    // "Mission"
    ReadyStart,      // "START"
    ReadyMove,       // "MOVES :"
    ReadyTime,       // "TIME :"
    ReadyScore,      // "score"
    RankSelectTitle, // "RANK MODE"
    RankSelectMove,  // "MOVE MODE" (rank mode Turn)
    RankSelectTime,  // "TIME MODE" (Time)
    RankSelectRush,  // "RUSH MODE" (Survive)
    RankSelectCombo, // "COMBO MODE" (Combo)
    RankSelectLink,  // "LINK MODE" (Over)
    PauseTitle,      // "PAUSE"
    PauseResume,     // "RESUME"
    OptionSave,      // "SAVE"
    OptionLoad,      // "LOAD"
    OptionLogin,     // "Login": textOptionLogin while not signed in
    OptionLogout,    // "Logout": textOptionLogin while signed in
    GameMove,        // "MOVES"
    End,
};

/// The member name of label ("ReadyMove"); empty outside the enumeration.
std::string_view FixedLabelName(FixedLabel label);

class TextLabels {
public:
    /// A widget that one of the sets fills, by its node name.
    struct Binding {
        std::string_view widget;
        FixedLabel label;
    };

    /// Every widget the sets fill with the label it shows, except textOptionLogin, whose label
    /// depends on the sign-in state (GetLoginLabel).
    static std::span<const Binding> Bindings();
    /// The set lang reads: Japanese and Korean have their own, every other language English's.
    static LanguageType SetLanguage(LanguageType lang);

    /// An empty set of labels: every label is the empty text.
    TextLabels() = default;
    /// Parses the JSON text of a labels file; bad or missing entries are logged with origin
    /// and skipped. Never throws.
    static TextLabels Parse(std::string_view jsonText, std::string_view origin);
    /// Reads and parses file; a missing or unreadable file logs an error and gives empty labels.
    static TextLabels Load(const std::filesystem::path& file);
    /// The game's own labels from content/text/labels.json, read at the first call.
    static const TextLabels& Shipped();

    /// The text of label in the set of lang; the English label when that set lacks it, the
    /// empty text for a value outside the enumeration. The reference lives as long as the labels.
    const std::string& GetLabel(FixedLabel label, LanguageType lang) const;
    /// The caption of textOptionLogin: "Logout" while signed in, else "Login", in lang's set.
    const std::string& GetLoginLabel(LanguageType lang, bool isSignedIn) const;

    /// What the parse logged as skipped or missing, one message each; empty for a clean file.
    const std::vector<std::string>& Problems() const { return problems; }

private:
    // The three sets, in the order English, Korean, Japanese.
    static constexpr size_t setCount = 3;
    static std::optional<size_t> SetIndex(LanguageType lang);
    void ReportProblem(std::string message);

    std::array<std::array<std::optional<std::string>, CountOf<FixedLabel>()>, setCount> sets{};
    std::vector<std::string> problems;
};

} // namespace nibbora
