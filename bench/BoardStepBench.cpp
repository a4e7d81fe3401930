// One fixed step of a settled 45-ball board while the player holds a 10-ball chain (touch
// reading, link lines, the candidate glow refreshed every 20th step), beside the bare physics
// step of the same bodies.

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace nibbora {
namespace {

// A settled one-colour board with a chain of ten held under the pointer.
std::unique_ptr<HeadlessGame> HeldChainBoard() {
    HeadlessGameOptions options;
    options.seed = 3;
    auto game = std::make_unique<HeadlessGame>(options);
    StageInfo record = HeadlessGame::PlainRecord({0, 0, 200, 0, 0});
    game->StartBoard(1, 1, record);
    std::vector<Ball*> path;
    const std::vector<Ball*> balls = game->Balls();
    std::function<bool()> extend = [&]() -> bool {
        if (path.size() == 10) {
            return true;
        }
        for (Ball* b : balls) {
            if (std::find(path.begin(), path.end(), b) != path.end()) {
                continue;
            }
            if (!path.empty() && !GameMaster::IsNeighbour(*path.back(), *b)) {
                continue;
            }
            path.push_back(b);
            if (extend()) {
                return true;
            }
            path.pop_back();
        }
        return false;
    };
    extend();
    std::vector<int64_t> ids;
    for (const Ball* b : path) {
        ids.push_back(b->id);
    }
    game->HoldChain(ids);
    game->RunSeconds(1.0f);
    return game;
}

void StepPhysics(Physics2D& physics) {
    physics.Step(Time::kFixedDeltaTime);
    physics.DispatchContacts([](const ContactEvent&) {});
}

void BM_BoardFixedStep(benchmark::State& state) {
    auto game = HeldChainBoard();
    GameMaster& board = game->Game();
    if (board.board.checkList.size() != 10) {
        state.SkipWithError("no chain of ten is held");
        return;
    }
    for (auto _ : state) {
        board.FixedUpdate();
        for (Ball* ball : board.board.ballList) {
            ball->FixedUpdate();
        }
        StepPhysics(game->GetPhysics());
    }
    state.counters["chain"] = static_cast<double>(board.board.checkList.size());
    int awake = 0;
    for (Ball* ball : board.board.ballList) {
        awake += ball->rigid->IsAwake() ? 1 : 0;
    }
    state.counters["awake"] = awake;
}
BENCHMARK(BM_BoardFixedStep);

// The game's share alone: the same step without the physics.
void BM_BoardGameOnly(benchmark::State& state) {
    auto game = HeldChainBoard();
    GameMaster& board = game->Game();
    for (auto _ : state) {
        board.FixedUpdate();
        for (Ball* ball : board.board.ballList) {
            ball->FixedUpdate();
        }
    }
}
BENCHMARK(BM_BoardGameOnly);

void BM_BarePhysicsStep(benchmark::State& state) {
    auto game = HeldChainBoard();
    for (auto _ : state) {
        StepPhysics(game->GetPhysics());
    }
}
BENCHMARK(BM_BarePhysicsStep);

} // namespace
} // namespace nibbora
