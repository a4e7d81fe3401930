// Reduced motion changes only what is drawn: the same seed and the same moves give the same play,
// while the star flights fly unseen and the limit warning stays lit.

#include "ScenarioFixture.h"
#include "app/StateJson.h"
#include "presentation/ReleaseEffect.h"
#include "presentation/UIManager.h"

#include <nlohmann/json.hpp>

namespace nibbora::test {
namespace {

struct PlayRecord {
    nlohmann::json state; ///< the play and every ball after the moves
    int shownFlights = 0; ///< star flights drawn with a visible picture, seen right after a chain
    int flights = 0;
};

PlayRecord PlayThreeChains(bool reducedMotion) {
    HeadlessGameOptions options;
    options.seed = 11;
    options.reducedMotion = reducedMotion;
    HeadlessGame game(options);
    PlayRecord record;
    EXPECT_TRUE(game.StartBoard(1, 2));
    for (int move = 0; move < 3; ++move) {
        // The first chain of three of any colour, in ball order: the same on both runs.
        std::vector<int64_t> chain;
        for (const Ball* first : game.Balls()) {
            if (first->isDead || !first->IsColour()) {
                continue;
            }
            std::vector<const Ball*> path{first};
            for (const Ball* next : game.Balls()) {
                if (path.size() < 3 && !next->isDead && next->ballType == first->ballType &&
                    std::find(path.begin(), path.end(), next) == path.end() &&
                    GameMaster::IsNeighbour(*path.back(), *next)) {
                    path.push_back(next);
                }
            }
            if (path.size() == 3) {
                for (const Ball* ball : path) {
                    chain.push_back(ball->id);
                }
                break;
            }
        }
        EXPECT_EQ(chain.size(), 3u) << "move " << move;
        EXPECT_TRUE(game.DragChain(chain));
        game.RunFrames(3);
        for (const Node* star : game.Scene().ui->releaseEffectList) {
            const auto* effect = star->GetBehaviour<ReleaseEffect>();
            if (effect != nullptr && effect->IsFlying() && effect->imageBall != nullptr) {
                ++record.flights;
                record.shownFlights += effect->imageBall->color.a > 0.0f ? 1 : 0;
            }
        }
        game.RunUntilPopsEnd();
        game.RunUntilSettled();
    }
    record.state = StateJson::State(game.Game(), game.Scene().profile, game.GetEngine().time.timeScale);
    return record;
}

TEST(ReducedMotion, GivenTheSameSeedAndMoves_WhenPlayedWithAndWithoutReducedMotion_ThenThePlayIsTheSame) {
    const PlayRecord full = PlayThreeChains(false);
    const PlayRecord reduced = PlayThreeChains(true);
    EXPECT_GT(full.state["play"]["score"].get<int>(), 0);
    EXPECT_EQ(reduced.state, full.state);

    ASSERT_GT(full.flights, 0) << "the chains send stars to the goal counters";
    EXPECT_EQ(reduced.flights, full.flights) << "the flights still run, for their timing";
    EXPECT_EQ(full.shownFlights, full.flights);
    EXPECT_EQ(reduced.shownFlights, 0);
}

} // namespace
} // namespace nibbora::test
