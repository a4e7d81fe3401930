// The effort model applied to a record: the par moves of its goals and obstacles, and the
// mechanics it shows.

#include "ComposeSupport.h"
#include "Composer.h"

#include <algorithm>
#include <vector>

namespace nibbora::designer {

// Estimates the moves an average player needs for the goals of one record, 0 when it has none.
// Each kind of goal adds its own entry to efforts and the end combines them. Sizer::Size works
// these formulas backwards, so a change here has to be matched there.
double GoalEffort(const EffortModel& model, const StageInfo& r, int32_t colours) {
    std::vector<double> efforts;
    if (r.scoreGoal > 0)
        efforts.push_back(r.scoreGoal / PointsPerMove(model, colours));
    // The first colour costs nothing beyond its balls; each further one adds extraColourMoves. At
    // 4 balls per move, 24 balls over two colours come to 24 / 4 + 0.8 = 6.8 moves.
    if (const int32_t balls = Sum(r.starGoals); balls > 0)
        efforts.push_back(balls / ColourBallsPerMove(model, colours) +
                          model.extraColourMoves * (NonZero(r.starGoals) - 1));
    if (Sum(r.specialGoals) > 0) {
        double bombs = 0;
        for (size_t i = 0; i < 3; ++i)
            bombs += r.specialGoals[i] * model.bombMoves[i];
        efforts.push_back(bombs);
    }
    if (r.rockGoal > 0) {
        // The hits of all rocks are scaled to the share the goal asks for: counts 2/1/1 hold 7
        // hits, so 2 rocks out of 4 cost 3.5 / 1.4 + 1 = 3.5 moves. The floor of 1 keeps the
        // division valid when no rocks are counted.
        const int32_t rocks = std::max(1, Sum(r.rockCounts));
        const double hits = r.rockCounts[0] + 2.0 * r.rockCounts[1] + 3.0 * r.rockCounts[2];
        efforts.push_back(hits * r.rockGoal / rocks / model.rockHitsPerMove + 1);
    }
    if (r.jellyGoal > 0) {
        // The first five counts are one-layer covers by colour, the last five two-layer covers.
        const int32_t one = Sum(std::span(r.jellyCounts).first(5));
        const int32_t two = Sum(std::span(r.jellyCounts).last(5));
        const double layers = (one + 2.0 * two) * r.jellyGoal / std::max(1, one + two);
        efforts.push_back(layers / model.jellyLayersPerMove + 1);
    }
    if (r.dropGoal > 0)
        efforts.push_back(r.dropGoal * model.dropMoves[LetterIndex(r.dropType)]);
    if (r.bossCount > 0 && r.bossHp > 0)
        efforts.push_back(r.bossCount * (r.bossHp / model.bossDamagePerMove + model.bossMoves));
    if (r.bossSpecialType != u'0' && r.bossSpecialHp > 0)
        efforts.push_back(model.shieldMoves[ShieldIndex(r.bossSpecialType)] +
                          r.bossSpecialHp / model.bossDamagePerMove);
    if (r.ufoHp > 0)
        efforts.push_back(Sum(r.ufoGoals) * (r.ufoHp / model.ufoDamagePerMove + model.ufoMoves));
    if (r.overGoal > 0)
        efforts.push_back(r.overGoal * OverLinkMoves(model, r.overCount, colours));
    if (const int32_t clear = NonZero(r.clearStarGoals); clear > 0)
        efforts.push_back(model.clearAllMoves + model.clearAllColourMoves * clear);
    // Combos are estimated in seconds, then converted: a combo of 5 takes 4 + 2.6 * 5 = 17
    // seconds, about 7.7 moves.
    if (r.comboGoal > 0)
        efforts.push_back((model.comboSeconds + model.comboSecondsEach * r.comboGoal) / model.secondsPerMove);
    if (efforts.empty())
        return 0;
    // Goals of one mission progress together: the largest counts in full, the others in part.
    std::sort(efforts.begin(), efforts.end());
    // The sort has put the largest last. Efforts of 10 and 5 give 10 + 0.6 * 5 = 13.
    double total = efforts.back();
    for (size_t i = 0; i + 1 < efforts.size(); ++i)
        total += model.overlap * efforts[i];
    return total;
}

// Rocks and covers that are no goal, and walls, slow a mission down without overlapping it.
double ObstacleEffort(const EffortModel& model, const StageInfo& r) {
    double effort = r.ufoWallCount * model.wallMoves;
    // Rocks that are a goal are already priced by GoalEffort, so counting them here would charge
    // them twice; the same goes for covers below.
    if (r.rockGoal == 0)
        effort +=
            (r.rockCounts[0] + 2.0 * r.rockCounts[1] + 3.0 * r.rockCounts[2]) * model.obstacleRockHitMoves;
    if (r.jellyGoal == 0) {
        const int32_t one = Sum(std::span(r.jellyCounts).first(5));
        const int32_t two = Sum(std::span(r.jellyCounts).last(5));
        effort += (one + 2.0 * two) * model.obstacleJellyLayerMoves;
    }
    return effort;
}

// Where a mechanic has an easier and a harder form, only the harder one is reported. Rocks and
// covers count even as mere obstacles, since the player meets them all the same. Missions is left
// out because one record can't show it.
std::set<Mechanic> MechanicsOf(const StageInfo& r) {
    std::set<Mechanic> uses;
    if (r.scoreGoal > 0)
        uses.insert(Mechanic::Score);
    if (Sum(r.starGoals) > 0)
        uses.insert(Mechanic::Star);
    if (r.specialGoals[1] > 0 || r.specialGoals[2] > 0)
        uses.insert(Mechanic::BigBombs);
    else if (r.specialGoals[0] > 0)
        uses.insert(Mechanic::Bombs);
    if (r.rockCounts[1] > 0 || r.rockCounts[2] > 0)
        uses.insert(Mechanic::Rock2);
    else if (r.rockCounts[0] > 0 || r.rockGoal > 0)
        uses.insert(Mechanic::Rock);
    if (Sum(std::span(r.jellyCounts).last(5)) > 0)
        uses.insert(Mechanic::Jelly2);
    else if (Sum(std::span(r.jellyCounts).first(5)) > 0 || r.jellyGoal > 0)
        uses.insert(Mechanic::Jelly);
    if (r.bossCount >= 2)
        uses.insert(Mechanic::Bosses);
    else if (r.bossCount == 1 || r.bossHp > 0)
        uses.insert(Mechanic::Boss);
    if (r.bossSpecialType == u'A')
        uses.insert(Mechanic::ShieldA);
    if (r.bossSpecialType == u'B')
        uses.insert(Mechanic::ShieldB);
    if (r.bossSpecialType == u'C')
        uses.insert(Mechanic::ShieldC);
    // Any letter other than B or C is taken as a seed.
    if (r.dropGoal > 0)
        uses.insert(r.dropType == u'B'   ? Mechanic::Flower
                    : r.dropType == u'C' ? Mechanic::Fruit
                                         : Mechanic::Seed);
    if (r.ufoHp > 0 || Sum(r.ufoGoals) > 0)
        uses.insert(NonZero(r.ufoGoals) >= 2 ? Mechanic::Ufos : Mechanic::Ufo);
    if (r.overGoal > 0)
        uses.insert(Mechanic::Over);
    if (Sum(r.clearStarGoals) > 0)
        uses.insert(Mechanic::ClearAll);
    if (r.comboGoal > 0)
        uses.insert(Mechanic::Combo);
    if (r.ufoWallCount > 0)
        uses.insert(Mechanic::Wall);
    if (r.limitType == LimitType::Time)
        uses.insert(Mechanic::Time);
    return uses;
}

// Counts the icons the goals take up, which Sizer::Size holds against maxIcons. Score and combo
// goals add none.
int32_t CountedIcons(const StageInfo& r) {
    int32_t icons = NonZero(r.specialGoals);
    // A colour with both a star and a clear-all goal counts once, as do a boss and its shield
    // below.
    for (size_t i = 0; i < colourCount; ++i)
        icons += (r.starGoals[i] > 0 || r.clearStarGoals[i] > 0) ? 1 : 0;
    icons += (r.bossCount > 0 || r.bossSpecialType != u'0') ? 1 : 0;
    icons += r.rockGoal > 0 ? 1 : 0;
    icons += r.jellyGoal > 0 ? 1 : 0;
    icons += r.dropGoal > 0 ? 1 : 0;
    icons += r.ufoHp > 0 ? 1 : 0;
    icons += r.overGoal > 0 ? 1 : 0;
    return icons;
}

} // namespace nibbora::designer
