#pragma once
// The stage table: every record of the shipped table text, keyed by stage key, one dictionary per
// mission step, plus the ten built-in rank-mode records. It answers every question about a stage
// step's limit, goals, colour shares and obstacles. Filled once by Load; read-only afterwards.
//
// Text format: records separated by '!', 57 fields per record separated by '?', no header, no
// escaping. Fields are decimal 32-bit integers except the three letter fields (limit, drop kind,
// boss shield), which are read by their first character.
//
// Index:
//   [SECTION] Loading
//   [SECTION] Lookups (missing record: -1, End, std::nullopt / nullptr, or a space)
//   [SECTION] Content check

#include "definitions/StageInfo.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

class StageTable {
public:
    static constexpr int32_t fieldCount = 57;
    static constexpr int32_t turnAllowance = 5;    // moves added to every move limit of the text
    static constexpr int32_t timeAllowance = 10;   // seconds added to every time limit of the text
    static constexpr int32_t mapScoreScale = 500;  // three-star score of every stage step
    static constexpr int32_t rankRecordCount = 10; // built-in records 9801-9805 and 9901-9905

    using Dictionary = std::map<int32_t, StageInfo>;

    // [SECTION] Loading

    /// Replaces the whole table by the records of text, then adds the rank records. A malformed
    /// record (field count other than 57, a non-number, an empty letter, a limit or boss hit
    /// points that leave 32 bits once added up) is logged as an error with its index and
    /// skipped; loading goes on. Returns one message per skipped record.
    std::vector<std::string> Load(std::string_view text);

    /// Adds the records of text in text order: the first record of a key becomes mission step 0,
    /// the second 1, the third 2; further records of that key are dropped. Same skip rule as Load.
    std::vector<std::string> Parse(std::string_view text);

    /// Adds the ten rank records 9801-9805 and 9901-9905 to stageInfos (replacing any text record
    /// of those keys, with a warning). Their limits carry no allowance.
    void AddRankRecords();

    /// Empties the three dictionaries.
    void Clear();

    /// Parses `text` as Parse does and lets its steps replace the table's: every mission step of
    /// a stage step named in the text goes, and the text's records take their place. Returns
    /// the skipped records, as Parse. For tests and tools that play a step of their own.
    std::vector<std::string> Replace(std::string_view text);

    /// The table text of one record, the inverse of reading it (the limit without its allowance;
    /// the goal set follows from the goal fields, as when reading).
    static std::string RecordText(int32_t stage, int32_t step, const StageInfo& info);

    // [SECTION] Lookups

    /// The key of (stageNum, stepNum), see StageKey.h.
    static int32_t GetStageKey(int32_t stageNum, int32_t stepNum);

    /// The record of a mission step, nullptr when missing. Mission step 1 and 2 name the second and
    /// third record; any other value names the first. Valid while the table is not reloaded.
    const StageInfo* FindStageInfo(int32_t stage, int32_t step, int32_t missionStep) const;

    LimitType GetLimitType(int32_t stage, int32_t step, int32_t missionStep) const; // End
    int32_t GetLimitValue(int32_t stage, int32_t step, int32_t missionStep) const;  // -1
    /// The record's own goal set, shared, read only; nullptr when missing.
    const GoalTypeSet* GetGoalType(int32_t stageNum, int32_t stepNum, int32_t missionStep) const;
    std::optional<ColourList> GetStarPerList(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<ColourList> GetStarGoalList(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<BombList> GetSpecialGoalList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetGoalScore(int32_t stage, int32_t step, int32_t missionStep) const;      // -1
    int32_t GetJellyGoalCount(int32_t stage, int32_t step, int32_t missionStep) const; // -1
    std::optional<JellyList> GetJellyStarList(int32_t stage, int32_t step, int32_t missionStep) const;
    /// 500 for every record (the map's three-star scale, not the text's score field); -1 when missing.
    int32_t GetMaxScore(int32_t stage, int32_t step, int32_t missionStep) const;
    /// bossHp + bossSpecialHp; -1 when missing.
    int32_t GetBossHp(int32_t stage, int32_t step, int32_t missionStep) const;
    /// bossCount when above 0, else 1 for a shield letter other than '0', else 0; -1 when missing.
    int32_t GetBossCount(int32_t stage, int32_t step, int32_t missionStep) const;
    char16_t GetBossType(int32_t stage, int32_t step, int32_t missionStep) const; // space
    std::optional<ColourList> GetUFOGoalList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetUFOHp(int32_t stage, int32_t step, int32_t missionStep) const;     // -1
    int32_t GetUFOStart(int32_t stage, int32_t step, int32_t missionStep) const;  // -1
    int32_t GetOverGoal(int32_t stage, int32_t step, int32_t missionStep) const;  // -1
    int32_t GetOverCount(int32_t stage, int32_t step, int32_t missionStep) const; // -1
    std::optional<RockList> GetRockCountList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetRockGoalCount(int32_t stage, int32_t step, int32_t missionStep) const;  // -1
    int32_t GetWallCount(int32_t stage, int32_t step, int32_t missionStep) const;      // -1
    char16_t GetDropType(int32_t stage, int32_t step, int32_t missionStep) const;      // space
    int32_t GetDropGoalCount(int32_t stage, int32_t step, int32_t missionStep) const;  // -1
    int32_t GetDropStartCount(int32_t stage, int32_t step, int32_t missionStep) const; // -1
    int32_t GetComboGoalCount(int32_t stage, int32_t step, int32_t missionStep) const; // -1
    std::optional<ColourList> GetClearStarList(int32_t stage, int32_t step, int32_t missionStep) const;
    /// Index of the last mission step: 2 when the key has three records, 1 for two, else 0.
    int32_t GetStepCount(int32_t stageNum, int32_t stepNum) const;
    /// Whether the dictionary of that mission step holds the key (false when stageInfos lacks it).
    bool IsContainStageData(int32_t stage, int32_t step, int32_t missionStep) const;

    const Dictionary& StageInfos() const { return stageInfos; }
    const Dictionary& StageInfosTwo() const { return stageInfosTwo; }
    const Dictionary& StageInfosThree() const { return stageInfosThree; }

    // [SECTION] Content check

    struct CheckMessage {
        bool isError = false; // false: information (a later mission step's record)
        std::string text;
        bool operator==(const CheckMessage&) const = default;
    };

    /// Checks a table text before it ships (Load does not call it) and writes each finding to
    /// the development log: "InputDB Error, elements Length: {count} - {index}" for a record
    /// without 57 fields (checking goes on); "InputDB Error, key:{stage}_{step} elements:{field}"
    /// for an empty or non-numeric field, a stage lower than the last accepted one, or a limit
    /// letter other than M or T (checking stops); "InputDB Dup, key:{stage}_{step} elements:1"
    /// as information for a step not above the last accepted one of the same stage.
    static std::vector<CheckMessage> CheckDBData(std::string_view text);

private:
    Dictionary stageInfos;      // mission step 0
    Dictionary stageInfosTwo;   // mission step 1
    Dictionary stageInfosThree; // mission step 2
};

} // namespace nibbora
