// The soak player: plays step after step of the map headless with a simple policy (the longest
// chain of one colour it finds, up to six balls; when none is left it waits for the heap to move,
// and gives the play up after a while). It prints one line per play and a summary with the
// resident memory at the start and the end, and exits non-zero when a play got stuck.
//
// The kill smoke test runs it on a real profile and kills it at random moments; scripts/soak
// runs it under the sanitizers for many plays.

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "definitions/DataMaster.h"
#include "platform/Log.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace nibbora;

namespace {

// Simulated seconds a play may last before it counts as stuck.
constexpr float maxPlaySeconds = 600.0f;
// Waits without any chain on the board before the play is given up (a stuck board, not a crash).
constexpr int maxIdleWaits = 20;
constexpr size_t longestChain = 6;
constexpr size_t shortestChain = 3;

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The longest path of living, undamaged balls of one colour, each a neighbour of the one before.
std::vector<int64_t> FindChain(const HeadlessGame& game) {
    const std::vector<Ball*> balls = game.Balls();
    std::vector<Ball*> best;
    std::vector<Ball*> path;
    int budget = 20000; // search steps, so a dense heap stays quick
    std::function<void()> extend = [&] {
        if (path.size() > best.size())
            best = path;
        if (path.size() == longestChain || --budget <= 0)
            return;
        for (Ball* next : balls) {
            if (next->isDead || !next->IsColour() || next->hp != 0 || next->ballType != path.front()->ballType ||
                std::find(path.begin(), path.end(), next) != path.end() ||
                !GameMaster::IsNeighbour(*path.back(), *next))
                continue;
            path.push_back(next);
            extend();
            path.pop_back();
            if (best.size() == longestChain || budget <= 0)
                return;
        }
    };
    for (Ball* first : balls) {
        if (first->isDead || !first->IsColour() || first->hp != 0)
            continue;
        path = {first};
        extend();
        if (best.size() == longestChain || budget <= 0)
            break;
    }
    std::vector<int64_t> ids;
    if (best.size() >= shortestChain)
        for (const Ball* ball : best)
            ids.push_back(ball->id);
    return ids;
}

struct StageStep {
    int32_t stage;
    int32_t step;
};

// The steps that open with a lesson wait for the player to do what it shows (follow the hand,
// use the item); the lessons have their own checks (the driver follows each full one to its
// end), so the soak plays the rest.
std::vector<StageStep> MapSteps() {
    std::vector<StageStep> steps;
    for (int32_t stage = 1; stage <= DataMaster::stageCount; ++stage)
        for (int32_t step = 1; step <= DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)]; ++step)
            if (GameMaster::FullTutorialOf(stage, step, true).number == 0 &&
                GameMaster::SmallTutorialOf(stage, step).number == 0)
                steps.push_back({stage, step});
    return steps;
}

enum class Outcome { Cleared, Failed, GivenUp, Stuck, NotStarted };

const char* Name(Outcome outcome) {
    switch (outcome) {
    case Outcome::Cleared: return "cleared";
    case Outcome::Failed: return "failed";
    case Outcome::GivenUp: return "given-up";
    case Outcome::Stuck: return "stuck";
    case Outcome::NotStarted: return "not-started";
    }
    return "?";
}

Outcome Play(HeadlessGame& game, StageStep at, int& chains) {
    if (!game.StartBoard(at.stage, at.step))
        return Outcome::NotStarted;
    GameMaster& board = game.Game();
    float seconds = 0.0f;
    int idle = 0;
    while (board.flags.isGameMode) {
        if (seconds > maxPlaySeconds)
            return Outcome::Stuck;
        const bool timeRuns = game.GetEngine().time.timeScale > 0.0f;
        const std::vector<int64_t> chain =
            board.flags.isPlayable && timeRuns ? FindChain(game) : std::vector<int64_t>{};
        if (!chain.empty() && game.DragChain(chain)) {
            ++chains;
            idle = 0;
            game.RunUntilPopsEnd();
            seconds += 1.0f;
            continue;
        }
        if (board.flags.isPlayable && ++idle > maxIdleWaits) {
            board.EndStage();
            return Outcome::GivenUp;
        }
        game.RunSeconds(0.5f);
        seconds += 0.5f;
    }
    return board.flags.isStageClear ? Outcome::Cleared : Outcome::Failed;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays many map steps headless with a simple policy", "nibbora_soak"};
    int plays = 10;
    uint64_t seed = 1;
    std::string profile;
    bool verbose = false;
    int start = -1;
    app.add_option("--start", start, "Play the map's steps in order from this one (0 = stage 1 step 1)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--plays", plays, "Plays to make, spread over the map's steps (in order, round again)")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Random seed of the first play; each play adds one");
    app.add_option("--profile", profile,
                   "Profile directory (default: a fresh temporary one)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--verbose", verbose, "Log the game's messages");
    CLI11_PARSE(app, argc, argv);
    Log::Init(verbose);

    HeadlessGameOptions options;
    options.seed = seed;
    options.profileDir = profile;
    HeadlessGame game(options);
    const std::vector<StageStep> steps = MapSteps();
    const long startKilobytes = ResidentKilobytes();
    int stuck = 0;
    int cleared = 0;
    for (int play = 0; play < plays; ++play) {
        // Fewer plays than steps are spread over the whole map; more go round it again. With
        // --start the steps are played in map order from that one.
        const size_t count = steps.size();
        const auto index = static_cast<size_t>(play);
        const size_t spread = static_cast<size_t>(plays) < count && start < 0
                                  ? index * count / static_cast<size_t>(plays)
                                  : (index + static_cast<size_t>(std::max(start, 0))) % count;
        const StageStep at = steps[spread];
        int chains = 0;
        const Outcome outcome = Play(game, at, chains);
        cleared += outcome == Outcome::Cleared ? 1 : 0;
        stuck += outcome == Outcome::Stuck || outcome == Outcome::NotStarted ? 1 : 0;
        std::printf("play %d stage %d step %d: %s after %d chains, rss %ld KiB\n", play + 1, at.stage, at.step,
                    Name(outcome), chains, ResidentKilobytes());
        std::fflush(stdout);
    }
    const long endKilobytes = ResidentKilobytes();
    std::printf("soak: %d plays, %d cleared, %d stuck; rss %ld KiB at the start, %ld KiB at the end (%+ld KiB)\n",
                plays, cleared, stuck, startKilobytes, endKilobytes, endKilobytes - startKilobytes);
    return stuck == 0 ? 0 : 1;
}
