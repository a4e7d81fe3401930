/*
 * Checks that GetStageKey joins a stage and a step as stage * 100 + step, and that it returns -1
 * when the step is negative or the result does not fit in 32 bits.
 */
#include "definitions/StageKey.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

struct KeyCase {
    int32_t stage;
    int32_t step;
    int32_t key;
};

class StageKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(StageKeyTest, GivenStageAndStep_WhenTheKeyIsFormed_ThenItIsTheStageFollowedByTheStepInTwoDigits) {
    const KeyCase c = GetParam();
    EXPECT_EQ(GetStageKey(c.stage, c.step), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StageKeyTest,
    testing::Values(KeyCase{1, 1, 101}, KeyCase{12, 5, 1205}, KeyCase{12, 10, 1210}, KeyCase{98, 3, 9803},
                    KeyCase{98, 5, 9805}, KeyCase{50, 10, 5010}, KeyCase{1, 0, 100},
                    // Three-digit steps run into the next stage's keys, as the text does.
                    KeyCase{1, 100, 1100}));

TEST(StageKeyTest, GivenANegativeStepOrAKeyBeyond32Bits_WhenTheKeyIsFormed_ThenItNamesNoRecord) {
    EXPECT_EQ(GetStageKey(1, -1), -1);
    // 30000000 * 100 + 1 is 3000000001, above the int32_t maximum of 2147483647, so -1 comes back
    // instead of a wrapped key.
    EXPECT_EQ(GetStageKey(30000000, 1), -1);
}

} // namespace
} // namespace nibbora
