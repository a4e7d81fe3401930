#include "app/HeadlessGame.h"

#include "app/Bootstrap.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/ContentPaths.h"
#include "platform/Log.h"
#include "platform/ProfileDir.h"
#include "platform/SpriteManifest.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

namespace nibbora {

namespace {
// The manifest is the same for every game of a run; reading it once keeps tests quick.
const SpriteManifest& SharedManifest() {
    static const SpriteManifest manifest =
        SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json"));
    return manifest;
}

int FramesFor(float seconds) {
    return static_cast<int>(std::ceil(seconds / Engine::kHeadlessFrameSeconds));
}

// A fresh directory per game, so that no run sees another's saves; empty when none can be made.
std::filesystem::path MakeTemporaryProfile() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern =
        ((error ? std::filesystem::path("/tmp") : base) / "nibbora-profile-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Log::Warn("No temporary profile directory could be made; the stores work in memory");
        return {};
    }
    return pattern;
}
} // namespace

HeadlessGame::HeadlessGame(const HeadlessGameOptions& options)
    : seed(options.seed),
      temporaryProfile(options.profileDir.empty() ? MakeTemporaryProfile() : std::filesystem::path()),
      profileDir(options.profileDir.empty() ? temporaryProfile
                                            : ProfileDir::Choose(options.profileDir.string())),
      audio(std::make_unique<NullAudio>()), engine(std::make_unique<Engine>()),
      physics(std::make_unique<Physics2D>()) {
    // The stores open before the scene: the profile reads them when it wakes.
    std::string why;
    if (profileDir.empty()) {
        // A directory that does not exist: both stores then work in memory.
        std::error_code ignored;
        profileDir = std::filesystem::temp_directory_path(ignored) / "nibbora-profile-unavailable";
    } else if (!ProfileDir::Create(profileDir, why)) {
        Log::Warn("Profile directory {}: {}; the stores work in memory", profileDir.string(), why);
    }
    settings = std::make_unique<LocalSettings>(profileDir);
    if (const std::string problem = Bootstrap::DescribeStoreProblem(*settings); !problem.empty())
        Log::Warn("Profile: {}", problem);
    engine->SetPhysics(physics.get());
    input = std::make_unique<ScriptedInput>(engine->camera);
    engine->SetInputSource(input.get());
    // The same bootstrap as the window's: the map state (stars, bests, highest stage) is loaded.
    scene = Bootstrap::OpenScene(*engine, *physics, SharedManifest(),
                                 {.stageTableText = options.stageTableText,
                                  .leaveOut = options.leaveOut,
                                  .audioDevice = audio.get()},
                                 *settings);
    if (scene.game != nullptr) {
        scene.game->SeedRandom(seed);
    }
}

HeadlessGame::~HeadlessGame() {
    // The scene's bodies go with the engine's nodes, before the world they live in.
    engine.reset();
    physics.reset();
    audio.reset();
    settings.reset();
    if (!temporaryProfile.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryProfile, ignored);
    }
}

// [SECTION] Time

void HeadlessGame::RunFrames(int frames) {
    engine->RunFrames(frames);
}

void HeadlessGame::RunSeconds(float seconds) {
    engine->RunFrames(FramesFor(seconds));
}

int HeadlessGame::RunFixedSteps(int steps) {
    // While time is stopped (a paused play) frames run no fixed step: give up after ten
    // seconds' worth rather than spin for ever.
    const int maxFrames = (steps + 10) * 60;
    int frames = 0;
    for (int done = 0; done < steps && frames < maxFrames; ++frames) {
        engine->RunFrame(Engine::kHeadlessFrameSeconds);
        done += engine->FixedStepsLastFrame();
    }
    return frames;
}

bool HeadlessGame::AllAtRest() const {
    for (const Ball* ball : scene.game->board.ballList) {
        const PhysicsBody* body = ball->rigid;
        if (body != nullptr && body->IsAwake() && body->GetVelocity().Length() >= restSpeed) {
            return false;
        }
    }
    return true;
}

float HeadlessGame::RunUntilSettled(float maxSeconds) {
    const int maxFrames = FramesFor(maxSeconds);
    // New balls start at rest in the air: they count only once they had time to fall.
    const int minFallFrames = FramesFor(minFallSeconds);
    int frames = 0;
    int sinceFill = 0;
    while (frames < maxFrames) {
        const bool filling = scene.game->sequences.IsRunning("CreateBalls");
        if (!filling && sinceFill >= minFallFrames && AllAtRest()) {
            break;
        }
        sinceFill = filling ? 0 : sinceFill + 1;
        engine->RunFrame(Engine::kHeadlessFrameSeconds);
        ++frames;
    }
    return static_cast<float>(frames) * Engine::kHeadlessFrameSeconds;
}

void HeadlessGame::RunUntilPopsEnd(float maxSeconds) {
    const int maxFrames = FramesFor(maxSeconds);
    auto popping = [&] {
        if (scene.game->sequences.IsRunning("DestroyBallPlay")) {
            return true;
        }
        for (const Ball* ball : scene.game->board.ballList) {
            if (ball->isDead) {
                return true;
            }
        }
        return false;
    };
    for (int frames = 0; frames < maxFrames && popping(); ++frames) {
        engine->RunFrame(Engine::kHeadlessFrameSeconds);
    }
}

bool HeadlessGame::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const int maxFrames = FramesFor(maxSeconds);
    for (int frames = 0; frames < maxFrames && !done(); ++frames) {
        engine->RunFrame(Engine::kHeadlessFrameSeconds);
    }
    return done();
}

// [SECTION] Board

StageInfo HeadlessGame::PlainRecord(const ColourList& starPers) {
    StageInfo record;
    record.limitType = LimitType::Turn;
    record.limit = 20;
    record.starPers = starPers;
    return record;
}

bool HeadlessGame::StartBoard(int32_t stage, int32_t step) {
    // The one start of a play: the stage start button's path (Bootstrap::StartStep).
    std::string error;
    if (!Bootstrap::StartStep(scene, {stage, step}, seed, error)) {
        Log::Warn("Stage {}-{}: {}", stage, step, error);
        return false;
    }
    GameMaster& game = *scene.game;
    if (!RunUntil([&game] { return game.flags.isPlayable; }, maxStartSeconds)) {
        Log::Warn("Stage {}-{}: the board did not open within {} s", stage, step, maxStartSeconds);
        return false;
    }
    RunUntilSettled();
    return true;
}

bool HeadlessGame::StartBoard(int32_t stage, int32_t step, const StageInfo& record) {
    // The record goes through the real table reader, then the play starts as any other.
    if (scene.db == nullptr) {
        return false;
    }
    const std::vector<std::string> skipped =
        scene.db->ReplaceRecords(StageTable::RecordText(stage, step, record));
    if (!skipped.empty()) {
        Log::Warn("Stage {}-{}: the test's record cannot be read: {}", stage, step, skipped.front());
        return false;
    }
    return StartBoard(stage, step);
}

// [SECTION] Pointer

void HeadlessGame::Press(Point2 world) {
    input->Press(world);
}
void HeadlessGame::Move(Point2 world) {
    input->Move(world);
}
void HeadlessGame::Release() {
    input->Release();
}

bool HeadlessGame::MovePointerOver(const std::vector<int64_t>& ballIds, std::string* error) {
    for (size_t i = 0; i < ballIds.size(); ++i) {
        Ball* ball = FindBall(ballIds[i]);
        if (ball == nullptr || ball->isDead) {
            if (error != nullptr) {
                *error = "ball " + std::to_string(ballIds[i]) + " is not on the board";
            }
            if (input->IsPressed()) {
                input->Release();
                RunFixedSteps(1);
            }
            return false;
        }
        if (i == 0) {
            input->Press(ball->Position());
        } else {
            input->Move(ball->Position());
        }
        RunFixedSteps(dragHoldSteps);
    }
    return true;
}

bool HeadlessGame::HoldChain(const std::vector<int64_t>& ballIds, std::string* error) {
    if (ballIds.empty()) {
        if (error != nullptr) {
            *error = "no balls to chain";
        }
        return false;
    }
    return MovePointerOver(ballIds, error);
}

bool HeadlessGame::DragChain(const std::vector<int64_t>& ballIds, std::string* error) {
    if (!HoldChain(ballIds, error)) {
        return false;
    }
    input->Release();
    RunFixedSteps(1);
    return true;
}

// [SECTION] Readers

std::vector<Ball*> HeadlessGame::Balls() const {
    const auto& list = scene.game->board.ballList;
    return {list.begin(), list.end()};
}

Ball* HeadlessGame::FindBall(int64_t id) const {
    return scene.game->FindBall(id);
}

int32_t HeadlessGame::Score() const {
    return scene.profile->score;
}

int HeadlessGame::CountAlive() const {
    int alive = 0;
    for (const Ball* ball : scene.game->board.ballList) {
        alive += ball->isDead ? 0 : 1;
    }
    return alive;
}

} // namespace nibbora
