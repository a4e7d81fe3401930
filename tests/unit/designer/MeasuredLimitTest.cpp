// The stage designer sizes a measured step's limit from the bot's plays: a cleared play tells
// how much limit it used, a failed one only that it needed more than it had.

#include "Composer.h"
#include "Design.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nibbora::designer {
namespace {

TEST(MeasuredLimit, AFailedPlayCountsUntilItsLimit) {
    // Cleared with 10, 12 and 20; failed with a limit of 15 (so it needed 16 or more).
    const MeasuredPlays plays{{10, 12, 20}, {15}, {}};
    struct Case {
        double limit;
        std::optional<double> pass;
    };
    for (const Case& c : {Case{9, 0.0}, Case{10, 0.25}, Case{12, 0.5}, Case{15, 0.5},
                          // Above 15 the failed play is taken to go on like the one play left
                          // (which needed 20), not dropped (that gave 2/3 at 16).
                          Case{16, 0.5}, Case{20, 1.0}}) {
        ASSERT_TRUE(plays.PassAt(c.limit).has_value()) << c.limit;
        EXPECT_NEAR(*plays.PassAt(c.limit), *c.pass, 1e-9) << c.limit;
    }
    EXPECT_FALSE((MeasuredPlays{{}, {15}, {}}.PassAt(16)).has_value());
    // Many plays at the limit the table had, a few probes with twice it: one move more is not
    // a jump from a half to nearly all (it was 0.9 with the failed plays dropped).
    MeasuredPlays probed;
    for (int i = 0; i < 50; ++i) {
        probed.used.push_back(60 + i % 40);
        probed.failedAt.push_back(100);
    }
    for (double u : {80.0, 90.0, 104.0, 110.0, 130.0, 150.0})
        probed.used.push_back(u);
    probed.failedAt.insert(probed.failedAt.end(), {200, 200});
    EXPECT_NEAR(*probed.PassAt(100), 52.0 / 108, 1e-9);
    EXPECT_LT(*probed.PassAt(101), 0.5);
    EXPECT_GT(*probed.PassAt(110), *probed.PassAt(101));
}

TEST(MeasuredLimit, TheLeastLimitBothPlayersPassWith) {
    MeasuredStep step;
    step.casual = {{10, 12, 14, 16}, {}, {}};
    step.expert = {{8, 9, 18, 20}, {}, {}};
    // Half of the goal-blind plays pass with 12, but the goal-aware player needs 18 for 75 %.
    EXPECT_EQ(MeasuredLimit(step, 0.5, 0.0, false, 1), 12);
    EXPECT_EQ(MeasuredLimit(step, 0.5, 0.75, false, 1), 18);
    // Never below the least limit; time limits in steps of 5 s from it.
    EXPECT_EQ(MeasuredLimit(step, 0.25, 0.0, false, 15), 15);
    EXPECT_EQ(MeasuredLimit(step, 0.5, 0.75, true, 5), 20);
    // Nor above the longest limit a step may have: there the goals must shrink instead.
    EXPECT_EQ(MeasuredLimit(step, 0.5, 0.75, false, 1, 20), 18);
    EXPECT_EQ(MeasuredLimit(step, 0.5, 0.75, false, 1, 17), std::nullopt);
    // More than was ever measured cannot be promised.
    step.casual = {{10}, {30, 30, 30}, {}};
    EXPECT_EQ(MeasuredLimit(step, 0.5, 0.0, false, 1), std::nullopt);
}

TEST(MeasuredLimit, MalformedMeasurementsAreRefused) {
    for (
        const char* text :
        {R"({"steps": {"1-x": {}}})", R"({"steps": {"1-1": {"casual": {"used": [], "failedAt": []}}}})",
         R"({"steps": {"1-1": {"casual": {"used": [-1], "failedAt": []}, "expert": {"used": [], "failedAt": []}}}})",
         R"({"steps": {"1-1": {"casual": {"used": [], "failedAt": [], "extra": 1}, "expert": {"used": [], "failedAt": []}}}})"}) {
        BalanceModel balance;
        EXPECT_THROW(ReadMeasured(nlohmann::json::parse(text), balance), DesignError) << text;
    }
    BalanceModel balance;
    ReadMeasured(
        nlohmann::json::parse(
            R"({"steps": {"12-3": {"casual": {"used": [4.5], "failedAt": [20]}, "expert": {"used": [3], "failedAt": []}}}})"),
        balance);
    const MeasuredStep& step = balance.measured.at(StepRef{12, 3});
    EXPECT_EQ(step.casual.used, std::vector<double>{4.5});
    EXPECT_EQ(step.casual.failedAt, std::vector<double>{20});
}

} // namespace
} // namespace nibbora::designer
