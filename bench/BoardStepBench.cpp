// One fixed step of a settled 45-ball board while the player holds a 10-ball chain (touch
// reading, link lines, the candidate glow refreshed every 20th step), beside the bare physics
// step of the same bodies; and the same with a boss, rocks and drops on the board.

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace nibbora {
namespace {

// A settled one-colour board with a chain of ten held under the pointer; with `specials`, a
// boss, four rocks and two flowers among the balls off the chain.
std::unique_ptr<HeadlessGame> HeldChainBoard(bool specials = false) {
    HeadlessGameOptions options;
    options.seed = 3;
    auto game = std::make_unique<HeadlessGame>(options);
    StageInfo record = HeadlessGame::PlainRecord({0, 0, 200, 0, 0});
    game->StartBoard(1, 2, record);
    if (specials) {
        GameMaster& board = game->Game();
        std::vector<Ball*> all = game->Balls();
        // Every fourth ball from the top of the heap: spread over the board, most chains pass one.
        std::sort(all.begin(), all.end(),
                  [](const Ball* a, const Ball* b) { return a->Position().y > b->Position().y; });
        all[0]->InitBoss(BombType::End);
        board.special.bossBall = all[0];
        board.goals.bossHp = 99;
        for (size_t i = 1; i <= 4; ++i) {
            all[i * 4]->InitRock(2);
            board.board.rockList.push_back(all[i * 4]);
        }
        for (size_t i = 5; i <= 6; ++i) {
            all[i * 4]->InitDrop(1, 0);
            board.board.seedBallList.push_back(all[i * 4]);
        }
        game->RunSeconds(1.5f);
    }
    std::vector<Ball*> path;
    std::vector<Ball*> balls = game->Balls();
    balls.erase(std::remove_if(balls.begin(), balls.end(), [](const Ball* b) { return !b->IsColour(); }),
                balls.end());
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

// The same held step with a boss, rocks and drops on the board.
void BM_SpecialBoardFixedStep(benchmark::State& state) {
    auto game = HeldChainBoard(true);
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
    int awake = 0;
    for (Ball* ball : board.board.ballList) {
        awake += ball->rigid->IsAwake() ? 1 : 0;
    }
    state.counters["awake"] = awake;
}
BENCHMARK(BM_SpecialBoardFixedStep);

// What a change of that chain adds: the boss, rocks and drops next to it found again.
void BM_SpecialTargetsRefresh(benchmark::State& state) {
    auto game = HeldChainBoard(true);
    GameMaster& board = game->Game();
    for (auto _ : state) {
        board.CheckAllChainTargets();
    }
    state.counters["rocksTargeted"] = static_cast<double>(board.board.rockCheckList.size());
    state.counters["dropsTargeted"] = static_cast<double>(board.board.seedCheckList.size());
    state.counters["bossTargeted"] = board.flags.isTargetBoss ? 1.0 : 0.0;
}
BENCHMARK(BM_SpecialTargetsRefresh);

void BM_BarePhysicsStep(benchmark::State& state) {
    auto game = HeldChainBoard();
    for (auto _ : state) {
        StepPhysics(game->GetPhysics());
    }
}
BENCHMARK(BM_BarePhysicsStep);

} // namespace
} // namespace nibbora
