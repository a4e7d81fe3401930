/*
 * Answers stage-step questions from a StageTable that is either parsed from a text given at
 * construction or read once from the shipped file and shared. Awake picks the source and registers
 * the manager as the instance; until a table is there, Table() falls back to an empty one, so the
 * lookups also work on a manager that has not woken. The lookups hand their arguments to the
 * StageTable function of the same name and add no checks. Tables are held through shared pointers
 * to const, so ReplaceRecords edits a private copy and then swaps the pointer.
 */
#include "definitions/DBManager.h"

#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace nibbora {

// Refers to the registered manager without owning it; Awake sets it, and OnDestroy or the
// destructor clears it.
DBManager* DBManager::instance = nullptr;

DBManager::DBManager() = default;

// Inside the parentheses the name means the parameter, outside them the member, so the argument is
// moved into the optional. A filled optional is what makes Awake pass over the shipped table.
DBManager::DBManager(std::string text) : text(std::move(text)) {}

// A node may be dropped without OnDestroy (a test tearing down by hand); never leave a dangling instance.
DBManager::~DBManager() {
    // The comparison matters when two managers exist: destroying the one that is not registered
    // must leave the other's registration in place.
    if (instance == this)
        instance = nullptr;
}

DBManager* DBManager::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

// The result is non-null on both return paths, which lets ReplaceRecords dereference the table
// right after Awake.
std::shared_ptr<const StageTable> DBManager::LoadFile(const std::filesystem::path& path) {
    auto table = std::make_shared<StageTable>();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Stage table: cannot read {}: {}; only the rank modes can be played", path.string(),
                   std::strerror(errno));
        // Load has to run on the failure path too, because it is what puts the rank records into
        // the table.
        table->Load("");
        return table;
    }
    std::stringstream content;
    // Copies the whole file at once. An empty file sets the fail bit of the string stream, but
    // str() does not depend on it.
    content << in.rdbuf();
    const std::vector<std::string> skipped = table->Load(content.str());
    if (!skipped.empty())
        Log::Error("Stage table: {} record(s) of {} skipped", skipped.size(), path.string());
    // The rank records are counted even when the file contributes nothing, so only a size above
    // rankRecordCount shows that stages were read: with ten rank records, 10 entries log the error
    // and 11 do not.
    if (table->StageInfos().size() <= static_cast<size_t>(StageTable::rankRecordCount))
        Log::Error("Stage table: {} has no stage records; only the rank modes can be played", path.string());
    return table;
}

std::shared_ptr<const StageTable> DBManager::Shipped() {
    static std::once_flag once;
    static std::shared_ptr<const StageTable> shipped;
    // Callers arriving during the first load wait for it to finish. A file that could not be read
    // still counts as loaded, so its rank-only table stays for the rest of the run.
    std::call_once(once, [] { shipped = LoadFile(ContentPaths::Content("stages/stage_table.txt")); });
    return shipped;
}

void DBManager::Awake() {
    // The first manager to wake keeps the registration; a later one still gets a table but is not
    // reached through getInstance(). This comes before the early return so that a manager which
    // already has a table can register again after OnDestroy.
    if (instance == nullptr)
        instance = this;
    // Keeps a table that is already present, so waking again does not undo ReplaceRecords.
    if (table)
        return;
    if (text) {
        auto own = std::make_shared<StageTable>();
        own->Load(*text);
        table = std::move(own);
    } else {
        table = Shipped();
    }
}

// On a manager without a table this has the full effect of Awake, including registration as the
// instance when none is set.
std::vector<std::string> DBManager::ReplaceRecords(std::string_view replacement) {
    if (!table)
        Awake();
    // The shipped table is shared by every manager of the run: change a copy of it.
    auto own = std::make_shared<StageTable>(*table);
    std::vector<std::string> skipped = own->Replace(replacement);
    // From here on this manager no longer shares the old table. A reference obtained earlier from
    // Table() stays valid only while something else still holds that table.
    table = std::move(own);
    return skipped;
}

// Only the registration ends here; the table is kept, so the lookups of this object go on
// answering.
void DBManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

const StageTable& DBManager::Table() const {
    // Static, because the function returns a reference that must outlive the call.
    static const StageTable empty;
    return table ? *table : empty;
}

// A missing record gives LimitType::End, which is 2 and so one past the last index of an array
// sized by End; test for it before indexing.
LimitType DBManager::GetLimitType(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetLimitType(stage, step, missionStep);
}
// The unit depends on GetLimitType for the same step: 30 means thirty seconds under Time and
// thirty moves under Turn.
int32_t DBManager::GetLimitValue(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetLimitValue(stage, step, missionStep);
}
// A missing record gives a null pointer, so check it before use.
const GoalTypeSet* DBManager::GetGoalType(int32_t stageNum, int32_t stepNum, int32_t missionStep) const {
    return Table().GetGoalType(stageNum, stepNum, missionStep);
}
std::optional<ColourList> DBManager::GetStarPerList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetStarPerList(stage, step, missionStep);
}
std::optional<ColourList> DBManager::GetStarGoalList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetStarGoalList(stage, step, missionStep);
}
std::optional<BombList> DBManager::GetSpecialGoalList(int32_t stage, int32_t step,
                                                      int32_t missionStep) const {
    return Table().GetSpecialGoalList(stage, step, missionStep);
}
int32_t DBManager::GetGoalScore(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetGoalScore(stage, step, missionStep);
}
int32_t DBManager::GetJellyGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetJellyGoalCount(stage, step, missionStep);
}
std::optional<JellyList> DBManager::GetJellyStarList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetJellyStarList(stage, step, missionStep);
}
int32_t DBManager::GetMaxScore(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetMaxScore(stage, step, missionStep);
}
int32_t DBManager::GetBossHp(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetBossHp(stage, step, missionStep);
}
int32_t DBManager::GetBossCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetBossCount(stage, step, missionStep);
}
// A missing record is reported as a space character, not as zero.
char16_t DBManager::GetBossType(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetBossType(stage, step, missionStep);
}
std::optional<ColourList> DBManager::GetUFOGoalList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetUFOGoalList(stage, step, missionStep);
}
int32_t DBManager::GetUFOHp(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetUFOHp(stage, step, missionStep);
}
int32_t DBManager::GetUFOStart(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetUFOStart(stage, step, missionStep);
}
int32_t DBManager::GetOverGoal(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetOverGoal(stage, step, missionStep);
}
int32_t DBManager::GetOverCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetOverCount(stage, step, missionStep);
}
std::optional<RockList> DBManager::GetRockCountList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetRockCountList(stage, step, missionStep);
}
int32_t DBManager::GetRockGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetRockGoalCount(stage, step, missionStep);
}
int32_t DBManager::GetWallCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetWallCount(stage, step, missionStep);
}
char16_t DBManager::GetDropType(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetDropType(stage, step, missionStep);
}
int32_t DBManager::GetDropGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetDropGoalCount(stage, step, missionStep);
}
int32_t DBManager::GetDropStartCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetDropStartCount(stage, step, missionStep);
}
int32_t DBManager::GetComboGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().GetComboGoalCount(stage, step, missionStep);
}
std::optional<ColourList> DBManager::GetClearStarList(int32_t stage, int32_t step,
                                                      int32_t missionStep) const {
    return Table().GetClearStarList(stage, step, missionStep);
}
int32_t DBManager::GetStepCount(int32_t stageNum, int32_t stepNum) const {
    return Table().GetStepCount(stageNum, stepNum);
}
// The numbers go on unchecked, as in the lookups above; what counts as out of range is decided in
// StageTable.
bool DBManager::IsContainStageData(int32_t stage, int32_t step, int32_t missionStep) const {
    return Table().IsContainStageData(stage, step, missionStep);
}

} // namespace nibbora
