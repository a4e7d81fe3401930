#pragma once
// The driver's game commands over a DriverTarget (the headless HeadlessGame, the same harness
// the scenario tests use, or the window session): start a step, watch a flag, drive the pointer, draw a
// chain, tap a button, press the back key, and read the play, a widget or the stores. ScriptRunner's basic
// commands (wait, frames, screenshot) complete the protocol; the README lists it with an example session.
//
// Every command checks all its arguments before it acts: bad input (a missing or mistyped
// argument, a ball id that is gone, a hidden widget, a step the table lacks) answers
// {"ok":false,"error":"..."} and changes nothing. Reading commands change nothing either. Time
// advances only in until, chain and key (and the basic wait and frames), one 1/60 s frame at a
// time, so a script with a seed plays the same way every time. In the window the frames are the
// window's own (real time) and until's timeout counts them as 1/60 s each.

#include "app/ScriptRunner.h"
#include "services/local/LocalGameService.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace nibbora {

class DriverTarget;

class DriverCommands {
public:
    /// Longest until a script may ask for, game seconds; and its timeout when it names none.
    static constexpr double maxUntilSeconds = 3600.0;
    static constexpr double defaultUntilSeconds = 60.0;
    /// Frames a chain may take before it gives up (the board is paused or not reading touches).
    static constexpr int maxChainFrames = 600;
    /// Pointer coordinates further out than this (world units) are refused as a typo.
    static constexpr double maxPointerDistance = 1000.0;

    /// The game must outlive the commands.
    explicit DriverCommands(DriverTarget& game) : game(game) {}

    /// Adds start, until, press, move, release, chain, tap, key, state, ui, prefs, profile, grant,
    /// progress and audio.
    void AddTo(ScriptRunner& runner);

    using Result = ScriptRunner::Result;
    /// {"cmd":"start","stage":S,"step":T}: selects the step and starts its play as the stage
    /// start button does (the random source reseeded with the game's seed). No time passes.
    Result Start(const nlohmann::json& command);
    /// {"cmd":"until","flag":F,"value":B,"timeout":X}: runs frames until the play flag F has the
    /// value B; ok false when X game seconds pass first (the frames stay run). Also
    /// {"field":F,"op":O,"value":V}: a numeric or boolean field of the play state compared with
    /// O (eq, ne, lt, le, gt, ge; eq by default), and {"widget":N,"active":B,"interactable":B}.
    Result Until(const nlohmann::json& command);
    /// {"cmd":"press"|"move","x":X,"y":Y} and {"cmd":"release"}: the pointer in world units,
    /// held across frames until released; read from the next frame on.
    Result Press(const nlohmann::json& command);
    Result Move(const nlohmann::json& command);
    Result Release(const nlohmann::json& command);
    /// {"cmd":"chain","balls":[id,...]}: presses on the first ball, moves over each ball's
    /// current centre in turn holding each two fixed steps, and releases.
    Result Chain(const nlohmann::json& command);
    /// {"cmd":"tap","widget":N}: clicks the shown, interactable button of that node name; refused,
    /// naming it, when another widget is drawn over the button's centre (a touch block, a panel).
    Result Tap(const nlohmann::json& command);
    /// {"cmd":"key","key":"back"}: the back key, seen by one frame.
    Result Key(const nlohmann::json& command);
    /// {"cmd":"pad","button":B,"down":D} or {"cmd":"pad","stick":[x,y]}: a pad's button or left
    /// stick, seen from the next frame on; runs one frame.
    Result Pad(const nlohmann::json& command);
    /// {"cmd":"keydown","key":K} / {"cmd":"keyup","key":K}: a key of the keyboard's play keys.
    Result KeyDown(const nlohmann::json& command);
    Result KeyUp(const nlohmann::json& command);
    /// {"cmd":"state"}: {"play":{...},"balls":[...],"cursor":{...}}.
    Result State(const nlohmann::json& command);
    /// {"cmd":"ui","name":N}: one widget, shown or not.
    Result Ui(const nlohmann::json& command);
    /// {"cmd":"prefs"}: both stores' values, the protected ones opened.
    Result Prefs(const nlohmann::json& command);
    /// {"cmd":"profile"}: gold, the four item counts and unlocks, the selected stage and step,
    /// star totals, the highest stage and rank bests, the language and the ad-free setting.
    Result Profile(const nlohmann::json& command);
    /// {"cmd":"grant","gold":N,"items":[h,r,p,b]}: for scripted checks, sets gold and the four
    /// item counts (either or both) through the profile's own operations, stored in one batch.
    Result Grant(const nlohmann::json& command);
    /// {"cmd":"progress"}: the progress record's text ("GPv3...").
    Result Progress(const nlohmann::json& command);
    /// {"cmd":"services"}: the signed-in state, every board's rows, the unlocked achievements,
    /// the saved game's existence and time, and what the service widgets show.
    Result Services(const nlohmann::json& command);
    /// {"cmd":"service","offline":B,"fail":STEP,"button":NAME}: switches the local service
    /// (either or both switches) and/or presses one of the service buttons.
    Result Service(const nlohmann::json& command);
    /// {"cmd":"ads"} and {"cmd":"ads","fill":B}: the ad network's state (initialised, loaded and
    /// shown by kind, the card, adCount, rewards paid), after switching its fill when asked.
    Result Ads(const nlohmann::json& command);
    /// {"cmd":"clock"}, {"cmd":"clock","set":"2027-01-02T09:00:00Z"}, {"cmd":"clock","advance":S}:
    /// the game's clock, set or moved on (dates in UTC headless).
    Result Clock(const nlohmann::json& command);
    /// {"cmd":"shell"}: what the desktop shell was asked (links, launches, refusals, clipboard).
    Result Shell(const nlohmann::json& command);
    /// {"cmd":"audio"}: the music player's clip and volume, the warning loop, the busy effect
    /// players, the two settings and the latest effects asked for.
    Result Audio(const nlohmann::json& command);

    /// Called after each successful start (a replay recorder begins there).
    std::function<void(int32_t stage, int32_t step)> onStart;

private:
    DriverTarget& game;
};

/// What a headless driver session runs on.
struct DriverSessionOptions {
    uint64_t seed = 0;
    /// The profile directory (made when missing); empty: a fresh temporary one.
    std::filesystem::path profileDir;
    /// --reduced-motion / --no-reduced-motion, stored in the profile; none: the stored choice.
    std::optional<bool> reducedMotion;
    /// The local games service (--cloud, --offline, --service-fail).
    LocalGameServiceOptions services;
    /// False (--no-ads): the ad network never starts.
    bool ads = true;
    /// When set, the last started play's replay is written there at the session's end.
    std::filesystem::path record;
};

/// A whole headless session: the game, every command of the protocol, the commands of
/// `source` answered on `out` one line each until the input ends. Returns the exit code (0).
int RunDriverSession(const DriverSessionOptions& options, std::unique_ptr<LineSource> source,
                     std::ostream& out);

} // namespace nibbora
