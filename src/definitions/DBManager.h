#pragma once
// The main scene's stage table manager: answers every question about a stage step (limit, goals,
// colour shares, obstacles) from the shipped table text plus the ten rank-mode records. The table
// is read when the manager wakes; before that every lookup returns its missing-record value.
//
// The parsing and lookups live in StageTable (usable without a scene); this class is the scene
// object that owns one and is reached through getInstance().

#include "definitions/StageTable.h"
#include "platform/Behaviour.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

class DBManager : public Behaviour {
public:
    /// Serves the shipped table (content/stages/stage_table.txt), read once per run and shared.
    DBManager();
    /// Serves the table of `text` instead (tests, tools); it is parsed when the manager wakes.
    explicit DBManager(std::string text);
    ~DBManager() override;

    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static DBManager* getInstance();

    /// Reads a table file: its records plus the rank records. An unreadable file is logged and
    /// gives the rank records only; malformed records are logged and skipped.
    static std::shared_ptr<const StageTable> LoadFile(const std::filesystem::path& path);
    /// The shipped table, loaded on first use and shared by every manager of the run.
    static std::shared_ptr<const StageTable> Shipped();

    void Awake() override;
    void OnDestroy() override;

    /// Lets the steps of `text` replace the table's (StageTable::Replace) for this manager only;
    /// reads the table first when it was not read yet. Returns the skipped records.
    std::vector<std::string> ReplaceRecords(std::string_view text);

    /// Whether the table has been read (lookups before it return missing-record values).
    bool IsLoaded() const { return table != nullptr; }
    /// The table read, or an empty one before loading.
    const StageTable& Table() const;

    // Lookups, as StageTable; missing records give -1, End, std::nullopt/nullptr or a space.
    static int32_t GetStageKey(int32_t stageNum, int32_t stepNum) {
        return StageTable::GetStageKey(stageNum, stepNum);
    }
    LimitType GetLimitType(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetLimitValue(int32_t stage, int32_t step, int32_t missionStep) const;
    const GoalTypeSet* GetGoalType(int32_t stageNum, int32_t stepNum, int32_t missionStep) const;
    std::optional<ColourList> GetStarPerList(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<ColourList> GetStarGoalList(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<BombList> GetSpecialGoalList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetGoalScore(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetJellyGoalCount(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<JellyList> GetJellyStarList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetMaxScore(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetBossHp(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetBossCount(int32_t stage, int32_t step, int32_t missionStep) const;
    char16_t GetBossType(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<ColourList> GetUFOGoalList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetUFOHp(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetUFOStart(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetOverGoal(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetOverCount(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<RockList> GetRockCountList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetRockGoalCount(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetWallCount(int32_t stage, int32_t step, int32_t missionStep) const;
    char16_t GetDropType(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetDropGoalCount(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetDropStartCount(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetComboGoalCount(int32_t stage, int32_t step, int32_t missionStep) const;
    std::optional<ColourList> GetClearStarList(int32_t stage, int32_t step, int32_t missionStep) const;
    int32_t GetStepCount(int32_t stageNum, int32_t stepNum) const;
    bool IsContainStageData(int32_t stage, int32_t step, int32_t missionStep) const;

private:
    static DBManager* instance;

    std::optional<std::string> text; // a table given in full, else the shipped one
    std::shared_ptr<const StageTable> table;
};

} // namespace nibbora
