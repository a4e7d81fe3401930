#pragma once
// Turns a design into stage-table records: the difficulty of each step from its stage's curve,
// the goals of each mission from the stage's mechanics, their amounts from the effort model, and
// the limit from the amounts and the difficulty. Deterministic: the same design gives the same
// records on every run.

#include "Design.h"
#include "definitions/StageInfo.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nibbora::designer {

struct MissionPlan {
    StageInfo record;                // as written to the table (goal set left empty)
    std::vector<Mechanic> mechanics; // goal mechanics, for the report
    double effort = 0;               // par moves of this mission's goals
};

struct StepPlan {
    StepRef ref;
    double difficulty = 0;
    double par = 0;   // moves an average player needs for all missions
    double slack = 0; // limit / par (moves or seconds)
    int32_t colours = 5;
    bool isTime = false;
    bool isFever = false;             // step number a multiple of 3: the limit leaves room for fever time
    bool isPeak = false;              // the stage's hardest step
    bool isRelief = false;            // the step after the hardest
    std::optional<double> targetPass; // the goal-blind player's pass rate aimed at
    std::optional<double> casualPass, expertPass; // as measured with the limit chosen
    bool isScripted = false;
    std::vector<Mechanic> introduces;
    std::set<Mechanic> uses; // every mechanic the player meets on this step
    std::vector<MissionPlan> missions;
    std::string note;
    double goalScale = 1;  // the goals' size against the model's, as the measurements asked
    bool isStale = false;  // measured, but on other goals: the limit is the model's
};

struct TablePlan {
    std::vector<StepPlan> steps; // in table order: stage, then step
};

/// Composes every step of the design and checks the result against the game's rules (goals a
/// step cannot complete, mechanics before their introduction, tutorial steps). Throws DesignError.
TablePlan Compose(const Design& design);

/// The least limit from `least` up (to `most` where it is not 0) with which both measured players
/// reach their pass rates;
/// nullopt when the measurements do not reach that far. Time limits go in steps of 5 s.
std::optional<int32_t> MeasuredLimit(const MeasuredStep& m, double casualTarget, double expertTarget,
                                     bool isTime, int32_t least, int32_t most = 0);

/// The step's records as the table has them but with each limit blanked ("*"): the goals a
/// measurement of the step was made with (the balance bot's calibration writes the same).
std::string GoalText(const StepPlan& plan);

/// The table text: records separated by '!', fields by '?', no final separator or newline.
std::string TableText(const TablePlan& plan);

/// One record of `stage` in the table's text form (57 fields).
std::string RecordText(int32_t stage, const StageInfo& record);

/// The design's par effort of one record's goals in moves, on a board of `colours` colours.
double GoalEffort(const EffortModel& model, const StageInfo& record, int32_t colours);

/// The mechanics a record shows the player, derived from its fields.
std::set<Mechanic> MechanicsOf(const StageInfo& record);

} // namespace nibbora::designer
