// The hint's cost and the push's effect on a settled 45-ball board: one full pass of group probes
// as the hint search makes them (every ball of the board probed once), beside a bare physics step
// of the same bodies; and a push of the heap run until it is at rest again, with how far the balls
// moved and how long the heap took to settle.

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace nibbora {
namespace {

std::unique_ptr<HeadlessGame> SettledBoard() {
    HeadlessGameOptions options;
    options.seed = 5;
    auto game = std::make_unique<HeadlessGame>(options);
    game->StartBoard(1, 2, HeadlessGame::PlainRecord({200, 200, 200, 200, 200}));
    return game;
}

// One probe per ball, in board order, as the goal-driven pass of the hint search makes them: the
// group search from the ball and the walk over its members.
void BM_HintSearchPass(benchmark::State& state) {
    auto game = SettledBoard();
    GameMaster& board = game->Game();
    int64_t groupBalls = 0;
    for (auto _ : state) {
        groupBalls = 0;
        for (size_t i = 0; i < board.board.ballList.size(); ++i) {
            Ball* ball = board.board.ballList[i];
            if (ball == nullptr || ball->isDead) {
                continue;
            }
            board.FindMatchBalls(ball, false);
            for (const Ball* member : board.board.recommandList) {
                groupBalls += member->hp >= 0 ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(groupBalls);
    }
    state.counters["balls"] = static_cast<double>(board.board.ballList.size());
    state.counters["visited"] = static_cast<double>(groupBalls);
}
BENCHMARK(BM_HintSearchPass);

// The once-a-second intactness check of a shown hint.
void BM_HintIntactCheck(benchmark::State& state) {
    auto game = SettledBoard();
    GameMaster& board = game->Game();
    Ball* largest = nullptr;
    size_t largestSize = 0;
    for (size_t i = 0; i < board.board.ballList.size(); ++i) {
        Ball* ball = board.board.ballList[i];
        board.FindMatchBalls(ball, false);
        if (board.board.recommandList.size() > largestSize) {
            largest = ball;
            largestSize = board.board.recommandList.size();
        }
    }
    board.FindMatchBalls(largest, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.IsMatchedBalls(largest));
    }
    state.counters["group"] = static_cast<double>(largestSize);
}
BENCHMARK(BM_HintIntactCheck);

void BM_BarePhysicsStepSettled(benchmark::State& state) {
    auto game = SettledBoard();
    for (auto _ : state) {
        game->GetPhysics().Step(Time::kFixedDeltaTime);
        game->GetPhysics().DispatchContacts([](const ContactEvent&) {});
    }
}
BENCHMARK(BM_BarePhysicsStepSettled);

// A push of the settled heap, run frame by frame until every ball is at rest again. Counters:
// the mean and largest distance a ball ended up from where it lay, the largest distance any ball
// reached on the way, and the simulated seconds until the heap was at rest.
void BM_PushUntilSettled(benchmark::State& state) {
    auto game = SettledBoard();
    GameMaster& board = game->Game();
    double meanMoved = 0.0;
    double maxMoved = 0.0;
    double peakMoved = 0.0;
    double settleSeconds = 0.0;
    int pushes = 0;
    for (auto _ : state) {
        std::vector<Point2> before;
        std::vector<Ball*> balls = game->Balls();
        for (const Ball* ball : balls) {
            before.push_back(ball->Position());
        }
        board.hints.autoFindTime = DataMaster::findMatchWaitTime;
        board.OnClickedAddForceButton(false);
        int frames = 0;
        double peak = 0.0;
        bool atRest = false;
        while (!atRest && frames < 600) {
            game->RunFrames(1);
            ++frames;
            atRest = frames > 3;
            for (size_t i = 0; i < balls.size(); ++i) {
                const Point2 v = balls[i]->rigid->GetVelocity();
                atRest = atRest && std::hypot(v.x, v.y) < HeadlessGame::restSpeed;
                peak = std::max(peak, static_cast<double>(Point2::Distance(balls[i]->Position(), before[i])));
            }
        }
        double sum = 0.0;
        double largest = 0.0;
        for (size_t i = 0; i < balls.size(); ++i) {
            const double d = Point2::Distance(balls[i]->Position(), before[i]);
            sum += d;
            largest = std::max(largest, d);
        }
        meanMoved += sum / static_cast<double>(balls.size());
        maxMoved = std::max(maxMoved, largest);
        peakMoved = std::max(peakMoved, peak);
        settleSeconds += frames * Engine::kHeadlessFrameSeconds;
        ++pushes;
    }
    state.counters["meanMoved"] = meanMoved / pushes;
    state.counters["maxMoved"] = maxMoved;
    state.counters["peakMoved"] = peakMoved;
    state.counters["settleSeconds"] = settleSeconds / pushes;
}
BENCHMARK(BM_PushUntilSettled)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nibbora
