#pragma once
// The main scene's text manager: the localized texts by text code, the fixed label sets of the
// menu and the HUD and the scenes' captions by key, in the language the caller asks for (the
// profile's langType).
//
// It holds no state of its own: the tables are read once per run from content/text/ and
// shared, so creating and destroying scenes costs no parsing. Tests may hand it other tables.

#include "definitions/DataMaster.h"
#include "definitions/TextCaptions.h"
#include "definitions/TextLabels.h"
#include "definitions/TextTable.h"
#include "platform/Behaviour.h"

#include <string>

namespace nibbora {

class TextMaster : public Behaviour {
public:
    using TextCode = nibbora::TextCode;

    /// Serves the shipped tables (TextTable::Shipped(), TextLabels::Shipped(), TextCaptions::Shipped()).
    TextMaster();
    /// Serves table and labels (and the shipped captions), which must outlive this object.
    TextMaster(const TextTable& table, const TextLabels& labels);
    /// Serves table, labels and captions, which must outlive this object.
    TextMaster(const TextTable& table, const TextLabels& labels, const TextCaptions& captions);
    ~TextMaster() override;

    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static TextMaster* getInstance();

    /// The text of code in lang with the table's fallbacks: English for a language without its
    /// own text (out-of-range values included), the empty text for a code outside 0-43.
    const std::string& GetText(TextCode code, LanguageType lang) const;
    /// A fixed label in the set of lang (Japanese, Korean, English); the other languages read the
    /// caption "Label<name>" in their own words, the English set where it has none.
    const std::string& GetLabel(FixedLabel label, LanguageType lang) const;
    /// The caption of the option popup's sign-in button: "Logout" while signed in, else "Login".
    const std::string& GetLoginLabel(LanguageType lang, bool isSignedIn) const;

    /// The caption key in lang (English where lang has none); nullptr for an unknown key (logged).
    const std::string* GetCaption(std::string_view key, LanguageType lang) const;

    const TextTable& Table() const { return *table; }
    const TextCaptions& Captions() const { return *captions; }
    const TextLabels& Labels() const { return *labels; }

    void Awake() override;
    void OnDestroy() override;

private:
    static TextMaster* instance;

    const TextTable* table;
    const TextLabels* labels;
    const TextCaptions* captions;
};

} // namespace nibbora
