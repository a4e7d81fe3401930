#include "presentation/LanguageUI.h"

#include "definitions/SystemLanguage.h"
#include "definitions/TextMaster.h"
#include "platform/Node.h"
#include "presentation/ResourceManager.h"

#include <array>
#include <unordered_map>

namespace nibbora::LanguageUI {

namespace {

using RM = ResourceManager;

constexpr std::array<PicturePair, 15> pairs = {{
    {"levelFailText", "PictureLevelFail", &RM::levelFailTextEN, &RM::levelFailTextKR},
    {"missionOutText", "PictureMissionOut", &RM::missionOutTextEN, &RM::missionOutTextKR},
    {"timeOutText", "PictureTimeOut", &RM::timeOutTextEN, &RM::timeOutTextKR},
    {"challengeText", "PictureChallenge", &RM::challengeTextEN, &RM::challengeTextKR},
    {"noLinkNibboText", "PictureNoLinkNibbo", &RM::noLinkNibboTextEN, &RM::noLinkNibboTextKR},
    {"newRankModeOpenText", "PictureNewRankModeOpen", &RM::newRankModeOpenTextEN, &RM::newRankModeOpenTextKR},
    {"newRankModeText", "PictureNewRankMode", &RM::newRankModeTextEN, &RM::newRankModeTextKR},
    {"newStarText", "PictureNewStar", &RM::newStarTextEN, &RM::newStarTextKR},
    {"QuitGameText", "PictureQuitGame", &RM::QuitGameTextEN, &RM::QuitGameTextKR},
    {"laterText", "PictureLater", &RM::laterTextEN, &RM::laterTextKR},
    {"rateText", "PictureRate", &RM::rateTextEN, &RM::rateTextKR},
    {"reviewText", "PictureReview", &RM::reviewTextEN, &RM::reviewTextKR},
    {"optionLang", "PictureOptionLang", &RM::optionLangEN, &RM::optionLangKR},
    {"errorText", "PictureError", &RM::errorTextEN, &RM::errorTextKR},
    {"playButton", "PicturePlay", &RM::playButtonEN, &RM::playButtonKR},
}};

// The lettering of the pictures is drawn this big (canvas units), in cream with a dark edge, so
// a drawn caption reads like the lettered pictures beside it.
constexpr float pictureCaptionFontSize = 60.0f;
constexpr float pictureCaptionOutline = 5.0f;
constexpr Color pictureCaptionColor{1.0f, 0.965f, 0.855f, 1.0f};
constexpr Color pictureCaptionOutlineColor{0.29f, 0.12f, 0.43f, 1.0f};

// Widget name → the fixed label it shows, from the label sets' own list.
const std::unordered_map<std::string_view, FixedLabel>& FixedLabelWidgets() {
    static const std::unordered_map<std::string_view, FixedLabel> widgets = [] {
        std::unordered_map<std::string_view, FixedLabel> map;
        for (const TextLabels::Binding& binding : TextLabels::Bindings())
            map.emplace(binding.widget, binding.label);
        return map;
    }();
    return widgets;
}

void SetNativeSizeOf(UIImage& image) {
    image.SetNativeSize();
}

void ApplyLabel(Node& at, TextLabel& label, LanguageType lang, const TextMaster& texts, bool isSignedIn) {
    LanguageType own = lang;
    if (!label.ownLanguage.empty()) {
        own = SystemLanguage::ParseLanguageCode(label.ownLanguage).value_or(lang);
    }
    label.language = ShapingCode(own);
    if (label.textCode >= 0) {
        label.text = texts.GetText(static_cast<TextCode>(label.textCode), own);
        return;
    }
    if (!label.caption.empty()) {
        if (const std::string* caption = texts.GetCaption(label.caption, own))
            label.text = label.captionArgs.empty() ? *caption : TextCaptions::Format(*caption, label.captionArgs);
        return;
    }
    if (at.name == "textOptionLogin") {
        label.text = texts.GetLoginLabel(own, isSignedIn);
        return;
    }
    const auto& widgets = FixedLabelWidgets();
    if (const auto found = widgets.find(at.name); found != widgets.end())
        label.text = texts.GetLabel(found->second, own);
}

void Visit(Node& at, LanguageType lang, const TextMaster& texts, const ResourceManager* art, bool isSignedIn) {
    if (CanvasScaler* canvas = at.canvas())
        canvas->language = ShapingCode(lang);
    if (UIImage* image = at.image(); image != nullptr && art != nullptr) {
        const TextLabel* label = at.text();
        if (const PicturePair* pair = FindPair(*art, image->sprite, label != nullptr ? label->caption : "")) {
            ApplyPicture(*image, lang, *art, *pair, &texts);
        }
    }
    // A picture's caption was just set by ApplyPicture; every other label by its own rule.
    if (TextLabel* label = at.text(); label != nullptr && (at.image() == nullptr || label->caption.rfind("Picture", 0) != 0))
        ApplyLabel(at, *label, lang, texts, isSignedIn);
    for (const auto& child : at.Children())
        Visit(*child, lang, texts, art, isSignedIn);
}

} // namespace

std::span<const PicturePair> PicturePairs() {
    return pairs;
}

const PicturePair* PairNamed(std::string_view name) {
    for (const PicturePair& pair : pairs) {
        if (pair.name == name)
            return &pair;
    }
    return nullptr;
}

const PicturePair* FindPair(const ResourceManager& art, std::string_view sprite, std::string_view caption) {
    for (const PicturePair& pair : pairs) {
        if ((!sprite.empty() && (art.*pair.english == sprite || art.*pair.korean == sprite ||
                                 (pair.name == "playButton" && art.playButtonJP == sprite))) ||
            (!caption.empty() && pair.captionKey == caption))
            return &pair;
    }
    return nullptr;
}

std::string ShapingCode(LanguageType lang) {
    return std::string(SystemLanguage::LanguageCode(lang));
}

void ApplyPicture(UIImage& image, LanguageType lang, const ResourceManager& art, const PicturePair& pair,
                  const TextMaster* texts) {
    Node& node = *image.node;
    const bool isPlayButton = pair.name == "playButton";
    const bool lettered = lang == LanguageType::English || lang == LanguageType::Korean ||
                          (isPlayButton && lang == LanguageType::Japanese);
    TextLabel& caption = node.text() != nullptr ? *node.text() : node.AddText();
    caption.caption = std::string(pair.captionKey);
    caption.textCode = -1;
    caption.language = ShapingCode(lang);
    if (lettered) {
        image.sprite = isPlayButton ? art.PlayButton(lang) : ResourceManager::ByLanguage(lang, art.*pair.english, art.*pair.korean);
        SetNativeSizeOf(image);
        caption.text.clear();
        return;
    }
    // The plate takes the English picture's room, so the layout and the caption's frame are the
    // same in every language.
    image.sprite = art.*pair.english;
    SetNativeSizeOf(image);
    image.sprite = art.captionPlateSprite;
    const std::string* words = texts != nullptr ? texts->GetCaption(pair.captionKey, lang) : nullptr;
    caption.text = words != nullptr ? *words : std::string();
    caption.fontSize = pictureCaptionFontSize;
    caption.bold = true;
    caption.outline = pictureCaptionOutline;
    caption.outlineColor = pictureCaptionOutlineColor;
    caption.color = pictureCaptionColor;
    caption.align = TextAlign::Center;
    caption.maxWidth = 0.0f;
}

void Apply(Node& root, LanguageType lang, const TextMaster& texts, const ResourceManager* art, bool isSignedIn) {
    Visit(root, lang, texts, art, isSignedIn);
}

} // namespace nibbora::LanguageUI
