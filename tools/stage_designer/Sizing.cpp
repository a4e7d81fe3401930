/*
 * Turns an effort in moves into concrete goal numbers on a record, mostly by running the formulas
 * of GoalEffort backwards. Sizer::Size handles one mechanic per call and leaves the other goals in
 * the record alone, so a mission is built up over several calls. Star and bomb goals look at the
 * icons already taken, which makes the order of calls matter; SizingOrder ranks the mechanics for
 * that. Colours and bomb patterns are drawn from the step's StepRandom, so an added or moved draw
 * changes those after it.
 */
#include "Sizing.h"

#include <fmt/format.h>

#include <array>

namespace nibbora::designer {

// Draws distinct colours of the board. Avoiding is only a preference: when it would leave nothing,
// the whole board is used. The result is shorter than count when the pool runs out.
std::vector<BallType> PickColours(const Board& board, size_t count, StepRandom& random,
                                  const std::set<BallType>& avoid) {
    std::vector<BallType> pool;
    for (BallType colour : board.present)
        if (!avoid.contains(colour))
            pool.push_back(colour);
    if (pool.empty())
        pool = board.present;
    std::vector<BallType> picked;
    while (picked.size() < count && !pool.empty()) {
        const size_t at = random.Below(pool.size());
        picked.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<ptrdiff_t>(at));
    }
    // Sorted so that the result depends on which colours were drawn, not on the order of the
    // draws.
    std::sort(picked.begin(), picked.end());
    return picked;
}

// Deals covers to the picked colours in turn. Both kinds share the limit of five per colour, so
// two colours hold at most ten covers.
void SpreadJelly(StageInfo& r, int32_t one, int32_t two, const Board& board, size_t colours,
                 StepRandom& random) {
    const std::vector<BallType> picked = PickColours(board, std::min(colours, board.present.size()), random);
    std::array<int32_t, colourCount> onColour{};
    // Shared by both loops below, so one-layer covers carry on with the colour after the last
    // two-layer one.
    size_t next = 0;
    const auto place = [&](size_t offset) {
        // Tries each picked colour once; when all are full the cover is dropped.
        for (size_t tries = 0; tries < picked.size(); ++tries) {
            const size_t colour = Index(picked[next++ % picked.size()]);
            // About nine balls of a colour fill the board; five covers leave some free to chain.
            if (onColour[colour] < 5) {
                ++onColour[colour];
                ++r.jellyCounts[colour + offset];
                return true;
            }
        }
        return false;
    };
    // Two-layer covers go first, so if room runs out the one-layer ones are dropped.
    for (int32_t i = 0; i < two; ++i)
        place(5);
    for (int32_t i = 0; i < one; ++i)
        place(0);
}

// Writes the goal fields of one mechanic for an effort of e moves; overLine matters only to Over.
// Limits and rounding can make the goal cost more or less than e. Mechanics that are features, not
// goals, throw DesignError.
void Sizer::Size(StageInfo& r, Mechanic mechanic, double e, int32_t overLine) {
    const double z = size;
    switch (mechanic) {
    case Mechanic::Score:
        // A score goal stays worth chasing as scores grow along the map.
        r.scoreGoal =
            std::max(RoundTo(300 + 20 * ref.stage, 50), RoundTo(e * PointsPerMove(m, board.colours), 50));
        break;
    case Mechanic::Star: {
        // Small steps ask for one colour, and three need stage 6 or later. The icon budget can
        // lower this, but never below one.
        size_t wanted = z < 0.35 ? 1 : (z < 0.7 || ref.stage < 6) ? 2 : 3;
        const int32_t budget = maxIcons - CountedIcons(r);
        wanted = std::min<size_t>(wanted, static_cast<size_t>(std::max(1, budget)));
        const std::vector<BallType> colours = PickColours(board, wanted, random);
        // Takes the cost of the further colours off first: 8.8 moves, two colours and 4 balls per
        // move give (8.8 - 0.8) * 4 = 32 balls, 16 each before NiceCount.
        const double balls = std::max(5.0 * colours.size(), (e - m.extraColourMoves * (colours.size() - 1)) *
                                                                ColourBallsPerMove(m, board.colours));
        for (BallType colour : colours)
            r.starGoals[Index(colour)] = std::max(5, NiceCount(balls / colours.size()));
        break;
    }
    case Mechanic::Bombs:
        r.specialGoals = {ClampInt(Round(e / m.bombMoves[0]), 1, 6), 0, 0};
        break;
    case Mechanic::BigBombs: {
        // Patterns of sizes; the larger mixes come with larger steps.
        static const BombList patterns[] = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}, {0, 0, 1}};
        const int32_t budget = maxIcons - CountedIcons(r) - 1; // leave room for a colour goal
        std::vector<BombList> usable;
        for (const BombList& p : patterns) {
            const bool sizeFits = NonZero(p) <= std::max(1, budget);
            const bool largeFits = (p[2] == 0 || z >= 0.4) && (NonZero(p) < 3 || z >= 0.5);
            if (sizeFits && largeFits)
                usable.push_back(p);
        }
        // The single middle bomb passes both tests at any size and budget, so usable is never
        // empty.
        const BombList pattern = usable[random.Below(usable.size())];
        double unit = 0;
        for (size_t i = 0; i < 3; ++i)
            unit += pattern[i] * m.bombMoves[i];
        // The pattern is repeated to fill the effort: small plus middle costs 5.2 moves, so 10.4
        // moves give two of each. The caps then apply to each size separately and can skew the
        // mix.
        const int32_t times = std::max(1, Round(e / unit));
        const int32_t caps[3] = {6, 4, 3};
        for (size_t i = 0; i < 3; ++i)
            r.specialGoals[i] = std::min(caps[i], pattern[i] * times);
        break;
    }
    case Mechanic::Rock:
    case Mechanic::Rock2: {
        // The 1 taken off is the fixed move GoalEffort adds to a rock goal; covers do the same
        // below.
        const double hits = std::max(2.0, (e - 1) * m.rockHitsPerMove);
        // Early steps show a handful of rocks; later ones up to a dozen.
        const int32_t most = 4 + Round(8 * z);
        if (mechanic == Mechanic::Rock) {
            const int32_t rocks = ClampInt(Round(hits), 3, most);
            r.rockCounts = {rocks, 0, 0};
        } else {
            // Works from the average hits per rock. At size 0.5 the shares are 0.325, 0.35 and
            // 0.325, or 2 hits per rock, so 12 hits give 6 rocks, split 2/2/2.
            const double hard = 0.15 + 0.35 * z;
            const double middle = 0.35;
            const double perRock = (1 - hard - middle) + 2 * middle + 3 * hard;
            const int32_t rocks = ClampInt(Round(hits / perRock), 3, most);
            const int32_t grade2 = std::max(1, Round(rocks * hard));
            const int32_t grade1 = std::max(1, Round(rocks * middle));
            r.rockCounts = {std::max(0, rocks - grade1 - grade2), grade1, grade2};
        }
        r.rockGoal = Sum(r.rockCounts);
        break;
    }
    case Mechanic::Jelly:
    case Mechanic::Jelly2: {
        const double layers = std::max(3.0, (e - 1) * m.jellyLayersPerMove);
        const size_t colours = 2 + (z > 0.5 ? 1 : 0) + (z > 0.8 ? 1 : 0);
        const int32_t most = 4 + Round(12 * z);
        int32_t one = 0, two = 0;
        if (mechanic == Mechanic::Jelly) {
            one = ClampInt(Round(layers), 3, most);
        } else {
            // With this share of two-layer covers, a cover averages 1 + share layers. At size 0.5,
            // 9.3 layers make 6 covers, 3 of each kind.
            const double share = 0.4 + 0.3 * z;
            const double covers = layers / (1 + share);
            two = std::max(1, Round(covers * share));
            one = std::max(0, ClampInt(Round(covers), 3, most) - two);
        }
        SpreadJelly(r, one, two, board, colours, random);
        // Summed from the record, not from one and two, because SpreadJelly may have dropped
        // covers and the goal must stay reachable.
        r.jellyGoal = Sum(r.jellyCounts);
        break;
    }
    case Mechanic::Seed:
    case Mechanic::Flower:
    case Mechanic::Fruit: {
        const int32_t kind = mechanic == Mechanic::Seed ? 0 : mechanic == Mechanic::Flower ? 1 : 2;
        r.dropType = kind == 0 ? u'A' : kind == 1 ? u'B' : u'C';
        r.dropGoal = ClampInt(Round(e / m.dropMoves[kind]), 1, 8);
        // Each threshold is at least the number it yields, so no more drops start on the board
        // than the goal asks for.
        r.dropStart = r.dropGoal >= 6 ? 3 : r.dropGoal >= 3 ? 2 : 1;
        break;
    }
    case Mechanic::Boss:
        r.bossCount = 1;
        r.bossHp = ClampInt(Round((e - m.bossMoves) * m.bossDamagePerMove), 5, 60);
        break;
    case Mechanic::Bosses:
        r.bossCount = e >= 14 && z > 0.6 ? 3 : 2;
        // The effort is split evenly: 14 moves for two bosses leave 7 - 1 = 6 moves of damage
        // each, so 9 hp.
        r.bossHp = ClampInt(Round((e / r.bossCount - m.bossMoves) * m.bossDamagePerMove), 6, 40);
        break;
    case Mechanic::ShieldA:
    case Mechanic::ShieldB:
    case Mechanic::ShieldC: {
        const int32_t kind = mechanic == Mechanic::ShieldA ? 0 : mechanic == Mechanic::ShieldB ? 1 : 2;
        r.bossSpecialType = kind == 0 ? u'A' : kind == 1 ? u'B' : u'C';
        // An effort below the cost of breaking the shield goes negative here; the lower limit
        // still gives 8 hp.
        r.bossSpecialHp = ClampInt(Round((e - m.shieldMoves[kind]) * m.bossDamagePerMove), 8, 60);
        break;
    }
    case Mechanic::Ufo:
    case Mechanic::Ufos: {
        const size_t colours = mechanic == Mechanic::Ufo ? 1 : z < 0.7 ? 2 : 3;
        const std::vector<BallType> picked = PickColours(board, colours, random);
        // Tougher UFOs come later; their number fills the mission's share.
        r.ufoHp = ClampInt(Round((4 + 14 * z) * std::clamp(scale, 0.4, 1.0)), 3, 20);
        const double each = r.ufoHp / m.ufoDamagePerMove + m.ufoMoves;
        // At least one UFO per picked colour, or a colour would drop out of the goal. With 11 hp
        // each costs about 4.6 moves, so 14 moves give 3, dealt 2 and 1 over two colours.
        const int32_t total = ClampInt(Round(e / each), static_cast<int32_t>(picked.size()), 6);
        for (int32_t i = 0; i < total; ++i)
            ++r.ufoGoals[Index(picked[static_cast<size_t>(i) % picked.size()])];
        r.ufoStart = std::min(total, picked.size() >= 3 ? 3 : total >= 3 ? 2 : 1);
        break;
    }
    case Mechanic::Over:
        r.overCount = overLine;
        r.overGoal = ClampInt(Round(e / OverLinkMoves(m, overLine, board.colours)), 1, 8);
        break;
    case Mechanic::ClearAll: {
        // Each colour more to empty strands balls far more often (a board that refills nothing):
        // shrunk goals ask for one colour.
        size_t colours = 2;
        if (z < 0.6 || scale < 0.8)
            colours = 1;
        else if (ref.stage >= 30 && z > 0.8 && scale > 0.95)
            colours = 3;
        for (BallType colour : PickColours(board, colours, random))
            r.clearStarGoals[Index(colour)] = 1;
        break;
    }
    case Mechanic::Combo:
        // The combo formula of GoalEffort solved for the count: 10 moves are 22 seconds, (22 - 4)
        // / 2.6 = 6.9, so a combo of 7.
        r.comboGoal = ClampInt(Round((e * m.secondsPerMove - m.comboSeconds) / m.comboSecondsEach), 3, 25);
        break;
    default:
        throw DesignError(fmt::format("{}: {} is not a goal", ToString(ref), MechanicName(mechanic)));
    }
}

// Star ranks highest because it can shrink to the icons left, while bombs reserve one for a colour
// goal.
int32_t SizingOrder(Mechanic m) {
    if (m == Mechanic::Star)
        return 3;
    if (m == Mechanic::ClearAll)
        return 2;
    if (IsBombs(m))
        return 1;
    return 0;
}

} // namespace nibbora::designer
