#pragma once
// The copies between the stores and the progress record that the menu makes at start and after
// a cloud load (MenuManager's LoadRankBestScore, LoadLocalData and CommitLocalData call these).
//
// Loading never takes a maximum of local and loaded values: at start the stored stars replace
// the record's, and after a cloud load the record replaces the stored stars, bests and highest
// stage as a whole, zeros included for steps the loaded record lacks.

#include <cstdint>
#include <span>
#include <vector>

namespace nibbora {

class GameProgress;
class LocalSettings;
class PlayerInfoManager;

namespace LocalProgress {

/// Each stored rank best (default 0) into the record under 9901-9905 and into the profile's
/// best; then the profile's rankMaxStage from "RankStageMax". profile may be null.
void LoadRankBestScore(GameProgress& progress, const LocalSettings& settings, PlayerInfoManager* profile);

/// For each slot's stage key in map order (map-stage slots, then special-stage slots), the
/// stored "Stage_{0}_Star" (default 0) into the record under that key.
void LoadLocalData(GameProgress& progress, const LocalSettings& settings,
                   std::span<const int32_t> slotStageKeys);

/// After a cloud load replaced the record: each slot's stars (the record's value, 0 when
/// absent) into "Stage_{0}_Star", each rank best into its key and the profile, and
/// lastUnlockedStage into "RankStageMax" and the profile's rankMaxStage; then one save.
void CommitLocalData(const GameProgress& progress, LocalSettings& settings, PlayerInfoManager* profile,
                     std::span<const int32_t> slotStageKeys, int32_t lastUnlockedStage);

/// The stage keys of every map step in play order (101 ... 5010), as the map's slots stand
/// for them; the authored map may interleave the special steps of stage 98.
std::vector<int32_t> MapStageKeys();

/// The stage keys of every progress slot, for loading and committing alike: the map steps in
/// play order, then the special steps 9801-9805.
std::vector<int32_t> SlotStageKeys();

} // namespace LocalProgress

} // namespace nibbora
