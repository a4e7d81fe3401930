// Which cleared steps earn fever time: first clears of every third step with enough of the
// limit left (a quarter below stage 16, 15 % from stage 16 on), and always the very first step.

#include "board/GameMaster.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

struct FeverCase {
    int32_t stage;
    int32_t step;
    bool isNewStageClear;
    int32_t left;
    int32_t max;
    bool isFever;
};

TEST(FeverDecisionTest, GivenAClearedLastMission_WhenFeverIsDecided_ThenTheTableHolds) {
    const FeverCase cases[] = {
        {5, 6, true, 5, 20, true},    // 5 >= 0.25 x 20
        {5, 6, true, 4, 20, false},   //
        {20, 6, true, 2, 20, false},  // 2 < 0.15 x 20 = 3
        {20, 6, true, 3, 20, true},   // exactly 15 % counts
        {15, 3, true, 4, 20, false},  // 20 %: below 16 a quarter is needed
        {16, 3, true, 4, 20, true},   //
        {5, 6, false, 20, 20, false}, // the step had stars already
        {5, 5, true, 20, 20, false},  // not a third step
        {1, 1, false, 0, 29, true},   // the very first step always ends in fever
    };
    for (const FeverCase& c : cases) {
        EXPECT_EQ(GameMaster::IsFeverTimeEarned(c.stage, c.step, c.isNewStageClear, c.left, c.max), c.isFever)
            << c.stage << "-" << c.step << " with " << c.left << " of " << c.max
            << (c.isNewStageClear ? " new" : "");
    }
}

} // namespace
} // namespace nibbora
