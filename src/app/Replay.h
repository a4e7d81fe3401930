#pragma once
// Replays of a play, for bug reports and balance checks: what the play needs to run again
// exactly — the seed, the build's version, the step, and every input with the frame it came in
// and every frame's length — plus the score as it went, so a playback can say where it parts
// from the recording.
//
// The file is JSON Lines: a header {"replay":1,"version","seed","stage","step","driverStart",
// "clock":{…}} (the engine's clock when the play started),
// then {"frame":F,"dt":D} whenever the frame length changes, {"frame":F,"input":"press"|"move",
// "x","y"} (world units), {"frame":F,"input":"release"|"back"}, {"frame":F,"key":"n"} (a window
// key), {"frame":F,"score":S} whenever the score changes, and a last {"frames":N,"score":S}.

#include "app/MainScene.h"
#include "platform/Engine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nibbora {

class Engine;
class Input;
class ScriptedInput;

struct Replay {
    struct Event {
        int64_t frame = 0;
        std::string input; ///< press, move, release, back; empty for a key
        float x = 0, y = 0;
        char key = 0;
    };
    std::string version;
    uint64_t seed = 0;
    int32_t stage = 1, step = 1;
    /// The play was started by the driver's start command (which also unlocks the step's items).
    bool driverStart = false;
    /// The engine's clock at the play's start (the window has run its title and map by then).
    std::optional<Engine::ClockState> clock;
    std::vector<std::pair<int64_t, float>> frameLengths; ///< (first frame, length) runs
    std::vector<Event> events;
    std::vector<std::pair<int64_t, int64_t>> scores; ///< (frame, score before it ran)
    int64_t frames = 0;
    int64_t finalScore = 0;

    std::string ToText() const;
    /// Reads a replay; a malformed line gives nullopt and the reason.
    static std::optional<Replay> FromText(const std::string& text, std::string& error);
    static std::optional<Replay> Load(const std::filesystem::path& path, std::string& error);
    bool Save(const std::filesystem::path& path, std::string& error) const;
};

/// Records the play from its start: watches each frame's input and length through the engine's
/// frame observer. The engine and the scene must outlive it.
class ReplayRecorder {
public:
    ReplayRecorder(Engine& engine, const MainScene& scene, uint64_t seed, int32_t stage, int32_t step,
                   bool driverStart);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// A window key handed to the play (N, R, Escape), seen before the next frame.
    void Key(char key);
    /// The replay so far, closed with the score now.
    Replay Snapshot() const;
    /// The play so far as a file in <profile>/replays/ for a bug report (the S key and the pause
    /// panel's button), and a toast in the player's language saying where, or that it could not
    /// be written. The recording goes on either way. Returns the file, or nullopt.
    std::optional<std::filesystem::path> SaveForReport(const std::filesystem::path& profileDir) const;

private:
    void OnFrame(float length);
    Engine& engine;
    MainScene scene; // a copy: the window's scene value goes before the loop ends
    Replay replay;
    bool held = false;
    float lastX = 0, lastY = 0;
    int64_t lastScore = -1;
};

/// Plays a replay back: the step started with the recorded seed, then each frame with its
/// recorded input and length. Stops at the first frame whose score differs from the recording.
class ReplayPlayer {
public:
    /// The input is the engine's input source; all must outlive the player.
    ReplayPlayer(Engine& engine, ScriptedInput& input, const MainScene& scene, const Replay& replay);
    /// Starts the step; false with the reason when it cannot.
    bool Start(std::string& error);
    /// Queues frame `Frame()`'s input and returns its length; nullopt once the replay is over.
    std::optional<float> NextFrame();
    /// Call after each frame ran: false once the score parted from the recording.
    bool CheckAfterFrame();
    bool Diverged() const { return diverged; }
    int64_t Frame() const { return frame; }
    /// One line: "replay matches: …" or "replay diverges at frame F: …".
    std::string Summary() const;

private:
    int64_t Score() const;
    Engine& engine;
    ScriptedInput& input;
    MainScene scene; // a copy: the window's scene value goes before the loop ends
    const Replay& replay;
    int64_t frame = 0;
    size_t nextEvent = 0, nextLength = 0, nextScore = 0;
    float length = 1.0f / 60.0f;
    int64_t expected = 0;
    bool diverged = false;
    int64_t divergedFrame = -1, divergedScore = 0, divergedExpected = 0;
};

/// Plays the replay headless from a fresh profile and prints the summary; 0 when it matches,
/// 3 when it diverges, 1 when it cannot be read or started.
int RunHeadlessReplay(const std::filesystem::path& file, const std::filesystem::path& profileDir);

/// Where the window saves the last play's replay: <profile>/replays/replay-S-T-<time>.jsonl.
std::filesystem::path ReplayFileFor(const std::filesystem::path& profileDir, int32_t stage, int32_t step);

} // namespace nibbora
