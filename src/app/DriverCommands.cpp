/*
 * Carries out the script commands that play, steer and inspect a headless game, and runs the
 * session around them. AddTo registers the handlers with the ScriptRunner; a handler checks its
 * arguments, changes the scripted input or the play, and returns a Result. Where the outcome needs
 * game time, the Result also carries advance, asked between frames until it returns true, and
 * sometimes finish, which builds the answer afterwards. RunDriverSession owns the game and the
 * runner and runs one frame whenever Poll asks for it.
 */
#include "app/DriverCommands.h"

#include "app/Bootstrap.h"
#include "app/DriverMenuCommands.h"
#include "app/DriverTarget.h"
#include "app/HeadlessGame.h"
#include "app/Replay.h"
#include "app/StateJson.h"
#include "board/BoardCursor.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/ContentPaths.h"
#include "platform/Log.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/sdl/AtlasCache.h"
#include "platform/sdl/DiskCache.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SpriteAtlas.h"
#include "presentation/CanvasPointer.h"
#include "presentation/FocusNavigator.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <ostream>

namespace nibbora {

// Index: [SECTION] Arguments, Registration, Play, Pointer, Buttons and keys, Readers, Session

namespace {

using Result = ScriptRunner::Result;
using nlohmann::json;

// [SECTION] Arguments

/// A 32-bit integer argument; none (with the reason in `error`) when absent or of another kind.
std::optional<int32_t> IntArgument(const json& command, const char* name, std::string& error) {
    const auto value = command.find(name);
    // Strict about the kind: 3.0 and true are refused, not converted.
    if (value == command.end() || !value->is_number_integer()) {
        error = fmt::format("\"{}\" must be an integer", name);
        return std::nullopt;
    }
    const int64_t wide = value->get<int64_t>();
    // Read as 64 bits first so that 3000000000 is refused here; a direct 32-bit read would wrap
    // it.
    if (wide < INT32_MIN || wide > INT32_MAX) {
        error = fmt::format("\"{}\" is out of range", name);
        return std::nullopt;
    }
    return static_cast<int32_t>(wide);
}

std::optional<std::string> StringArgument(const json& command, const char* name, std::string& error) {
    const auto value = command.find(name);
    // An empty string counts as missing. The kind is tested before get, which throws on a value
    // that is no string.
    if (value == command.end() || !value->is_string() || value->get<std::string>().empty()) {
        error = fmt::format("\"{}\" must be a non-empty string", name);
        return std::nullopt;
    }
    return value->get<std::string>();
}

// A widget by name anywhere in the scene, or under the widget named by "in" (the HUD's mission
// card and the menu's stage info popup share names). Null with the reason in `error`.
Node* FindWidget(const MainScene& scene, const json& command, const std::string& name, std::string& error) {
    // The search starts at the scene's root and moves down to the "in" widget if one is given. A
    // scene without a root ends in the not-found error.
    Node* within = scene.root;
    if (command.contains("in")) {
        const std::optional<std::string> parent = StringArgument(command, "in", error);
        if (!parent) {
            return nullptr;
        }
        within = scene.root != nullptr ? scene.root->FindDeep(*parent) : nullptr;
        if (within == nullptr) {
            error = fmt::format("no widget is named {}", *parent);
            return nullptr;
        }
    }
    Node* widget = within != nullptr ? within->FindDeep(name) : nullptr;
    if (widget == nullptr) {
        // Reading "in" as a string cannot throw here: had it been of another kind, StringArgument
        // would have ended the call above.
        error = command.contains("in") ? fmt::format("no widget named {} is in {}", name, command["in"].get<std::string>())
                                       : fmt::format("no widget is named {}", name);
    }
    return widget;
}

/// A world point from "x" and "y": finite numbers within the pointer's reach.
std::optional<Point2> PointArgument(const json& command, std::string& error) {
    const auto x = command.find("x");
    const auto y = command.find("y");
    if (x == command.end() || y == command.end() || !x->is_number() || !y->is_number()) {
        error = "\"x\" and \"y\" must be numbers (world units)";
        return std::nullopt;
    }
    const double px = x->get<double>();
    const double py = y->get<double>();
    // The range is tested on the doubles, before the narrowing to float. The finite test is needed
    // on its own because comparisons with NaN are false and would let it pass.
    if (!std::isfinite(px) || !std::isfinite(py) || std::abs(px) > DriverCommands::maxPointerDistance ||
        std::abs(py) > DriverCommands::maxPointerDistance) {
        error = "the point is outside the world";
        return std::nullopt;
    }
    return Point2{static_cast<float>(px), static_cast<float>(py)};
}

// Gives null both for an id the board does not know and for a ball that is still found but dead.
// Chain keeps ids and asks again at each move, because a ball can go between two frames.
Ball* LivingBall(const DriverTarget& game, int64_t id) {
    Ball* ball = game.Game().FindBall(id);
    return ball != nullptr && !ball->isDead ? ball : nullptr;
}

} // namespace

// [SECTION] Registration

void DriverCommands::AddTo(ScriptRunner& runner) {
    // Wraps a handler in a test that the scene has a game and a profile. The test runs at each
    // call, so the handlers use game.Game() and game.Profile() without asking again. The runner
    // keeps the this pointer, so the DriverCommands object must live as long as the runner is
    // polled.
    auto add = [this, &runner](const char* name, Result (DriverCommands::*handler)(const json&)) {
        runner.AddCommand(name, [this, handler](const json& command) {
            if (game.Scene().game == nullptr || game.Scene().profile == nullptr) {
                return Result::Error("the game scene did not load");
            }
            return (this->*handler)(command);
        });
    };
    add("start", &DriverCommands::Start);
    add("until", &DriverCommands::Until);
    add("press", &DriverCommands::Press);
    add("move", &DriverCommands::Move);
    add("release", &DriverCommands::Release);
    add("chain", &DriverCommands::Chain);
    add("tap", &DriverCommands::Tap);
    add("key", &DriverCommands::Key);
    add("pad", &DriverCommands::Pad);
    add("keydown", &DriverCommands::KeyDown);
    add("keyup", &DriverCommands::KeyUp);
    add("state", &DriverCommands::State);
    add("ui", &DriverCommands::Ui);
    add("prefs", &DriverCommands::Prefs);
    add("profile", &DriverCommands::Profile);
    add("grant", &DriverCommands::Grant);
    add("progress", &DriverCommands::Progress);
    add("services", &DriverCommands::Services);
    add("service", &DriverCommands::Service);
    add("ads", &DriverCommands::Ads);
    add("clock", &DriverCommands::Clock);
    add("shell", &DriverCommands::Shell);
    add("audio", &DriverCommands::Audio);
    DriverMenuCommands::AddTo(runner, game);
}

// [SECTION] Play

Result DriverCommands::Start(const json& command) {
    std::string error;
    const std::optional<int32_t> stage = IntArgument(command, "stage", error);
    // step is read only after stage was good, which leaves the message about stage in error
    // untouched.
    const std::optional<int32_t> step = stage ? IntArgument(command, "step", error) : std::nullopt;
    if (!stage || !step) {
        return Result::Error(error);
    }
    const DBManager* db = game.Scene().db;
    // Tested before the current play is ended, so a mistyped stage leaves that play running.
    if (db == nullptr || !db->IsContainStageData(*stage, *step, 0)) {
        return Result::Error(fmt::format("there is no stage {} step {}", *stage, *step));
    }
    // A play still shown is left first, as the map's back button would (time runs again),
    // then the stage start button's path: the profile records the step and the play starts.
    PlayerInfoManager& profile = game.Profile();
    GameMaster& board = game.Game();
    if (profile.isGaming) {
        board.EndStage();
    }
    if (!Bootstrap::StartStep(game.Scene(), {*stage, *step}, game.Seed(), error,
                              Bootstrap::StartWith::Fade)) {
        return Result::Error(error);
    }
    // Set after the start, whose path through the map sets the unlocks from the profile's own
    // progress: the step's items stay unlocked on a profile that has not reached it.
    profile.SetItemUnlock(*stage, *step);
    // Called once the start has succeeded; RunDriverSession uses it to begin a fresh recording.
    if (onStart) {
        onStart(*stage, *step);
    }
    return Result::Ok({{"stageNum", *stage}, {"stepNum", *step}});
}

namespace {

/// The comparison of an until over a play field.
enum class Comparison { Eq, Ne, Lt, Le, Gt, Ge };

// Names are matched exactly, so "EQ" or "==" gives none and the caller reports it.
std::optional<Comparison> ComparisonNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Comparison>, 6> names = {{
        {"eq", Comparison::Eq},
        {"ne", Comparison::Ne},
        {"lt", Comparison::Lt},
        {"le", Comparison::Le},
        {"gt", Comparison::Gt},
        {"ge", Comparison::Ge},
    }};
    for (const auto& [text, comparison] : names) {
        if (text == name) {
            return comparison;
        }
    }
    return std::nullopt;
}

// Compares plain doubles without tolerance. A field that began as the float 0.1 becomes
// 0.10000000149 and is not eq to 0.1, so ge or le suits changing fractions better.
bool Compare(double have, Comparison comparison, double want) {
    switch (comparison) {
    case Comparison::Eq:
        return have == want;
    case Comparison::Ne:
        return have != want;
    case Comparison::Lt:
        return have < want;
    case Comparison::Le:
        return have <= want;
    case Comparison::Gt:
        return have > want;
    case Comparison::Ge:
        return have >= want;
    }
    return false;
}

/// A numeric or boolean value as a number (true is 1); none for any other kind.
std::optional<double> Scalar(const json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0 : 0.0;
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    return std::nullopt;
}

/// What an until waits for; Holds answers whether it holds now.
struct UntilCondition {
    // kind decides which members count: Flag uses name and value, Field adds comparison, and
    // Widget uses name, active and interactable.
    enum class Kind { Flag, Field, Widget } kind = Kind::Flag;
    std::string name;
    Comparison comparison = Comparison::Eq;
    double value = 0.0;
    // The value as the command gave it, so the answer shows true and not 1.
    json shownValue;
    // Unset means the command did not ask about it, which Holds treats as a match.
    std::optional<bool> active;
    std::optional<bool> interactable;

    bool Holds(const DriverTarget& target) const {
        switch (kind) {
        case Kind::Flag:
            return StateJson::Flag(target.Game(), name) == (value != 0.0);
        case Kind::Field: {
            // The play state is built anew at each test, so the field is current. A field that is
            // absent at that moment does not hold, and the wait goes on.
            const json play = StateJson::Play(target.Game(), &target.Profile(),
                                              const_cast<DriverTarget&>(target).GetEngine().time.timeScale);
            const auto field = play.find(name);
            const std::optional<double> have = field != play.end() ? Scalar(*field) : std::nullopt;
            return have && Compare(*have, comparison, value);
        }
        case Kind::Widget: {
            // Looked up again each time, since the tree may have changed. A widget that is gone
            // does not hold, even for "active": false.
            const Node* widget =
                target.Scene().root != nullptr ? target.Scene().root->FindDeep(name) : nullptr;
            if (widget == nullptr) {
                return false;
            }
            // A widget without a button counts as not interactable, so waiting for "interactable":
            // false on it holds.
            const bool isInteractable = widget->button() != nullptr && widget->button()->interactable;
            return (!active || widget->ActiveInHierarchy() == *active) &&
                   (!interactable || isInteractable == *interactable);
        }
        }
        return false;
    }

    // Gives the condition back in the command's own keys; Until uses it for the success answer and
    // inside the time-out message.
    json Describe() const {
        json described = json::object();
        if (kind == Kind::Widget) {
            described["widget"] = name;
            if (active) {
                described["active"] = *active;
            }
            if (interactable) {
                described["interactable"] = *interactable;
            }
        } else {
            described[kind == Kind::Flag ? "flag" : "field"] = name;
            described["value"] = shownValue;
        }
        return described;
    }
};

/// The condition of an until command, or the reason it is malformed in `error`.
std::optional<UntilCondition> ReadUntilCondition(const json& command, const DriverTarget& target,
                                                 std::string& error) {
    // Counting the forms refuses both none and two at once: "flag" together with "field" gives 2.
    const int forms = static_cast<int>(command.contains("flag")) +
                      static_cast<int>(command.contains("field")) +
                      static_cast<int>(command.contains("widget"));
    if (forms != 1) {
        error = "until takes one of \"flag\", \"field\" or \"widget\"";
        return std::nullopt;
    }
    UntilCondition condition;
    if (command.contains("widget")) {
        const std::optional<std::string> name = StringArgument(command, "widget", error);
        if (!name) {
            return std::nullopt;
        }
        // A misspelt name is refused at once here; during the wait it could not be told from a
        // widget that has gone.
        if (target.Scene().root == nullptr || target.Scene().root->FindDeep(*name) == nullptr) {
            error = fmt::format("no widget is named {}", *name);
            return std::nullopt;
        }
        condition.kind = UntilCondition::Kind::Widget;
        condition.name = *name;
        for (const char* part : {"active", "interactable"}) {
            const auto given = command.find(part);
            if (given == command.end()) {
                continue;
            }
            if (!given->is_boolean()) {
                error = fmt::format("\"{}\" must be true or false", part);
                return std::nullopt;
            }
            (std::string_view(part) == "active" ? condition.active : condition.interactable) =
                given->get<bool>();
        }
        // With both unset, Holds would be true at the first test, so such a command would wait for
        // nothing.
        if (!condition.active && !condition.interactable) {
            error = "a widget until needs \"active\" or \"interactable\"";
            return std::nullopt;
        }
        return condition;
    }

    const bool isFlag = command.contains("flag");
    const std::optional<std::string> name = StringArgument(command, isFlag ? "flag" : "field", error);
    if (!name) {
        return std::nullopt;
    }
    condition.name = *name;
    const auto value = command.find("value");
    if (isFlag) {
        if (!StateJson::Flag(target.Game(), *name)) {
            error = fmt::format("\"{}\" is not a play flag", *name);
            return std::nullopt;
        }
        if (value == command.end() || !value->is_boolean()) {
            error = "\"value\" must be true or false";
            return std::nullopt;
        }
        condition.value = value->get<bool>() ? 1.0 : 0.0;
        condition.shownValue = *value;
        return condition;
    }
    condition.kind = UntilCondition::Kind::Field;
    // Only the names and kinds of the fields are wanted here, so the time scale passed is a plain
    // 1; Holds passes the real one.
    const json play = StateJson::Play(target.Game(), &target.Profile(), 1.0f);
    const auto field = play.find(*name);
    if (field == play.end()) {
        error = fmt::format("\"{}\" is not a field of the play state", *name);
        return std::nullopt;
    }
    if (!Scalar(*field)) {
        error = fmt::format("\"{}\" is neither a number nor a boolean", *name);
        return std::nullopt;
    }
    std::string op = "eq";
    if (command.contains("op")) {
        const std::optional<std::string> given = StringArgument(command, "op", error);
        if (!given) {
            return std::nullopt;
        }
        op = *given;
    }
    const std::optional<Comparison> comparison = ComparisonNamed(op);
    if (!comparison) {
        error = fmt::format("unknown op \"{}\" (eq, ne, lt, le, gt or ge)", op);
        return std::nullopt;
    }
    if (value == command.end() || !Scalar(*value) ||
        (value->is_number() && !std::isfinite(value->get<double>()))) {
        error = "\"value\" must be a number or a boolean";
        return std::nullopt;
    }
    // Scalar would turn true into 1 and let it be compared with a number, so the kinds must match
    // first. Booleans have no order here: a boolean field takes eq and ne, and "gt" with true is
    // refused.
    if (field->is_boolean() != value->is_boolean() ||
        (value->is_boolean() && *comparison != Comparison::Eq && *comparison != Comparison::Ne)) {
        error = fmt::format("\"{}\" is {}: compare it with {}", *name,
                            field->is_boolean() ? "a boolean" : "a number",
                            field->is_boolean() ? "eq or ne and true or false" : "a number");
        return std::nullopt;
    }
    condition.comparison = *comparison;
    condition.value = *Scalar(*value);
    condition.shownValue = *value;
    return condition;
}

} // namespace

// Checks the command in full and then returns a Result that waits. The condition is tested before
// the first frame and after each one, so a condition that already holds is answered without a
// frame being run.
Result DriverCommands::Until(const json& command) {
    std::string error;
    std::optional<UntilCondition> condition = ReadUntilCondition(command, game, error);
    if (!condition) {
        return Result::Error(error);
    }
    double timeout = defaultUntilSeconds;
    if (const auto given = command.find("timeout"); given != command.end()) {
        if (!given->is_number() || !std::isfinite(given->get<double>()) || given->get<double>() < 0.0 ||
            given->get<double>() > maxUntilSeconds) {
            return Result::Error("\"timeout\" must be seconds from 0 to 3600");
        }
        timeout = given->get<double>();
    }

    struct Watch {
        UntilCondition condition;
        int framesLeft = 0;
        bool reached = false;
    };
    // Until has returned by the time advance and finish run, so the state they share lives on the
    // heap and is owned by both.
    auto watch = std::make_shared<Watch>();
    watch->condition = std::move(*condition);
    // The 1e-6 absorbs rounding in the division: a quotient of 50.0000001 gives 50 frames and not
    // 51. A timeout of 0 gives 0 frames, so the condition is tested once.
    watch->framesLeft = static_cast<int>(std::ceil(timeout / Engine::kHeadlessFrameSeconds - 1e-6));
    DriverTarget& target = game;
    Result result;
    result.advance = [watch, &target] {
        if (watch->condition.Holds(target)) {
            watch->reached = true;
            return true;
        }
        // Asked after the condition, so the last frame still counts. With framesLeft at 2 the
        // tests fall before, between and after two frames, and the third failure ends the wait.
        return watch->framesLeft-- <= 0;
    };
    result.finish = [watch] {
        json answer = watch->condition.Describe();
        if (!watch->reached) {
            return json{{"ok", false}, {"error", fmt::format("{} did not hold in time", answer.dump())}};
        }
        answer["ok"] = true;
        return answer;
    };
    return result;
}

// [SECTION] Pointer

Result DriverCommands::Press(const json& command) {
    std::string error;
    const std::optional<Point2> point = PointArgument(command, error);
    if (!point) {
        return Result::Error(error);
    }
    // Press, Move and Release change the scripted input and answer at once, without an advance, so
    // the board sees the change in the next frame that a later command runs. The answer shows the
    // point as narrowed to float.
    game.GetInput().Press(*point);
    return Result::Ok({{"x", point->x}, {"y", point->y}});
}

Result DriverCommands::Move(const json& command) {
    std::string error;
    const std::optional<Point2> point = PointArgument(command, error);
    if (!point) {
        return Result::Error(error);
    }
    game.GetInput().Move(*point);
    return Result::Ok({{"x", point->x}, {"y", point->y}});
}

Result DriverCommands::Release(const json&) {
    if (!game.GetInput().IsPressed()) {
        return Result::Error("the pointer is not pressed");
    }
    game.GetInput().Release();
    return Result::Ok();
}

// Drags over the given balls as a player would: press on the first, move to the others, release.
// The list is checked whole before the pointer is touched, so an unknown id leaves no half-made
// chain behind. Balls may still vanish during the drag, and advance handles that.
Result DriverCommands::Chain(const json& command) {
    const auto balls = command.find("balls");
    if (balls == command.end() || !balls->is_array() || balls->empty()) {
        return Result::Error("\"balls\" must be a non-empty list of ball ids");
    }
    std::vector<int64_t> ids;
    for (const json& id : *balls) {
        if (!id.is_number_integer()) {
            return Result::Error("\"balls\" must be a non-empty list of ball ids");
        }
        ids.push_back(id.get<int64_t>());
        if (LivingBall(game, ids.back()) == nullptr) {
            return Result::Error(fmt::format("ball {} is not on the board", ids.back()));
        }
    }
    // The drag begins with a press of its own, which needs a pointer that is up.
    if (game.GetInput().IsPressed()) {
        return Result::Error("the pointer is pressed: release it first");
    }

    // One step a frame: press or move, then hold until the frames run have made enough fixed
    // steps; the release is held for one fixed step so the board reads it.
    struct Drag {
        std::vector<int64_t> ids;
        // Index into ids of the next ball to visit; equal to the size once the last one was
        // reached.
        size_t next = 0;
        // Counted in fixed steps, not frames, because a frame may run none or several of them.
        int stepsToHold = 0;
        bool started = false;
        bool released = false;
        // A limit on frames ends the chain when no fixed steps run, as stepsToHold would then stay
        // above 0 for good.
        int framesLeft = maxChainFrames;
        size_t linked = 0;
        std::string error;
    };
    auto drag = std::make_shared<Drag>();
    drag->ids = std::move(ids);
    DriverTarget& harness = game;
    Result result;
    result.advance = [drag, &harness] {
        // The steps of the frame before the first call do not belong to this drag and are left
        // out.
        if (drag->started) {
            drag->stepsToHold -= harness.GetEngine().FixedStepsLastFrame();
        }
        drag->started = true;
        // The pointer is let go on this way out too, so that the next command does not find it
        // still pressed.
        if (drag->framesLeft-- <= 0) {
            drag->error = "the board ran no fixed steps (is the play paused?)";
            if (harness.GetInput().IsPressed()) {
                harness.GetInput().Release();
            }
            return true;
        }
        // The hold is tested before released, so the end of the chain also waits for the fixed
        // step in which the board reads the release.
        if (drag->stepsToHold > 0) {
            return false;
        }
        if (drag->released) {
            return true;
        }
        if (drag->next < drag->ids.size()) {
            // The ball is looked up and its position read at the moment of the move, because the
            // balls can shift while the pointer travels.
            const int64_t id = drag->ids[drag->next];
            Ball* ball = LivingBall(harness, id);
            if (ball == nullptr) {
                // The chain does not end here: it releases, waits one fixed step and then returns
                // true through the released branch, and the error kept in drag turns the answer
                // into a failure.
                drag->error = fmt::format("ball {} left the board during the chain", id);
                harness.GetInput().Release();
                drag->released = true;
                drag->stepsToHold = 1;
                return false;
            }
            if (drag->next == 0) {
                harness.GetInput().Press(ball->Position());
            } else {
                harness.GetInput().Move(ball->Position());
            }
            ++drag->next;
            // If dragHoldSteps were 2 and each frame ran one fixed step, the pointer would rest on
            // the ball for two frames before the next move.
            drag->stepsToHold = HeadlessGame::dragHoldSteps;
            return false;
        }
        // Taken before the release, while the drag is still on. It can differ from the number of
        // ids asked for, which is why the answer gives "balls" and "linked" apart.
        drag->linked = harness.Game().board.checkList.size();
        harness.GetInput().Release();
        drag->released = true;
        drag->stepsToHold = 1;
        return false;
    };
    result.finish = [drag, &harness] {
        if (!drag->error.empty()) {
            return json{{"ok", false}, {"error", drag->error}};
        }
        return json{{"ok", true},
                    {"balls", drag->ids.size()},
                    {"linked", drag->linked},
                    {"score", harness.Profile().score}};
    };
    return result;
}

// [SECTION] Buttons and keys

Result DriverCommands::Tap(const json& command) {
    // "slot" is looked at first, so a command that gives it needs no "widget" on this path.
    if (command.contains("slot")) {
        return DriverMenuCommands::TapSlot(game, command);
    }
    std::string error;
    const std::optional<std::string> name = StringArgument(command, "widget", error);
    if (!name) {
        return Result::Error(error);
    }
    Node* widget = FindWidget(game.Scene(), command, *name, error);
    if (widget == nullptr) {
        return Result::Error(error);
    }
    Button* button = widget->button();
    if (button == nullptr) {
        return Result::Error(fmt::format("{} is not a button", *name));
    }
    // The tests from here on refuse what a player could not press, each with its own reason,
    // before Click is called at all.
    if (!widget->ActiveInHierarchy()) {
        return Result::Error(fmt::format("{} is hidden", *name));
    }
    if (!button->interactable) {
        return Result::Error(fmt::format("{} is not interactable", *name));
    }
    // A click lands on whatever is drawn topmost at the button's centre, as a player's would.
    if (const Node* cover = CanvasPointer::CoverOf(*widget); cover != nullptr) {
        return Result::Error(fmt::format("{} is covered by {}", *name, cover->Path()));
    }
    if (const auto why = DriverMenuCommands::WhyNotPressable(game, *widget)) {
        return Result::Error(*why);
    }
    if (!button->Click()) {
        return Result::Error(fmt::format("{} did not take the click", *name));
    }
    return Result::Ok({{"widget", *name}});
}

Result DriverCommands::Key(const json& command) {
    std::string error;
    const std::optional<std::string> key = StringArgument(command, "key", error);
    if (!key) {
        return Result::Error(error);
    }
    if (*key != "back") {
        return Result::Error(fmt::format("unknown key \"{}\" (the driver knows \"back\")", *key));
    }
    game.GetInput().BackKey();
    // One frame sees the key.
    auto framesRun = std::make_shared<int>(0);
    Result result = Result::Ok({{"key", *key}});
    // The first call of advance returns false and lets one frame run; the second sees 1 and ends
    // the wait.
    result.advance = [framesRun] { return (*framesRun)++ >= 1; };
    return result;
}

namespace {
/// The driver's name for each pad button; "b" is the back key.
constexpr std::array<std::pair<const char*, PadButton>, 13> padButtonNames{{{"a", PadButton::Chain},
                                                                            {"x", PadButton::Previous},
                                                                            {"y", PadButton::Next},
                                                                            {"start", PadButton::Pause},
                                                                            {"up", PadButton::Up},
                                                                            {"down", PadButton::Down},
                                                                            {"left", PadButton::Left},
                                                                            {"right", PadButton::Right},
                                                                            {"l", PadButton::Item1},
                                                                            {"r", PadButton::Item2},
                                                                            {"lt", PadButton::Item3},
                                                                            {"rt", PadButton::Item4},
                                                                            {"b", PadButton::Count}}};
/// The keyboard's play keys; "escape" is the back key.
constexpr std::array<std::pair<const char*, PadButton>, 14> keyNames{{{"space", PadButton::Chain},
                                                                      {"enter", PadButton::Accept},
                                                                      {"tab", PadButton::Next},
                                                                      {"shift+tab", PadButton::Previous},
                                                                      {"up", PadButton::Up},
                                                                      {"down", PadButton::Down},
                                                                      {"left", PadButton::Left},
                                                                      {"right", PadButton::Right},
                                                                      {"1", PadButton::Item1},
                                                                      {"2", PadButton::Item2},
                                                                      {"3", PadButton::Item3},
                                                                      {"4", PadButton::Item4},
                                                                      {"p", PadButton::Pause},
                                                                      {"escape", PadButton::Count}}};

// PadButton::Count stands in the tables for the back key, which is no button of its own. Callers
// must therefore compare the result with Count before passing it to Button.
template <size_t N>
std::optional<PadButton> Named(const std::array<std::pair<const char*, PadButton>, N>& names,
                               const std::string& name) {
    for (const auto& [known, button] : names) {
        if (name == known) {
            return button;
        }
    }
    return std::nullopt;
}

// Builds the list for the error messages straight from the table, so a new entry shows up there by
// itself: "a", "x", "y" and so on.
template <size_t N> std::string NameList(const std::array<std::pair<const char*, PadButton>, N>& names) {
    std::string list;
    for (const auto& [known, button] : names) {
        list += fmt::format("{}\"{}\"", list.empty() ? "" : ", ", known);
    }
    return list;
}

/// Runs one frame, so the cursor has read the input when the answer comes.
Result OneFrame(json answer) {
    // The count sits behind a shared pointer so that copies of the lambda share it.
    auto framesRun = std::make_shared<int>(0);
    Result result = Result::Ok(std::move(answer));
    result.advance = [framesRun] { return (*framesRun)++ >= 1; };
    return result;
}
} // namespace

Result DriverCommands::Pad(const json& command) {
    // A command with "stick" is handled here whole, and any "button" beside it is ignored. The
    // size is tested before the two elements are read. The axes are limited one by one, so [1, 1]
    // is accepted.
    if (const auto stick = command.find("stick"); stick != command.end()) {
        if (!stick->is_array() || stick->size() != 2 || !(*stick)[0].is_number() ||
            !(*stick)[1].is_number()) {
            return Result::Error("\"stick\" must be [x, y], numbers from -1 to 1");
        }
        const double x = (*stick)[0].get<double>();
        const double y = (*stick)[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1.0 || std::abs(y) > 1.0) {
            return Result::Error("\"stick\" must be [x, y], numbers from -1 to 1");
        }
        game.GetInput().Stick({static_cast<float>(x), static_cast<float>(y)});
        return OneFrame({{"stick", {x, y}}});
    }
    std::string error;
    const std::optional<std::string> name = StringArgument(command, "button", error);
    if (!name) {
        return Result::Error(error + " (or give \"stick\")");
    }
    const std::optional<PadButton> button = Named(padButtonNames, *name);
    if (!button) {
        return Result::Error(
            fmt::format("unknown pad button \"{}\" (known: {})", *name, NameList(padButtonNames)));
    }
    const auto down = command.find("down");
    if (down == command.end() || !down->is_boolean()) {
        return Result::Error("\"down\" must be true or false");
    }
    // The back key has a press and no release: "down": false is accepted and answered, but leaves
    // the input alone.
    if (*button == PadButton::Count) {
        if (down->get<bool>()) {
            game.GetInput().BackKey(InputDevice::Pad);
        }
    } else {
        game.GetInput().Button(*button, down->get<bool>(), InputDevice::Pad);
    }
    return OneFrame({{"button", *name}, {"down", down->get<bool>()}});
}

namespace {
// Serves both keydown and keyup; down comes from the command's name and not from an argument. The
// device is passed on as Keyboard, where the pad command passes Pad for the same buttons.
Result KeyChange(ScriptedInput& input, const json& command, bool down) {
    std::string error;
    const std::optional<std::string> name = StringArgument(command, "key", error);
    if (!name) {
        return Result::Error(error);
    }
    const std::optional<PadButton> button = Named(keyNames, *name);
    if (!button) {
        return Result::Error(fmt::format("unknown key \"{}\" (known: {})", *name, NameList(keyNames)));
    }
    if (*button == PadButton::Count) {
        if (down) {
            input.BackKey(InputDevice::Keyboard);
        }
    } else {
        input.Button(*button, down, InputDevice::Keyboard);
    }
    return OneFrame({{"key", *name}, {"down", down}});
}
} // namespace

Result DriverCommands::KeyDown(const json& command) {
    return KeyChange(game.GetInput(), command, true);
}

Result DriverCommands::KeyUp(const json& command) {
    return KeyChange(game.GetInput(), command, false);
}

// [SECTION] Readers

Result DriverCommands::State(const json&) {
    // The board's state comes from StateJson; cursor and focus belong to the scene and are added
    // here. A scene without them reports false, null and empty text instead of an error, so the
    // keys are present either way.
    json state = StateJson::State(game.Game(), &game.Profile(), game.GetEngine().time.timeScale);
    const BoardCursor* cursor = game.Scene().cursor;
    const Ball* ball = cursor != nullptr ? cursor->CurrentBall() : nullptr;
    state["cursor"] = {{"shown", cursor != nullptr && cursor->IsShown()},
                       {"ball", ball != nullptr ? json(ball->id) : json(nullptr)}};
    const FocusNavigator* focus = game.Scene().focus;
    const Node* focused = focus != nullptr ? focus->Focused() : nullptr;
    state["focus"] = {{"widget", focused != nullptr ? json(focused->name) : json(nullptr)},
                      {"boardHasInput", focus != nullptr && focus->BoardHasInput()},
                      {"tips", focus != nullptr ? focus->TipsText() : std::string()}};
    return Result::Ok(std::move(state));
}

Result DriverCommands::Ui(const json& command) {
    std::string error;
    const std::optional<std::string> name = StringArgument(command, "name", error);
    if (!name) {
        return Result::Error(error);
    }
    const Node* widget = FindWidget(game.Scene(), command, *name, error);
    if (widget == nullptr) {
        return Result::Error(error);
    }
    return Result::Ok(StateJson::Widget(*widget));
}

Result DriverCommands::Prefs(const json&) {
    return Result::Ok(StateJson::Prefs(game.Settings()));
}

// [SECTION] Session

namespace {
// Art rasterised for the 720 × 1280 headless screen: world pictures show 1.28 times their
// reference size there.
constexpr float kHeadlessRasterScale = 1.28f;

// Pictures are only needed for screenshots: the atlas and the fonts are made at the first one.
class Screenshots {
public:
    explicit Screenshots(HeadlessGame& game) : game(game) {}

    bool Save(const std::filesystem::path& path, std::string& error) {
        // screen is set last, so it also marks that the atlas and the text renderer were made;
        // later shots reuse them.
        if (!screen) {
            atlas = std::make_unique<SpriteAtlas>(
                SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
            atlas->cacheDirectory = DiskCache::DefaultDirectory();
            atlas->Build(kHeadlessRasterScale);
            // Art problems are logged and the picture is still taken.
            for (const std::string& problem : atlas->Errors()) {
                Log::Error("Art: {}", problem);
            }
            text = MakeTextRenderer();
            screen = std::make_unique<OffscreenRenderer>(*atlas, text.get(), PixelSize{720, 1280});
        }
        return screen->SavePng(game.GetEngine().Root(), game.GetEngine().camera, path, error);
    }

private:
    HeadlessGame& game;
    std::unique_ptr<SpriteAtlas> atlas;
    TextRendererPtr text;
    // Declared last and therefore destroyed first, since it was made from the atlas and the text
    // renderer above.
    std::unique_ptr<OffscreenRenderer> screen;
};
} // namespace

// Runs a script from its source to the end. It returns 1 if the scene cannot be built or the
// replay cannot be written, and 0 otherwise; a command that fails does not change the code. game
// is declared before the screenshots, the commands and the recorder because they refer to it, so
// it must be destroyed after them.
int RunDriverSession(const DriverSessionOptions& options, std::unique_ptr<LineSource> source,
                     std::ostream& out) {
    HeadlessGameOptions gameOptions;
    gameOptions.seed = options.seed;
    gameOptions.profileDir = options.profileDir;
    gameOptions.reducedMotion = options.reducedMotion;
    gameOptions.services = options.services;
    gameOptions.ads = options.ads;
    HeadlessGame game(gameOptions);
    if (!game.Scene().IsBuilt()) {
        Log::Error("The game scene cannot be built: {}", game.Scene().buildErrors.front());
        return 1;
    }
    Screenshots screenshots(game);
    ScriptRunner runner(std::move(source), out);
    runner.AddBasicCommands([&screenshots](const std::filesystem::path& path, std::string& error) {
        return screenshots.Save(path, error);
    });
    DriverCommands commands(game);
    commands.AddTo(runner);
    // Lives outside the handler so that the play can still be saved after the loop. It stays empty
    // until the first start.
    std::unique_ptr<ReplayRecorder> recorder;
    if (!options.record.empty()) {
        commands.onStart = [&](int32_t stage, int32_t step) {
            // The old recorder is destroyed before the new one is built; a plain assignment would
            // build the new one while the old still existed. Each start begins afresh, so the file
            // ends up holding the last play started.
            recorder.reset();
            recorder = std::make_unique<ReplayRecorder>(game.GetEngine(), game.Scene(), game.Seed(), stage,
                                                        step, true);
            // As in the window: the pause panel saves the recorded play into the profile.
            if (game.Scene().ui != nullptr)
                game.Scene().ui->SetSaveReplayHandler(
                    [&recorder, &game] { recorder->SaveForReport(game.ProfileDirectory()); });
        };
    }
    // Frames are run here, one for each RunFrame, which is what the frame counts in Until, Chain
    // and OneFrame rely on.
    while (runner.Poll(Engine::kHeadlessFrameSeconds) == ScriptRunner::Status::RunFrame) {
        game.RunFrames(1);
    }
    if (recorder) {
        std::string error;
        if (!recorder->Snapshot().Save(options.record, error)) {
            Log::Error("{}", error);
            return 1;
        }
    } else if (!options.record.empty()) {
        // A session that was asked to record but saw no start gets a warning, and the exit code
        // stays 0.
        Log::Warn("No play was started: no replay written to {}", options.record.string());
    }
    return 0;
}

} // namespace nibbora
