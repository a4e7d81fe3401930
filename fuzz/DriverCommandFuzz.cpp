// libFuzzer target for the headless driver's command lines: no line may crash the driver, every
// answer is a JSON object with an "ok" flag, and a command refused at once changes nothing of
// the play. One game is built for the whole run and a step started in it; commands that run
// frames are given at most two seconds of them.

#include "app/DriverCommands.h"
#include "app/HeadlessGame.h"
#include "app/StateJson.h"
#include "board/GameMaster.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

using namespace nibbora;

namespace {

constexpr int kMaxFrames = 120;

struct Harness {
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<DriverCommands> commands;
    std::ostringstream out;
};

Harness& Driver() {
    static Harness harness = [] {
        Harness h;
        h.game = std::make_unique<HeadlessGame>();
        std::istringstream none;
        h.runner = std::make_unique<ScriptRunner>(LineSource::FromStream(none), h.out);
        h.runner->AddBasicCommands({});
        h.commands = std::make_unique<DriverCommands>(*h.game);
        h.commands->AddTo(*h.runner);
        h.game->StartBoard(1, 2);
        return h;
    }();
    return harness;
}

nlohmann::json Snapshot(Harness& h) {
    return StateJson::State(h.game->Game(), &h.game->Profile(), h.game->GetEngine().time.timeScale);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = Driver();
    const std::string line(reinterpret_cast<const char*>(data), size);
    const nlohmann::json before = Snapshot(h);
    ScriptRunner::Result result = h.runner->Execute(line);
    const bool runsFrames = result.frames > 0 || result.seconds > 0.0 || static_cast<bool>(result.advance);
    if (result.advance) {
        for (int frame = 0; frame < kMaxFrames && !result.advance(); ++frame)
            h.game->RunFrames(1);
    }
    const nlohmann::json answer = result.finish ? result.finish() : result.answer;
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
        std::abort();
    if (!runsFrames && !answer["ok"].get<bool>() && Snapshot(h) != before)
        std::abort();
    // A play that ended is started again, so later inputs still meet an open board.
    if (!h.game->Game().flags.isGameMode)
        h.game->StartBoard(1, 2);
    return 0;
}
