// Where no limit lets the bot's players reach a step's aim, the stage designer shrinks the
// step's goals, estimating from how far each failed play got what smaller goals would measure.

#include "ComposeSupport.h"
#include "Composer.h"
#include "Design.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace nibbora::designer {
namespace {

TEST(GoalScale, ScaledMeasurementClearsThePlaysThatGotFarEnough) {
    MeasuredStep m;
    // Cleared with 10 and 20; failed with a limit of 40 after 80 %, 30 % and none of the goals.
    m.casual = {{10, 20}, {40, 40, 40}, {0.8, 0.3, 0.0}};
    const MeasuredStep half = ScaledMeasurement(m, 0.5);
    EXPECT_EQ(half.casual.used, (std::vector<double>{5, 10, 25}));
    EXPECT_EQ(half.casual.failedAt, (std::vector<double>{40, 40}));
    EXPECT_EQ(half.casual.failedProgress, (std::vector<double>{0.3, 0.0}));
    // Larger goals: the cleared plays need more, the failed ones stay failed.
    const MeasuredStep larger = ScaledMeasurement(m, 1.5);
    EXPECT_EQ(larger.casual.used, (std::vector<double>{15, 30}));
    EXPECT_EQ(larger.casual.failedAt.size(), 3u);
}

class GoalScaleDesign : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(NIBBORA_DESIGN_FILE);
        std::stringstream text;
        text << in.rdbuf();
        design = ReadDesign(nlohmann::json::parse(text.str()));
        ASSERT_TRUE(design.balance.has_value());
        design.balance->measured.clear();
    }
    const StepPlan& Step(const TablePlan& plan) const {
        for (const StepPlan& step : plan.steps)
            if (step.ref.stage == ref.stage && step.ref.step == ref.step)
                return step;
        throw std::logic_error("no such step");
    }
    static MeasuredPlays Plays(std::vector<double> used, std::vector<double> failedAt, std::vector<double> progress) {
        return {std::move(used), std::move(failedAt), std::move(progress)};
    }
    Design design;
    const StepRef ref{20, 5}; // a move step with no lesson and no goals given
};

TEST_F(GoalScaleDesign, GoalsShrinkUntilTheAimIsReachableAndGrowBackWhenPlaysFindThemEasy) {
    const StepPlan unmeasured = Step(Compose(design));
    EXPECT_DOUBLE_EQ(unmeasured.goalScale, 1.0);

    // Every play ran out of limit at 50 with 60 % of the goals done: goals of 60 % would clear.
    MeasuredStep& m = design.balance->measured[ref];
    m.casual = Plays({}, std::vector<double>(10, 50), std::vector<double>(10, 0.6));
    m.expert = m.casual;
    const StepPlan shrunk = Step(Compose(design));
    // Goals of about 60 % of the effort: rounded amounts make the scale itself a little larger.
    EXPECT_GE(shrunk.goalScale, 0.55);
    EXPECT_LE(shrunk.goalScale, 0.7);
    ASSERT_TRUE(shrunk.casualPass.has_value());
    EXPECT_GE(*shrunk.casualPass, *shrunk.targetPass);
    EXPECT_NE(GoalText(shrunk), GoalText(unmeasured));

    // Measured again on those goals, every play clears with 30: they may grow back to full size.
    m.goals = GoalText(shrunk);
    m.casual = Plays(std::vector<double>(10, 30), {}, {});
    m.expert = m.casual;
    const StepPlan again = Step(Compose(design));
    EXPECT_FALSE(again.isStale);
    EXPECT_DOUBLE_EQ(again.goalScale, 1.0);
    EXPECT_EQ(GoalText(again), GoalText(unmeasured));

    // The full goals were played in an earlier round and every play fell short: the step keeps
    // the goals its latest plays found easy instead of going back to them.
    MeasuredStep full;
    full.goals = GoalText(unmeasured);
    full.casual = Plays({}, std::vector<double>(10, 50), std::vector<double>(10, 0.6));
    full.expert = full.casual;
    m.earlier = {full};
    const StepPlan kept = Step(Compose(design));
    EXPECT_LT(kept.goalScale, 1.0);
    EXPECT_NE(GoalText(kept), GoalText(unmeasured));
    m.earlier.clear();

    // Plays made on goals no scale gives say nothing of this step: its limit is the model's.
    m.goals = "20?5?M?*?1";
    const StepPlan stale = Step(Compose(design));
    EXPECT_TRUE(stale.isStale);
    EXPECT_DOUBLE_EQ(stale.goalScale, 1.0);

    // ...unless an earlier round played goals the design still gives: those plays size it.
    MeasuredStep played;
    played.goals = GoalText(unmeasured);
    played.casual = Plays(std::vector<double>(10, 30), {}, {});
    played.expert = played.casual;
    m.earlier = {played};
    const StepPlan fromEarlier = Step(Compose(design));
    EXPECT_FALSE(fromEarlier.isStale);
    ASSERT_TRUE(fromEarlier.casualPass.has_value());
    EXPECT_DOUBLE_EQ(*fromEarlier.casualPass, 1.0);
}

TEST_F(GoalScaleDesign, GoalsGrowWhereEveryPlayClearsWellInsideTheShortestLimit) {
    const StepPlan unmeasured = Step(Compose(design));
    MeasuredStep& m = design.balance->measured[ref];
    // Every play clears its full goals with 4 moves: even the shortest limit leaves it far too easy.
    m.casual = Plays(std::vector<double>(40, 4), {}, {});
    m.expert = m.casual;
    const StepPlan grown = Step(Compose(design));
    EXPECT_GT(grown.goalScale, 1.0);
    EXPECT_LE(grown.goalScale, 1.5); // one round grows them by half at most
    EXPECT_NE(GoalText(grown), GoalText(unmeasured));
    ASSERT_TRUE(grown.casualPass.has_value());
    EXPECT_GE(*grown.casualPass, *grown.targetPass);

    // Plays that need most of a longer limit leave the goals as they are.
    m.casual = Plays(std::vector<double>(40, 30), {}, {});
    m.expert = m.casual;
    EXPECT_DOUBLE_EQ(Step(Compose(design)).goalScale, 1.0);
}

TEST_F(GoalScaleDesign, AHardestStepKeepsTheGoalBlindPlayerUnderItsCeilingWhereTheExpertAllows) {
    const StepRef peak{20, 10};
    MeasuredStep& m = design.balance->measured[peak];
    // The goal-blind player passes 40 % with 26 moves, all with 40; the goal-aware one 64 % with
    // 26 and all with 40 (so 70 % only with 40, where the goal-blind player always clears).
    m.casual = Plays({20, 22, 24, 26, 28, 30, 32, 34, 36, 38}, {}, {});
    m.expert = Plays({}, {}, {});
    m.expert.used.assign(16, 15);
    m.expert.used.insert(m.expert.used.end(), 9, 40);
    const auto limitOf = [&](const TablePlan& plan) {
        for (const StepPlan& step : plan.steps)
            if (step.ref.stage == peak.stage && step.ref.step == peak.step)
                return step.missions.front().record.limit;
        throw std::logic_error("no such step");
    };
    ASSERT_TRUE(design.balance->peakCeiling.has_value());
    EXPECT_EQ(limitOf(Compose(design)), 26);
    design.balance->peakCeiling.reset();
    EXPECT_EQ(limitOf(Compose(design)), 40);
}

TEST_F(GoalScaleDesign, ShrunkGoalsAskForWeakerUFOsAndShorterLines) {
    // 46-10: three missions with a UFO of many points and links over long lines.
    const StepRef step{46, 10};
    const auto find = [&](const TablePlan& plan) -> const StepPlan& {
        for (const StepPlan& s : plan.steps)
            if (s.ref.stage == step.stage && s.ref.step == step.step)
                return s;
        throw std::logic_error("no such step");
    };
    const StepPlan full = find(Compose(design));
    MeasuredStep& m = design.balance->measured[step];
    m.casual = Plays({}, std::vector<double>(10, 120), std::vector<double>(10, 0.3));
    m.expert = m.casual;
    const StepPlan shrunk = find(Compose(design));
    ASSERT_LT(shrunk.goalScale, 0.6);
    int32_t fullHp = 0, shrunkHp = 0, fullLine = 0, shrunkLine = 0;
    for (const MissionPlan& mission : full.missions) {
        fullHp = std::max(fullHp, mission.record.ufoHp);
        fullLine = std::max(fullLine, mission.record.overCount);
    }
    for (const MissionPlan& mission : shrunk.missions) {
        shrunkHp = std::max(shrunkHp, mission.record.ufoHp);
        shrunkLine = std::max(shrunkLine, mission.record.overCount);
    }
    ASSERT_GT(fullHp, 0);
    ASSERT_GT(fullLine, 5);
    EXPECT_LT(shrunkHp, fullHp);
    EXPECT_LT(shrunkLine, fullLine);
    EXPECT_GE(shrunkLine, 5);
}

TEST_F(GoalScaleDesign, BreathersAskNothingThatNeedsPlanning) {
    int32_t breathers = 0;
    for (const StepPlan& step : Compose(design).steps) {
        if (!(step.isFever || step.isRelief) || !step.introduces.empty())
            continue;
        ++breathers;
        for (Mechanic m : {Mechanic::ClearAll, Mechanic::BigBombs, Mechanic::ShieldB, Mechanic::ShieldC})
            EXPECT_FALSE(step.uses.contains(m)) << ToString(step.ref) << " " << MechanicName(m);
    }
    EXPECT_GT(breathers, 100);
}

TEST_F(GoalScaleDesign, AHardestStepAsksForOneLongChainOnPurposeAtMost) {
    for (const StepPlan& step : Compose(design).steps) {
        if (!step.isPeak || !step.introduces.empty())
            continue;
        int32_t planned = 0;
        for (const MissionPlan& mission : step.missions)
            planned += static_cast<int32_t>(
                std::count_if(mission.mechanics.begin(), mission.mechanics.end(), [](Mechanic m) {
                    return m == Mechanic::BigBombs || m == Mechanic::ShieldB || m == Mechanic::ShieldC;
                }));
        EXPECT_LE(planned, 1) << ToString(step.ref);
    }
}

TEST_F(GoalScaleDesign, OnlyALongerPlayAsksForTheShieldOfTheLargeBomb) {
    int32_t longer = 0;
    for (const StepPlan& step : Compose(design).steps) {
        if (!step.uses.contains(Mechanic::ShieldC) || !step.introduces.empty())
            continue;
        EXPECT_TRUE(step.isTime || step.missions.size() > 1) << ToString(step.ref);
        ++longer;
    }
    EXPECT_GT(longer, 5);
}

TEST_F(GoalScaleDesign, AColourToClearAwayComesWithRocksAloneAwayFromHardestStepsAndAloneWhenShrunk) {
    const auto colours = [](const StepPlan& step) {
        const auto& clear = step.missions.back().record.clearStarGoals;
        return std::count_if(clear.begin(), clear.end(), [](int32_t c) { return c > 0; });
    };
    std::optional<StepRef> several;
    const std::vector<StepPlan> steps = Compose(design).steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const StepPlan& step = steps[i];
        if (!step.uses.contains(Mechanic::ClearAll) || !step.introduces.empty())
            continue;
        // Neither a hardest step nor another colour to clear beside it, across stages too.
        EXPECT_FALSE(step.isPeak) << ToString(step.ref);
        if (i > 0) {
            EXPECT_FALSE(steps[i - 1].isPeak || steps[i - 1].uses.contains(Mechanic::ClearAll))
                << ToString(step.ref);
        }
        if (i + 1 < steps.size()) {
            EXPECT_FALSE(steps[i + 1].isPeak) << ToString(step.ref);
        }
        for (Mechanic m : step.missions.back().mechanics)
            EXPECT_TRUE(m == Mechanic::ClearAll || IsRock(m)) << ToString(step.ref) << " " << MechanicName(m);
        if (colours(step) > 1 && !several)
            several = step.ref;
    }
    ASSERT_TRUE(several.has_value());
    // Plays that got a third of the way: the goals shrink, and one colour is left to clear.
    MeasuredStep& m = design.balance->measured[*several];
    m.casual = Plays({}, std::vector<double>(10, 60), std::vector<double>(10, 0.3));
    m.expert = m.casual;
    for (const StepPlan& step : Compose(design).steps)
        if (step.ref == *several) {
            ASSERT_LT(step.goalScale, 0.8);
            EXPECT_EQ(colours(step), 1);
        }
}

TEST_F(GoalScaleDesign, AStepThatCannotReachItsAimRaisesTheAimsOfItsStagesOrdinarySteps) {
    std::optional<StepRef> clearAll;
    for (const StepPlan& step : Compose(design).steps)
        if (step.uses.contains(Mechanic::ClearAll) && step.introduces.empty() && !clearAll)
            clearAll = step.ref;
    ASSERT_TRUE(clearAll.has_value());
    const auto aims = [&] {
        std::vector<double> out;
        for (const StepPlan& step : Compose(design).steps)
            if (step.ref.stage == clearAll->stage && step.targetPass)
                out.push_back(*step.targetPass);
        return out;
    };
    // The stage's other steps clear with 5 to 44 moves, whatever their limit allows.
    std::vector<double> spread;
    for (int32_t used = 5; used < 45; ++used)
        spread.push_back(used);
    for (const StepPlan& step : Compose(design).steps)
        if (step.ref.stage == clearAll->stage && step.ref != *clearAll)
            design.balance->measured[step.ref].casual = design.balance->measured[step.ref].expert =
                Plays(spread, {}, {});
    // Every play of the colour to clear clears it: nothing to make up for.
    MeasuredStep& m = design.balance->measured[*clearAll];
    m.casual = Plays(std::vector<double>(20, 5), {}, {});
    m.expert = m.casual;
    const std::vector<double> level = aims();
    // The goal-blind player never clears it: the stage's ordinary steps aim higher, the rest alike.
    m.casual = Plays({}, std::vector<double>(20, 60), std::vector<double>(20, 0.5));
    const std::vector<double> raised = aims();
    ASSERT_EQ(raised.size(), level.size());
    int32_t higher = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        EXPECT_GE(raised[i], level[i] - 1e-9);
        EXPECT_LE(raised[i], level[i] + 0.1 + 1e-9);
        higher += raised[i] > level[i] + 1e-9;
    }
    EXPECT_GT(higher, 0);
}

TEST_F(GoalScaleDesign, AHardestStepThatRewardsNoSkillGetsItsGoalsDrawnAgain) {
    const TablePlan first = Compose(design);
    const auto peak = std::find_if(first.steps.begin(), first.steps.end(),
                                   [](const StepPlan& s) { return s.isPeak && s.ref.stage == 20; });
    ASSERT_NE(peak, first.steps.end());
    const StepRef at = peak->ref;
    const auto composed = [&] {
        for (const StepPlan& step : Compose(design).steps)
            if (step.ref == at)
                return step;
        throw std::logic_error("no such step");
    };
    MeasuredStep& m = design.balance->measured[at];
    m.goals = GoalText(*peak);
    // 40 % of the goal-blind plays and 80 % of the goal-aware ones clear with 20 moves: a hard
    // step that rewards skill keeps its goals.
    m.casual = Plays(std::vector<double>(40, 20), std::vector<double>(60, 100), std::vector<double>(60, 0.5));
    m.expert = Plays(std::vector<double>(80, 20), std::vector<double>(20, 100), std::vector<double>(20, 0.5));
    EXPECT_EQ(GoalText(composed()), GoalText(*peak));
    // Both clear nine plays in ten whatever the limit: the goals are drawn again, unplayed yet,
    // and the steps after it are as they were.
    m.casual = Plays(std::vector<double>(90, 20), std::vector<double>(10, 100), std::vector<double>(10, 0.5));
    m.expert = m.casual;
    const TablePlan again = Compose(design);
    for (size_t i = 0; i < again.steps.size(); ++i) {
        if (again.steps[i].ref == at) {
            EXPECT_NE(GoalText(again.steps[i]), GoalText(*peak));
            EXPECT_TRUE(again.steps[i].isStale);
        } else {
            EXPECT_EQ(GoalText(again.steps[i]), GoalText(first.steps[i])) << ToString(again.steps[i].ref);
        }
    }
}

TEST(GoalScale, ProgressOfFailedPlaysMustMatchThemAndBeShares) {
    for (const char* text :
         {R"({"steps": {"1-1": {"casual": {"used": [], "failedAt": [9], "failedProgress": []}, "expert": {"used": [], "failedAt": []}}}})",
          R"({"steps": {"1-1": {"casual": {"used": [], "failedAt": [9], "failedProgress": [1.5]}, "expert": {"used": [], "failedAt": []}}}})",
          R"({"steps": {"1-1": {"goals": 3, "casual": {"used": [], "failedAt": []}, "expert": {"used": [], "failedAt": []}}}})",
          R"({"steps": {"1-1": {"casual": {"used": [], "failedAt": []}, "expert": {"used": [], "failedAt": []}, "earlier": [{"casual": {"used": [], "failedAt": []}, "expert": {"used": [], "failedAt": []}}]}}})"}) {
        BalanceModel balance;
        EXPECT_THROW(ReadMeasured(nlohmann::json::parse(text), balance), DesignError) << text;
    }
}

} // namespace
} // namespace nibbora::designer
