#include "definitions/TextMaster.h"

#include "platform/Engine.h"
#include "platform/Node.h"

#include <fmt/format.h>

namespace nibbora {

TextMaster* TextMaster::instance = nullptr;

TextMaster::TextMaster() : TextMaster(TextTable::Shipped(), TextLabels::Shipped(), TextCaptions::Shipped()) {}

TextMaster::TextMaster(const TextTable& table, const TextLabels& labels)
    : TextMaster(table, labels, TextCaptions::Shipped()) {}

TextMaster::TextMaster(const TextTable& table, const TextLabels& labels, const TextCaptions& captions)
    : table(&table), labels(&labels), captions(&captions) {}

// A node may be dropped without OnDestroy (a test tearing down by hand); never leave a dangling instance.
TextMaster::~TextMaster() {
    if (instance == this)
        instance = nullptr;
}

TextMaster* TextMaster::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

void TextMaster::Awake() {
    if (instance == nullptr)
        instance = this;
}

void TextMaster::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

const std::string& TextMaster::GetText(TextCode code, LanguageType lang) const {
    return table->GetText(code, lang);
}

const std::string& TextMaster::GetLabel(FixedLabel label, LanguageType lang) const {
    // The label sets cover English, Korean and Japanese; every other language reads its own
    // words from the captions ("Label" + the label's name) rather than the English set.
    if (TextLabels::SetLanguage(lang) == LanguageType::English && lang != LanguageType::English) {
        const std::string key = fmt::format("Label{}", FixedLabelName(label));
        if (captions->HasOwnText(key, lang))
            return *captions->Find(key, lang);
    }
    return labels->GetLabel(label, lang);
}

const std::string& TextMaster::GetLoginLabel(LanguageType lang, bool isSignedIn) const {
    return GetLabel(isSignedIn ? FixedLabel::OptionLogout : FixedLabel::OptionLogin, lang);
}

} // namespace nibbora

namespace nibbora {

const std::string* TextMaster::GetCaption(std::string_view key, LanguageType lang) const {
    return captions->Find(key, lang);
}

} // namespace nibbora
