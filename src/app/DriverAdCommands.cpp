// The driver's service commands: the ad network (what it has shown and paid, its fill switch),
// the game's clock, and what the desktop shell was asked.

#include "app/DriverCommands.h"
#include "app/DriverTarget.h"
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "services/AdManager.h"
#include "services/local/LocalAdNetwork.h"

#include <chrono>
#include <cmath>

namespace nibbora {

using nlohmann::json;
using Result = ScriptRunner::Result;

// Sets the fill switch first if it is given and then reports, so the answer already shows the new
// value. A run without a network still gets a report, with false and zero in the network's places,
// but a request to change the fill is refused there.
Result DriverCommands::Ads(const json& command) {
    const MainScene& scene = game.Scene();
    const AdManager* ads = scene.ads;
    LocalAdNetwork* network = scene.adNetwork;
    const auto fill = command.find("fill");
    if (fill != command.end()) {
        if (!fill->is_boolean()) {
            return Result::Error("\"fill\" must be true or false");
        }
        if (network == nullptr) {
            return Result::Error("the ad network is off in this run (--no-ads)");
        }
        network->fill = fill->get<bool>();
    }
    if (ads == nullptr) {
        return Result::Error("the scene has no AdManager");
    }
    auto shown = [network](AdPlacement placement) { return network != nullptr ? network->ShownCount(placement) : 0; };
    return Result::Ok({
        {"isInitAd", ads->isInitAd},
        {"isRemovedAds", ads->isRemovedAds},
        {"fill", network != nullptr && network->fill},
        {"loaded",
         {{"banner", network != nullptr && network->IsLoaded(AdPlacement::Banner)},
          {"interstitial", network != nullptr && network->IsLoaded(AdPlacement::Interstitial)},
          {"rewarded", network != nullptr && network->IsLoaded(AdPlacement::Rewarded)}}},
        {"shown",
         {{"banner", shown(AdPlacement::Banner)},
          {"interstitial", shown(AdPlacement::Interstitial)},
          {"rewarded", shown(AdPlacement::Rewarded)}}},
        {"cardShown", network != nullptr && network->IsCardShown()},
        {"cardSecondsLeft", network != nullptr ? network->CardSecondsLeft() : 0.0f},
        {"bannerShown", network != nullptr && network->IsBannerShown()},
        {"adCount", ads->GetAdCount()},
        {"rewardsPaid", ads->RewardsPaid()},
    });
}

// Without "set" or "advance" this only reads the clock. The answer is built after a change, so
// "now" and "today" are the values the change led to.
Result DriverCommands::Clock(const json& command) {
    GameClock* clock = game.Scene().clock;
    if (clock == nullptr) {
        return Result::Error("the scene has no clock");
    }
    const auto set = command.find("set");
    const auto advance = command.find("advance");
    if (set != command.end() && advance != command.end()) {
        return Result::Error("give \"set\" or \"advance\", not both");
    }
    if (set != command.end()) {
        // A value that is no string takes the same empty result as text that ParseUtc refuses, so
        // one message serves both.
        const auto when = set->is_string() ? GameClock::ParseUtc(set->get<std::string>()) : std::nullopt;
        if (!when) {
            return Result::Error("\"set\" must be a UTC time like \"2027-01-02T09:00:00Z\"");
        }
        clock->Set(*when);
    } else if (advance != command.end()) {
        // Up to a hundred years either way: anything more is a typo.
        constexpr double maxSeconds = 100.0 * 366 * 86400;
        // The order matters: get<double> throws on a value that is no number, so the kind is
        // tested first. The limit comes to 3,162,240,000 seconds and is applied before llround,
        // which needs a result that fits its integer type.
        if (!advance->is_number() || !std::isfinite(advance->get<double>()) ||
            std::abs(advance->get<double>()) > maxSeconds) {
            return Result::Error("\"advance\" must be a number of seconds");
        }
        // Fractions go to the nearest whole second, halves away from zero: 1.5 advances by 2, -1.5
        // goes back by 2 and 0.4 leaves the time as it was.
        clock->Advance(std::chrono::seconds(std::llround(advance->get<double>())));
    }
    return Result::Ok({{"now", GameClock::FormatUtc(clock->Now())}, {"today", clock->Today()}, {"isSet", clock->IsSet()}});
}

// Reads the shell's record and changes nothing, so a script can check after a tap what was asked
// of the desktop.
Result DriverCommands::Shell(const json&) {
    const DesktopShell* shell = game.Scene().shell;
    if (shell == nullptr) {
        return Result::Error("the scene has no desktop shell");
    }
    const ShellRecord& record = shell->Record();
    return Result::Ok({
        {"links", record.links},
        {"launches", record.launches},
        {"refused", record.refused},
        {"clipboard", record.clipboard},
        {"toasts", record.toasts},
        {"quitRequests", record.quitRequests},
    });
}

} // namespace nibbora
