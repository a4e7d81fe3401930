#pragma once
// The scenario tests' fixture: a headless game (the same harness the headless driver uses) with
// a fixed seed, and helpers to fill the board and find chains on the settled heap.

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "profile/PlayerInfoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace nibbora::test {

class ScenarioFixture : public ::testing::Test {
protected:
    static constexpr ColourList fiveColours{200, 200, 200, 200, 200};

    std::unique_ptr<HeadlessGame> game;

    void SetUp() override {
        game.reset(); // one engine at a time: the old scene goes before the new one is built
        HeadlessGameOptions options;
        options.seed = 7;
        game = std::make_unique<HeadlessGame>(options);
        ASSERT_NE(game->Scene().game, nullptr) << "the board scene did not load";
        ASSERT_TRUE(game->Game().BindErrors().empty());
    }

    GameMaster& Board() { return game->Game(); }

    /// Fills and settles a board of the given colour shares (no goals, no obstacles).
    /// Stage 1 step 2: the first step teaches with its own lesson and has no board to test on.
    void StartBoard(const ColourList& shares) { game->StartBoard(1, 2, HeadlessGame::PlainRecord(shares)); }
    /// A board of one colour only: every path of neighbours is a chain.
    void StartOneColour(BallType colour) {
        ColourList shares{};
        shares[static_cast<size_t>(colour)] = 200;
        StartBoard(shares);
    }

    /// `length` living balls, each accepted by accept(ball, index) and a neighbour of the one
    /// before (in link distance); empty when the heap holds no such path.
    std::vector<Ball*> FindPath(size_t length, const std::function<bool(const Ball&, size_t)>& accept) {
        std::vector<Ball*> path;
        const std::vector<Ball*> balls = game->Balls();
        std::function<bool()> extend = [&]() -> bool {
            if (path.size() == length) {
                return true;
            }
            for (Ball* candidate : balls) {
                if (candidate->isDead || std::find(path.begin(), path.end(), candidate) != path.end() ||
                    !accept(*candidate, path.size())) {
                    continue;
                }
                if (!path.empty() && !GameMaster::IsNeighbour(*path.back(), *candidate)) {
                    continue;
                }
                path.push_back(candidate);
                if (extend()) {
                    return true;
                }
                path.pop_back();
            }
            return false;
        };
        extend();
        return path.size() == length ? path : std::vector<Ball*>{};
    }

    std::vector<Ball*> FindColourPath(size_t length, BallType colour) {
        return FindPath(length,
                        [colour](const Ball& b, size_t) { return b.ballType == colour && b.hp == 0; });
    }

    /// A board list as the balls it holds now (a stale handle reads null).
    static std::vector<Ball*> Pointers(const std::vector<BallHandle>& list) {
        return {list.begin(), list.end()};
    }

    static std::vector<int64_t> Ids(const std::vector<Ball*>& balls) {
        std::vector<int64_t> ids;
        for (const Ball* ball : balls) {
            ids.push_back(ball->id);
        }
        return ids;
    }

    int CountLiving(BallType kind) const {
        int count = 0;
        for (const Ball* ball : game->Balls()) {
            count += (!ball->isDead && ball->ballType == kind) ? 1 : 0;
        }
        return count;
    }

    /// The bombs on the board, newest last.
    std::vector<Ball*> Bombs() const {
        std::vector<Ball*> bombs;
        for (Ball* ball : game->Balls()) {
            if (ball->ballType == BallType::Bomb && !ball->isDead) {
                bombs.push_back(ball);
            }
        }
        return bombs;
    }
};

} // namespace nibbora::test
