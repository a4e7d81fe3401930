#pragma once
// The game without a window, for tests, benchmarks and the headless driver: an Engine with its
// physics world, the main scene, scripted pointer input and a seed. Time advances only when the
// caller runs frames (1/60 s each). Pointer positions are world points.
//
// StartBoard(stage, step) starts a play the way the stage start button does (Bootstrap::StartStep:
// the profile records the step, GameMaster::StartGame runs) and returns once the board is open
// and at rest; StartBoard with a record first lets the record's text replace the step in the
// stage table, through the real reader, and then starts the same way.

#include "app/DriverTarget.h"
#include "app/MainScene.h"
#include "board/Ball.h"
#include "definitions/StageInfo.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/headless/NullAudio.h"
#include "platform/headless/ScriptedInput.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nibbora {

class GameMaster;
class LocalSettings;
class PlayerInfoManager;

struct HeadlessGameOptions {
    uint64_t seed = 0;
    /// The stage table text to serve; none: the shipped table.
    std::optional<std::string> stageTableText;
    /// Where the stores live; empty: a fresh temporary directory, removed with the game.
    std::filesystem::path profileDir;
    /// Managers the scene is built without (MainSceneOptions::leaveOut).
    std::vector<std::string> leaveOut;
};

class HeadlessGame : public DriverTarget {
public:
    /// Fixed steps DragChain holds the pointer on each ball.
    static constexpr int dragHoldSteps = 2;
    /// Speed (units a second) under which a ball counts as at rest.
    static constexpr float restSpeed = 0.05f;
    /// Seconds after the first fill before the heap may count as settled (new balls start still).
    static constexpr float minFallSeconds = 0.5f;

    explicit HeadlessGame(const HeadlessGameOptions& options = {});
    ~HeadlessGame() override;
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine& GetEngine() override { return *engine; }
    Physics2D& GetPhysics() { return *physics; }
    ScriptedInput& GetInput() override { return *input; }
    const MainScene& Scene() const override { return scene; }
    /// The stores of the game's profile directory, open before the scene's managers woke.
    LocalSettings& Settings() const override { return *settings; }
    const std::filesystem::path& ProfileDirectory() const { return profileDir; }
    uint64_t Seed() const override { return seed; }
    /// The silent sound output the scene plays on: its record is what the game asked for.
    NullAudio& Audio() { return *audio; }

    // [SECTION] Time
    void RunFrames(int frames);
    void RunSeconds(float seconds);
    /// Runs frames until at least `steps` fixed steps have run, or ten seconds more while time
    /// is stopped; returns the frames run.
    int RunFixedSteps(int steps);
    /// Runs until the first fill has ended and every ball is at rest, at most `maxSeconds`;
    /// returns the simulated seconds it took.
    float RunUntilSettled(float maxSeconds = 4.0f);
    /// Runs until no pop sequence is running and every popped ball is back in its pool.
    void RunUntilPopsEnd(float maxSeconds = 5.0f);
    /// Runs frames until `done` holds (checked before each frame), at most `maxSeconds`;
    /// returns whether it holds.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);

    // [SECTION] Board
    /// Selects the step in the profile and starts its play (StartGame, the random source
    /// reseeded with the game's seed); returns once the board is open and the heap at rest,
    /// false when the board did not open within maxStartSeconds.
    bool StartBoard(int32_t stage, int32_t step);
    /// Simulated seconds a start sequence may take before StartBoard gives up.
    static constexpr float maxStartSeconds = 10.0f;
    /// The same with a given record (tests make their own steps): false when the record does not
    /// read back or the board does not open.
    bool StartBoard(int32_t stage, int32_t step, const StageInfo& record);
    /// A record of the given colour shares with no goals or obstacles, 20 moves.
    static StageInfo PlainRecord(const ColourList& starPers);

    // [SECTION] Pointer (world points; the engine reads them from the next frame on)
    void Press(Point2 world);
    void Move(Point2 world);
    void Release();
    /// Presses on the first ball, moves over each further ball's current centre in turn,
    /// holding each dragHoldSteps fixed steps, and releases. False (with the reason in `error`,
    /// pointer released) when an id names no living ball when its turn comes.
    bool DragChain(const std::vector<int64_t>& ballIds, std::string* error = nullptr);
    /// Presses and moves as DragChain, but keeps the pointer down on the last ball.
    bool HoldChain(const std::vector<int64_t>& ballIds, std::string* error = nullptr);

    // [SECTION] Readers
    std::vector<Ball*> Balls() const;
    Ball* FindBall(int64_t id) const;
    int32_t Score() const;
    /// Living balls on the board.
    int CountAlive() const;

private:
    uint64_t seed = 0;
    /// The temporary profile made for this game; empty when the caller gave one.
    std::filesystem::path temporaryProfile;
    std::filesystem::path profileDir;
    std::unique_ptr<LocalSettings> settings;
    std::unique_ptr<NullAudio> audio;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Physics2D> physics;
    std::unique_ptr<ScriptedInput> input;
    MainScene scene;

    bool MovePointerOver(const std::vector<int64_t>& ballIds, std::string* error);
    bool AllAtRest() const;
};

} // namespace nibbora
