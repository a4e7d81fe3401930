#pragma once
// The stage designer's design source, read from JSON: the effort model, the difficulty curve,
// the tutorials with what each one teaches, and per stage its mechanics, difficulty targets,
// limit kinds, mission counts and per-step overrides. See README.md for the format.

#include "definitions/StageInfo.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace nibbora::designer {

// What a player has to learn: goal mechanics plus the three features that are not goals.
enum class Mechanic {
    Score,
    Star,
    Bombs,    // small bombs to make
    BigBombs, // middle and large bombs to make
    Rock,     // rocks of grade 0
    Rock2,    // rocks of grades 1 and 2 (two and three hits)
    Jelly,    // one-layer covers
    Jelly2,   // two-layer covers
    Boss,     // one unshielded boss
    Bosses,   // several unshielded bosses in a row
    ShieldA,
    ShieldB,
    ShieldC,
    Seed,
    Flower,
    Fruit,
    Ufo,  // UFOs of one colour
    Ufos, // UFOs of several colours
    Over,
    ClearAll,
    Combo,
    Wall,     // feature: a wall piece in the container
    Time,     // feature: a time limit
    Missions, // feature: more than one mission in a step
    Count,
};

const char* MechanicName(Mechanic mechanic);
std::optional<Mechanic> MechanicFromName(const std::string& name);
/// Goal mechanics (not Wall, Time, Missions).
bool IsGoalMechanic(Mechanic mechanic);

struct StepRef {
    int32_t stage = 0;
    int32_t step = 0;
    auto operator<=>(const StepRef&) const = default;
};
std::string ToString(StepRef ref);

// Rough moves an average player needs per unit of each goal; the limits follow from these.
struct EffortModel {
    double pointsPerMove4 = 70, pointsPerMove5 = 55;             // score per move on 4- and 5-colour boards
    double colourBallsPerMove4 = 4.0, colourBallsPerMove5 = 3.4; // balls of a chosen colour per move
    double extraColourMoves = 0.8;                               // per further colour of a colour goal
    double secondsPerMove = 2.2;                                 // converts moves to seconds on time steps
    double bombMoves[3] = {2.0, 3.2, 4.8};                       // per bomb made, by size
    double rockHitsPerMove = 1.4;
    double jellyLayersPerMove = 1.2;
    double dropMoves[3] = {3.5, 5.5, 6.5}; // per drop: seed, flower, fruit
    double bossDamagePerMove = 1.5;
    double bossMoves = 1.0;                  // per boss, to reach it
    double shieldMoves[3] = {2.5, 3.5, 5.0}; // to break a shield A, B, C
    double ufoDamagePerMove = 3.2;
    double ufoMoves = 1.2;                                 // per UFO, to reach it
    double overLinkMoves = 1.5;                            // per over link at line 5
    double overLineGrowth4 = 1.25, overLineGrowth5 = 1.35; // per ball of line above 5
    double clearAllMoves = 3, clearAllColourMoves = 4;
    double comboSeconds = 4, comboSecondsEach = 2.6;
    double wallMoves = 1.5;
    double obstacleRockHitMoves = 0.25, obstacleJellyLayerMoves = 0.3;
    double overlap = 0.6; // share of a further goal's effort that a mission adds on top of its largest
};

// How a difficulty value in 0..1 becomes a step.
struct CurveModel {
    double feverDrop = 0.12;                 // steps whose number is a multiple of 3 are this much easier
    double reliefDrop = 0.15;                // the step after a stage's hardest
    double introCap = 0.3;                   // a step that introduces a mechanic is at most this hard
    double slackEasy = 2.0, slackHard = 1.1; // limit / par at difficulty 0 and 1
    double feverSlackBelow16 = 1.5, feverSlackFrom16 = 1.3;
    double missionLengthMin = 9, missionLengthMax = 24; // par moves of one mission at size 0 and 1
    double multiMissionLength = 0.65; // each mission of a multi-mission step is this much shorter
    double favouredFrom = 0.5, twoFavouredFrom = 0.8;
    double fiveColoursFrom = 0.45, fourColoursBelow = 0.2; // difficulty of 5- and 4-colour boards
    int32_t turnLimitMin = 15, timeLimitMin = 40;
    int32_t turnLimitMax = 0, timeLimitMax = 0; // 0: no longest limit
};

struct Tutorial {
    StepRef step;
    std::string script;
    std::string shows;
    std::optional<Mechanic> teaches;
    int32_t missions = 1;
    std::optional<LimitType> limit;
    bool noStartSequence = false; // the script fills the board itself: no boss, drop, UFO or wall
};

// A mission given in full: the goal and obstacle fields of its record.
struct ExplicitMission {
    StageInfo fields;           // limit, shares and score scale unused
    std::set<BallType> colours; // colours the mission needs on the board
};

struct MissionOverride {
    std::vector<Mechanic> mechanics;                // composed by the designer's rules
    std::optional<ExplicitMission> explicitMission; // or given in full
};

struct StepOverride {
    std::optional<double> difficulty;
    std::optional<int32_t> colours;
    std::optional<ColourList> shares;
    std::optional<std::pair<LimitType, int32_t>> limitBase; // as written in the text
    std::optional<int32_t> scoreMax;
    std::optional<int32_t> wall;
    std::optional<RockList> rocks;  // obstacle rocks at start (no goal)
    std::optional<JellyList> jelly; // obstacle covers at start (no goal)
    std::vector<MissionOverride> goals;
    bool scripted = false; // a full tutorial clears the step; its limit is not judged
    std::string note;
};

struct StageDesign {
    int32_t stage = 0;
    std::string title;
    int32_t steps = 0; // steps with records, including extra ones beyond the map's
    int32_t colours = 5;
    double start = 0, end = 0, peak = 0;
    std::optional<int32_t> peakStep;
    std::map<Mechanic, double> mechanics;  // relative frequency of each goal mechanic
    std::map<Mechanic, int32_t> introduce; // debut step of each mechanic new in this stage
    int32_t goalsMin = 1, goalsMax = 1;
    int32_t overMin = 5, overMax = 6;
    double rockObstacles = 0, jellyObstacles = 0, walls = 0; // chance on a step's first mission
    std::set<int32_t> time, twoMissions, threeMissions;
    std::map<int32_t, StepOverride> overrides;
};

/// The over lines a step may ask for (a chain of at least this many balls).
constexpr int32_t minOverLine = 5, maxOverLine = 15;

// What the balance bot measured on one step: the limit each cleared play used (moves, or
// seconds on time steps) and, for each play that failed, the limit it had (it needed more).
struct MeasuredPlays {
    std::vector<double> used;
    std::vector<double> failedAt;
    /// For each failed play (same order as failedAt), the share of the step's goals it had done:
    /// what shows how far smaller goals would have to be. Empty when not measured.
    std::vector<double> failedProgress;
    /// Share of the plays that clear with `limit`: a play that failed with less limit counts as
    /// one still going up to its limit and like the others after it (a survival estimate);
    /// nullopt when no play cleared and none had this much limit.
    std::optional<double> PassAt(double limit) const;
};

struct MeasuredStep {
    MeasuredPlays casual, expert;
    /// The step's records as they were played (limits blanked, see GoalText), so the designer
    /// knows which goals the plays were made with; empty when not given (taken as the goals of
    /// an unscaled step).
    std::string goals;
    /// Plays made on other goals of this step in earlier rounds (each with its goals, oldest
    /// first): a size that was played is judged by its own plays, not estimated from the latest.
    std::vector<MeasuredStep> earlier;
};

/// What the plays of `m` would have measured with every goal `factor` times as large: a play
/// that got `p` of the way in `L` clears smaller goals at about L * factor / p (goals are
/// worked through at an even pace), a cleared one uses `factor` times its limit.
MeasuredStep ScaledMeasurement(const MeasuredStep& m, double factor);

// The pass rates the table aims at, and the measurements that set the limits to reach them.
// Each pair runs from stage 3 to the last stage.
struct BalanceModel {
    std::string measuredFile;              // the bot's measurements, beside the design
    double earlyPass = 0.95;               // every step of stages 1 and 2 (goal-blind player)
    double peakPass[2] = {0.45, 0.33};     // each stage's hardest step
    double breatherPass[2] = {0.92, 0.82}; // fever steps and the step after the hardest
    double stepPass[2] = {0.85, 0.7};      // other steps at the start of their stage...
    double stepSpread = 0.12;              // ...less this much at the stage's peak
    double expertPass = 0.7;               // the goal-aware player, on every step
    // A hardest step whose limit for expertPass lets the goal-blind player pass more than
    // peakCeiling[0] takes the least limit that gives the goal-aware one peakCeiling[1] instead.
    std::optional<std::array<double, 2>> peakCeiling;
    std::map<StepRef, MeasuredStep> measured;
};

struct Design {
    EffortModel model;
    CurveModel curve;
    std::optional<BalanceModel> balance;
    std::vector<Tutorial> tutorials;
    std::vector<StageDesign> stages;
};

// A design that cannot be read; the message names the place.
class DesignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads and checks a design (unknown keys, ranges, step counts). Throws DesignError.
Design ReadDesign(const nlohmann::json& json);

/// Reads the bot's measurements ({"steps": {"S-T": {"casual": {"used": [...], "failedAt":
/// [...]}, "expert": {...}}}}) into the design's balance model. Throws DesignError.
void ReadMeasured(const nlohmann::json& json, BalanceModel& balance);

} // namespace nibbora::designer
