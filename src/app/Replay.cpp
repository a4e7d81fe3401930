/*
 * Records a play's frame lengths, inputs and scores, keeps them as JSON Lines, and plays them back
 * against the live score. The recorder hangs on the engine's frame observer and fills a Replay
 * whose entries carry frame numbers; ToText and FromText turn that into a file's text and back.
 * Playback needs a fixed order: Start once, then for each frame NextFrame, the engine's frame with
 * the length it returned, and CheckAfterFrame. The score is compared before each frame and once
 * more after the last, and the first difference ends the playback. RunHeadlessReplay drives that
 * loop from a file to an exit code.
 */
#include "app/Replay.h"

#include "app/Bootstrap.h"
#include "app/HeadlessGame.h"
#include "app/MainScene.h"
#include "app/WindowPlayKeys.h"
#include "definitions/TextCaptions.h"
#include "definitions/TextMaster.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/headless/ScriptedInput.h"
#include "presentation/MenuRewards.h"
#include "profile/PlayerInfoManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

namespace nibbora {

using nlohmann::json;

// Index: [SECTION] File, Recording, Playback

// [SECTION] File

std::string Replay::ToText() const {
    json header{{"replay", 1},    {"version", version}, {"seed", seed},
                {"stage", stage}, {"step", step},       {"driverStart", driverStart}};
    if (clock)
        header["clock"] = {{"time", clock->time},
                           {"unscaledTime", clock->unscaledTime},
                           {"frameCount", clock->frameCount},
                           {"fixedAccumulator", clock->fixedAccumulator},
                           {"timeScale", clock->timeScale}};
    std::string text = header.dump() + "\n";
    // Lines go out in frame order; within a frame: its length, the score before it, its input.
    size_t l = 0, s = 0, e = 0;
    // The loop includes `frames` itself: Key stamps a key with the frame still to come, so after
    // three frames (0 to 2) a key carries frame 3 and would be left out by a plain `<`. The three
    // cursors only move forward, so each list must be sorted by frame; an entry out of order would
    // hold back everything behind it.
    for (int64_t f = 0; f <= frames; ++f) {
        for (; l < frameLengths.size() && frameLengths[l].first == f; ++l)
            text += json{{"frame", f}, {"dt", frameLengths[l].second}}.dump() + "\n";
        for (; s < scores.size() && scores[s].first == f; ++s)
            text += json{{"frame", f}, {"score", scores[s].second}}.dump() + "\n";
        for (; e < events.size() && events[e].frame == f; ++e) {
            const Event& event = events[e];
            json line{{"frame", f}};
            if (event.input.empty()) {
                // Made a string first, as the JSON library would write a bare char as a number.
                line["key"] = std::string(1, event.key);
            } else {
                line["input"] = event.input;
                if (event.input == "press" || event.input == "move") {
                    line["x"] = event.x;
                    line["y"] = event.y;
                }
            }
            text += line.dump() + "\n";
        }
    }
    return text + json{{"frames", frames}, {"score", finalScore}}.dump() + "\n";
}

// Any throw from parsing, from a lacking field or from a wrong type lands in the one catch below,
// which adds the line number. The half-filled replay is then dropped, so a caller gets a whole
// replay or none.
std::optional<Replay> Replay::FromText(const std::string& text, std::string& error) {
    Replay replay;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ended = false;
    try {
        while (std::getline(lines, line)) {
            // Blank lines count too, so the number in an error is the line's real place in the
            // file. It also means the header has to stand on the very first line, not after a
            // blank one.
            ++number;
            if (line.empty())
                continue;
            const json item = json::parse(line);
            if (number == 1) {
                if (!item.contains("replay") || item.at("replay") != 1) {
                    error = "not a replay (its first line has no \"replay\":1)";
                    return std::nullopt;
                }
                replay.version = item.at("version").get<std::string>();
                replay.seed = item.at("seed").get<uint64_t>();
                replay.stage = item.at("stage").get<int32_t>();
                replay.step = item.at("step").get<int32_t>();
                // Optional, like the clock below: a header without it reads as a play not started
                // by the driver.
                replay.driverStart = item.value("driverStart", false);
                if (item.contains("clock")) {
                    const json& c = item.at("clock");
                    replay.clock = Engine::ClockState{
                        c.at("time").get<double>(), c.at("unscaledTime").get<double>(),
                        c.at("frameCount").get<int64_t>(), c.at("fixedAccumulator").get<double>(),
                        c.at("timeScale").get<float>()};
                }
                continue;
            }
            // Tested before "frame" is read, since the end line has no such field and at() would
            // throw. It also carries "score", so the score branch further down must not see it
            // first.
            if (item.contains("frames")) {
                replay.frames = item.at("frames").get<int64_t>();
                replay.finalScore = item.at("score").get<int64_t>();
                ended = true;
                continue;
            }
            const int64_t frame = item.at("frame").get<int64_t>();
            if (frame < 0)
                throw std::out_of_range("a negative frame");
            if (item.contains("dt")) {
                replay.frameLengths.emplace_back(frame, item.at("dt").get<float>());
            } else if (item.contains("score")) {
                replay.scores.emplace_back(frame, item.at("score").get<int64_t>());
            } else if (item.contains("key")) {
                const std::string key = item.at("key").get<std::string>();
                // Event keeps one char, so a longer string would lose its tail and an empty one
                // has no character to take.
                if (key.size() != 1)
                    throw std::out_of_range("a key is one character");
                replay.events.push_back({frame, "", 0, 0, key[0]});
            } else {
                Event event{frame, item.at("input").get<std::string>(), 0, 0, 0};
                if (event.input == "press" || event.input == "move") {
                    event.x = item.at("x").get<float>();
                    event.y = item.at("y").get<float>();
                } else if (event.input != "release" && event.input != "back") {
                    // Unknown names have to stop here, because NextFrame plays whatever is not a
                    // press, move or release as the back key.
                    throw std::out_of_range("unknown input " + event.input);
                }
                replay.events.push_back(event);
            }
        }
    } catch (const std::exception& e) {
        error = fmt::format("line {}: {}", number, e.what());
        return std::nullopt;
    }
    // A file cut off between two lines still parses line by line; only the end line shows that the
    // recording is whole.
    if (number == 0 || !ended) {
        error = number == 0 ? "the replay is empty" : "the replay has no end line (cut short?)";
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> Replay::Load(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<Replay> replay = FromText(text.str(), error);
    if (!replay)
        error = path.string() + ": " + error;
    return replay;
}

// On failure the .part file is removed and the reason set, while a file already at the path stays
// as it was.
bool Replay::Save(const std::filesystem::path& path, std::string& error) const {
    // Errors from making the folder are dropped, because a folder that is not there makes the open
    // below fail and is reported there.
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    // Written beside and renamed over: a write that fails never leaves a cut-short replay in
    // place of an earlier one.
    std::filesystem::path part = path;
    part += ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << ToText();
    // Closed before the test, as buffered text may reach the disk only now and fail doing so.
    // After this the stream's state covers the open, the write and the flush together.
    out.close();
    std::error_code renamed;
    if (out)
        std::filesystem::rename(part, path, renamed);
    if (!out || renamed) {
        std::filesystem::remove(part, ignored);
        error = "cannot write the replay " + path.string();
        return false;
    }
    return true;
}

// The milliseconds since the clock's epoch keep repeated saves of one step apart: stage 2, step 5
// gives replay-2-5-<milliseconds>.jsonl.
std::filesystem::path ReplayFileFor(const std::filesystem::path& profileDir, int32_t stage, int32_t step) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return profileDir / "replays" /
           fmt::format("replay-{}-{}-{}.jsonl", stage, step,
                       std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// [SECTION] Recording

ReplayRecorder::ReplayRecorder(Engine& engine, const MainScene& scene, uint64_t seed, int32_t stage,
                               int32_t step, bool driverStart)
    : engine(engine), scene(scene) {
    replay.version = NIBBORA_VERSION;
    replay.seed = seed;
    replay.stage = stage;
    replay.step = step;
    replay.driverStart = driverStart;
    // Taken before any frame is recorded, so playback can set the same time, frame count and
    // fixed-step remainder.
    replay.clock = engine.Clock();
    // The callback holds `this`, so the recorder must stay at one address; that is why it cannot
    // be copied and why its destructor clears the observer.
    engine.frameObserver = [this](float length) { OnFrame(length); };
}

// Unhooks the callback before its target is gone. Destroy one recorder before building the next on
// the same engine, or this reset would unhook the newer one.
ReplayRecorder::~ReplayRecorder() {
    engine.frameObserver = nullptr;
}

// `replay.frames` counts the frames already observed, so it is also the index of the next one, the
// frame this key is played before. The empty input name is what marks the event as a key.
void ReplayRecorder::Key(char key) {
    replay.events.push_back({replay.frames, "", 0, 0, key});
}

void ReplayRecorder::OnFrame(float length) {
    const int64_t frame = replay.frames;
    // Only changes are stored: lengths 0.016, 0.016, 0.033 for frames 0 to 2 become (0, 0.016) and
    // (2, 0.033). The comparison is exact on purpose, since even a tiny difference has to be
    // played back.
    if (replay.frameLengths.empty() || replay.frameLengths.back().second != length)
        replay.frameLengths.emplace_back(frame, length);
    // `lastScore` begins at -1, so a play that starts at score 0 still gets an entry for frame 0.
    // Without a profile the score counts as 0, the same as in ReplayPlayer::Score.
    if (const int64_t score = scene.profile ? scene.profile->Score() : 0; score != lastScore) {
        replay.scores.emplace_back(frame, score);
        lastScore = score;
    }
    // The pointer as the game reads it: one mouse (or the first finger), in world units so a
    // replay plays on any screen size.
    for (const Input::Event& event : engine.input.Pending()) {
        const Point3 world = engine.camera.ScreenToWorldPoint(event.position);
        switch (event.kind) {
        case Input::EventKind::MousePosition:
        case Input::EventKind::TouchMove:
            // Kept even while nothing is held, because a mouse button's press below is recorded at
            // the last position seen.
            lastX = world.x;
            lastY = world.y;
            // Moves with nothing pressed are left out of the recording.
            if (held)
                replay.events.push_back({frame, "move", lastX, lastY, 0});
            break;
        case Input::EventKind::TouchDown:
            lastX = world.x;
            lastY = world.y;
            [[fallthrough]];
        case Input::EventKind::MouseButton:
            // A touch falls through to here and counts as a press without its `down` flag being
            // looked at; only a mouse button can take the release branch.
            if (event.kind == Input::EventKind::MouseButton && !event.down) {
                if (held)
                    replay.events.push_back({frame, "release", 0, 0, 0});
                held = false;
            } else if (!held) {
                // A press is kept only while nothing is held and a release only while something
                // is, so the two alternate in the recording even when a second finger comes down.
                replay.events.push_back({frame, "press", lastX, lastY, 0});
                held = true;
            }
            break;
        case Input::EventKind::TouchUp:
            if (held)
                replay.events.push_back({frame, "release", 0, 0, 0});
            held = false;
            break;
        case Input::EventKind::BackKey:
            replay.events.push_back({frame, "back", 0, 0, 0});
            break;
        case Input::EventKind::Button:
        case Input::EventKind::Stick:
        case Input::EventKind::Wheel:
        case Input::EventKind::NavKey:
            // Pad and key navigation are not kept: the board cursor plays through the pointer,
            // and scrolling the map is no part of a play.
            break;
        }
    }
    // Last step of the frame: from here on, keys belong to the next one.
    replay.frames = frame + 1;
}

// Works on a copy, so the recording can go on. The final score is filled in only there, as it is
// unknown until the play is closed.
Replay ReplayRecorder::Snapshot() const {
    Replay closed = replay;
    closed.finalScore = scene.profile ? scene.profile->Score() : 0;
    return closed;
}

std::optional<std::filesystem::path> ReplayRecorder::SaveForReport(const std::filesystem::path& profileDir) const {
    const Replay closed = Snapshot();
    const std::filesystem::path path = ReplayFileFor(profileDir, closed.stage, closed.step);
    std::string why;
    const bool saved = closed.Save(path, why);
    if (saved)
        Log::Info("Replay saved: {}", path.string());
    else
        Log::Error("The replay cannot be saved: {}", why);
    // The player sees where the file went: that path is what a bug report attaches.
    const char* key = saved ? "ReplaySaved" : "ReplayNotSaved";
    // English wording, used when there is no text table, no profile or no caption for the player's
    // language.
    std::string shown = saved ? "Replay saved: {0}" : "The replay could not be saved in {0}";
    // After a failed save there is no file to point at, so the toast names the folder instead.
    std::string where = (saved ? path : path.parent_path()).string();
    if (scene.text != nullptr && scene.profile != nullptr) {
        if (const std::string* caption = scene.text->GetCaption(key, scene.profile->LangType()))
            shown = *caption;
        // In a right-to-left line a path's slashes would move to its other end: marks on both
        // sides keep it reading left to right.
        if (scene.profile->LangType() == LanguageType::Arabic)
            where = "\u200E" + where + "\u200E";
    }
    shown = TextCaptions::Format(shown, {where});
    if (scene.rewards != nullptr)
        scene.rewards->ShowToast(shown);
    if (!saved)
        return std::nullopt;
    return path;
}

// [SECTION] Playback

ReplayPlayer::ReplayPlayer(Engine& engine, ScriptedInput& input, const MainScene& scene, const Replay& replay)
    : engine(engine), input(input), scene(scene), replay(replay) {}

bool ReplayPlayer::Start(std::string& error) {
    // Only a warning: another version may still play the same, and the score checks will tell if
    // it does not.
    if (replay.version != NIBBORA_VERSION)
        std::cerr << "nibbora: the replay was recorded by version " << replay.version << ", this is "
                  << NIBBORA_VERSION << "; it may diverge\n";
    // The play's waits and fixed steps fall as they did when it was recorded.
    if (replay.clock)
        engine.SetClock(*replay.clock);
    // Comes after the clock is set, so the step starts at the recorded time. If it fails, the
    // clock keeps the recorded values.
    if (!Bootstrap::StartStep(scene, {replay.stage, replay.step}, replay.seed, error,
                              Bootstrap::StartWith::Fade))
        return false;
    // As the driver's start does: the step's items, set after the start (which sets them from
    // the profile's own progress).
    if (replay.driverStart && scene.profile)
        scene.profile->SetItemUnlock(replay.stage, replay.step);
    return true;
}

int64_t ReplayPlayer::Score() const {
    return scene.profile ? scene.profile->Score() : 0;
}

// Returns nullopt both at the end and on a difference; Diverged() tells them apart. It does not
// advance `frame`, which is left to CheckAfterFrame.
std::optional<float> ReplayPlayer::NextFrame() {
    if (diverged || frame >= replay.frames)
        return std::nullopt;
    // `length` holds over until the next run begins: with (0, a) and (2, b), frames 0 and 1 use a,
    // and b applies from frame 2 on.
    for (; nextLength < replay.frameLengths.size() && replay.frameLengths[nextLength].first <= frame;
         ++nextLength)
        length = replay.frameLengths[nextLength].second;
    for (; nextScore < replay.scores.size() && replay.scores[nextScore].first <= frame; ++nextScore)
        expected = replay.scores[nextScore].second;
    // Compared before this frame's input is queued, at the same point where the recorder took it.
    // The cause therefore lies in an earlier frame: if frame 41 scores differently, the report
    // says 42.
    if (Score() != expected) {
        diverged = true;
        divergedFrame = frame;
        divergedScore = Score();
        divergedExpected = expected;
        return std::nullopt;
    }
    for (; nextEvent < replay.events.size() && replay.events[nextEvent].frame <= frame; ++nextEvent) {
        const Replay::Event& event = replay.events[nextEvent];
        // Keys go straight to their handler, while pointer and back events wait in the scripted
        // input for the frame to read them.
        if (event.input.empty())
            HandleResultKey(event.key);
        else if (event.input == "press")
            input.Press({event.x, event.y});
        else if (event.input == "move")
            input.Move({event.x, event.y});
        else if (event.input == "release")
            input.Release();
        else
            input.BackKey();
    }
    return length;
}

// This is the only place where playback moves on; without it NextFrame would offer the same frame
// again.
bool ReplayPlayer::CheckAfterFrame() {
    ++frame;
    // NextFrame compares only before a frame, so nothing there would check what the last one did.
    // With `frames` 3, the third call brings `frame` to 3 and compares the closing score here.
    if (frame == replay.frames && !diverged && Score() != replay.finalScore) {
        diverged = true;
        divergedFrame = frame;
        divergedScore = Score();
        divergedExpected = replay.finalScore;
    }
    return !diverged;
}

std::string ReplayPlayer::Summary() const {
    if (diverged)
        return fmt::format("replay diverges at frame {}: score {}, recorded {}", divergedFrame, divergedScore,
                           divergedExpected);
    return fmt::format("replay matches: stage {} step {}, {} frames, score {}", replay.stage, replay.step,
                       frame, Score());
}

int RunHeadlessReplay(const std::filesystem::path& file, const std::filesystem::path& profileDir) {
    std::string error;
    const std::optional<Replay> replay = Replay::Load(file, error);
    if (!replay) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    HeadlessGameOptions options;
    // The same seed is used twice, for building the game here and for starting the step in Start.
    options.seed = replay->seed;
    options.profileDir = profileDir;
    HeadlessGame game(options);
    if (!game.Scene().IsBuilt()) {
        std::cerr << "nibbora: the game scene cannot be built: " << game.Scene().buildErrors.front() << '\n';
        return 1;
    }
    ReplayPlayer player(game.GetEngine(), game.GetInput(), game.Scene(), *replay);
    if (!player.Start(error)) {
        std::cerr << "nibbora: " << error << '\n';
        return 1;
    }
    while (const std::optional<float> length = player.NextFrame()) {
        game.GetEngine().RunFrame(*length);
        // The result can be ignored, because NextFrame returns nullopt once the scores differ and
        // so ends the loop.
        player.CheckAfterFrame();
    }
    std::cout << player.Summary() << '\n';
    return player.Diverged() ? 3 : 0;
}

} // namespace nibbora
