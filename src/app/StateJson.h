#pragma once
// What the headless driver reports, as JSON: the play state and the balls, one widget, both
// stores. Keys are the names the game's rules use for the same fields (stageNum, leftTurn,
// isPlayable, ...), enumeration values are member names ("Red", "BombM", "Turn"). Reading the
// game changes nothing.

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace nibbora {

class Ball;
class GameMaster;
class LocalSettings;
class Node;
class PlayerInfoManager;

namespace StateJson {

/// {"play":{...},"balls":[...]}; `profile` may be null (its fields are then left out).
nlohmann::json State(const GameMaster& game, const PlayerInfoManager* profile, float timeScale);
/// Mode, limit, score, every play flag, goal counters, combo and fever.
nlohmann::json Play(const GameMaster& game, const PlayerInfoManager* profile, float timeScale);
/// id, ballType, bombType, ufoType, hp, isDead, isMarked, isItemBomb and the world position
/// x, y rounded to thousandths.
nlohmann::json BallState(const Ball& ball);
/// name, active (in the hierarchy), activeSelf, text, sprite, fill, interactable, tint
/// {r,g,b,a} and size {width,height} where the node has those parts, and its world position x, y.
nlohmann::json Widget(const Node& node);
/// {"plain":{key: value}, "protected":{key: value}}, protected values opened.
nlohmann::json Prefs(const LocalSettings& settings);

/// A play flag by its field name ("isPlayable", "isClearStarGoal", ...); none for another name.
std::optional<bool> Flag(const GameMaster& game, std::string_view name);
/// Every name Flag answers, in the order State lists them.
std::vector<std::string_view> FlagNames();

} // namespace StateJson
} // namespace nibbora
