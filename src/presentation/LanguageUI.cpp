/*
 * Walks a widget tree and rewrites label words, shaping languages and sprites for one language.
 * Apply hands the root to Visit, which treats a node's picture first, then its label, then its
 * children. FindPair recognises a lettered picture by its sprite or its caption key, and
 * ApplyPicture shows either a lettered sprite or the plate with drawn words. The caption key left
 * on the image's label links one run to the next: once the shared plate is showing, that key tells
 * which picture it stands for.
 */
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

// The sprites are given as pointers to members, so the table can be constexpr while the names are
// read at lookup from the ResourceManager passed in.
constexpr PicturePair Pair(std::string_view name, std::string_view key, std::string RM::*english,
                           std::string RM::*korean) {
    return {name, key, english, korean, -1, false};
}
// With both member pointers null, EnglishSprite falls back to name, so name must be the exact
// sprite name here.
constexpr PicturePair Banner(std::string_view sprite, std::string_view key) {
    return {sprite, key, nullptr, nullptr, -1, true};
}
// The code is held as an int so that -1 can mean "no code". With a code set, ApplyPicture takes
// the words from the text table, and the key serves only to recognise the picture.
constexpr PicturePair ItemName(std::string_view sprite, std::string_view key, TextCode code) {
    return {sprite, key, nullptr, nullptr, static_cast<int>(code), true};
}

// Searches return the first match in this order, as a pointer into this array. Keep the size in
// step with the list: too many entries fail to build, while too few would leave blank pairs at the
// end.
constexpr std::array<PicturePair, 36> pairs = {{
    Pair("levelFailText", "PictureLevelFail", &RM::levelFailTextEN, &RM::levelFailTextKR),
    Pair("missionOutText", "PictureMissionOut", &RM::missionOutTextEN, &RM::missionOutTextKR),
    Pair("timeOutText", "PictureTimeOut", &RM::timeOutTextEN, &RM::timeOutTextKR),
    Pair("challengeText", "PictureChallenge", &RM::challengeTextEN, &RM::challengeTextKR),
    Pair("noLinkNibboText", "PictureNoLinkNibbo", &RM::noLinkNibboTextEN, &RM::noLinkNibboTextKR),
    Pair("newRankModeOpenText", "PictureNewRankModeOpen", &RM::newRankModeOpenTextEN,
         &RM::newRankModeOpenTextKR),
    Pair("newRankModeText", "PictureNewRankMode", &RM::newRankModeTextEN, &RM::newRankModeTextKR),
    Pair("newStarText", "PictureNewStar", &RM::newStarTextEN, &RM::newStarTextKR),
    Pair("QuitGameText", "PictureQuitGame", &RM::QuitGameTextEN, &RM::QuitGameTextKR),
    Pair("laterText", "PictureLater", &RM::laterTextEN, &RM::laterTextKR),
    Pair("rateText", "PictureRate", &RM::rateTextEN, &RM::rateTextKR),
    Pair("reviewText", "PictureReview", &RM::reviewTextEN, &RM::reviewTextKR),
    Pair("optionLang", "PictureOptionLang", &RM::optionLangEN, &RM::optionLangKR),
    Pair("errorText", "PictureError", &RM::errorTextEN, &RM::errorTextKR),
    Pair("playButton", "PicturePlay", &RM::playButtonEN, &RM::playButtonKR),
    Pair("loadQuestionEN", "PictureLoadQuestion", &RM::loadQuestionEN, nullptr),
    Pair("loadSuccessEN", "PictureLoadSuccess", &RM::loadSuccessEN, nullptr),
    Pair("saveSuccessEN", "PictureSaveSuccess", &RM::saveSuccessEN, nullptr),
    Banner("banner_clear", "PictureBannerClear"),
    Banner("banner_complete", "PictureBannerComplete"),
    Banner("banner_continue", "PictureBannerContinue"),
    Banner("banner_fever_time", "PictureBannerFeverTime"),
    Banner("banner_game_over", "PictureBannerGameOver"),
    Banner("banner_go", "PictureBannerGo"),
    Banner("banner_level_up", "PictureBannerLevelUp"),
    Banner("banner_mission", "PictureBannerMission"),
    Banner("banner_new_record", "PictureBannerNewRecord"),
    Banner("banner_ready", "PictureBannerReady"),
    Banner("banner_stage_clear", "PictureBannerStageClear"),
    Banner("banner_time_up", "PictureBannerTimeUp"),
    Banner("banner_win", "PictureBannerWin"),
    Banner("hud_combo_word", "PictureComboWord"),
    ItemName("item_caption_hammer", "PictureItemHammer", TextCode::ItemHammer),
    ItemName("item_caption_rainbow", "PictureItemRainbow", TextCode::ItemRainbow),
    ItemName("item_caption_palette", "PictureItemPalette", TextCode::ItemColorLight),
    ItemName("item_caption_bomb", "PictureItemBomb", TextCode::ItemBomb),
}};

// The English lettering of a pair ("" for none); the Korean one ("" when Korean reads the caption).
std::string_view EnglishSprite(const ResourceManager& art, const PicturePair& pair) {
    // The view points into art or the constant table, so it must not be kept longer than art.
    return pair.english != nullptr ? std::string_view(art.*pair.english) : pair.name;
}
std::string_view KoreanSprite(const ResourceManager& art, const PicturePair& pair) {
    return pair.korean != nullptr ? std::string_view(art.*pair.korean) : std::string_view();
}

// The lettering of the pictures is drawn this big (canvas units), in cream with a dark edge, so
// a drawn caption reads like the lettered pictures beside it.
constexpr float pictureCaptionFontSize = 60.0f;
// A picture 200 units high gets a 120 unit caption; at 100 units the share gives 60, the same as
// the fixed size.
constexpr float pictureCaptionHeightShare = 0.6f; // of the picture's height, when it has one
constexpr float pictureCaptionOutline = 5.0f;
constexpr Color pictureCaptionColor{1.0f, 0.965f, 0.855f, 1.0f};
constexpr Color pictureCaptionOutlineColor{0.29f, 0.12f, 0.43f, 1.0f};

// Widget name → the fixed label it shows, from the label sets' own list.
const std::unordered_map<std::string_view, FixedLabel>& FixedLabelWidgets() {
    // Built once, on first use. The keys are views, so the names they refer to must outlive the
    // map, and emplace keeps the first binding if a widget name comes twice.
    static const std::unordered_map<std::string_view, FixedLabel> widgets = [] {
        std::unordered_map<std::string_view, FixedLabel> map;
        for (const TextLabels::Binding& binding : TextLabels::Bindings())
            map.emplace(binding.widget, binding.label);
        return map;
    }();
    return widgets;
}

// The first rule that fits wins: text code, caption key, sign-in label, then fixed label by node
// name. A label that none fits keeps its words but still gets its shaping language.
void ApplyLabel(Node& at, TextLabel& label, LanguageType lang, const TextMaster& texts, bool isSignedIn) {
    LanguageType own = lang;
    // A code that cannot be parsed falls back to lang. Words and shaping both use own, so they
    // stay in the same language.
    if (!label.ownLanguage.empty()) {
        own = SystemLanguage::ParseLanguageCode(label.ownLanguage).value_or(lang);
    }
    label.language = ShapingCode(own);
    if (label.textCode >= 0) {
        label.text = texts.GetText(static_cast<TextCode>(label.textCode), own);
        return;
    }
    // The return stands outside the lookup, so a label whose key has no caption keeps its present
    // text and does not fall through to the rules by node name.
    if (!label.caption.empty()) {
        if (const std::string* caption = texts.GetCaption(label.caption, own))
            label.text =
                label.captionArgs.empty() ? *caption : TextCaptions::Format(*caption, label.captionArgs);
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

void Visit(Node& at, LanguageType lang, const TextMaster& texts, const ResourceManager* art,
           bool isSignedIn) {
    if (CanvasScaler* canvas = at.canvas())
        canvas->language = ShapingCode(lang);
    // The picture must come before the label: ApplyPicture may create the label or give it a
    // "Picture" key, and the test below reads both afresh. Without that test ApplyLabel would fill
    // in the caption again and draw it over a lettered picture.
    if (UIImage* image = at.image(); image != nullptr && art != nullptr) {
        const TextLabel* label = at.text();
        if (const PicturePair* pair = FindPair(*art, image->sprite, label != nullptr ? label->caption : "")) {
            ApplyPicture(*image, lang, *art, *pair, &texts);
        }
    }
    // A picture's caption was just set by ApplyPicture; every other label by its own rule.
    if (TextLabel* label = at.text();
        label != nullptr && (at.image() == nullptr || label->caption.rfind("Picture", 0) != 0))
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

// Without a caption only the sprite decides. With one, a pair matches on either, and the earlier
// pair in the table wins if the two point to different pairs.
const PicturePair* FindPair(const ResourceManager& art, std::string_view sprite, std::string_view caption) {
    for (const PicturePair& pair : pairs) {
        // The empty test matters because KoreanSprite is empty for pairs without Korean art, and
        // an empty sprite would otherwise match the first of them. The Japanese play button has no
        // field in the pair, so it is checked by name.
        const bool shows =
            !sprite.empty() && (EnglishSprite(art, pair) == sprite || KoreanSprite(art, pair) == sprite ||
                                (pair.name == "playButton" && art.playButtonJP == sprite));
        if (shows || (!caption.empty() && pair.captionKey == caption))
            return &pair;
    }
    return nullptr;
}

std::string ShapingCode(LanguageType lang) {
    return std::string(SystemLanguage::LanguageCode(lang));
}

// The image must already sit on a node. For example, "banner_go" in Japanese becomes the plate
// with the key "PictureBannerGo"; a later switch to English finds the pair by that key and puts
// "banner_go" back.
void ApplyPicture(UIImage& image, LanguageType lang, const ResourceManager& art, const PicturePair& pair,
                  const TextMaster* texts) {
    Node& node = *image.node;
    const bool isPlayButton = pair.name == "playButton";
    const std::string_view korean = KoreanSprite(art, pair);
    std::string_view lettered;
    if (lang == LanguageType::English)
        lettered = EnglishSprite(art, pair);
    else if (lang == LanguageType::Korean && !korean.empty())
        lettered = korean;
    else if (isPlayButton && lang == LanguageType::Japanese)
        lettered = art.playButtonJP;
    TextLabel& caption = node.text() != nullptr ? *node.text() : node.AddText();
    // Key and text code are written even when a lettered picture will show, so the pair can be
    // found again and an older code, if the pair has none, is reset to -1.
    caption.caption = std::string(pair.captionKey);
    caption.textCode = pair.textCode;
    caption.language = ShapingCode(lang);
    if (!lettered.empty()) {
        image.sprite = std::string(lettered);
        if (!pair.keepsAuthoredSize)
            image.SetNativeSize();
        caption.text.clear();
        return;
    }
    // The plate takes the English picture's room, so the layout and the caption's frame are the
    // same in every language.
    if (!pair.keepsAuthoredSize) {
        // The English sprite is set only to be measured; the plate replaces it below without a
        // second resize.
        image.sprite = std::string(EnglishSprite(art, pair));
        image.SetNativeSize();
    }
    image.sprite = art.captionPlateSprite;
    const std::string* words = nullptr;
    // Both branches yield a pointer into texts, copied just below. Without texts, or when no
    // caption is found, the plate stays blank.
    if (texts != nullptr)
        words = pair.textCode >= 0 ? &texts->GetText(static_cast<TextCode>(pair.textCode), lang)
                                   : texts->GetCaption(pair.captionKey, lang);
    caption.text = words != nullptr ? *words : std::string();
    // Read after the resize above, so the font follows the room the picture has now. A missing
    // rect or zero height takes the fixed size.
    const UIRect* room = node.rect();
    caption.fontSize = room != nullptr && room->size.y > 0.0f ? room->size.y * pictureCaptionHeightShare
                                                              : pictureCaptionFontSize;
    caption.bold = true;
    caption.outline = pictureCaptionOutline;
    caption.outlineColor = pictureCaptionOutlineColor;
    caption.color = pictureCaptionColor;
    caption.align = TextAlign::Center;
    caption.maxWidth = 0.0f;
}

// The search goes by the new sprite alone, so a key left on the image by an earlier picture cannot
// pick the wrong pair.
void ApplySprite(UIImage& image, const std::string& sprite, LanguageType lang, const ResourceManager& art,
                 const TextMaster* texts) {
    if (const PicturePair* pair = FindPair(art, sprite)) {
        ApplyPicture(image, lang, art, *pair, texts);
        return;
    }
    image.sprite = sprite;
}

void Apply(Node& root, LanguageType lang, const TextMaster& texts, const ResourceManager* art,
           bool isSignedIn) {
    Visit(root, lang, texts, art, isSignedIn);
}

} // namespace nibbora::LanguageUI
