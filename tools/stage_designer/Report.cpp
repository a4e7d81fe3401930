/*
 * Builds Markdown from a finished TablePlan without changing it. ReportText takes its totals from
 * CountTable, walks the steps once to gather the use of each mechanic, then again to print a row
 * per step, with GoalSummary describing each mission. Steps must come in play order and grouped by
 * stage: the first step seen with a mechanic is reported as its debut, and a new table starts
 * whenever the stage number changes. Every step needs at least one mission, because its row reads
 * the limit and colour shares from the first.
 */
#include "Report.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace nibbora::designer {

namespace {

// Indexed by colour in the order of ColourList, so the order must stay in step with it.
const char colourLetters[5] = {'y', 'g', 'r', 'p', 'b'};

// Colours with a count of 0 are skipped: 12, 0, 10, 0, 0 becomes "y12 r10". The result is empty
// when no colour is asked for, which GoalSummary uses as its test.
std::string ColourCounts(const ColourList& counts) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > 0)
            parts.push_back(fmt::format("{}{}", colourLetters[i], counts[i]));
    return fmt::format("{}", fmt::join(parts, " "));
}

// Takes the counts as flags and prints letters only, for clear-all goals, where the number has no
// meaning.
std::string Colours(const ColourList& flags) {
    std::string letters;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] > 0)
            letters += colourLetters[i];
    return letters;
}

// Expects a share in 0..1, so 0.456 prints as "46%"; a rate that was not measured or set prints as
// a dash.
std::string Percent(const std::optional<double>& rate) {
    return rate ? fmt::format("{:.0f}%", *rate * 100) : "–";
}

// The cast keeps the value only for plain ASCII, which the type letters A, B and C are.
char Letter(char16_t c) {
    return static_cast<char>(c);
}

} // namespace

// Each comparison adds 0 or 1. A step with more than three missions still counts in records and
// keys but in none of the three groups.
TableCounts CountTable(const TablePlan& plan) {
    TableCounts counts;
    for (const StepPlan& step : plan.steps) {
        const size_t missions = step.missions.size();
        counts.records += static_cast<int32_t>(missions);
        ++counts.keys;
        counts.keysWithOne += missions == 1;
        counts.keysWithTwo += missions == 2;
        counts.keysWithThree += missions == 3;
        counts.timeSteps += step.isTime;
    }
    return counts;
}

// Goals are joined with " + ", and what is on the board without being a goal follows in brackets,
// as in "star y12 r10 + rocks 6 of 3/2/1 [4 covers, wall]". A record without goals gives an empty
// text before the brackets.
std::string GoalSummary(const StageInfo& r) {
    std::vector<std::string> goals;
    if (r.scoreGoal > 0)
        goals.push_back(fmt::format("score {}", r.scoreGoal));
    if (ColourCounts(r.starGoals) != "")
        goals.push_back(fmt::format("star {}", ColourCounts(r.starGoals)));
    if (r.specialGoals[0] + r.specialGoals[1] + r.specialGoals[2] > 0)
        goals.push_back(
            fmt::format("bombs S{} M{} L{}", r.specialGoals[0], r.specialGoals[1], r.specialGoals[2]));
    if (r.rockGoal > 0)
        goals.push_back(fmt::format("rocks {} of {}/{}/{}", r.rockGoal, r.rockCounts[0], r.rockCounts[1],
                                    r.rockCounts[2]));
    if (r.jellyGoal > 0)
        goals.push_back(fmt::format("jelly {}", r.jellyGoal));
    if (r.dropGoal > 0)
        goals.push_back(fmt::format("drop {}x{} ({} at start)", r.dropGoal, Letter(r.dropType), r.dropStart));
    if (r.bossCount > 0)
        goals.push_back(fmt::format("boss {}x{}hp", r.bossCount, r.bossHp));
    if (r.bossSpecialType != u'0')
        goals.push_back(fmt::format("shield {} {}hp", Letter(r.bossSpecialType), r.bossSpecialHp));
    if (r.ufoHp > 0)
        goals.push_back(fmt::format("ufo {} {}hp", ColourCounts(r.ufoGoals), r.ufoHp));
    if (r.overGoal > 0)
        goals.push_back(fmt::format("over {}x line {}", r.overGoal, r.overCount));
    if (Colours(r.clearStarGoals) != "")
        goals.push_back(fmt::format("clear all {}", Colours(r.clearStarGoals)));
    if (r.comboGoal > 0)
        goals.push_back(fmt::format("combo {}", r.comboGoal));
    std::string text = fmt::format("{}", fmt::join(goals, " + "));
    std::vector<std::string> extras;
    // As a goal, the rocks were listed above with their counts, so they appear here only as
    // obstacles.
    if (r.rockGoal == 0 && r.rockCounts[0] + r.rockCounts[1] + r.rockCounts[2] > 0)
        extras.push_back(fmt::format("rocks {}/{}/{}", r.rockCounts[0], r.rockCounts[1], r.rockCounts[2]));
    if (r.jellyGoal == 0) {
        int32_t covers = 0;
        for (int32_t c : r.jellyCounts)
            covers += c;
        if (covers > 0)
            extras.push_back(fmt::format("{} covers", covers));
    }
    if (r.ufoWallCount > 0)
        extras.push_back("wall");
    if (!extras.empty())
        text += fmt::format(" [{}]", fmt::join(extras, ", "));
    return text;
}

std::string ReportText(const TablePlan& plan) {
    std::string out;
    const TableCounts counts = CountTable(plan);
    out += "# Stage table report\n\n";
    out += "Written by `stage_designer --report`; the design source is `design.json`.\n\n";
    out +=
        fmt::format("{} records, {} keys: {} with one record, {} with two, {} with three; {} time steps.\n\n",
                    counts.records, counts.keys, counts.keysWithOne, counts.keysWithTwo, counts.keysWithThree,
                    counts.timeSteps);

    // Both maps are ordered by key, so the tables list mechanics in enum order and stages by
    // number, whatever order the steps add them in.
    std::map<Mechanic, std::pair<StepRef, int32_t>> firstUse; // first step and number of steps
    std::map<int32_t, std::set<Mechanic>> byStage;
    for (const StepPlan& step : plan.steps) {
        for (Mechanic m : step.uses) {
            // An existing entry is left alone, so the step stays the first one seen; a new one
            // starts at 0 and the increment below counts this step too.
            auto [at, inserted] = firstUse.try_emplace(m, step.ref, 0);
            ++at->second.second;
            byStage[step.ref.stage].insert(m);
        }
    }
    out += "## Mechanics\n\n| mechanic | first step | steps using it |\n|---|---|---|\n";
    for (const auto& [m, use] : firstUse)
        out += fmt::format("| {} | {} | {} |\n", MechanicName(m), ToString(use.first), use.second);
    out += "\n## Mechanics by stage\n\n| stage | mechanics |\n|---|---|\n";
    for (const auto& [stage, mechanics] : byStage) {
        std::vector<std::string> names;
        for (Mechanic m : mechanics)
            names.push_back(MechanicName(m));
        out += fmt::format("| {} | {} |\n", stage, fmt::join(names, ", "));
    }

    out += "\n## Steps\n\nd: difficulty 0-1; par: moves an average player needs (on measured steps, the "
           "median the goal-aware bot used); slack: limit / par (seconds / par seconds on time steps); "
           "aim: the goal-blind bot's pass rate aimed at; measured: the bot's pass rates (goal-blind / "
           "goal-aware) with this limit, from the measurements the limit was chosen by (\"stale\": measured on "
           "other goals); size: the goals against the model's where the measurements shrank them. F: fever step "
           "(multiple of 3), P: the stage's hardest step, R: the step after it, N: introduces a "
           "mechanic.\n";
    // Starts below the first stage number so that the very first step opens a table.
    int32_t stage = 0;
    for (const StepPlan& step : plan.steps) {
        if (step.ref.stage != stage) {
            stage = step.ref.stage;
            out +=
                fmt::format("\n### Stage {}\n\n| step | d | curve | limit | par | slack | aim | measured | "
                            "colours | goals | size |\n|---|---|---|---|---|---|---|---|---|---|---|\n",
                            stage);
        }
        // The marks add up, so a fever step that introduces a mechanic shows "FN".
        std::string marks;
        marks += step.isFever ? "F" : "";
        marks += step.isPeak ? "P" : "";
        marks += step.isRelief ? "R" : "";
        marks += step.introduces.empty() ? "" : "N";
        // The bar has one mark per 0.05 of difficulty, rounded: 0.62 gives 12. The row pads it to
        // 20 so the curve lines up. Difficulty must not be negative, as the length is cast to an
        // unsigned size.
        const int32_t bar = static_cast<int32_t>(step.difficulty * 20 + 0.5);
        const StageInfo& first = step.missions.front().record;
        std::vector<std::string> missions;
        for (const MissionPlan& mission : step.missions)
            missions.push_back(GoalSummary(mission.record));
        std::string favoured;
        // Only the first mission's shares are looked at; a colour is listed as favoured when its
        // share is above 200.
        for (size_t i = 0; i < 5; ++i)
            if (first.starPers[i] > 200)
                favoured += colourLetters[i];
        // Stale steps print that word in place of pass rates. The size column stays blank unless
        // goalScale differs from 1 by more than a rounding error; 0.85 prints as "85%".
        out += fmt::format(
            "| {} {} | {:.2f} | `{:<20}` | {}{} | {:.1f} | {:.2f} | {} | {} | {}{} | {} | {} |\n",
            step.ref.step, marks, step.difficulty, std::string(static_cast<size_t>(bar), '#'),
            first.limitType == LimitType::Turn ? "M" : "T", first.limit, step.par, step.slack,
            Percent(step.targetPass),
            step.isStale ? std::string("stale")
                         : fmt::format("{} / {}", Percent(step.casualPass), Percent(step.expertPass)),
            step.colours, favoured.empty() ? "" : " fav " + favoured, fmt::join(missions, " / "),
            std::abs(step.goalScale - 1) > 1e-9 ? fmt::format("{:.0f}%", step.goalScale * 100) : "");
    }
    return out;
}

} // namespace nibbora::designer
