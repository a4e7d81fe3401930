#pragma once
// The in-memory progress record of the main scene: the stars of every stage step by stage key,
// and the five rank-mode bests under 9901 to 9905 (Turn, Time, Combo, Survive level, Over).
//
// It is never written to disk by itself: the stores are the local copy (LocalProgress.h copies
// between them). Its "GPv3" text (ProgressText.h), which also carries the profile's gold and
// items and three reward counters, is what a cloud save sends and a cloud load merges back.

#include "platform/Behaviour.h"
#include "profile/ProgressText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

class GameProgress : public Behaviour {
public:
    GameProgress() = default;
    ~GameProgress() override;

    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static GameProgress* getInstance();

    /// The stage key of a stage step ("{0}{1:d2}"); -1 when it has none.
    static int32_t GetStageKey(int32_t stage, int32_t step);

    /// Replaces the value of an existing key, else adds the key at the end.
    void InputData(int32_t key, int32_t value);
    /// The value under the stage key of (stage, step), 0 when absent.
    int32_t GetData(int32_t stage, int32_t step) const;
    const StageRecords& Records() const { return stageRecords; }

    /// The "GPv3" text: the records, then the profile's gold and item counts and the stored
    /// "DailyRewardNum", "StarReward" and "StarRewardNum" (0 where there is no profile or store).
    std::string ToStrings() const;
    /// The byte form of ToStrings, as the cloud saved game holds it.
    std::vector<uint8_t> ToBytes() const;

    /// Parses a text into a new record and applies its special entries at once: gold and item
    /// counts to the profile (which stores them; straight to the store when the scene has no
    /// profile), the reward counters to the plain store. A refused text (logged) changes
    /// nothing and gives an empty record. No record of the scene is touched.
    static StageRecords FromString(std::string_view text);

    /// Replaces this record with the one in a cloud copy's bytes and applies its special
    /// entries. A copy that is refused, that holds no stage records (a saved game that was
    /// never written) or that lacks any of the eight special entries ToStrings always writes (a
    /// truncated copy) changes nothing: false, logged, and the device keeps its progress.
    bool MergeWith(std::span<const uint8_t> bytes);

    void Awake() override;
    void OnDestroy() override;

private:
    static GameProgress* instance;

    ProgressSpecials CurrentSpecials() const;
    static void ApplySpecials(const ParsedProgress& parsed);

    StageRecords stageRecords;
};

} // namespace nibbora
