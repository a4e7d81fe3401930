/*
 * Copies stars and rank bests between the persistent settings and the in-memory progress record,
 * mirroring the bests into the profile when there is one. The load functions run from store to
 * record, and the commit runs the other way. Both directions walk the same table of rank rows and
 * a caller-supplied list of stage keys, so a key missing from that list is neither loaded nor
 * committed.
 */
#include "profile/LocalProgress.h"

#include "definitions/DataMaster.h"
#include "definitions/StageKey.h"
#include "profile/GameProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

namespace nibbora::LocalProgress {

namespace {

/// The special steps of stage 98, whose stars the progress record keeps beside the map's.
constexpr int32_t specialStageNum = 98;
constexpr int32_t specialStepCount = 5;

// Keys without a case are ignored, so a row added to rankBestRows reaches the store and the record
// but not the profile until it gets a case here.
void SetProfileBest(PlayerInfoManager& profile, int32_t recordKey, int32_t value) {
    switch (recordKey) {
    case 9901:
        profile.SetRankTurnMaxScore(value);
        break;
    case 9902:
        profile.SetRankTimeMaxScore(value);
        break;
    case 9903:
        profile.SetRankComboMaxScore(value);
        break;
    case 9904:
        profile.SetRankSurviveLevelMax(value);
        break;
    case 9905:
        profile.SetRankOverMaxScore(value);
        break;
    default:
        break;
    }
}

} // namespace

void LoadRankBestScore(GameProgress& progress, const LocalSettings& settings, PlayerInfoManager* profile) {
    for (const StoreKeys::RankBestRow& row : StoreKeys::rankBestRows) {
        const int32_t best = settings.Get(row.storedKey);
        progress.InputData(row.recordKey, best);
        if (profile)
            SetProfileBest(*profile, row.recordKey, best);
    }
    // The highest stage gets no entry in the record, so it goes straight from store to profile.
    if (profile)
        profile->SetRankMaxStage(settings.Get(StoreKeys::rankStageMax));
}

void LoadLocalData(GameProgress& progress, const LocalSettings& settings,
                   std::span<const int32_t> slotStageKeys) {
    for (const int32_t stageKey : slotStageKeys)
        progress.InputData(stageKey, settings.GetStageStar(stageKey));
}

// Run this only after a successful merge: an empty record would write 0 over the stars of each
// listed key and over the rank bests.
void CommitLocalData(const GameProgress& progress, LocalSettings& settings, PlayerInfoManager* profile,
                     std::span<const int32_t> slotStageKeys, int32_t lastUnlockedStage) {
    // The loaded copy lands as a whole or not at all.
    LocalSettings::SaveBatch batch(settings);
    // If 101 has 3 stored stars but the record lacks it, 0 is stored.
    for (const int32_t stageKey : slotStageKeys)
        settings.SetStageStar(stageKey, progress.Records().Find(stageKey).value_or(0));
    for (const StoreKeys::RankBestRow& row : StoreKeys::rankBestRows) {
        const int32_t best = progress.Records().Find(row.recordKey).value_or(0);
        settings.Set(row.storedKey, best);
        if (profile)
            SetProfileBest(*profile, row.recordKey, best);
    }
    settings.Set(StoreKeys::rankStageMax, lastUnlockedStage);
    if (profile)
        profile->SetRankMaxStage(lastUnlockedStage);
}

std::vector<int32_t> MapStageKeys() {
    std::vector<int32_t> keys;
    // Stages count from 1 but the step table from 0, hence stage - 1.
    for (int32_t stage = 1; stage <= DataMaster::stageCount; ++stage)
        for (int32_t step = 1; step <= DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)]; ++step)
            keys.push_back(GetStageKey(stage, step));
    return keys;
}

std::vector<int32_t> SlotStageKeys() {
    std::vector<int32_t> keys = MapStageKeys();
    for (int32_t step = 1; step <= specialStepCount; ++step)
        keys.push_back(GetStageKey(specialStageNum, step));
    return keys;
}

} // namespace nibbora::LocalProgress
