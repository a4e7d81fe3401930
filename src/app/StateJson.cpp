/*
 * Builds JSON snapshots of the running game out of fresh values, with no state kept between calls.
 * State is the outer call: it pairs Play with one BallState for each entry of ballList. Play in
 * turn reads the limits, goals and flags from GameMaster, the scores from the profile when there
 * is one, and embeds Tutorial. Flag and FlagNames answer from the same constant table that Play
 * loops over. Widget and Prefs stand apart from that path and describe one node and the two
 * settings stores.
 */
#include "app/StateJson.h"

#include "board/Ball.h"
#include "board/GameMaster.h"
#include "definitions/EnumNames.h"
#include "platform/Node.h"
#include "presentation/UIManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

#include <array>
#include <cmath>
#include <variant>

namespace nibbora::StateJson {

// Index: [SECTION] Flags, Play, Balls, Widgets, Stores

namespace {

// [SECTION] Flags

struct FlagField {
    // Serves both as the JSON key and as the lookup key. It views a string literal, so it stays
    // valid for the whole run.
    std::string_view name;
    // A lambda without captures converts to this plain pointer, which lets the table be constexpr.
    // A reader is needed because the flags are spread over several sub-structures: flags, limit,
    // mode and goals.
    bool (*read)(const GameMaster&);
};

// One table for the state answer and for until, so the two never disagree on a name.
constexpr std::array<FlagField, 29> kFlags = {{
    {"isGameMode", [](const GameMaster& g) { return g.flags.isGameMode; }},
    {"isPlayable", [](const GameMaster& g) { return g.flags.isPlayable; }},
    {"isStageClear", [](const GameMaster& g) { return g.flags.isStageClear; }},
    {"isWaitGameOver", [](const GameMaster& g) { return g.flags.isWaitGameOver; }},
    {"isWaitTurnDelay", [](const GameMaster& g) { return g.flags.isWaitTurnDelay; }},
    {"isFeverTime", [](const GameMaster& g) { return g.flags.isFeverTime; }},
    {"isWarning", [](const GameMaster& g) { return g.flags.isWarning; }},
    {"isTuturialMission", [](const GameMaster& g) { return g.flags.isTuturialMission; }},
    {"isTouched", [](const GameMaster& g) { return g.flags.isTouched; }},
    {"isBombPlaying", [](const GameMaster& g) { return g.flags.isBombPlaying; }},
    {"isDestroyPlaying", [](const GameMaster& g) { return g.flags.isDestroyPlaying; }},
    {"isUseItemMode", [](const GameMaster& g) { return g.flags.isUseItemMode; }},
    {"isTargetBoss", [](const GameMaster& g) { return g.flags.isTargetBoss; }},
    {"isTargetUFO", [](const GameMaster& g) { return g.flags.isTargetUFO; }},
    {"isEnableRebornBall", [](const GameMaster& g) { return g.flags.isEnableRebornBall; }},
    {"isComboMode", [](const GameMaster& g) { return g.limit.isComboMode; }},
    {"isNewStageClear", [](const GameMaster& g) { return g.mode.isNewStageClear; }},
    {"isOpenNextStage", [](const GameMaster& g) { return g.mode.isOpenNextStage; }},
    {"isClearStarGoal", [](const GameMaster& g) { return g.goals.isClearStarGoal; }},
    {"isClearSpecialGoal", [](const GameMaster& g) { return g.goals.isClearSpecialGoal; }},
    {"isClearScoreGoal", [](const GameMaster& g) { return g.goals.isClearScoreGoal; }},
    {"isClearBossGoal", [](const GameMaster& g) { return g.goals.isClearBossGoal; }},
    {"isClearRockGoal", [](const GameMaster& g) { return g.goals.isClearRockGoal; }},
    {"isClearJellyGoal", [](const GameMaster& g) { return g.goals.isClearJellyGoal; }},
    {"isClearDropGoal", [](const GameMaster& g) { return g.goals.isClearDropGoal; }},
    {"isClearUFOGoal", [](const GameMaster& g) { return g.goals.isClearUFOGoal; }},
    {"isClearOverGoal", [](const GameMaster& g) { return g.goals.isClearOverGoal; }},
    {"isClearComboGoal", [](const GameMaster& g) { return g.goals.isClearComboGoal; }},
    {"isClearAllStarGoal", [](const GameMaster& g) { return g.goals.isClearAllStarGoal; }},
}};

// Positions to the thousandth: plenty to aim a pointer, and short lines to read.
double Rounded(float value) {
    // The work is done in double so that the result prints as a short decimal: 1.23456f becomes
    // 1234.56, then 1235, then 1.235. Under the default rounding mode a tie goes to the even
    // neighbour, so 0.0625 gives 0.062.
    return std::nearbyint(static_cast<double>(value) * 1000.0) / 1000.0;
}

// N is deduced, so counters of different lengths share this one helper. A value's position in the
// list is its index in the source array.
template <size_t N> nlohmann::json Array(const std::array<int32_t, N>& values) {
    nlohmann::json list = nlohmann::json::array();
    for (int32_t value : values) {
        list.push_back(value);
    }
    return list;
}

} // namespace

// The match is exact and case-sensitive: "isplayable" yields nullopt. Callers must tell that apart
// from a false flag, because both convert to false in a careless test.
std::optional<bool> Flag(const GameMaster& game, std::string_view name) {
    for (const FlagField& flag : kFlags) {
        if (flag.name == name) {
            return flag.read(game);
        }
    }
    return std::nullopt;
}

// The views point at the table's literals and not at the vector, so a name may be kept after the
// vector is gone.
std::vector<std::string_view> FlagNames() {
    std::vector<std::string_view> names;
    for (const FlagField& flag : kFlags) {
        names.push_back(flag.name);
    }
    return names;
}

// [SECTION] Play

// What the tutorial layer shows and what its hand points at, so a script can follow a lesson.
nlohmann::json Tutorial(const GameMaster& game) {
    // Every key is set here before anything is read, so a script finds the same keys in each
    // answer and sees null, an empty list or false where nothing is shown.
    nlohmann::json tutorial = {{"card", nullptr}, {"small", nullptr}, {"focus", nullptr}, {"caption", nullptr},
                               {"hand", nullptr}, {"handBall", nullptr}, {"row", nlohmann::json::array()},
                               {"frameButton", false}, {"focusBoxButton", false}};
    // A slot may be null, and a ball may have died since the row was laid out; both are skipped,
    // so the list can be shorter than the row and its positions do not match the row's slots.
    for (const Ball* ball : game.tutorial.row) {
        if (ball != nullptr && !ball->isDead) {
            tutorial["row"].push_back(ball->id);
        }
    }
    if (const Ball* target = game.tutorial.handTarget; target != nullptr && !target->isDead) {
        tutorial["handBall"] = target->id;
    }
    // The hierarchy is asked, not the button's own switch, so a button under a hidden parent
    // counts as absent.
    tutorial["frameButton"] = game.objTutoFrameButton != nullptr && game.objTutoFrameButton->ActiveInHierarchy();
    tutorial["focusBoxButton"] =
        game.items.objTutoboxButton != nullptr && game.items.objTutoboxButton->ActiveInHierarchy();
    const UIManager* ui = UIManager::getInstance();
    // The balls and buttons above come from GameMaster and are already filled in, so without a UI
    // the answer still carries them and leaves the cards, caption and hand null.
    if (ui == nullptr) {
        return tutorial;
    }
    // Zero is a real step and negative means none: 0 is reported as 0, while -1 leaves the key
    // null. The two tests below follow the same rule.
    if (ui->shownTutoStep >= 0) {
        tutorial["card"] = ui->shownTutoStep;
    }
    if (ui->shownTutoSmall >= 0) {
        tutorial["small"] = ui->shownTutoSmall;
    }
    if (ui->shownTutoFocus >= 0) {
        tutorial["focus"] = ui->shownTutoFocus;
    }
    if (const TextLabel* caption = ui->ShownTutoCaption()) {
        tutorial["caption"] = caption->text;
    }
    // The target is only asked for while the hand shows, so a hidden hand reports null rather than
    // a leftover point.
    if (ui->IsTutorialHandShown()) {
        const Point2 at = ui->TutorialHandTarget();
        tutorial["hand"] = {{"x", Rounded(at.x)}, {"y", Rounded(at.y)}};
    }
    return tutorial;
}

// Produces one flat object, apart from the lists and the nested tutorial. Without a profile its
// keys are missing, not null, so a reader has to test for their presence.
nlohmann::json Play(const GameMaster& game, const PlayerInfoManager* profile, float timeScale) {
    nlohmann::json play = nlohmann::json::object();
    if (profile != nullptr) {
        play["stageNum"] = profile->stageNum;
        play["stepNum"] = profile->stepNum;
        play["score"] = profile->score;
        play["gold"] = profile->gold;
    }
    play["missionStep"] = game.mode.missionStep;
    play["missionStepMax"] = game.mode.missionStepMax;
    play["rankGameType"] = EnumNames::ToString(game.mode.rankGameType);
    if (profile != nullptr) {
        play["rankGameSurviveLevel"] = profile->rankGameSurviveLevel;
        play["rankGameSurviveScore"] = profile->rankGameSurviveScore;
        play["rankGameOverLevel"] = profile->rankGameOverLevel;
    }
    // The stored best of the mode being played, which its result is measured against.
    play["rankGameBest"] = game.GetRankBestValue();
    play["limitType"] = EnumNames::ToString(game.mode.limitType);
    play["leftTurn"] = game.limit.leftTurn;
    play["leftTurnMax"] = game.limit.leftTurnMax;
    play["leftTime"] = game.limit.leftTime;
    play["leftTimeMax"] = game.limit.leftTimeMax;
    play["timeScale"] = timeScale;
    // The flags land beside the other fields, so a name added to the table must not equal another
    // key of this object; the later assignment would overwrite the earlier one.
    for (const FlagField& flag : kFlags) {
        play[std::string(flag.name)] = flag.read(game);
    }
    play["retryCount"] = game.mode.retryCount;
    play["failCount"] = game.mode.failCount;

    // Starting from array() makes a stage without goals report [] instead of null. The marker and
    // hint lists below do the same.
    nlohmann::json goalTypes = nlohmann::json::array();
    for (const GoalType type : game.mode.goalTypes) {
        goalTypes.push_back(EnumNames::ToString(type));
    }
    play["goalTypes"] = std::move(goalTypes);
    const GameMaster::GoalState& goals = game.goals;
    play["starGoalCounts"] = Array(goals.starGoalCounts);
    play["starGoalCountsMax"] = Array(goals.starGoalCountsMax);
    play["bombGoalCounts"] = Array(goals.bombGoalCounts);
    play["bombGoalCountsMax"] = Array(goals.bombGoalCountsMax);
    play["ufoGoalCounts"] = Array(goals.ufoGoalCounts);
    play["clearStarGoalCounts"] = Array(goals.clearStarGoalCounts);
    play["scoreGoal"] = goals.scoreGoal;
    play["scoreMax"] = goals.scoreMax;
    play["bossHp"] = goals.bossHp;
    play["leftBoss"] = goals.leftBoss;
    play["leftUFO"] = goals.leftUFO;
    play["leftOver"] = goals.leftOver;
    play["overCountLine"] = goals.overCountLine;
    play["rockGoalCount"] = goals.rockGoalCount;
    play["jellyGoalCount"] = goals.jellyGoalCount;
    play["dropGoalCount"] = goals.dropGoalCount;
    play["dropGoalCountAll"] = goals.dropGoalCountAll;
    play["ufoCountAll"] = goals.ufoCountAll;
    play["wallCount"] = game.board.wallList.size();
    nlohmann::json markers = nlohmann::json::array();
    // Each entry is dereferenced directly, so seedList must hold no null. The sprite key is
    // written even for a marker without a picture, which keeps all entries alike.
    for (const Node* marker : game.board.seedList) {
        const Point3 pos = marker->WorldPosition();
        markers.push_back(
            {{"x", Rounded(pos.x)},
             {"y", Rounded(pos.y)},
             {"sprite", marker->sprite() != nullptr ? marker->sprite()->sprite : std::string{}}});
    }
    play["groundMarkers"] = std::move(markers);
    play["comboGoalCountMax"] = goals.comboGoalCountMax;

    play["comboCount"] = game.limit.comboCount;
    play["comboTimeCounter"] = game.limit.comboTimeCounter;
    play["comboTimeMax"] = game.limit.comboTimeMax;
    play["feverCount"] = game.limit.feverCount;
    play["getCoin"] = game.limit.getCoin;
    play["rescueStarCount"] = game.limit.rescueStarCount;
    play["selectBomb"] = EnumNames::ToString(game.bombs.selectBomb);
    play["itemType"] = EnumNames::ToString(game.items.itemType);
    play["autoFindTime"] = game.hints.autoFindTime;
    play["shuffleGaugeValue"] = game.items.shuffleGaugeValue;
    nlohmann::json hint = nlohmann::json::array();
    // Only ids are written; they match the "id" of the entries that State puts under "balls".
    for (const Ball* ball : game.board.recommandList) {
        hint.push_back(ball->id);
    }
    play["recommandList"] = std::move(hint);
    play["tutorialStep"] = game.tutorial.tutorialStep;
    play["isTimerFrozen"] = game.tutorial.isTimerFrozen;
    play["tutorial"] = Tutorial(game);
    return play;
}

// [SECTION] Balls

nlohmann::json BallState(const Ball& ball) {
    const Point2 pos = ball.Position();
    // The meaning of hp depends on ballType: cover layers on a coloured ball, a standing shield on
    // a boss, the remaining strength of a rock, the growth stage of a drop. A reader should look
    // at both together.
    nlohmann::json state = {
        {"id", ball.id},
        {"ballType", EnumNames::ToString(ball.ballType)},
        {"bombType", EnumNames::ToString(ball.bombType)},
        {"ufoType", EnumNames::ToString(ball.ufoType)},
        {"hp", ball.hp},
        {"isDead", ball.isDead},
        {"isMarked", ball.isMarked},
        {"isItemBomb", ball.isItemBomb},
        {"isGlow", ball.IsGlowShowing()},
        {"ballNum", ball.ballNum},
        {"x", Rounded(pos.x)},
        {"y", Rounded(pos.y)},
    };
    // The bomb type alone cannot tell whether the shield stands, since Ball::Damage lowers hp and
    // leaves bombType as it was. A boss made with BombM has hp 1 and reports "BombM"; after one
    // point of damage hp is 0 and this key gives End, while "bombType" still says "BombM".
    if (ball.ballType == BallType::Boss) {
        // The shield's bomb size while it stands; End once broken (or for an unshielded boss).
        state["shield"] = EnumNames::ToString(ball.hp > 0 ? ball.bombType : BombType::End);
    }
    return state;
}

nlohmann::json State(const GameMaster& game, const PlayerInfoManager* profile, float timeScale) {
    nlohmann::json balls = nlohmann::json::array();
    // Dead balls still on the list are reported too, with isDead set, so a script that counts
    // balls must filter on it.
    for (const Ball* ball : game.board.ballList) {
        balls.push_back(BallState(*ball));
    }
    return {{"play", Play(game, profile, timeScale)}, {"balls", std::move(balls)}};
}

// [SECTION] Widgets

nlohmann::json Widget(const Node& node) {
    // The two switches differ when a parent is hidden: such a node can have activeSelf true and
    // active false, and it is not on screen.
    nlohmann::json widget = {
        {"name", node.name},
        {"active", node.ActiveInHierarchy()},
        {"activeSelf", node.ActiveSelf()},
    };
    if (const TextLabel* text = node.text()) {
        widget["text"] = text->text;
    }
    // A UI image takes precedence over a sprite renderer if a node has both. Only an image has a
    // fill, so that key is missing for a sprite.
    if (const UIImage* image = node.image()) {
        widget["sprite"] = image->sprite;
        widget["fill"] = image->fillAmount;
    } else if (const SpriteRenderer* sprite = node.sprite()) {
        widget["sprite"] = sprite->sprite;
    }
    if (const Button* button = node.button()) {
        widget["interactable"] = button->interactable;
    }
    // The colour the widget is drawn with: its picture's, else its text's.
    const Color* tint = nullptr;
    // The pointer borrows the colour from the component and is read before the function returns,
    // so nothing has to be owned or copied.
    if (const UIImage* image = node.image()) {
        tint = &image->color;
    } else if (const SpriteRenderer* sprite = node.sprite()) {
        tint = &sprite->color;
    } else if (const TextLabel* text = node.text()) {
        tint = &text->color;
    }
    if (tint != nullptr) {
        widget["tint"] = {{"r", Rounded(tint->r)},
                          {"g", Rounded(tint->g)},
                          {"b", Rounded(tint->b)},
                          {"a", Rounded(tint->a)}};
    }
    // The drawn size: a UI rect times the node's scale (canvas units), a sprite's set size (world).
    const Point3 scale = node.WorldScale();
    // World scale includes the parents, and fabs keeps a mirrored widget's size positive: a width
    // of 200 at scale -0.5 is reported as 100.
    if (const UIRect* rect = node.rect()) {
        widget["size"] = {{"width", Rounded(rect->size.x * std::fabs(scale.x))},
                          {"height", Rounded(rect->size.y * std::fabs(scale.y))}};
    } else if (const SpriteRenderer* sprite = node.sprite(); sprite != nullptr && sprite->size.x > 0.0f) {
        // A sprite whose set width is not above zero gets no "size" key at all, so its absence
        // does not mean that the node has no picture.
        widget["size"] = {{"width", Rounded(sprite->size.x * std::fabs(scale.x))},
                          {"height", Rounded(sprite->size.y * std::fabs(scale.y))}};
    }
    const Point3 pos = node.WorldPosition();
    widget["x"] = Rounded(pos.x);
    widget["y"] = Rounded(pos.y);
    return widget;
}

// [SECTION] Stores

nlohmann::json Prefs(const LocalSettings& settings) {
    // Starting from object() makes an empty store come out as {} and not as null.
    nlohmann::json plain = nlohmann::json::object();
    for (const auto& entry : settings.Plain().AllValues()) {
        // A plain entry holds one of several types. The generic lambda is instantiated for each of
        // them, so a number stays a JSON number and is not turned into text.
        std::visit([&plain, &entry](const auto& v) { plain[entry.first] = v; }, entry.second);
    }
    nlohmann::json sealed = nlohmann::json::object();
    for (const auto& [key, value] : settings.Protected().AllValues()) {
        sealed[key] = value;
    }
    return {{"plain", std::move(plain)}, {"protected", std::move(sealed)}};
}

} // namespace nibbora::StateJson
