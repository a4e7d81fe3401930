// The driver's games-service commands: services (read) and service (switches and buttons).

#include "app/DriverCommands.h"
#include "app/DriverTarget.h"
#include "presentation/ServicePanel.h"
#include "services/GameServiceManager.h"
#include "services/local/LocalGameService.h"

#include <fmt/format.h>

#include <functional>

namespace nibbora {

using json = nlohmann::json;
using Result = DriverCommands::Result;

namespace {

// The default also takes in enumerators without a case of their own, so a new overlay would be
// reported as "None" until it is added here.
const char* OverlayName(ServicePanel::Overlay overlay) {
    switch (overlay) {
    case ServicePanel::Overlay::Leaderboards:
        return "Leaderboards";
    case ServicePanel::Overlay::Achievements:
        return "Achievements";
    default:
        return "None";
    }
}

// Keeps the order of the rows. It starts from an explicit array so that no rows gives [] and not
// null. Both the service's boards and the panel's shown rows pass through here and can be compared
// directly.
json RowsJson(const std::vector<LeaderboardRow>& rows) {
    json out = json::array();
    for (const LeaderboardRow& row : rows)
        out.push_back(
            {{"rank", row.rank}, {"player", row.player}, {"score", row.score}, {"isPlayer", row.isPlayer}});
    return out;
}

// The buttons of the option popup, the save panel and the service overlays; null for another name.
std::function<void(ServicePanel&)> ServiceButton(const std::string& button) {
    using Board = GameServiceManager::Board;
    // Built once, on the first call, and then shared. The entries capture nothing and receive the
    // panel when pressed, so the table holds no pointer to a panel that could outlive its scene.
    static const std::vector<std::pair<std::string, std::function<void(ServicePanel&)>>> buttons = {
        {"options", [](ServicePanel& p) { p.SetButtonsShown(!p.AreButtonsShown()); }},
        {"login", [](ServicePanel& p) { p.OnClickedLoginButton(); }},
        {"savePanel", [](ServicePanel& p) { p.ShowSavePopup(); }},
        {"save", [](ServicePanel& p) { p.OnClickSaveGameButton(); }},
        {"load", [](ServicePanel& p) { p.ShowLoadQuestionPopup(); }},
        {"loadConfirm", [](ServicePanel& p) { p.OnClickLoadGameButton(); }},
        {"close", [](ServicePanel& p) { p.OnClickedCloseSavePopup(); }},
        {"leaderboards", [](ServicePanel& p) { p.OnClickShowLeaderBoardButton(); }},
        {"achievements", [](ServicePanel& p) { p.OnClickShowAchievementsButton(); }},
        {"closeOverlay", [](ServicePanel& p) { p.CloseOverlay(); }},
        {"boardStage", [](ServicePanel& p) { p.OnClickShowBoardButton(Board::Stage); }},
        {"boardTime", [](ServicePanel& p) { p.OnClickShowBoardButton(Board::Time); }},
        {"boardTurn", [](ServicePanel& p) { p.OnClickShowBoardButton(Board::Turn); }},
        {"boardLevel", [](ServicePanel& p) { p.OnClickShowBoardButton(Board::Level); }},
        {"boardLink", [](ServicePanel& p) { p.OnClickShowBoardButton(Board::Link); }},
        {"boardCombo", [](ServicePanel& p) { p.OnClickShowBoardButton(Board::Combo); }},
    };
    // Names match exactly, including case: "boardTime" is found and "boardtime" is not.
    for (const auto& [name, press] : buttons)
        if (name == button)
            return press;
    // Becomes an empty std::function, which Service tests before it changes anything.
    return nullptr;
}

} // namespace

// Builds the answer in layers: the manager's fields are there whenever it exists, the local
// service's details only with that service, and "panel" only when the scene has one. A script
// should test for a key's presence before reading it.
Result DriverCommands::Services(const json&) {
    GameServiceManager* manager = game.Scene().gameService;
    if (manager == nullptr)
        return Result::Error("the scene has no games service");
    json answer = {{"signedIn", manager->Authenticated()},
                   {"player", manager->PlayerName()},
                   {"isAuthenticating", manager->isAuthenticating},
                   {"droppedReports", manager->DroppedReports()}};
    // The cast gives null for any other kind of service, and then the keys from "offline" to
    // "savedGame" are left out.
    if (auto* local = dynamic_cast<LocalGameService*>(manager->Service())) {
        answer["offline"] = local->IsOffline();
        answer["fail"] = ServiceStepName(local->FailStep());
        answer["cloudDir"] = local->CloudDir().string();
        answer["pending"] = local->PendingCount();
        json boards = json::object();
        // Keyed by board id, in the same ids that "overlayBoard" uses below, so a script can look
        // up the board on show.
        for (const std::string& id : manager->leaderboardIds)
            boards[id] = RowsJson(local->BoardRows(id));
        answer["boards"] = boards;
        answer["achievements"] = local->UnlockedAchievements();
        // With no saved game the object holds "exists" alone. With one, it carries both the raw
        // UTC stamp and the day and time formatted from it; compare the UTC stamp where the time
        // zone must not matter.
        json saved = {{"exists", false}};
        if (const auto metadata = local->SavedGame(GameServiceManager::savedGameName)) {
            const auto [day, time] = GameServiceManager::FormatLocalTime(metadata->lastModifiedUtc);
            saved = {{"exists", true},
                     {"lastModifiedUtc", metadata->lastModifiedUtc},
                     {"day", day},
                     {"time", time}};
        }
        answer["savedGame"] = saved;
    }
    if (const ServicePanel* panel = game.Scene().servicePanel) {
        // These are the rows the panel holds, reported separately from the service's "boards", so
        // a script can tell what is displayed from what is stored.
        json shownRows = RowsJson(panel->overlayRows);
        json unlocked = json::array();
        for (const AchievementState& state : panel->overlayAchievements)
            unlocked.push_back(state.id);
        // "overlayBoard" uses the Board enumerator as an index into leaderboardIds, so the two
        // must keep the same order. It is null when the panel has no board selected.
        answer["panel"] = {
            {"loginButtonText", panel->loginButtonText},
            {"loginButtonSprite", panel->loginButtonSprite},
            {"isWaitFrameShown", panel->isWaitFrameShown},
            {"isSavePopupShown", panel->isSavePopupShown},
            {"isLoadQuestionShown", panel->isLoadQuestionShown},
            {"isSaveFinishShown", panel->isSaveFinishShown},
            {"isLoadFinishShown", panel->isLoadFinishShown},
            {"saveDay", panel->saveDayLabel},
            {"saveTime", panel->saveTimeLabel},
            {"errorPopups", panel->errorPopupCount},
            {"toast", panel->toastText},
            {"toastAchievement", panel->toastAchievement},
            {"overlay", OverlayName(panel->overlay)},
            {"overlayBoard", panel->overlayBoard
                                 ? json(manager->leaderboardIds[static_cast<size_t>(*panel->overlayBoard)])
                                 : json(nullptr)},
            {"overlayRows", shownRows},
            {"overlayAchievements", unlocked}};
    }
    return Result::Ok(answer);
}

// Checks first, then acts in a fixed order: offline, fail, button. A press therefore runs under
// the switches given in the same command: {"offline":true,"button":"save"} presses save with the
// service already offline.
Result DriverCommands::Service(const json& command) {
    GameServiceManager* manager = game.Scene().gameService;
    if (manager == nullptr)
        return Result::Error("the scene has no games service");
    auto* local = dynamic_cast<LocalGameService*>(manager->Service());
    const auto offline = command.find("offline");
    const auto fail = command.find("fail");
    const auto button = command.find("button");
    if (offline == command.end() && fail == command.end() && button == command.end())
        return Result::Error("give \"offline\", \"fail\" or \"button\"");
    // Every argument is checked before anything changes.
    if (offline != command.end() && !offline->is_boolean())
        return Result::Error("\"offline\" must be true or false");
    // Gets a value only from a recognised name. A "fail" that is not a text leaves it empty and so
    // meets the same error as an unknown name; past this block, testing step alone is enough.
    std::optional<ServiceStep> step;
    if (fail != command.end()) {
        if (fail->is_string())
            step = ParseServiceStep(fail->get<std::string>());
        if (!step)
            return Result::Error("\"fail\" must be one of none, signin, open, commit, read");
    }
    // The switches need the local service, a button does not: a command with only "button" goes on
    // with any service. This test is also what allows local to be dereferenced below.
    if ((offline != command.end() || step) && local == nullptr)
        return Result::Error("the games service is not the local one");
    ServicePanel* panel = game.Scene().servicePanel;
    // Stays empty unless a known button was named. The panel is required only in that case, so the
    // switches work in a scene without one.
    std::function<void(ServicePanel&)> press;
    if (button != command.end()) {
        if (!button->is_string())
            return Result::Error("\"button\" must be a text");
        if (panel == nullptr)
            return Result::Error("the scene has no service buttons");
        press = ServiceButton(button->get<std::string>());
        if (!press)
            return Result::Error(
                fmt::format("there is no service button \"{}\"", button->get<std::string>()));
    }
    if (offline != command.end())
        local->SetOffline(offline->get<bool>());
    if (step)
        local->SetFailStep(*step);
    // A non-empty press implies that the panel was found above, so the dereference needs no
    // further test.
    if (press)
        press(*panel);
    // Says that the command was carried out, not how the press turned out; the services command
    // shows the resulting state.
    return Result::Ok();
}

} // namespace nibbora
