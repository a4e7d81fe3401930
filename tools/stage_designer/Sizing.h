#pragma once
// Sizing: how much of each goal fits a share of a mission's par moves, on a given board.
// Internal to the designer.

#include "ComposeSupport.h"

#include <set>
#include <vector>

namespace nibbora::designer {

struct Board {
    int32_t colours = 5;
    std::vector<BallType> present; // colours on the board, in colour order
};

/// `count` distinct colours of the board (all when fewer), avoiding `avoid` when possible, sorted.
std::vector<BallType> PickColours(const Board& board, size_t count, StepRandom& random,
                                  const std::set<BallType>& avoid = {});

/// Adds `one` one-layer and `two` two-layer covers over up to `colours` colours of the board,
/// at most five on a colour.
void SpreadJelly(StageInfo& record, int32_t one, int32_t two, const Board& board, size_t colours,
                 StepRandom& random);

/// Goals whose counts name colours are sized last, so they can fit the icons that are left.
int32_t SizingOrder(Mechanic mechanic);

struct Sizer {
    StepRef ref;
    double size = 0; // 0..1: how much there is to do, from stage progress and difficulty
    const Board& board;
    StepRandom& random;
    const EffortModel& m;
    /// The goals' size against the model's (below 1 where the measurements shrank them): UFOs
    /// get fewer points with it, down to 40 %.
    double scale = 1;

    /// Adds `mechanic` to the record with amounts worth about `effort` moves; over goals use `overLine`.
    void Size(StageInfo& record, Mechanic mechanic, double effort, int32_t overLine);
};

} // namespace nibbora::designer
