#pragma once
// One stage-table record: the limit, goal set, colour shares, goal counts and obstacles of one
// mission step of a stage step. A value type: lookups copy what they hand out.

#include "definitions/DataMaster.h"

#include <array>
#include <cstdint>
#include <set>

namespace nibbora {

using GoalTypeSet = std::set<GoalType>;
using ColourList = std::array<int32_t, CountOf<BallType>()>; // indexed by colour (Yellow..Blue)
using BombList = std::array<int32_t, CountOf<BombType>()>;   // indexed by bomb size
using RockList = std::array<int32_t, 3>;                     // indexed by rock grade 0, 1, 2
using JellyList = std::array<int32_t, 10>; // 0-4: one-layer covers per colour, 5-9: two-layer covers

struct StageInfo {
    LimitType limitType = LimitType::Turn;
    GoalTypeSet goalTypes;  // derived from the goal fields when the record is read
    int32_t stageNum = 0;   // the record's step number (text field 2); no lookup returns it
    int32_t limit = 0;      // moves or seconds, allowance included
    ColourList starPers{};  // colour shares: 0 absent, 200 normal, above 200 favoured
    ColourList starGoals{}; // balls of each colour to pop
    BombList specialGoals{};
    RockList rockCounts{};
    int32_t rockGoal = 0;
    JellyList jellyCounts{};
    int32_t jellyGoal = 0;
    int32_t dropGoal = 0;
    int32_t dropStart = 0;
    char16_t dropType = u'0'; // 'B' flower, 'C' fruit, any other letter seed
    int32_t scoreGoal = 0;
    int32_t bossCount = 0;           // unshielded bosses, one after the other
    int32_t bossHp = 0;              // hit points of each unshielded boss
    char16_t bossSpecialType = u'0'; // shield 'A', 'B', 'C' (small, middle, large bomb) or '0'
    int32_t bossSpecialHp = 0;       // hit points of the shielded boss
    int32_t ufoWallCount = 0;
    ColourList ufoGoals{};
    int32_t ufoHp = 0;
    int32_t ufoStart = 0;
    int32_t overCount = 0; // over line: chain length that counts as an over link
    int32_t overGoal = 0;
    ColourList clearStarGoals{}; // 1 = no ball of this colour may remain
    int32_t comboGoal = 0;
    int32_t scoreMax = 0; // the text's score scale; carried, never looked up

    bool operator==(const StageInfo&) const = default;
};

} // namespace nibbora
