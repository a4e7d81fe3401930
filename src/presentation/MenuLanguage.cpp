// The menu's half of the languages: applying the player's language to the whole scene and the
// option popup's language choice (content/scenes/language.json).
#include "definitions/SystemLanguage.h"
#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"
#include "platform/Log.h"
#include "platform/SceneBinder.h"
#include "platform/SceneLoader.h"
#include "presentation/LanguageUI.h"
#include "presentation/MenuManager.h"
#include "presentation/ResourceManager.h"
#include "profile/PlayerInfoManager.h"
#include "services/GameServiceManager.h"

#include <fmt/format.h>

namespace nibbora {

// The chosen language's button stands out from the others.
constexpr const char* chosenLanguageSprite = "ui_button_green";
constexpr const char* otherLanguageSprite = "ui_button_blue";

void MenuManager::SetLanguageUI() {
    const TextMaster* texts = TextMaster::getInstance();
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (texts == nullptr || profile == nullptr) {
        Log::Error("SetLanguageUI: no {} in the scene; the labels keep their texts",
                   texts == nullptr ? "TextMaster" : "PlayerInfoManager");
        return;
    }
    // The whole tree the menu lives in: the map, its popups, the HUD, the service overlays and
    // any layer added beside them take the language without being listed here.
    Node* top = node;
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    const GameServiceManager* service = GameServiceManager::getInstance();
    LanguageUI::Apply(*top, profile->langType, *texts, ResourceManager::getInstance(),
                      service != nullptr && service->Authenticated());
    SetImageOptionLang(profile->langType);
    MarkChosenLanguage();
}

void MenuManager::OnClickedChangeLang(int index) {
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (profile == nullptr) {
        return;
    }
    if (index < 0 || index >= DataMaster::languageCount) {
        Log::Warn("OnClickedChangeLang: {} is not one of the fifteen languages; nothing changes", index);
        return;
    }
    profile->SetLanguage(index);
    SetLanguageUI();
    Log::Info("Language changed to {}", SystemLanguage::LanguageCode(profile->langType));
}

void MenuManager::OnClickedChangeLanguageEN() {
    OnClickedChangeLang(static_cast<int>(LanguageType::English));
}

void MenuManager::OnClickedChangeLanguageKR() {
    OnClickedChangeLang(static_cast<int>(LanguageType::Korean));
}

void MenuManager::SetImageOptionLang(LanguageType type) {
    const ResourceManager* art = ResourceManager::getInstance();
    const LanguageUI::PicturePair* pair = LanguageUI::PairNamed("optionLang");
    if (imageOptionLangTitle != nullptr && art != nullptr && pair != nullptr) {
        LanguageUI::ApplyPicture(*imageOptionLangTitle, type, *art, *pair, TextMaster::getInstance());
    }
}

void MenuManager::OnClickedOpenLanguagePopup() {
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        profile != nullptr && profile->objOptionLangPopup == objOptionLangPopup) {
        profile->ShowOptionLangPopup();
    } else if (objOptionLangPopup != nullptr) {
        objOptionLangPopup->SetActive(true);
    }
    if (Node* panel = objOptionLangPopup != nullptr ? objOptionLangPopup->FindDeep("objOptionLangPanel") : nullptr) {
        if (Tween* slide = panel->GetTween("tweenPositionPopupLang")) {
            slide->Restart();
        }
    }
    MarkChosenLanguage();
}

void MenuManager::OnClickedCloseLanguagePopup() {
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        profile != nullptr && profile->objOptionLangPopup == objOptionLangPopup) {
        profile->HideOptionLangPopup();
    } else if (objOptionLangPopup != nullptr) {
        objOptionLangPopup->SetActive(false);
    }
}

bool MenuManager::IsActivedLanguagePopup() const {
    return objOptionLangPopup != nullptr && objOptionLangPopup->ActiveInHierarchy();
}

void MenuManager::MarkChosenLanguage() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    const int chosen = profile != nullptr ? static_cast<int>(profile->langType) : -1;
    for (size_t i = 0; i < buttonLang.size(); ++i) {
        if (buttonLang[i] != nullptr && buttonLang[i]->node->image() != nullptr) {
            buttonLang[i]->node->image()->sprite =
                static_cast<int>(i) == chosen ? chosenLanguageSprite : otherLanguageSprite;
        }
    }
}

void MenuManager::RaiseLanguagePopup() {
    // Opened from the option popup, it is drawn over every other popup of the menu's canvas;
    // the touch blocks and the fades stay over it. The globe button stays with the map.
    if (objOptionLangPopup == nullptr) {
        return;
    }
    objOptionLangPopup->SetParent(*node);
    for (Node* over : {objTouchBlockBlack, objTouchBlockInvisible, objAllBlackFrame}) {
        if (over != nullptr && over->Parent() == node) {
            over->SetParent(*node);
        }
    }
}

void MenuManager::BuildLanguagePopup() {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + languageSceneFile));
    bindErrors.insert(bindErrors.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr || objMainMenuUI == nullptr) {
        bindErrors.push_back(fmt::format("{}: the language popup cannot be built", languageSceneFile));
        Log::Error("{}", bindErrors.back());
        return;
    }
    // On the menu's own layer: hidden with the menu, under its dimming and fades.
    Node& layer = objMainMenuUI->AddChild(std::move(scene.root));
    SceneBinder binder(layer, languageSceneFile);
    binder.Bind("objOptionLangPopup", objOptionLangPopup);
    binder.Bind("objLangBackgroundBlack", objLangBackgroundBlack);
    binder.Bind("imageOptionLangTitle", imageOptionLangTitle);
    Button* open = nullptr;
    Button* close = nullptr;
    binder.Bind("buttonOpenLanguage", open);
    binder.Bind("buttonCloseLangPopup", close);
    for (size_t i = 0; i < buttonLang.size(); ++i) {
        binder.Bind(fmt::format("buttonLang{}", i), buttonLang[i]);
        if (buttonLang[i] != nullptr) {
            buttonLang[i]->onClick = [this, i] { OnClickedChangeLang(static_cast<int>(i)); };
        }
    }
    if (open != nullptr) {
        open->onClick = [this] { OnClickedOpenLanguagePopup(); };
    }
    if (close != nullptr) {
        close->onClick = [this] { OnClickedCloseLanguagePopup(); };
    }
    bindErrors.insert(bindErrors.end(), binder.Errors().begin(), binder.Errors().end());
    RaiseLanguagePopup();
    // The profile owns the option popups; it shows and hides this one unless a scene gave it its own.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        profile != nullptr && profile->objOptionLangPopup == nullptr) {
        profile->objOptionLangPopup = objOptionLangPopup;
    }
}

} // namespace nibbora
