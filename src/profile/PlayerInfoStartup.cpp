// The profile's start-up: the language at first start, reading the stores, and the language
// choices of the option popup.

#include "definitions/SystemLanguage.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

namespace nibbora {

namespace {

bool IsLanguage(int32_t value) {
    return value >= 0 && value < DataMaster::languageCount;
}

} // namespace

PlayerInfoManager::PlayerInfoManager() {
    ChooseLanguage();
    isClickDelay = false;
    isGaming = false;
    isBackKeyBlock = false;
}

void PlayerInfoManager::ChooseLanguage() {
    // Without stores there is no first start to remember; rule tests keep English.
    LocalSettings* settings = LocalSettings::Current();
    if (!settings)
        return;
    const int32_t stored = settings->Get(StoreKeys::language);
    if (IsLanguage(stored)) {
        langType = static_cast<LanguageType>(stored);
        return;
    }
    // A value no language has would index past every text table; it counts as no choice yet.
    if (stored != StoreKeys::language.defaultValue)
        Log::Warn("Profile: stored language {} is not one of ours; choosing from the system again", stored);
    SetLanguage(static_cast<int32_t>(SystemLanguage::DetectFromProcess()));
}

void PlayerInfoManager::SetLanguage(int32_t index) {
    if (!IsLanguage(index)) {
        Log::Warn("Profile: language {} refused; keeping {}", index, static_cast<int32_t>(langType));
        return;
    }
    langType = static_cast<LanguageType>(index);
    if (LocalSettings* settings = LocalSettings::Current())
        settings->Set(StoreKeys::language, index);
}

void PlayerInfoManager::Start() {
    Init();
}

void PlayerInfoManager::Init() {
    LocalSettings* settings = LocalSettings::Current();
    if (!settings) {
        Log::Debug("Profile: no stores are open; starting with an empty profile");
        return;
    }
    gold = settings->Gold();
    item1Count = settings->ItemCount(ItemType::Hammer);
    item2Count = settings->ItemCount(ItemType::Rainbow);
    item3Count = settings->ItemCount(ItemType::Pallette);
    item4Count = settings->ItemCount(ItemType::Bomb);
    starRewardCount = settings->Get(StoreKeys::starReward);
    starRewardCountNum = settings->Get(StoreKeys::starRewardNum);
    SetGoldUI(gold);
    SetStarReward(starRewardCount);
    SetRemoveAds(settings->IsRemovedAds());
    if (textTimeCount)
        textTimeCount->SetActive(false);
}

void PlayerInfoManager::DestroyManager() {
    sequences.StopAll();
}

} // namespace nibbora
