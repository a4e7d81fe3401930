/*
 * Answers script commands about the menu layer and the stage map with JSON, and decides whether a
 * player could press a given widget. AddTo registers four handlers behind a shared check for a
 * missing menu, so they dereference it freely; TapSlot is not registered here and checks for
 * itself. Scroll and TapSlot turn a [stage, step] pair into a slot through the same parser and
 * lookup. TapSlot then asks WhyNotPressable what lies over the widget's centre before it clicks.
 * Nothing is kept between calls: the state belongs to the objects reached through the scene.
 */
#include "app/DriverMenuCommands.h"

#include "app/DriverTarget.h"
#include "platform/Node.h"
#include "presentation/CanvasPointer.h"
#include "presentation/MenuManager.h"
#include "presentation/ServicePanel.h"
#include "profile/PlayerInfoManager.h"

#include <fmt/format.h>

#include <cmath>

namespace nibbora::DriverMenuCommands {

namespace {

using Result = ScriptRunner::Result;
using nlohmann::json;

// Walks up from the node itself, so a node that carries a canvas is its own answer and the nearest
// canvas wins when they are nested. Null means that no ancestor has one.
const Node* CanvasOf(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        if (n->canvas() != nullptr) {
            return n;
        }
    }
    return nullptr;
}

// The centre of a widget in its canvas's units.
Point2 CanvasPoint(const Node& widget, const Node& canvas) {
    // A plain difference of world positions: scale and rotation of the canvas are not undone.
    const Point3 at = widget.WorldPosition() - canvas.WorldPosition();
    return {at.x, at.y};
}

// Writes error only when it returns nullopt. The type tests come first because reading a number
// out of a JSON text or object would throw.
std::optional<std::pair<int32_t, int32_t>> SlotArgument(const json& command, std::string& error) {
    const auto value = command.find("slot");
    if (value == command.end() || !value->is_array() || value->size() != 2 ||
        !(*value)[0].is_number_integer() || !(*value)[1].is_number_integer()) {
        error = "\"slot\" must be [stage, step]";
        return std::nullopt;
    }
    // Read as 64 bits so that the range test sees the number as given; narrowing first could wrap
    // a huge stage into 1 to 99. [3, 12] passes, while [0, 5] and [3, 100] are refused.
    const int64_t stage = (*value)[0].get<int64_t>();
    const int64_t step = (*value)[1].get<int64_t>();
    if (stage < 1 || stage > 99 || step < 1 || step > 99) {
        error = "\"slot\" is out of range";
        return std::nullopt;
    }
    return std::pair{static_cast<int32_t>(stage), static_cast<int32_t>(step)};
}

// "ready" compares addresses, so the slot passed in must be the menu's own object; a copy would
// read as not ready.
json SlotJson(const SlotStage& slot, const MenuManager& menu) {
    return {{"stage", slot.StageNum()},
            {"step", slot.StepNum()},
            {"stars", slot.StarCount()},
            {"locked", !slot.IsUnlock()},
            {"ready", &slot == menu.lastStageSlot},
            {"shown", slot.node->ActiveInHierarchy()}};
}

} // namespace

// The stored handlers hold game by reference, so it must outlive the runner.
void AddTo(ScriptRunner& runner, DriverTarget& game) {
    const auto guarded = [&game](auto handler) {
        return [&game, handler](const json& command) {
            // Tested when the command runs, not when it is registered, so registration works
            // without a menu and the script gets an answer instead of a null dereference.
            if (game.Scene().menu == nullptr) {
                return Result::Error("the menu scene did not load");
            }
            return handler(game, command);
        };
    };
    runner.AddCommand("menu", guarded([](DriverTarget& g, const json&) { return Menu(g); }));
    runner.AddCommand("map", guarded([](DriverTarget& g, const json&) { return Map(g); }));
    runner.AddCommand("scroll", guarded([](DriverTarget& g, const json& c) { return Scroll(g, c); }));
    runner.AddCommand("popups", guarded([](DriverTarget& g, const json&) { return Popups(g); }));
}

Result Menu(DriverTarget& game) {
    const MenuManager& menu = *game.Scene().menu;
    const PlayerInfoManager* profile = game.Scene().profile;
    const json popups = menu.OpenPopupNames();
    const auto shown = [](const Node* n) { return n != nullptr && n->ActiveInHierarchy(); };
    // "loadBar" is the fill amount while the bar is shown and null otherwise, which keeps a
    // visible but empty bar (0) apart from a hidden one.
    return Result::Ok({{"layer", menu.ShownLayer()},
                       {"popups", popups},
                       {"touchBlockInvisible", shown(menu.objTouchBlockInvisible)},
                       {"touchBlockBlack", shown(menu.objTouchBlockBlack)},
                       {"allBlackFrame", shown(menu.objAllBlackFrame)},
                       {"isBackKeyBlock", profile != nullptr && profile->isBackKeyBlock},
                       {"titleButton", shown(menu.objTitleButton)},
                       {"loadBar", menu.imageLoadBar != nullptr && shown(menu.objLoadBar)
                                       ? json(menu.imageLoadBar->fillAmount)
                                       : json(nullptr)}});
}

// The top bar's state is judged by its height, not by whether its node is active: a local y below
// 1000 counts as shown, so 999 gives true and 1000 gives false.
Result Popups(DriverTarget& game) {
    const MenuManager& menu = *game.Scene().menu;
    const PlayerInfoManager* profile = game.Scene().profile;
    const auto shown = [](const Node* n) { return n != nullptr && n->ActiveInHierarchy(); };
    return Result::Ok({{"popups", menu.OpenPopupNames()},
                       {"backgroundBlack", shown(menu.objBackgroundBlack)},
                       {"rankGameFrame", shown(menu.objRankGameFrame)},
                       {"heartUI", profile != nullptr && profile->objHeartUI != nullptr &&
                                       profile->objHeartUI->LocalPosition().y < 1000.0f},
                       {"isActivedPopup", menu.IsActivedPopup()}});
}

Result Map(DriverTarget& game) {
    const MenuManager& menu = *game.Scene().menu;
    json slots = json::array();
    for (const auto& slot : menu.slotStage) {
        slots.push_back(SlotJson(*slot, menu));
    }
    json special = json::array();
    for (const auto& slot : menu.slotSpecialStage) {
        special.push_back(SlotJson(*slot, menu));
    }
    // A hidden or absent marker answers "shown": false alone, without position or tint, so a
    // script has to test "shown" first.
    json mark = {{"shown", false}};
    if (menu.imageCurrentStepMark != nullptr && menu.imageCurrentStepMark->node->ActiveInHierarchy()) {
        const Node& node = *menu.imageCurrentStepMark->node;
        // Measured from the scroll content rather than the world origin, so that scrolling the
        // content does not by itself change the reported place.
        const Point3 at = node.WorldPosition() - menu.scrollContentRectTrans->WorldPosition();
        const Color tint = menu.imageCurrentStepMark->color;
        mark = {{"shown", true}, {"x", at.x}, {"y", at.y}, {"tint", {tint.r, tint.g, tint.b, tint.a}}};
    }
    // A "scroll" of 0 can mean the bottom of the map or that there is no scroll view; the scroll
    // command tells them apart, as it answers an error without one.
    return Result::Ok(
        {{"slots", slots},
         {"slotSpecialStage", special},
         {"scroll", menu.scrollRect != nullptr ? menu.scrollRect->VerticalNormalizedPosition() : 0.0f},
         {"lastStage", menu.lastStage},
         {"lastStep", menu.lastStep},
         {"lastStepIndex", menu.lastStepIndex},
         {"readyMark", mark},
         {"endStageMessage",
          menu.objEndStageMessage != nullptr && menu.objEndStageMessage->ActiveInHierarchy()}});
}

Result Scroll(DriverTarget& game, const json& command) {
    MenuManager& menu = *game.Scene().menu;
    if (menu.scrollRect == nullptr) {
        return Result::Error("the map has no scroll view");
    }
    // "slot" takes precedence: when both are given, "to" is neither read nor checked.
    if (command.contains("slot")) {
        std::string error;
        const auto slot = SlotArgument(command, error);
        if (!slot) {
            return Result::Error(error);
        }
        const SlotStage* found = menu.FindSlot(slot->first, slot->second);
        if (found == nullptr) {
            return Result::Error(fmt::format("the map has no slot {}-{}", slot->first, slot->second));
        }
        menu.scrollRect->SetVerticalNormalizedPosition(menu.ScrollPositionOfSlot(*found));
    } else {
        const auto to = command.find("to");
        // The finite test is needed beside the range test because NaN compares false with both
        // bounds and would pass them. Both ends are allowed, so 0 and 1 are valid.
        if (to == command.end() || !to->is_number() || !std::isfinite(to->get<double>()) ||
            to->get<double>() < 0.0 || to->get<double>() > 1.0) {
            return Result::Error("\"to\" must be a number from 0 (bottom) to 1 (top), or give \"slot\"");
        }
        menu.scrollRect->SetVerticalNormalizedPosition(static_cast<float>(to->get<double>()));
    }
    // Read back from the scroll view instead of echoing the request, so the script sees the
    // position the view really holds.
    return Result::Ok({{"scroll", menu.scrollRect->VerticalNormalizedPosition()}});
}

// Tests run from the topmost layer down and the first obstacle found gives the message. Only the
// widget's centre is examined, so a widget covered at its edges still counts as pressable. The
// function does not look at whether the widget is active; TapSlot tests that before calling.
std::optional<std::string> WhyNotPressable(const DriverTarget& game, const Node& widget) {
    const Node* canvas = CanvasOf(widget);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    // The service layer is drawn over every other canvas: its panels cover the menu and the HUD.
    const ServicePanel* services = game.Scene().servicePanel;
    const Node* serviceLayer = services != nullptr ? services->WidgetRoot() : nullptr;
    // The service layer is the top one, so its own widgets skip the tests below; without this exit
    // they could be reported as covered by their own layer.
    if (canvas == serviceLayer) {
        return std::nullopt;
    }
    // The point is relative to the widget's canvas but is looked up in another one, which relies
    // on both canvases sharing units and origin. The same holds for the covers below.
    if (serviceLayer != nullptr && CanvasPointer::IsCoveredAt(*serviceLayer, CanvasPoint(widget, *canvas))) {
        return fmt::format("{} is covered by the service layer", widget.name);
    }
    const MenuManager* menu = game.Scene().menu;
    if (menu == nullptr) {
        return std::nullopt;
    }
    // On the menu's canvas the hit test must find this very button. Another button on top, or no
    // button at that point, gives a different pointer and so a refusal.
    if (canvas == menu->node &&
        CanvasPointer::ButtonAt(*canvas, CanvasPoint(widget, *canvas)) != widget.button()) {
        return fmt::format("{} is covered or out of view", widget.name);
    }
    // A canvas drawn above (the menu over the HUD, the service panels over the menu) takes the
    // press where it has a target, as the canvas's own pointer does.
    const CanvasPointer* pointer = canvas->GetBehaviour<CanvasPointer>();
    std::vector<const Node*> covers;
    // The canvas's own pointer knows which layers lie above it, and its list is used as it is,
    // even when empty. Without a pointer, the menu is assumed to cover any canvas other than
    // itself.
    if (pointer != nullptr) {
        covers = pointer->covers;
    } else if (canvas != menu->node) {
        covers.push_back(menu->node);
    }
    for (const Node* cover : covers) {
        // Null entries in the list are skipped. A cover blocks only where it has a target at the
        // point, so a press through its empty areas is still allowed.
        const Node* target = cover != nullptr ? CanvasPointer::TargetAt(*cover, CanvasPoint(widget, *canvas)) : nullptr;
        if (target != nullptr) {
            return fmt::format("{} is covered by the {} layer ({})", widget.name,
                               cover == menu->node ? "menu" : (cover == serviceLayer ? "service" : cover->name),
                               target->Path());
        }
    }
    return std::nullopt;
}

// Refusals run from the argument to the slot's existence, its visibility and then its coverage, so
// the message names the first cause and no click has happened by then.
Result TapSlot(DriverTarget& game, const json& command) {
    MenuManager* menu = game.Scene().menu;
    if (menu == nullptr) {
        return Result::Error("the menu scene did not load");
    }
    std::string error;
    const auto slot = SlotArgument(command, error);
    if (!slot) {
        return Result::Error(error);
    }
    SlotStage* found = menu->FindSlot(slot->first, slot->second);
    if (found == nullptr) {
        return Result::Error(fmt::format("the map has no slot {}-{}", slot->first, slot->second));
    }
    if (!found->node->ActiveInHierarchy()) {
        return Result::Error(fmt::format("slot {}-{} is hidden", slot->first, slot->second));
    }
    if (const auto why = WhyNotPressable(game, *found->node)) {
        return Result::Error(*why);
    }
    // Sampled before and after the click so that "opened" reports a change. If a popup was already
    // open it stays false, and a click that opens nothing still answers ok with "opened" false.
    const bool wasOpen = menu->IsSwitching() || menu->IsActivedInfoPopup() || menu->IsActivedRankGamePopup();
    // Calls the button directly rather than through the pointer, so the coverage test above is
    // what holds a script to the slots a player could reach.
    found->buttonStageStart->Click();
    const bool isOpen = menu->IsSwitching() || menu->IsActivedInfoPopup() || menu->IsActivedRankGamePopup();
    return Result::Ok({{"slot", {slot->first, slot->second}},
                       {"opened", !wasOpen && isOpen},
                       {"locked", !found->IsUnlock()}});
}

} // namespace nibbora::DriverMenuCommands
