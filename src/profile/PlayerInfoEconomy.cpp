// The profile's economy: gold, items and their refills, item unlocks, the star-reward counters,
// the rank counters and the moves of the selected stage step.
//
// Index: [SECTION] Stores, Gold, Items, Unlocks and ad-free, Star-reward counters, Rank counters,
// Selection moves

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace nibbora {

namespace {

// The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483647 plus 1 stays
// 2147483647 instead of wrapping to a negative balance.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The stores of the running game. Without them (a test of the rules alone) values live in memory.
LocalSettings* Stores() {
    LocalSettings* settings = LocalSettings::Current();
    if (!settings) {
        // The flag outlives the call, so the warning is logged once per run and later calls return
        // null silently. Callers must test the result before using it.
        static bool reported = false;
        if (!reported)
            Log::Warn("Profile: no stores are open; gold and items are not kept");
        reported = true;
    }
    return settings;
}

} // namespace

// [SECTION] Gold

void PlayerInfoManager::ChangeGoldCount(int32_t count) {
    // Every gold change in this file ends here, which keeps the field, the shown counter and the
    // stored value equal. The count is taken as it is, with no range check.
    gold = count;
    SetGoldUI(count);
    if (LocalSettings* settings = Stores())
        settings->SetGold(count);
}

void PlayerInfoManager::ChangeGold(int32_t count) {
    ChangeGoldCount(count);
}

void PlayerInfoManager::AddGold(int32_t count) {
    ChangeGoldCount(SaturatingAdd(gold, count));
}

// Exactly enough gold passes: 500 gold at a price of 500 leaves 0. A balance of 0 refuses even a
// price of 0. With gold above 0 and count not negative, the subtraction cannot overflow.
bool PlayerInfoManager::UseGold(int32_t count) {
    // A negative price would pay the player; callers test the balance first.
    if (count < 0 || gold <= 0 || gold - count < 0)
        return false;
    ChangeGoldCount(gold - count);
    return true;
}

// [SECTION] Items

namespace {

// The count field of an item, const or not as the profile is; null for a type outside the four.
template <typename Profile>
auto CountFieldOf(Profile& profile, ItemType type) -> decltype(&profile.item1Count) {
    switch (type) {
    case ItemType::Hammer:
        return &profile.item1Count;
    case ItemType::Rainbow:
        return &profile.item2Count;
    case ItemType::Pallette:
        return &profile.item3Count;
    case ItemType::Bomb:
        return &profile.item4Count;
    default:
        return nullptr;
    }
}

} // namespace

int32_t* PlayerInfoManager::ItemCountField(ItemType type) {
    return CountFieldOf(*this, type);
}

int32_t PlayerInfoManager::ItemCount(ItemType type) const {
    const int32_t* count = CountFieldOf(*this, type);
    return count ? *count : 0;
}

int32_t PlayerInfoManager::ItemValue(ItemType type) {
    switch (type) {
    case ItemType::Hammer:
        return DataMaster::item1Value;
    case ItemType::Rainbow:
        return DataMaster::item2Value;
    case ItemType::Pallette:
        return DataMaster::item3Value;
    case ItemType::Bomb:
        return DataMaster::item4Value;
    default:
        return 0;
    }
}

// Writes whatever the field holds now, so callers change the field first and call this last.
void PlayerInfoManager::StoreItemCount(ItemType type) {
    if (LocalSettings* settings = Stores())
        settings->SetItemCount(type, ItemCount(type));
}

void PlayerInfoManager::UseItem(ItemType type) {
    // A count of 0 stays 0, and the save below runs either way.
    if (int32_t* count = ItemCountField(type); count && *count > 0)
        --*count;
    StoreItemCount(type);
}

void PlayerInfoManager::AddItemCount(ItemType type, int32_t count) {
    if (int32_t* field = ItemCountField(type))
        *field = SaturatingAdd(*field, count);
    StoreItemCount(type);
}

void PlayerInfoManager::SetItemCount(ItemType type, int32_t count) {
    if (int32_t* field = ItemCountField(type))
        *field = count;
    StoreItemCount(type);
}

void PlayerInfoManager::MaxItemCount(ItemType type) {
    SetItemCount(type, DataMaster::itemCountMax);
}

bool PlayerInfoManager::ReChargeItem(ItemType type) {
    // A type outside the four gives null and stops here, so the price of 0 that ItemValue returns
    // for it can never buy anything.
    const int32_t* count = ItemCountField(type);
    if (!count || *count > 0)
        return false;
    const int32_t price = ItemValue(type);
    // At a price of 500, 499 gold opens the top-up popup while 500 buys and leaves 0.
    if (gold < price) {
        ShowChargePopup();
        return false;
    }
    {
        // The refill and its price reach the disk in one save, or neither does.
        LocalSettings* settings = Stores();
        // Optional because a batch needs live stores; without them the refill still happens in
        // memory. The batch ends with this block, so both changes are saved before the popup
        // closes and the sound plays.
        std::optional<LocalSettings::SaveBatch> batch;
        if (settings)
            batch.emplace(*settings);
        MaxItemCount(type);
        ChangeGoldCount(gold - price);
    }
    OnSuccessRechargedItem();
    return true;
}

// The button refreshed belongs to selectedItem, the same item OnClickedReChargeButton passes to
// ReChargeItem.
void PlayerInfoManager::OnSuccessRechargedItem() {
    HideItemAddPopup();
    AudioPlayRankPopupOpenSE();
    HudSetItemCountText(selectedItem, ItemCount(selectedItem));
}

// [SECTION] Unlocks and ad-free

bool PlayerInfoManager::IsItemUnlock(ItemType type) const {
    switch (type) {
    case ItemType::Hammer:
        return item1Unlock;
    case ItemType::Rainbow:
        return item2Unlock;
    case ItemType::Pallette:
        return item3Unlock;
    case ItemType::Bomb:
        return item4Unlock;
    default:
        return false;
    }
}

// All four flags are worked out afresh from the given step, so moving back can lock an item again:
// 2-7 has Rainbow, 2-6 does not.
void PlayerInfoManager::SetItemUnlock(int32_t lastStage, int32_t lastStep) {
    item1Unlock = lastStage >= 2;
    item2Unlock = lastStage >= 3 || (lastStage == 2 && lastStep >= 7);
    // The bound of 97 keeps 98 and 99 out of the plain stage test. Stage 98 is then decided by
    // step: at 98-3 Pallette is open and Bomb is still locked until 98-4.
    item3Unlock = (lastStage >= 5 && lastStage <= 97) || (lastStage == 4 && lastStep >= 3) ||
                  (lastStage == 98 && lastStep >= 3);
    item4Unlock = (lastStage >= 6 && lastStage <= 97) || (lastStage == 5 && lastStep >= 4) ||
                  (lastStage == 98 && lastStep >= 4);
}

void PlayerInfoManager::SetRemoveAds(bool on) {
    // Tests the old value, so the field is assigned only afterwards. Storing and hiding happen
    // just on the change from off to on; switching off leaves the stored 1 in place.
    if (on && !isRemovedAds) {
        if (LocalSettings* settings = Stores())
            settings->Set(StoreKeys::removeAds, 1);
        AdHideAllAds();
    }
    isRemovedAds = on;
    AdSetRemovedAds(on);
}

// [SECTION] Star-reward counters

int32_t PlayerInfoManager::StarRewardThreshold(int32_t rewardsOpened) {
    if (rewardsOpened <= 0)
        return 5;
    if (rewardsOpened == 1)
        return 15;
    if (rewardsOpened == 2)
        return 30;
    return 50;
}

void PlayerInfoManager::SetStarReward(int32_t count) {
    // The threshold shown below comes from starRewardCountNum, so a caller that opens a reward
    // must raise that number before calling this.
    starRewardCount = count;
    starRewardTextGameValue = count;
    if (LocalSettings* settings = Stores())
        settings->Set(StoreKeys::starReward, count);
    HudSetStarRewardText(count, StarRewardThreshold(starRewardCountNum));
    RefreshStarRewardUI();
}

// Moves only the in-play value and its label; nothing is stored, and the next SetStarReward
// overwrites it. With no reward opened, 3 plus 2 shows "5 /5".
void PlayerInfoManager::ChangeStarRewardTextGame(int32_t value) {
    starRewardTextGameValue = SaturatingAdd(starRewardTextGameValue, value);
    if (textstarRewardGame != nullptr && textstarRewardGame->text() != nullptr) {
        textstarRewardGame->text()->text =
            fmt::format("{0} /{1}", starRewardTextGameValue, StarRewardThreshold(starRewardCountNum));
    }
}

void PlayerInfoManager::RefreshStarRewardUI() {
    const int32_t threshold = StarRewardThreshold(starRewardCountNum);
    const std::string shown = fmt::format("{0} /{1}", starRewardCount, threshold);
    for (Node* counter : {textstarRewardMain, textstarRewardGame}) {
        if (counter != nullptr && counter->text() != nullptr)
            counter->text()->text = shown;
    }
    // The ready mark pulses while a box can be opened.
    const bool ready = starRewardCount >= threshold;
    if (objStarRewardIconMark != nullptr)
        objStarRewardIconMark->SetActive(ready);
    if (tweenScaleStarRewardIconEffect != nullptr) {
        // Rewound and disabled first, so an earlier pulse stops when the stars no longer reach the
        // threshold.
        tweenScaleStarRewardIconEffect->ResetToBeginning();
        tweenScaleStarRewardIconEffect->enabled = false;
        if (ready)
            tweenScaleStarRewardIconEffect->PlayForward();
    }
}

void PlayerInfoManager::AddStarReward(int32_t count) {
    // Adds to the stored counter, not the in-play value, so stars already shown during play are
    // not counted twice.
    SetStarReward(SaturatingAdd(starRewardCount, count));
}

// [SECTION] Rank counters

void PlayerInfoManager::LevelUpSurvive() {
    // The old target is subtracted before it is raised, and the raise looks at the new level.
    // Level 4, score 1300 and target 1250 become level 5, score 50 and target 1750.
    score -= rankGameSurviveScore;
    ++rankGameSurviveLevel;
    rankGameSurviveScore += rankGameSurviveLevel > 4 ? 500 : 250;
}

// [SECTION] Selection moves

namespace {

constexpr int32_t lastMapStage = DataMaster::stageCount;

int32_t StepCountOf(int32_t stage) {
    // Stages count from 1 and the table from 0. The stage must lie in 1 to lastMapStage, which
    // callers ensure first, as nothing is checked here.
    return DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)];
}

bool IsMapStage(int32_t stage) {
    return stage >= 1 && stage <= lastMapStage;
}

} // namespace

void PlayerInfoManager::SetNextStageInit() {
    // Stages 98 and 99 skip the step change and, not being map stages, the wrap below too.
    if (stageNum <= 97)
        ++stepNum;
    if (IsMapStage(stageNum) && stepNum > StepCountOf(stageNum)) {
        if (stageNum < lastMapStage) {
            ++stageNum;
            stepNum = 1;
        } else {
            // There is no stage 51: the last step of the map stays selected.
            Log::Warn("Profile: no step follows stage {} step {}", stageNum, StepCountOf(stageNum));
            stepNum = StepCountOf(stageNum);
        }
    }
    // Runs last because the unlocks depend on the stage and step after any wrap.
    SetItemUnlock(stageNum, stepNum);
}

void PlayerInfoManager::SetPrevStageInit() {
    if (stageNum <= 97)
        --stepNum;
    // From 3-1 the step drops to 0, so the selection becomes stage 2 at its last step. The lower
    // bound of 2 keeps the reduced stage valid for StepCountOf.
    if (stageNum >= 2 && stageNum <= lastMapStage && stepNum <= 0) {
        --stageNum;
        stepNum = StepCountOf(stageNum);
    } else if (stageNum == 1 && stepNum <= 0) {
        // Nothing comes before the first step.
        stepNum = 1;
    }
    SetItemUnlock(stageNum, stepNum);
}

} // namespace nibbora
