#pragma once
// The driver's commands of the menu layer and the stage map:
//   {"cmd":"menu"}                 the shown layer ("title", "menu", "game" or "switching"), the
//                                  open popups, the touch blocks and the back-key block
//   {"cmd":"map"}                  every slot (stage, step, stars, locked, ready), the scroll
//                                  position, the ready marker and the end message
//   {"cmd":"popups"}               the open popups of the menu and the profile in drawing order,
//                                  the dimming, the rank-mode area and the top bar
//   {"cmd":"scroll","to":P}        scrolls the map to normalized position P (0 bottom, 1 top)
//   {"cmd":"scroll","slot":[S,T]}  scrolls the map to that slot
//   {"cmd":"tap","slot":[S,T]}     touches the slot as a player would: it must be shown, in
//                                  view and not covered
// Reading commands change nothing; no command makes time pass.

#include "app/ScriptRunner.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace nibbora {

class DriverTarget;
class Node;

namespace DriverMenuCommands {

void AddTo(ScriptRunner& runner, DriverTarget& game);

ScriptRunner::Result Menu(DriverTarget& game);
ScriptRunner::Result Map(DriverTarget& game);
ScriptRunner::Result Popups(DriverTarget& game);
ScriptRunner::Result Scroll(DriverTarget& game, const nlohmann::json& command);
ScriptRunner::Result TapSlot(DriverTarget& game, const nlohmann::json& command);

/// Why a player could not press this button now (hidden under the menu's touch blocks and fades,
/// under another widget of its own canvas, or scrolled out of its list); none when it can be.
std::optional<std::string> WhyNotPressable(const DriverTarget& game, const Node& widget);

} // namespace DriverMenuCommands
} // namespace nibbora
