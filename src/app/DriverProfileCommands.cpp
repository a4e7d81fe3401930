// The driver's profile commands: read the profile, grant gold and items for scripted checks,
// and read the progress record's text.

#include "app/DriverCommands.h"
#include "app/DriverTarget.h"
#include "definitions/EnumNames.h"
#include "profile/GameProgress.h"
#include "profile/LocalProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>

#include <array>
#include <optional>

namespace nibbora {

using nlohmann::json;
using Result = ScriptRunner::Result;

namespace {
// The order is part of the protocol: position i in grant's "items" sets items[i]. [1,0,0,2] asks
// for one Hammer and two Bomb. Reordering would change what existing scripts grant and contradict
// Grant's error text.
constexpr std::array<ItemType, 4> items = {ItemType::Hammer, ItemType::Rainbow, ItemType::Pallette,
                                           ItemType::Bomb};
} // namespace

// Needs a scene that loaded its profile, since Profile() dereferences the pointer unchecked. A
// missing progress record is tolerated.
Result DriverCommands::Profile(const json&) {
    const PlayerInfoManager& profile = game.Profile();
    json answer = {
        {"gold", profile.Gold()},
        {"item1Count", profile.Item1Count()},
        {"item2Count", profile.Item2Count()},
        {"item3Count", profile.Item3Count()},
        {"item4Count", profile.Item4Count()},
        {"item1Unlock", profile.Item1Unlock()},
        {"item2Unlock", profile.Item2Unlock()},
        {"item3Unlock", profile.Item3Unlock()},
        {"item4Unlock", profile.Item4Unlock()},
        {"stageNum", profile.stageNum},
        {"stepNum", profile.stepNum},
        {"selectedStageSlotIndex", profile.SelectedStageSlotIndex()},
        {"starRewardCount", profile.StarRewardCount()},
        {"rankMaxStage", profile.RankMaxStage()},
        {"rankGameTurnMaxScore", profile.RankGameTurnMaxScore()},
        {"rankGameTimeMaxScore", profile.RankGameTimeMaxScore()},
        {"rankGameComboMaxScore", profile.RankGameComboMaxScore()},
        {"rankGameSurvivalMaxLevel", profile.RankGameSurvivalMaxLevel()},
        {"rankGameOverMaxScore", profile.RankGameOverMaxScore()},
        {"langType", EnumNames::ToString(profile.LangType())},
        {"isRemovedAds", profile.IsRemovedAds()},
    };
    // Star totals: the stars the progress record holds over every map and special slot, and the
    // stored count of balls ever popped.
    int32_t totalStar = 0;
    // Without a progress record the total stays 0 and the command still succeeds, unlike Progress,
    // which answers an error.
    if (const GameProgress* progress = game.Scene().progress) {
        for (const int32_t key : LocalProgress::SlotStageKeys()) {
            // A slot with no record counts as 0: records of 3, none and 2 add up to 5.
            totalStar += progress->Records().Find(key).value_or(0);
        }
    }
    answer["totalStar"] = totalStar;
    answer["totalRescueStar"] = game.Settings().Get(StoreKeys::totalRescueStar);
    return Result::Ok(std::move(answer));
}

// Parses both arguments into optionals first and writes afterwards, so a bad item count leaves
// valid gold unapplied as well. An absent argument leaves its optional empty and its values
// untouched.
Result DriverCommands::Grant(const json& command) {
    std::optional<int32_t> gold;
    if (const auto given = command.find("gold"); given != command.end()) {
        // The integer test must come first, as reading a text as a number would throw. Comparing
        // in 64 bits refuses 3000000000 instead of letting the cast below wrap it. 5.0 is refused
        // too, because JSON stores it as a float.
        if (!given->is_number_integer() || given->get<int64_t>() < 0 || given->get<int64_t>() > INT32_MAX) {
            return Result::Error("\"gold\" must be a whole number from 0 to 2147483647");
        }
        gold = static_cast<int32_t>(given->get<int64_t>());
    }
    std::optional<std::array<int32_t, 4>> counts;
    if (const auto given = command.find("items"); given != command.end()) {
        if (!given->is_array() || given->size() != items.size()) {
            return Result::Error("\"items\" must list four counts: hammer, rainbow, pallette, bomb");
        }
        // Starts as four zeros that the loop overwrites. An early return for a bad entry drops the
        // whole array before anything reaches the profile.
        counts.emplace();
        for (size_t i = 0; i < items.size(); ++i) {
            const json& count = (*given)[i];
            if (!count.is_number_integer() || count.get<int64_t>() < 0 || count.get<int64_t>() > INT32_MAX) {
                return Result::Error("each item count must be a whole number from 0 to 2147483647");
            }
            (*counts)[i] = static_cast<int32_t>(count.get<int64_t>());
        }
    }
    // An empty grant is refused, so a misspelt key does not pass as a success that did nothing.
    if (!gold && !counts) {
        return Result::Error("grant needs \"gold\", \"items\" or both");
    }
    PlayerInfoManager& profile = game.Profile();
    {
        // Groups up to five changes, gold and four counts, under one batch. The inner block ends
        // the batch before the answer is built, so keep the writes inside it.
        LocalSettings::SaveBatch batch(game.Settings());
        if (gold) {
            profile.ChangeGoldCount(*gold);
        }
        if (counts) {
            for (size_t i = 0; i < items.size(); ++i) {
                profile.SetItemCount(items[i], (*counts)[i]);
            }
        }
    }
    // Both parts are read back from the profile, including the one that was not granted, so the
    // script sees what is held now rather than what it asked for.
    return Result::Ok({{"gold", profile.Gold()},
                       {"items", {profile.Item1Count(), profile.Item2Count(), profile.Item3Count(),
                                  profile.Item4Count()}}});
}

Result DriverCommands::Progress(const json&) {
    const GameProgress* progress = game.Scene().progress;
    // An error rather than an empty text, so that a scene without a record cannot be mistaken for
    // a record with nothing in it.
    if (progress == nullptr) {
        return Result::Error("the scene has no progress record");
    }
    return Result::Ok({{"text", progress->ToStrings()}});
}

} // namespace nibbora
