#include "Composer.h"

#include "ComposeSupport.h"
#include "Sizing.h"
#include "definitions/StageTable.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Index:
//   [SECTION] Difficulty curve
//   [SECTION] Choosing mechanics
//   [SECTION] Colours and limits
//   [SECTION] Checks
//   [SECTION] Composing a step
//   [SECTION] Table text

namespace nibbora::designer {

namespace {

// [SECTION] Difficulty curve

int32_t PeakStep(const StageDesign& s) {
    if (s.peakStep)
        return *s.peakStep;
    // The hardest step sits just before the end; a step whose number is a multiple of 3 is a
    // fever step and stays easy, so then the last step takes the peak.
    return (s.steps - 1) % 3 != 0 ? s.steps - 1 : s.steps;
}

double StepDifficulty(const StageDesign& s, const CurveModel& curve, int32_t step) {
    const double ramp = s.steps > 1 ? Lerp(s.start, s.end, (step - 1) / double(s.steps - 1)) : s.start;
    const int32_t peak = PeakStep(s);
    double d = ramp;
    if (step % 3 == 0)
        d -= curve.feverDrop;
    if (step == peak)
        d = s.peak;
    else if (step == peak + 1)
        d = ramp - curve.reliefDrop;
    return Clamp01(d);
}

// The goal-blind player's pass rate a step aims at: a sawtooth around a falling line, high on
// the first two stages and on breathers, lowest on each stage's hardest step.
double TargetPass(const BalanceModel& b, const StepPlan& plan, double dRel) {
    if (plan.ref.stage <= 2)
        return b.earlyPass;
    const double q = Clamp01((plan.ref.stage - 3) / double(DataMaster::stageCount - 3));
    if (plan.isPeak)
        return Lerp(b.peakPass[0], b.peakPass[1], q);
    if (plan.isFever || plan.isRelief)
        return Lerp(b.breatherPass[0], b.breatherPass[1], q);
    return Lerp(b.stepPass[0], b.stepPass[1], q) - b.stepSpread * dRel;
}

// The longest limit a measured play had or used, as a limit (time limits in steps of 5 s).
int32_t LongestMeasured(const MeasuredStep& m, bool isTime) {
    double most = 0;
    for (const MeasuredPlays* plays : {&m.casual, &m.expert}) {
        for (double u : plays->used)
            most = std::max(most, u);
        for (double f : plays->failedAt)
            most = std::max(most, f);
    }
    const int32_t stride = isTime ? 5 : 1;
    return std::max(stride, static_cast<int32_t>(std::ceil(most / stride - 1e-9)) * stride);
}

// The median limit the goal-aware player used, or nullopt when fewer than half its plays cleared.
std::optional<double> MeasuredMedian(const MeasuredPlays& plays) {
    std::vector<double> used = plays.used;
    const size_t total = used.size() + plays.failedAt.size();
    if (total == 0 || used.size() * 2 < total)
        return std::nullopt;
    std::sort(used.begin(), used.end());
    return used[(total - 1) / 2];
}

// Where each mechanic debuts, over the whole design.
using Introductions = std::map<Mechanic, StepRef>;

Introductions CollectIntroductions(const Design& design) {
    Introductions intro;
    for (const StageDesign& s : design.stages) {
        for (const auto& [mechanic, step] : s.introduce) {
            if (intro.contains(mechanic))
                throw DesignError(fmt::format("{} is introduced twice, at {} and at {}-{}",
                                              MechanicName(mechanic), ToString(intro[mechanic]), s.stage,
                                              step));
            intro[mechanic] = {s.stage, step};
        }
    }
    return intro;
}

// [SECTION] Choosing mechanics

struct StepContext {
    const Design& design;
    const StageDesign& stage;
    const Introductions& intro;
    const Tutorial* tutorial = nullptr;
    StepRef ref;
    int32_t missionCount = 1;
    bool isTime = false;
    double d = 0;    // difficulty
    double z = 0;    // size: how much there is to do, from stage progress and difficulty
    double dRel = 0; // difficulty within the stage, 0 at its start and 1 at its peak
    bool isBreather = false; // a fever step or the step after the peak
    bool isPeak = false;     // the stage's hardest step
    bool nextToPeak = false; // just before the stage's hardest step, or just after the last one
    bool afterClearAll = false; // the step before asks for a colour to clear
};

bool IsIntroduced(const StepContext& c, Mechanic m) {
    const auto found = c.intro.find(m);
    return found != c.intro.end() && found->second <= c.ref;
}

// Goals that want one long chain made on purpose (a bomb of eight or ten, or the shield it breaks).
bool IsPlanned(Mechanic m) {
    return m == Mechanic::BigBombs || m == Mechanic::ShieldB || m == Mechanic::ShieldC;
}

bool Allows(const StepContext& c, Mechanic m, const std::vector<Mechanic>& chosen, int32_t mission) {
    if (!IsIntroduced(c, m))
        return false;
    for (Mechanic other : chosen)
        if (other == m || Family(other) == Family(m))
            return false;
    const bool isLast = mission == c.missionCount - 1;
    const auto has = [&](Mechanic x) { return std::find(chosen.begin(), chosen.end(), x) != chosen.end(); };
    // Combos are only counted on time steps, and a combo goal scores nothing until it runs.
    if (m == Mechanic::Combo && (!c.isTime || has(Mechanic::Score)))
        return false;
    if (m == Mechanic::Score && (has(Mechanic::Combo) || mission > 0)) // the score carries over
        return false;
    // Rocks and covers are placed by the first fill only.
    if ((IsRock(m) || IsJelly(m)) && mission > 0)
        return false;
    // A clear-all mission refills nothing, so it is the last one and pairs only with goals the
    // emptying board can still give.
    // Covers are not among them (a covered ball of a colour to clear needs a chain through it
    // and then another), nor long links over a line: the emptying board seldom gives either
    // (the bots cleared 0-16 % of such steps).
    const auto clearAllPartner = [](Mechanic x) { return IsRock(x); };
    // (Nor do covers come as obstacles on such a step: see the first fill in ComposeStep.)
    if (m == Mechanic::ClearAll) {
        // A hardest step is long already: a last mission that strands a colour ends it at once.
        if (!isLast || c.isPeak)
            return false;
        // The goal-blind bot cleared such steps 4-27 % whatever the limit: never two of them in a
        // row, nor one beside a hardest step (but where the goal is taught).
        if ((c.nextToPeak || c.afterClearAll) && c.intro.at(m) != c.ref)
            return false;
        for (Mechanic other : chosen)
            if (!clearAllPartner(other))
                return false;
    }
    if (has(Mechanic::ClearAll) && !clearAllPartner(m))
        return false;
    if (c.tutorial && c.tutorial->noStartSequence && (IsBossKind(m) || IsDrop(m) || IsUfo(m)))
        return false;
    // A breather asks nothing a player cannot aim at without planning: no colour to clear away,
    // no bomb of eight or ten, no shield only such a bomb breaks (shield B passed 59 % on 35-9).
    if (c.isBreather && (m == Mechanic::ClearAll || IsPlanned(m)))
        return false;
    // A shield only a large bomb breaks wants chains of ten: a step of one mission on moves
    // (60 at most) seldom gives enough of them (the goal-aware bot passed 42-74 %).
    if (m == Mechanic::ShieldC && !c.isTime && c.missionCount == 1 && c.intro.at(m) != c.ref)
        return false;
    return true;
}

std::vector<Mechanic> ChooseMechanics(const StepContext& c, int32_t mission, std::optional<Mechanic> previous,
                                      const std::set<Mechanic>& earlierMissions, StepRandom& random) {
    int32_t low = c.stage.goalsMin;
    int32_t high = c.missionCount > 1 ? std::max(low, c.stage.goalsMax - 1) : c.stage.goalsMax;
    const double pick = std::clamp(0.55 * c.dRel + 0.45 * random.Unit(), 0.0, 0.999);
    const int32_t count = low + static_cast<int32_t>((high - low + 1) * pick);
    std::vector<Mechanic> chosen;
    for (int32_t slot = 0; slot < count; ++slot) {
        std::vector<std::pair<Mechanic, double>> candidates;
        double total = 0;
        // A hardest step asks for one goal at most that wants a long chain on purpose: two or
        // three of them over its missions left even the goal-aware bot at a quarter of its plays.
        const bool planned = std::any_of(chosen.begin(), chosen.end(), IsPlanned) ||
                             std::any_of(earlierMissions.begin(), earlierMissions.end(), IsPlanned);
        for (const auto& [m, baseWeight] : c.stage.mechanics) {
            if (baseWeight <= 0 || !Allows(c, m, chosen, mission))
                continue;
            if (c.isPeak && planned && IsPlanned(m))
                continue;
            double weight = baseWeight;
            if (slot == 0 && previous && m == *previous)
                weight *= 0.35; // vary the leading goal from step to step
            if (slot == 0 && m == Mechanic::Combo)
                weight *= 4; // time steps are where combos live
            if (earlierMissions.contains(m))
                weight *= 0.15; // each mission of a step asks for something new
            if (const auto found = c.stage.introduce.find(m); found != c.stage.introduce.end())
                weight *= 1.5; // the stage's new mechanics are its theme
            candidates.emplace_back(m, weight);
            total += weight;
        }
        if (candidates.empty())
            break;
        double roll = random.Unit() * total;
        Mechanic picked = candidates.back().first;
        for (const auto& [m, weight] : candidates) {
            if (roll < weight) {
                picked = m;
                break;
            }
            roll -= weight;
        }
        chosen.push_back(picked);
    }
    if (chosen.empty())
        throw DesignError(
            fmt::format("{}: no mechanic of the stage fits mission {}", ToString(c.ref), mission));
    return chosen;
}

// [SECTION] Colours and limits

ColourList Shares(const Board& board) {
    ColourList shares{};
    for (BallType colour : board.present)
        shares[Index(colour)] = 200;
    return shares;
}

// A favoured colour (a share above 200) grows after repeated failures, so the harder steps
// carry one: it leans toward the step's own colour goals.
void Favour(ColourList& shares, const std::vector<MissionPlan>& missions, int32_t count, StepRandom& random) {
    std::set<BallType> cleared;
    std::vector<BallType> order;
    for (const MissionPlan& mission : missions)
        for (size_t i = 0; i < colourCount; ++i)
            if (mission.record.clearStarGoals[i] > 0)
                cleared.insert(static_cast<BallType>(i));
    const StageInfo& first = missions.front().record;
    std::vector<size_t> goalColours;
    for (size_t i = 0; i < colourCount; ++i)
        if (first.starGoals[i] > 0 || first.ufoGoals[i] > 0)
            goalColours.push_back(i);
    std::stable_sort(goalColours.begin(), goalColours.end(), [&](size_t a, size_t b) {
        return first.starGoals[a] + first.ufoGoals[a] > first.starGoals[b] + first.ufoGoals[b];
    });
    for (size_t i : goalColours)
        order.push_back(static_cast<BallType>(i));
    std::vector<BallType> rest;
    for (size_t i = 0; i < colourCount; ++i)
        if (shares[i] > 0 && std::find(order.begin(), order.end(), static_cast<BallType>(i)) == order.end())
            rest.push_back(static_cast<BallType>(i));
    while (!rest.empty()) {
        const size_t at = random.Below(rest.size());
        order.push_back(rest[at]);
        rest.erase(rest.begin() + static_cast<ptrdiff_t>(at));
    }
    for (BallType colour : order) {
        if (count <= 0)
            break;
        if (cleared.contains(colour) || shares[Index(colour)] == 0)
            continue;
        shares[Index(colour)] = 201;
        --count;
    }
}

double FeverSlack(const CurveModel& curve, int32_t stage) {
    return stage < 16 ? curve.feverSlackBelow16 : curve.feverSlackFrom16;
}

// [SECTION] Checks

[[noreturn]] void Fail(StepRef ref, const std::string& message) {
    throw DesignError(fmt::format("{}: {}", ToString(ref), message));
}

void CheckMission(const StepContext& c, const StageInfo& r, int32_t mission) {
    const StepRef ref = c.ref;
    for (size_t i = 0; i < colourCount; ++i) {
        const bool needed = r.starGoals[i] > 0 || r.ufoGoals[i] > 0 || r.clearStarGoals[i] > 0 ||
                            r.jellyCounts[i] > 0 || r.jellyCounts[i + 5] > 0;
        if (needed && r.starPers[i] == 0)
            Fail(ref,
                 fmt::format("mission {} needs {} balls but the board has none", mission, colourWords[i]));
        if (r.jellyCounts[i] + r.jellyCounts[i + 5] > 6)
            Fail(ref, fmt::format("more than 6 covers on {}", colourWords[i]));
    }
    if (NonZero(r.starPers) < 3)
        Fail(ref, "a board needs at least three colours");
    if (Sum(r.rockCounts) > 12 || r.rockGoal > Sum(r.rockCounts))
        Fail(ref, "at most 12 rocks, and no more rocks to break than there are");
    if (r.jellyGoal > Sum(r.jellyCounts))
        Fail(ref, "more covers to clear than covers placed");
    if (r.dropGoal > 0 && (r.dropStart < 1 || r.dropStart > std::min(r.dropGoal, 3)))
        Fail(ref, "drops at start must be 1 to 3 and no more than the drops to deliver");
    if (r.dropGoal == 0 && (r.dropStart != 0 || r.dropType != u'0'))
        Fail(ref, "drop fields without a drop goal");
    const bool unshielded = r.bossCount > 0 || r.bossHp > 0;
    const bool shielded = r.bossSpecialType != u'0' || r.bossSpecialHp > 0;
    if (unshielded && (shielded || r.bossCount < 1 || r.bossHp < 1))
        Fail(ref, "an unshielded boss needs a count and hit points, and no shield");
    if (shielded && (r.bossSpecialHp < 1 || r.bossCount != 0))
        Fail(ref, "a shielded boss needs a shield letter and hit points");
    if ((r.ufoHp > 0) != (Sum(r.ufoGoals) > 0) || r.ufoStart > std::min(Sum(r.ufoGoals), 5) ||
        (r.ufoHp > 0 && r.ufoStart < 1))
        Fail(ref, "UFOs need colours, hit points and 1 to 5 (no more than all) at start");
    if (r.bossHp > 99 || r.bossSpecialHp > 99 || r.ufoHp > 99 || r.comboGoal > 99)
        Fail(ref, "hit points and combos are shown with two digits");
    if (r.overGoal > 0 && (r.overCount < minOverLine || r.overCount > maxOverLine))
        Fail(ref, "over lines run from 5 to 15");
    if (r.comboGoal > 0 && r.limitType != LimitType::Time)
        Fail(ref, "combos are only counted on time steps");
    if (r.comboGoal > 0 && r.scoreGoal > 0)
        Fail(ref, "a combo goal scores nothing until the combo runs; no score goal beside it");
    if (CountedIcons(r) > maxIcons)
        Fail(ref, fmt::format("mission {} has more than {} counted goal icons", mission, maxIcons));
    if (mission > 0) {
        if (Sum(r.rockCounts) > 0 || Sum(r.jellyCounts) > 0 || r.ufoWallCount > 0)
            Fail(ref, "rocks, covers and walls are placed by the first mission only");
        if (r.scoreGoal > 0)
            Fail(ref, "the score carries into later missions; a score goal belongs to the first");
    }
    if (Sum(r.clearStarGoals) > 0 && mission != c.missionCount - 1)
        Fail(ref, "a clear-all mission refills nothing, so it must be the last");
    if (r.ufoWallCount < 0 || r.ufoWallCount > 1)
        Fail(ref, "a step has no wall or one");
    if (GoalEffort(c.design.model, r, NonZero(r.starPers)) <= 0)
        Fail(ref, fmt::format("mission {} has no goal", mission));
}

void CheckStep(const StepContext& c, const StepPlan& plan) {
    const StepRef ref = c.ref;
    for (Mechanic used : plan.uses) {
        const auto found = c.intro.find(used);
        if (found == c.intro.end())
            Fail(ref, fmt::format("uses {}, which no stage introduces", MechanicName(used)));
        if (ref < found->second)
            Fail(ref, fmt::format("uses {} before its introduction at {}", MechanicName(used),
                                  ToString(found->second)));
    }
    for (Mechanic introduced : plan.introduces)
        if (!plan.uses.contains(introduced))
            Fail(ref, fmt::format("introduces {} but does not use it", MechanicName(introduced)));
    if (c.tutorial) {
        const Tutorial& t = *c.tutorial;
        if (static_cast<int32_t>(plan.missions.size()) != t.missions)
            Fail(ref, fmt::format("the tutorial {} expects {} mission(s)", t.script, t.missions));
        if (t.limit && (*t.limit == LimitType::Time) != plan.isTime)
            Fail(ref, fmt::format("the tutorial {} expects a {} limit", t.script,
                                  *t.limit == LimitType::Time ? "time" : "move"));
        if (t.noStartSequence)
            for (Mechanic used : plan.uses)
                if (IsBossKind(used) || IsDrop(used) || IsUfo(used) || used == Mechanic::Wall)
                    Fail(ref, fmt::format("the tutorial {} fills the board itself and makes no {}", t.script,
                                          MechanicName(used)));
    }
    if (plan.isTime && plan.missions.size() > 1)
        Fail(ref, "later missions carry moves only, so a time step has one mission");
    for (Mechanic introduced : plan.introduces)
        if (IsGoalMechanic(introduced) && plan.missions.size() > 1)
            Fail(ref, fmt::format("introduces {} on a step of several missions; a debut stands alone",
                                  MechanicName(introduced)));
    if (!plan.isScripted) {
        const double fever = FeverSlack(c.design.curve, ref.stage);
        if (plan.isFever && plan.slack + 1e-9 < fever)
            Fail(ref, fmt::format("a fever step needs a limit of at least {:.2f} x par, it has {:.2f}", fever,
                                  plan.slack));
        if (plan.slack < 1.0)
            Fail(ref, fmt::format("the limit is below par ({:.2f} x)", plan.slack));
    }
}

// [SECTION] Composing a step

// Over lines walk a low-discrepancy sequence (the golden ratio) over every over goal of the map,
// so each stage's range of lines is shown evenly rather than by luck.
int32_t OverLineFor(const StepContext& c, int32_t& overGoals) {
    const double pick = std::fmod(0.5 + 0.6180339887498949 * overGoals++, 1.0);
    return c.stage.overMin + static_cast<int32_t>((c.stage.overMax - c.stage.overMin + 1) * pick);
}

// What composing one step leaves for the next.
struct ComposeState {
    std::optional<Mechanic> previousPrimary; // leading goal of the previous step of the stage
    int32_t overGoals = 0;                   // over goals composed so far
    bool previousPeak = false;               // the step before was a stage's hardest
    bool previousClearAll = false;           // the step before asked for a colour to clear
    double aimShift = 0;                     // added to the aims of the stage's ordinary steps
    int32_t draw = 0;                        // which draw of the step's goals (0: the first)
};

const Tutorial* FindTutorial(const Design& design, StepRef ref) {
    for (const Tutorial& t : design.tutorials)
        if (t.step == ref)
            return &t;
    return nullptr;
}

StepPlan ComposeStep(const Design& design, const StageDesign& stage, int32_t step, const Introductions& intro,
                     ComposeState& state, double goalScale, const MeasuredStep* measured) {
    const EffortModel& model = design.model;
    const CurveModel& curve = design.curve;
    const StepRef ref{stage.stage, step};
    const auto overrideFound = stage.overrides.find(step);
    const StepOverride* o = overrideFound != stage.overrides.end() ? &overrideFound->second : nullptr;
    StepRandom random(0x5EED0000ull + static_cast<uint64_t>(stage.stage) * 1009u +
                      static_cast<uint64_t>(step) * 31u +
                      static_cast<uint64_t>(state.draw) * 0xD1B54A32D192ED03ull);

    StepContext c{design, stage, intro, FindTutorial(design, ref), ref};
    const int32_t listed = stage.threeMissions.contains(step) ? 3 : stage.twoMissions.contains(step) ? 2 : 1;
    if (stage.threeMissions.contains(step) && stage.twoMissions.contains(step))
        Fail(ref, "listed with both two and three missions");
    c.missionCount = o && !o->goals.empty() ? static_cast<int32_t>(o->goals.size()) : listed;
    if (c.missionCount != listed)
        Fail(ref, fmt::format("its goals give {} missions, the stage lists {}", c.missionCount, listed));
    c.isTime = stage.time.contains(step);
    if (o && o->limitBase && (o->limitBase->first == LimitType::Time) != c.isTime)
        Fail(ref, "its limit letter disagrees with the stage's list of time steps");

    StepPlan plan;
    plan.ref = ref;
    plan.isTime = c.isTime;
    plan.isFever = step % 3 == 0;
    plan.isPeak = step == PeakStep(stage);
    plan.isRelief = step == PeakStep(stage) + 1;
    c.isBreather = plan.isFever || plan.isRelief;
    c.isPeak = plan.isPeak;
    c.nextToPeak = state.previousPeak || step + 1 == PeakStep(stage);
    c.afterClearAll = state.previousClearAll;
    plan.isScripted = o && o->scripted;
    plan.goalScale = goalScale;
    plan.note = o ? o->note : "";
    for (const auto& [mechanic, at] : stage.introduce)
        if (at == step)
            plan.introduces.push_back(mechanic);

    c.d = StepDifficulty(stage, curve, step);
    if (!plan.introduces.empty())
        c.d = std::min(c.d, curve.introCap);
    if (o && o->difficulty)
        c.d = *o->difficulty;
    const double progress = (stage.stage - 1) / double(DataMaster::stageCount - 1);
    c.z = Clamp01(0.5 * progress + 0.5 * c.d);
    c.dRel = Clamp01((c.d - stage.start) / std::max(0.01, stage.peak - stage.start));
    plan.difficulty = c.d;

    // Mechanics of each mission: given, introduced here, or chosen from the stage's list.
    std::vector<std::vector<Mechanic>> chosen(static_cast<size_t>(c.missionCount));
    std::vector<const ExplicitMission*> given(static_cast<size_t>(c.missionCount), nullptr);
    std::vector<Mechanic> introducedGoals;
    for (Mechanic m : plan.introduces)
        if (IsGoalMechanic(m))
            introducedGoals.push_back(m);
    for (int32_t i = 0; i < c.missionCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (o && !o->goals.empty()) {
            if (o->goals[at].explicitMission)
                given[at] = &*o->goals[at].explicitMission;
            else
                chosen[at] = o->goals[at].mechanics;
        } else if (i == 0 && !introducedGoals.empty()) {
            chosen[at] = introducedGoals; // a new mechanic debuts on its own
        } else {
            std::set<Mechanic> earlier;
            for (size_t j = 0; j < at; ++j)
                earlier.insert(chosen[j].begin(), chosen[j].end());
            chosen[at] =
                ChooseMechanics(c, i, i == 0 ? state.previousPrimary : std::nullopt, earlier, random);
        }
    }
    if (!chosen[0].empty())
        state.previousPrimary = chosen[0].front();

    // Over lines are chosen first: long lines need a four-colour board.
    std::vector<int32_t> overLines(static_cast<size_t>(c.missionCount), 0);
    bool longLine = false;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (std::find(chosen[i].begin(), chosen[i].end(), Mechanic::Over) != chosen[i].end())
            overLines[i] = OverLineFor(c, state.overGoals);
        if (given[i] && given[i]->fields.overCount >= 10)
            longLine = true;
        longLine = longLine || overLines[i] >= 10;
    }

    Board board;
    // Five colours make chains shorter: the harder steps get them, the easiest ones four.
    board.colours = stage.colours;
    if (stage.stage >= 4 && c.d >= curve.fiveColoursFrom && plan.introduces.empty())
        board.colours = 5;
    if (c.d < curve.fourColoursBelow || !plan.introduces.empty())
        board.colours = 4;
    if (longLine)
        board.colours = 4;
    if (o && o->colours)
        board.colours = *o->colours;
    if (o && o->shares) {
        for (size_t i = 0; i < colourCount; ++i)
            if ((*o->shares)[i] > 0)
                board.present.push_back(static_cast<BallType>(i));
        board.colours = static_cast<int32_t>(board.present.size());
    } else {
        std::set<BallType> required;
        for (const ExplicitMission* g : given)
            if (g)
                required.insert(g->colours.begin(), g->colours.end());
        std::vector<BallType> absentable;
        for (size_t i = 0; i < colourCount; ++i)
            if (!required.contains(static_cast<BallType>(i)))
                absentable.push_back(static_cast<BallType>(i));
        const std::optional<BallType> absent =
            board.colours == 4 && !absentable.empty()
                ? std::optional(absentable[random.Below(absentable.size())])
                : std::nullopt;
        for (size_t i = 0; i < colourCount; ++i)
            if (!absent || static_cast<BallType>(i) != *absent)
                board.present.push_back(static_cast<BallType>(i));
    }
    plan.colours = board.colours;

    // Amounts: each mission gets a par length, shared by its goals.
    const double length = Lerp(curve.missionLengthMin, curve.missionLengthMax, c.z) *
                          (c.missionCount > 1 ? curve.multiMissionLength : 1.0);
    Sizer sizer{ref, c.z, board, random, model, goalScale};
    for (size_t i = 0; i < chosen.size(); ++i) {
        MissionPlan mission;
        if (given[i]) {
            mission.record = given[i]->fields;
        } else {
            std::vector<Mechanic> order = chosen[i];
            std::stable_sort(order.begin(), order.end(),
                             [](Mechanic a, Mechanic b) { return SizingOrder(a) < SizingOrder(b); });
            const double share = length * goalScale / (1 + model.overlap * (double(order.size()) - 1));
            // Shrunk goals ask for a shorter line too (down to half, at least 5); the board
            // keeps the colours its full line chose.
            const int32_t line =
                overLines[i] > 0
                    ? std::max(minOverLine, Round(overLines[i] * std::clamp(goalScale, 0.5, 1.0)))
                    : 0;
            for (Mechanic m : order)
                sizer.Size(mission.record, m, share, line);
        }
        plan.missions.push_back(mission);
    }

    ColourList shares = o && o->shares ? *o->shares : Shares(board);
    if (!(o && o->shares) && plan.introduces.empty() && (c.d >= curve.favouredFrom || plan.isPeak))
        Favour(shares, plan.missions, c.d >= curve.twoFavouredFrom ? 2 : 1, random);

    // Obstacles and walls of the first mission.
    StageInfo& first = plan.missions.front().record;
    const bool lesson = c.tutorial != nullptr || plan.isScripted || !plan.introduces.empty();
    const double obstacleChance = 0.5 + c.dRel;
    const double rockRoll = random.Unit(), jellyRoll = random.Unit(), wallRoll = random.Unit();
    if (o && o->rocks) {
        first.rockCounts = *o->rocks;
    } else if (!lesson && first.rockGoal == 0 && IsIntroduced(c, Mechanic::Rock) &&
               rockRoll < stage.rockObstacles * obstacleChance) {
        const int32_t rocks = 2 + static_cast<int32_t>(3 * c.z);
        const int32_t hard = IsIntroduced(c, Mechanic::Rock2) ? rocks / 3 : 0;
        first.rockCounts = {rocks - 2 * hard, hard, hard};
    }
    // No covers where a colour is to be cleared away (see Allows).
    const bool clearsAll = std::any_of(plan.missions.begin(), plan.missions.end(),
                                       [](const MissionPlan& m) { return Sum(m.record.clearStarGoals) > 0; });
    if (o && o->jelly) {
        first.jellyCounts = *o->jelly;
    } else if (!lesson && !clearsAll && first.jellyGoal == 0 && IsIntroduced(c, Mechanic::Jelly) &&
               jellyRoll < stage.jellyObstacles * obstacleChance) {
        const int32_t covers = 1 + static_cast<int32_t>(3 * c.z);
        const bool twoLayers = IsIntroduced(c, Mechanic::Jelly2) && random.Unit() < 0.5;
        SpreadJelly(first, twoLayers ? 0 : covers, twoLayers ? covers : 0, board, 2, random);
    }
    const bool introducesWall =
        std::find(plan.introduces.begin(), plan.introduces.end(), Mechanic::Wall) != plan.introduces.end();
    if (o && o->wall)
        first.ufoWallCount = *o->wall;
    else if (introducesWall)
        first.ufoWallCount = 1;
    else if (!lesson && IsIntroduced(c, Mechanic::Wall) && wallRoll < stage.walls * obstacleChance)
        first.ufoWallCount = 1;

    // Par, limit and the text's score scale.
    plan.par = 0;
    for (size_t i = 0; i < plan.missions.size(); ++i) {
        MissionPlan& mission = plan.missions[i];
        mission.effort = GoalEffort(model, mission.record, board.colours);
        plan.par += mission.effort + (i == 0 ? ObstacleEffort(model, mission.record) : 0.0);
        for (Mechanic m : MechanicsOf(mission.record))
            if (IsGoalMechanic(m) && m != Mechanic::Wall)
                mission.mechanics.push_back(m);
    }
    double slack = curve.slackEasy - (curve.slackEasy - curve.slackHard) * c.d;
    if (plan.isFever)
        slack = std::max(slack, FeverSlack(curve, stage.stage));
    int32_t limit = 0;
    const LimitType limitType = c.isTime ? LimitType::Time : LimitType::Turn;
    if (o && o->limitBase) {
        limit = o->limitBase->second + (c.isTime ? StageTable::timeAllowance : StageTable::turnAllowance);
    } else if (c.isTime) {
        limit = std::max(
            curve.timeLimitMin,
            static_cast<int32_t>(std::ceil(plan.par * model.secondsPerMove * slack / 5.0 - 1e-9)) * 5);
    } else {
        limit = std::max(curve.turnLimitMin, static_cast<int32_t>(std::ceil(plan.par * slack - 1e-9)));
    }
    const int32_t scoreMax =
        o && o->scoreMax ? *o->scoreMax : RoundTo(plan.par * PointsPerMove(model, board.colours), 10);
    // Measured steps take the least limit with which the bot's players pass as aimed; their par
    // becomes what the goal-aware player needed (its median).
    if (design.balance) {
        const BalanceModel& balance = *design.balance;
        plan.targetPass = TargetPass(balance, plan, c.dRel);
        if (ref.stage > 2 && !plan.isPeak && !c.isBreather)
            plan.targetPass = std::min(0.95, *plan.targetPass + state.aimShift);
        if (measured != nullptr && !(o && o->limitBase) && !plan.isScripted) {
            const MeasuredStep& m = *measured;
            const int32_t least = c.isTime ? curve.timeLimitMin : curve.turnLimitMin;
            // A player will not sit through hundreds of moves: beyond the longest limit the
            // goals shrink instead (see ComposeBalanced).
            // A step of several missions is a longer play: half as much again for each further one.
            // Goals that may not shrink (a lesson's, or given) may have half as long again.
            const bool goalsFixed = c.tutorial != nullptr || (o && !o->goals.empty());
            const int32_t most =
                static_cast<int32_t>((c.isTime ? curve.timeLimitMax : curve.turnLimitMax) *
                                     (1 + 0.5 * (c.missionCount - 1)) * (goalsFixed ? 1.5 : 1.0));
            // Where even the longest limit measured falls short of the aim, it is the best known.
            std::optional<int32_t> measured =
                MeasuredLimit(m, *plan.targetPass, balance.expertPass, c.isTime, least, most);
            // A hardest step stays hard for the goal-blind player where the goal-aware one allows.
            if (plan.isPeak && balance.peakCeiling) {
                const auto [casualMax, expertMin] = *balance.peakCeiling;
                const auto above = [&](std::optional<int32_t> limit) {
                    const std::optional<double> casual = limit ? m.casual.PassAt(*limit) : std::nullopt;
                    return !casual || *casual > casualMax + 1e-9;
                };
                if (above(measured)) {
                    const std::optional<int32_t> lower =
                        MeasuredLimit(m, *plan.targetPass, expertMin, c.isTime, least, most);
                    if (lower && !above(lower))
                        measured = lower;
                }
            }
            if (!measured) {
                const int32_t longest = std::max(least, LongestMeasured(m, c.isTime));
                measured = MeasuredLimit(m, 0.0, 0.0, c.isTime, most > 0 ? std::min(longest, most) : longest,
                                         most);
            }
            if (measured) {
                limit = *measured;
                if (const std::optional<double> median = MeasuredMedian(m.expert)) {
                    const double atPar = std::min(*median, double(limit));
                    plan.par = std::max(0.5, atPar / (c.isTime ? model.secondsPerMove : 1.0));
                    // A fever step still leaves its share of the limit at par.
                    if (plan.isFever) {
                        const double feverLimit = FeverSlack(curve, stage.stage) * atPar;
                        while (limit + 1e-9 < feverLimit)
                            limit += c.isTime ? 5 : 1;
                    }
                }
            }
            plan.casualPass = m.casual.PassAt(limit);
            plan.expertPass = m.expert.PassAt(limit);
        }
    }
    plan.slack = limit / (plan.par * (c.isTime ? model.secondsPerMove : 1.0));

    for (size_t i = 0; i < plan.missions.size(); ++i) {
        StageInfo& r = plan.missions[i].record;
        r.limitType = limitType;
        r.limit = limit;
        r.stageNum = step;
        r.starPers = shares;
        r.scoreMax = scoreMax;
        CheckMission(c, r, static_cast<int32_t>(i));
        for (Mechanic m : MechanicsOf(r))
            plan.uses.insert(m);
    }
    if (plan.missions.size() > 1)
        plan.uses.insert(Mechanic::Missions);
    if (limit - (c.isTime ? StageTable::timeAllowance : StageTable::turnAllowance) < 1)
        Fail(ref, "the limit must be above its allowance");
    CheckStep(c, plan);
    state.previousPeak = plan.isPeak;
    state.previousClearAll = plan.uses.contains(Mechanic::ClearAll);
    return plan;
}

// Goal sizes tried on a measured step, largest first: the goals shrink until the bot's players
// can reach the step's aim within the longest limit measured.
constexpr double goalScales[] = {1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5, 0.45, 0.4, 0.35, 0.3, 0.25, 0.2};
// Larger goals, for steps the goal-blind player passes far above their aim at the shortest limit.
constexpr double growthScales[] = {1.15, 1.3, 1.5, 1.75, 2.0};
// How far above its aim a step at the shortest limit may pass before its goals grow.
constexpr double growthMargin = 0.08;
// The most a stage's ordinary steps aim higher to make up for steps that cannot reach theirs.
constexpr double maxAimShift = 0.1;
// A hardest step's bands, with a little room: the goal-blind pass rate, the goal-aware least.
constexpr double peakCasualBand[] = {0.27, 0.48};
constexpr double peakExpertLeast = 0.62;
// How often a hardest step's goals may be drawn again.
constexpr int32_t peakRedraws = 3;

bool ReachesAim(const StepPlan& plan, const BalanceModel& balance) {
    const double expertAim = plan.isPeak && balance.peakCeiling ? (*balance.peakCeiling)[1] : balance.expertPass;
    return plan.targetPass && plan.casualPass && plan.expertPass && *plan.casualPass + 1e-9 >= *plan.targetPass &&
           *plan.expertPass + 1e-9 >= expertAim;
}

// How much the aims of a stage's ordinary steps rise so that the stage's measured mean meets
// the mean of its aims; none where the stage reaches it or has no ordinary step to adjust.
std::optional<double> StageAimShift(const std::vector<StepPlan>& steps) {
    double shortfall = 0;
    int32_t adjustable = 0;
    for (const StepPlan& step : steps) {
        if (!step.targetPass || !step.casualPass || step.ref.stage <= 2)
            continue;
        shortfall += *step.targetPass - *step.casualPass;
        if (!step.isPeak && !step.isFever && !step.isRelief && step.introduces.empty() && !step.isScripted &&
            !step.uses.contains(Mechanic::ClearAll))
            ++adjustable;
    }
    if (adjustable == 0 || shortfall / adjustable < 0.01)
        return std::nullopt;
    return std::min(maxAimShift, shortfall / adjustable);
}

// A step with its goals sized to what the bot measured: the limit alone where it can reach the
// aim, else goals shrunk (never below the smallest scale tried). Lessons and steps whose goals
// are given keep their goals.
StepPlan ComposeMeasured(const Design& design, const StageDesign& stage, int32_t step,
                         const Introductions& intro, ComposeState& state) {
    const StepRef ref{stage.stage, step};
    const MeasuredStep* measured = nullptr;
    if (design.balance) {
        const auto found = design.balance->measured.find(ref);
        measured = found != design.balance->measured.end() ? &found->second : nullptr;
    }
    const auto overrideFound = stage.overrides.find(step);
    const bool goalsGiven = overrideFound != stage.overrides.end() && !overrideFound->second.goals.empty();
    if (measured == nullptr || goalsGiven || FindTutorial(design, ref) != nullptr)
        return ComposeStep(design, stage, step, intro, state, 1.0, measured);

    const ComposeState before = state;
    const auto attempt = [&](double scale, const MeasuredStep* m, ComposeState& into) -> std::optional<StepPlan> {
        try {
            return ComposeStep(design, stage, step, intro, into, scale, m);
        } catch (const DesignError&) {
            return std::nullopt; // goals this small break a rule of the game: not a size to use
        }
    };
    // The goals each scale gives with the model's limit (none where they break a rule), and the
    // model's effort of their amounts as they came out: amounts stop at their floors (five balls
    // a colour, an 8-point shield, one bomb), so a smaller scale may ask as much as before.
    struct Sized {
        double scale;
        std::optional<std::string> goals;
        double effort = 0;
    };
    std::vector<Sized> sized;
    std::vector<double> scales(std::begin(goalScales), std::end(goalScales));
    scales.insert(scales.end(), std::begin(growthScales), std::end(growthScales));
    for (double scale : scales) {
        ComposeState unmeasured = before;
        Sized& s = sized.emplace_back(Sized{scale, std::nullopt, 0});
        if (const std::optional<StepPlan> plan = attempt(scale, nullptr, unmeasured)) {
            s.goals = GoalText(*plan);
            for (const MissionPlan& mission : plan->missions)
                s.effort += mission.effort;
        }
    }
    // The plays were made with the goals of one of the scales: the latest plays, or where the
    // design no longer gives their goals, the newest earlier plays on goals it still gives.
    std::vector<const MeasuredStep*> versions{measured};
    for (auto old = measured->earlier.rbegin(); old != measured->earlier.rend(); ++old)
        versions.push_back(&*old);
    const Sized* played = nullptr;
    for (const MeasuredStep* version : versions) {
        for (const Sized& s : sized)
            if (s.goals && (version->goals.empty() ? s.scale == 1.0 : *s.goals == version->goals)) {
                played = &s;
                break;
            }
        if (played) {
            measured = version;
            break;
        }
    }
    if (!played) {
        // Measured on other goals (an older design): the measurements say nothing of these.
        StepPlan plan = ComposeStep(design, stage, step, intro, state, 1.0, nullptr);
        plan.isStale = true;
        return plan;
    }
    // One round shrinks the goals at most to a third of what was played: the estimate of how
    // the plays would have gone grows uncertain far from what they met.
    const double smallest = played->scale * 0.35;
    const auto estimate = [&](const Sized& s, ComposeState& trial) -> std::optional<StepPlan> {
        // The plays are scaled by how much less the goals actually ask, not by the scale tried.
        const double factor =
            s.goals && played->effort > 0 ? s.effort / played->effort : s.scale / played->scale;
        // Goals played in an earlier round have their own plays: an estimate from the latest
        // ones would send a step back and forth between two sizes.
        const MeasuredStep* playedBefore = nullptr;
        for (const MeasuredStep* old : versions)
            if (s.goals && old->goals == *s.goals && *s.goals != measured->goals)
                playedBefore = old;
        const MeasuredStep scaled = playedBefore ? *playedBefore : ScaledMeasurement(*measured, factor);
        trial = before;
        return attempt(s.scale, &scaled, trial);
    };
    std::optional<StepPlan> chosen;
    ComposeState chosenState = before;
    for (const Sized& s : sized) {
        if (s.scale > 1.0)
            continue;
        if (s.scale + 1e-9 < smallest && chosen)
            break;
        ComposeState trial;
        std::optional<StepPlan> plan = estimate(s, trial);
        if (!plan)
            continue;
        const bool reaches = ReachesAim(*plan, *design.balance);
        chosen = std::move(plan);
        chosenState = trial;
        if (reaches)
            break;
    }
    if (!chosen)
        return ComposeStep(design, stage, step, intro, state, 1.0, measured);
    // Passed far above the aim at the shortest limit (or a fever step's, which leaves its share
    // of fever time): the goals grow (at most half as large again as what was played in one
    // round) until the limit can do the rest.
    const int32_t least = chosen->isTime ? design.curve.timeLimitMin : design.curve.turnLimitMin;
    const auto tooEasy = [&](const StepPlan& plan) {
        return ReachesAim(plan, *design.balance) &&
               (plan.missions.front().record.limit <= least || plan.isFever) &&
               *plan.casualPass > *plan.targetPass + growthMargin;
    };
    if (chosen->goalScale >= 1.0 && tooEasy(*chosen)) {
        for (const Sized& s : sized) {
            if (s.scale <= chosen->goalScale || s.scale > played->scale * 1.5 + 1e-9)
                continue;
            ComposeState trial;
            std::optional<StepPlan> plan = estimate(s, trial);
            // Kept only while it comes no further from the aim: a longer limit can overshoot it.
            if (!plan || !ReachesAim(*plan, *design.balance) ||
                *plan->casualPass > *chosen->casualPass + 1e-9)
                break;
            const bool stillTooEasy = tooEasy(*plan);
            chosen = std::move(plan);
            chosenState = trial;
            if (!stillTooEasy)
                break;
        }
    }
    state = chosenState;
    return *chosen;
}

// How far a measured hardest step lands outside what it is for: the goal-blind player between
// a quarter and a half (with a little room), the goal-aware one at 60 % and more.
double PeakMiss(const StepPlan& plan) {
    if (!plan.casualPass || !plan.expertPass)
        return 0;
    return std::max(0.0, *plan.casualPass - peakCasualBand[1]) +
           std::max(0.0, peakCasualBand[0] - *plan.casualPass) +
           std::max(0.0, peakExpertLeast - *plan.expertPass);
}

// A hardest step whose goals no limit makes hard for the goal-blind player while the goal-aware
// one gets through (or that both fail at the longest limit) rewards no skill: its goals are drawn
// again, the best measured draw kept and an unplayed one tried. Later steps go on as after the
// first draw, so that one step's draw moves nothing else.
StepPlan ComposeBalanced(const Design& design, const StageDesign& stage, int32_t step,
                         const Introductions& intro, ComposeState& state) {
    const ComposeState before = state;
    // The first draw leaves the state later steps go on from; a redraw composes on a copy.
    StepPlan best = ComposeMeasured(design, stage, step, intro, state);
    const bool redraws = best.isPeak && best.ref.stage > 2 && best.introduces.empty() && design.balance &&
                         design.balance->peakCeiling && FindTutorial(design, best.ref) == nullptr &&
                         !best.isScripted;
    for (int32_t draw = 1; redraws && draw <= peakRedraws && PeakMiss(best) > 0; ++draw) {
        ComposeState trial = before;
        trial.draw = draw;
        StepPlan plan = ComposeMeasured(design, stage, step, intro, trial);
        if (GoalText(plan) == GoalText(best))
            continue;
        if (plan.isStale || !plan.casualPass) {
            best = std::move(plan); // not played yet: the next probe round tells
            break;
        }
        if (PeakMiss(plan) < PeakMiss(best))
            best = std::move(plan);
    }
    return best;
}

} // namespace

std::string GoalText(const StepPlan& plan) {
    std::string text;
    for (const MissionPlan& mission : plan.missions) {
        // The limit (the fourth field) is the designer's answer to the measurement, not part of
        // what was measured.
        const std::string record = RecordText(plan.ref.stage, mission.record);
        std::vector<std::string_view> fields;
        for (size_t at = 0;;) {
            const size_t end = record.find('?', at);
            fields.push_back(std::string_view(record).substr(at, end == std::string::npos ? end : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        if (fields.size() > 3)
            fields[3] = "*";
        if (!text.empty())
            text.push_back('!');
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text.push_back('?');
            text.append(fields[i]);
        }
    }
    return text;
}

std::optional<int32_t> MeasuredLimit(const MeasuredStep& m, double casualTarget, double expertTarget,
                                     bool isTime, int32_t least, int32_t most) {
    double measured = 0;
    for (const MeasuredPlays* plays : {&m.casual, &m.expert}) {
        for (double u : plays->used)
            measured = std::max(measured, u);
        for (double f : plays->failedAt)
            measured = std::max(measured, f);
    }
    const int32_t stride = isTime ? 5 : 1;
    int32_t last = std::max(least, static_cast<int32_t>(std::ceil(measured)));
    if (most > 0)
        last = std::min(last, std::max(least, most));
    for (int32_t limit = least; limit <= last; limit += stride) {
        const std::optional<double> casual = m.casual.PassAt(limit), expert = m.expert.PassAt(limit);
        if (casual && expert && *casual + 1e-9 >= casualTarget && *expert + 1e-9 >= expertTarget)
            return limit;
    }
    return std::nullopt;
}

TablePlan Compose(const Design& design) {
    const Introductions intro = CollectIntroductions(design);
    for (const Tutorial& t : design.tutorials) {
        if (!t.teaches)
            continue;
        const auto found = intro.find(*t.teaches);
        if (found == intro.end())
            throw DesignError(fmt::format("the tutorial at {} teaches {}, which no stage introduces",
                                          ToString(t.step), MechanicName(*t.teaches)));
        if (found->second < t.step)
            throw DesignError(fmt::format("{} is introduced at {}, before its tutorial at {}",
                                          MechanicName(*t.teaches), ToString(found->second),
                                          ToString(t.step)));
    }
    TablePlan plan;
    ComposeState state;
    for (const StageDesign& stage : design.stages) {
        state.previousPrimary.reset();
        state.aimShift = 0;
        const ComposeState atStart = state;
        const auto composeStage = [&] {
            std::vector<StepPlan> steps;
            for (int32_t step = 1; step <= stage.steps; ++step)
                steps.push_back(ComposeBalanced(design, stage, step, intro, state));
            return steps;
        };
        std::vector<StepPlan> steps = composeStage();
        // Steps no limit brings to their aim (a colour to clear, goals at their floors) would pull
        // the stage below its line: its ordinary steps make up for them, a little each.
        if (const std::optional<double> shift = StageAimShift(steps)) {
            state = atStart;
            state.aimShift = *shift;
            steps = composeStage();
        }
        plan.steps.insert(plan.steps.end(), steps.begin(), steps.end());
    }
    return plan;
}

// [SECTION] Table text

std::string RecordText(int32_t stage, const StageInfo& r) {
    std::vector<std::string> f;
    const auto add = [&](int32_t v) { f.push_back(fmt::format("{}", v)); };
    const auto addAll = [&](std::span<const int32_t> values) {
        for (int32_t v : values)
            add(v);
    };
    const auto letter = [&](char16_t c) { f.push_back(std::string(1, static_cast<char>(c))); };
    add(stage);
    add(r.stageNum);
    f.push_back(r.limitType == LimitType::Turn ? "M" : "T");
    add(r.limit - (r.limitType == LimitType::Turn ? StageTable::turnAllowance : StageTable::timeAllowance));
    addAll(r.starPers);
    addAll(r.starGoals);
    addAll(r.specialGoals);
    addAll(r.rockCounts);
    add(r.rockGoal);
    addAll(r.jellyCounts);
    add(r.jellyGoal);
    add(r.dropGoal);
    add(r.dropStart);
    letter(r.dropType);
    add(r.scoreGoal);
    add(r.bossCount);
    add(r.bossHp);
    letter(r.bossSpecialType);
    add(r.bossSpecialHp);
    add(r.ufoWallCount);
    addAll(r.ufoGoals);
    add(r.ufoHp);
    add(r.ufoStart);
    add(r.overCount);
    add(r.overGoal);
    addAll(r.clearStarGoals);
    add(r.comboGoal);
    add(r.scoreMax);
    return fmt::format("{}", fmt::join(f, "?"));
}

std::string TableText(const TablePlan& plan) {
    std::vector<std::string> records;
    for (const StepPlan& step : plan.steps)
        for (const MissionPlan& mission : step.missions)
            records.push_back(RecordText(step.ref.stage, mission.record));
    return fmt::format("{}", fmt::join(records, "!"));
}

} // namespace nibbora::designer
