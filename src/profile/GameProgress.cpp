#include "profile/GameProgress.h"

#include "definitions/StageKey.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

namespace nibbora {

GameProgress* GameProgress::instance = nullptr;

// A node may be dropped without OnDestroy (a test tearing down by hand); never leave a dangling instance.
GameProgress::~GameProgress() {
    if (instance == this)
        instance = nullptr;
}

GameProgress* GameProgress::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

void GameProgress::Awake() {
    if (instance == nullptr)
        instance = this;
}

void GameProgress::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

int32_t GameProgress::GetStageKey(int32_t stage, int32_t step) {
    return nibbora::GetStageKey(stage, step);
}

void GameProgress::InputData(int32_t key, int32_t value) {
    stageRecords.Set(key, value);
}

int32_t GameProgress::GetData(int32_t stage, int32_t step) const {
    return stageRecords.Find(GetStageKey(stage, step)).value_or(0);
}

// [SECTION] Text and byte forms

std::string GameProgress::ToStrings() const {
    return ProgressText::Format(stageRecords, CurrentSpecials());
}

std::vector<uint8_t> GameProgress::ToBytes() const {
    return ProgressText::ToBytes(ToStrings());
}

StageRecords GameProgress::FromString(std::string_view text) {
    std::optional<ParsedProgress> parsed = ProgressText::Parse(text);
    if (!parsed)
        return {};
    ApplySpecials(*parsed);
    return std::move(parsed->records);
}

bool GameProgress::MergeWith(std::span<const uint8_t> bytes) {
    std::optional<ParsedProgress> parsed =
        ProgressText::Parse(ProgressText::FromBytes(bytes.data(), bytes.size()));
    if (!parsed) {
        Log::Warn("The cloud copy of the progress was not loaded; the progress on this device is kept");
        return false;
    }
    // Every record the game writes holds the rank bests, so a copy without records is a saved
    // game that was never written: taking it would erase every star on the next commit.
    if (parsed->records.Empty()) {
        Log::Warn(
            "The cloud copy of the progress holds no stage records; the progress on this device is kept");
        return false;
    }
    // ToStrings always writes the eight special entries last: a copy without all of them was cut
    // short, and its missing steps would be committed as zeros.
    if (!parsed->HasAllSpecials()) {
        Log::Warn("The cloud copy of the progress is incomplete (it lacks the gold, item or reward entries); the "
                  "progress on this device is kept");
        return false;
    }
    ApplySpecials(*parsed);
    stageRecords = std::move(parsed->records);
    return true;
}

// [SECTION] Special entries

ProgressSpecials GameProgress::CurrentSpecials() const {
    ProgressSpecials specials;
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    const LocalSettings* settings = LocalSettings::Current();
    if (profile) {
        specials.gold = profile->Gold();
        for (int32_t i = 0; i < CountOf<ItemType>(); ++i)
            specials.itemCounts[static_cast<size_t>(i)] = profile->ItemCount(static_cast<ItemType>(i));
    } else if (settings) {
        specials.gold = settings->Gold();
        for (int32_t i = 0; i < CountOf<ItemType>(); ++i)
            specials.itemCounts[static_cast<size_t>(i)] = settings->ItemCount(static_cast<ItemType>(i));
    }
    if (settings) {
        specials.dailyRewardNum = settings->Get(StoreKeys::dailyRewardNum);
        specials.starReward = settings->Get(StoreKeys::starReward);
        specials.starRewardNum = settings->Get(StoreKeys::starRewardNum);
    }
    return specials;
}

void GameProgress::ApplySpecials(const ParsedProgress& parsed) {
    LocalSettings* settings = LocalSettings::Current();
    if (!settings) {
        if (parsed.HasSpecials())
            Log::Error("Game progress: no stores are open; gold, items and reward counters were not applied");
        return;
    }
    // One save for the whole text, so a crash never leaves half of a loaded copy applied.
    LocalSettings::SaveBatch batch(*settings);
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (parsed.gold) {
        if (profile)
            profile->ChangeGold(*parsed.gold);
        else
            settings->SetGold(*parsed.gold);
    }
    for (int32_t i = 0; i < CountOf<ItemType>(); ++i) {
        const std::optional<int32_t>& count = parsed.itemCounts[static_cast<size_t>(i)];
        if (!count)
            continue;
        if (profile)
            profile->SetItemCount(static_cast<ItemType>(i), *count);
        else
            settings->SetItemCount(static_cast<ItemType>(i), *count);
    }
    if (parsed.dailyRewardNum)
        settings->Set(StoreKeys::dailyRewardNum, *parsed.dailyRewardNum);
    if (parsed.starReward)
        settings->Set(StoreKeys::starReward, *parsed.starReward);
    if (parsed.starRewardNum)
        settings->Set(StoreKeys::starRewardNum, *parsed.starRewardNum);
}

} // namespace nibbora
