// The combo window's length by stage and by the failures since the last clear.

#include "board/GameMaster.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

struct ComboWindowCase {
    int32_t stage;
    int32_t failCount;
    int32_t ticks;
};

TEST(ComboWindowTest, GivenStageAndFailures_WhenTheWindowIsSet_ThenItHasTheTicksOfTheTableCappedAt90) {
    const ComboWindowCase cases[] = {
        {1, 0, 90},  {5, 0, 90},  {3, 5, 90},  {6, 0, 80},  {10, 3, 90}, {11, 0, 70},  {17, 2, 70},
        {17, 3, 80}, {17, 4, 90}, {18, 0, 60}, {20, 0, 60}, {24, 5, 90}, {25, 0, 50},  {30, 4, 70},
        {30, 5, 80}, {30, 9, 80}, {50, 3, 60}, {98, 0, 50}, {99, 4, 70}, {12, -1, 70},
    };
    for (const ComboWindowCase& c : cases) {
        EXPECT_EQ(GameMaster::GetComboTimeMax(c.stage, c.failCount), c.ticks)
            << "stage " << c.stage << " with " << c.failCount << " failures";
    }
}

} // namespace
} // namespace nibbora
