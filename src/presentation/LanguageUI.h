#pragma once
// Puts one language on every label and text picture of a tree of widgets: the menu, the map,
// the popups, the service overlays and the HUD, and whatever layer joins the scene later. A
// widget takes part by what it is, never by a list kept here:
//
//   - a label with a text code shows that text of the table;
//   - a label with a caption key shows that caption (captions.json);
//   - a label named as one of the fixed label sets' widgets shows that label;
//   - every label is shaped in the language (fonts, right-to-left order, Thai breaks), except a
//     label that names its own language in the scene (a language button), which stays in it;
//   - a picture showing one of the lettered pairs (English/Korean) shows the English picture for
//     English, the Korean one for Korean, and for every other language the caption-free plate
//     with the pair's caption drawn as text in that language, each at its native size.

#include "definitions/DataMaster.h"

#include <span>
#include <string>
#include <string_view>

namespace nibbora {

class Node;
class ResourceManager;
class TextMaster;
struct UIImage;

namespace LanguageUI {

/// A lettered picture: an English/Korean pair of the sprite table, or an English-only picture
/// (a banner, an item's name) that every other language reads as text over the plate.
struct PicturePair {
    std::string_view name;       ///< the pair's field name without EN/KR ("levelFailText"), or the sprite
    std::string_view captionKey; ///< its caption in captions.json ("PictureLevelFail")
    std::string ResourceManager::*english = nullptr; ///< null: the sprite is `name` itself
    std::string ResourceManager::*korean = nullptr;  ///< null: Korean reads the caption too
    int textCode = -1;                               ///< its words come from the text table instead
    /// The picture keeps the size the scene gave it (a banner) instead of its native size.
    bool keepsAuthoredSize = false;
};

/// Every pair the sprite table holds.
std::span<const PicturePair> PicturePairs();
/// The pair of that name ("levelFailText"); null when none.
const PicturePair* PairNamed(std::string_view name);
/// The pair whose English or Korean picture is sprite, or whose caption key is caption; null when none.
const PicturePair* FindPair(const ResourceManager& art, std::string_view sprite,
                            std::string_view caption = {});

/// Shows pair on image in lang (see the file comment). The caption is the image node's own
/// label (made when missing), empty while a lettered picture shows. texts may be null: the
/// caption then is the English picture's words from captions.json, or nothing.
void ApplyPicture(UIImage& image, LanguageType lang, const ResourceManager& art, const PicturePair& pair,
                  const TextMaster* texts);

/// Sets sprite on image; a lettered picture is shown in lang as ApplyPicture does.
void ApplySprite(UIImage& image, const std::string& sprite, LanguageType lang, const ResourceManager& art,
                 const TextMaster* texts);

/// Applies lang to every label and text picture under root, inactive ones included. art may be
/// null (no pictures are switched). isSignedIn chooses the sign-in button's label.
void Apply(Node& root, LanguageType lang, const TextMaster& texts, const ResourceManager* art,
           bool isSignedIn);

/// The language code a label is shaped in for lang ("ja", "zh-Hant", "ar").
std::string ShapingCode(LanguageType lang);

} // namespace LanguageUI
} // namespace nibbora
