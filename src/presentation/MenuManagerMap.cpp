// The stage map of MenuManager: slots, the ready slot and its marker, unlocks, scrolling, and
// starting a step from the map.

#include "board/GameMaster.h"
#include "definitions/StageKey.h"
#include "platform/Log.h"
#include "presentation/AudioManager.h"
#include "presentation/MenuManager.h"
#include "profile/GameProgress.h"
#include "profile/LocalProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {

// The singleton may be absent, so callers in this file test the result for null before using it.
PlayerInfoManager* Profile() {
    return PlayerInfoManager::getInstance();
}

// Which rank mode a first special play opens: achievements 11-13 for steps 1-3.
constexpr int32_t kFirstModeAchievement = 11;

} // namespace

// [SECTION] Building the map

void MenuManager::InitStageSlots() {
    // Each slot is initialised with its position in its own list. UnlockLastStage at the end of
    // this method reads unlock state, step numbers and stars from these slots, so it has to run
    // after both loops.
    for (size_t i = 0; i < slotStage.size(); ++i) {
        slotStage[i]->Init(static_cast<int32_t>(i));
    }
    for (size_t i = 0; i < slotSpecialStage.size(); ++i) {
        slotSpecialStage[i]->Init(static_cast<int32_t>(i));
    }
    if (objRankGameButtonArrow != nullptr) {
        objRankGameButtonArrow->SetActive(false);
    }
    const PlayerInfoManager* profile = Profile();
    const GameMaster* game = GameMaster::getInstance();
    // Only a special step finished for the first time opens its mode: a play left unfinished
    // (from the pause panel) started without stars too, but has none now.
    if (game != nullptr && profile != nullptr && game->mode.isNewStageClear && profile->stageNum == 98 &&
        PlayedStepHasStarsNow()) {
        // The step number picks the achievement by offset: step 1 asks for 11, step 2 for 12 and
        // step 3 for 13. Step 4 still gets the arrow and the animation below but has no
        // achievement here.
        const int32_t step = profile->stepNum;
        if (step >= 1 && step <= 3) {
            requestedAchievements.push_back(kFirstModeAchievement + step - 1);
            if (GameMaster* master = GameMaster::getInstance()) {
                master->GameServiceOnUnlockAchievement(kFirstModeAchievement + step - 1);
            }
        }
        if (step >= 1 && step <= 4) {
            if (objRankGameButtonArrow != nullptr) {
                objRankGameButtonArrow->SetActive(true);
            }
            sequences.Start("PlayUnlockNewMode", PlayUnlockNewMode());
        }
    }
    UnlockLastStage();
}

// Looks up the stars of the step the profile currently holds, so it answers for the played step
// only while nothing has called InitStageInfo with another one. A missing profile or progress
// store counts as no stars, which keeps the unlock animations from starting.
bool MenuManager::PlayedStepHasStarsNow() const {
    const PlayerInfoManager* profile = Profile();
    const GameProgress* progress = GameProgress::getInstance();
    if (profile == nullptr || progress == nullptr) {
        return false;
    }
    return progress->GetData(profile->stageNum, profile->stepNum) > 0;
}

// Darkens the map, waits half a second, shows the popup with its sound, and clears both after
// another 1.5 seconds. The widgets are tested separately, so a missing popup or background does
// not stop the rest of the sequence.
Sequence MenuManager::PlayUnlockNewMode() {
    if (objBackgroundBlack != nullptr) {
        objBackgroundBlack->SetActive(true);
    }
    co_await WaitSeconds(0.5f);
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayOpenModeSE();
    }
    if (objUnlockModePopup != nullptr) {
        objUnlockModePopup->SetActive(true);
    }
    co_await WaitSeconds(1.5f);
    if (objUnlockModePopup != nullptr) {
        objUnlockModePopup->SetActive(false);
    }
    if (objBackgroundBlack != nullptr) {
        objBackgroundBlack->SetActive(false);
    }
}

// Finds the ready slot, stores it in lastStepIndex, lastStageSlot, lastStage and lastStep, and
// then sets the marker, scroll position and item locks from it. The focus and start buttons later
// rely on these fields. With an empty slot list it returns early and leaves them as they were.
void MenuManager::UnlockLastStage() {
    if (slotStage.empty()) {
        return;
    }
    const GameMaster* game = GameMaster::getInstance();
    const bool newClear = game != nullptr && game->mode.isNewStageClear && PlayedStepHasStarsNow();

    // The ready slot is the first locked one. With slots 0 to 4 unlocked and slot 5 locked, the
    // index becomes 5. When no slot is locked the index stays on the last slot, so the index alone
    // cannot tell a finished map from one whose last step is still to be played; the star count
    // decides that below.
    lastStepIndex = static_cast<int32_t>(slotStage.size()) - 1;
    for (size_t i = 0; i < slotStage.size(); ++i) {
        if (!slotStage[i]->IsUnlock()) {
            lastStepIndex = static_cast<int32_t>(i);
            break;
        }
    }
    SlotStage& ready = *slotStage[static_cast<size_t>(lastStepIndex)];
    lastStageSlot = &ready;
    lastStage = ready.StageNum();
    lastStep = ready.StepNum();
    ready.SetReadyStage();

    if (scrollRect != nullptr) {
        scrollRect->scrollEnabled = true;
    }
    if (objFirstFocusHand != nullptr) {
        objFirstFocusHand->SetActive(false);
    }
    for (const auto& special : slotSpecialStage) {
        special->node->SetActive(false);
        special->SetUnlock(false);
    }

    const PlayerInfoManager* profile = Profile();
    const bool isLast = lastStepIndex == static_cast<int32_t>(slotStage.size()) - 1;
    // Stage 99 is the number SelectRankMode gives to plays started from the rank popup. Coming
    // back from one leaves the marker and the scroll position alone. Without a profile this branch
    // still runs, but newClear is false then, because PlayedStepHasStarsNow needs a profile.
    if (profile == nullptr || profile->stageNum != 99) {
        if (newClear) {
            if (ready.IsSpecial()) {
                sequences.Start("PlaySpecialStageUnlockStep", PlaySpecialStageUnlockStep(&ready));
            } else {
                PlayStageUnlockStep();
            }
        } else if (!isLast || ready.StarCount() == 0) {
            ShowReadyMark(ready);
        }
        SetScrollStagePosition(0.0f);
    }
    UnlockItemsFor(ready);

    // Being on the last slot is not enough: it must also have stars. The marker is hidden after
    // the branch above because PlayStageUnlockStep may just have shown it, and Init is run again
    // on the slot because SetReadyStage has already presented it as the step to play.
    const bool mapCleared = isLast && ready.StarCount() > 0;
    if (mapCleared) {
        if (imageCurrentStepMark != nullptr) {
            imageCurrentStepMark->node->SetActive(false);
        }
        ready.Init(lastStepIndex);
    }
    if (objEndStageMessage != nullptr) {
        objEndStageMessage->SetActive(mapCleared);
    }
}

// Relies on lastStepIndex being the index of the slot passed in, which UnlockLastStage sets before
// calling. If the map held nothing but special steps, both searches would end without a match and
// the item locks would stay unchanged.
void MenuManager::UnlockItemsFor(const SlotStage& ready) {
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    if (!ready.IsSpecial()) {
        profile->SetItemUnlock(ready.StageNum(), ready.StepNum());
        return;
    }
    // A special step's own numbers (98-1) would lock the items again that the map steps before
    // it unlocked: the items follow the map step that comes next, or the last one before.
    const size_t at = static_cast<size_t>(lastStepIndex);
    for (size_t i = at + 1; i < slotStage.size(); ++i) {
        if (!slotStage[i]->IsSpecial()) {
            profile->SetItemUnlock(slotStage[i]->StageNum(), slotStage[i]->StepNum());
            return;
        }
    }
    // Counts down from the slot before the ready one to slot 0. The decrement sits in the
    // condition, so the unsigned index is tested before it drops and the body never sees a wrapped
    // value; with at = 0 the body does not run.
    for (size_t i = at; i-- > 0;) {
        if (!slotStage[i]->IsSpecial()) {
            profile->SetItemUnlock(slotStage[i]->StageNum(), slotStage[i]->StepNum());
            return;
        }
    }
}

// Places the marker at the slot's world position, raised by readyMarkRaise, so it lands correctly
// even though marker and slot may have different parents. The tint tells a special step from a
// normal one.
void MenuManager::ShowReadyMark(const SlotStage& slot) {
    if (imageCurrentStepMark == nullptr) {
        return;
    }
    Node& mark = *imageCurrentStepMark->node;
    mark.SetActive(true);
    const Point3 at = slot.node->WorldPosition();
    mark.SetWorldPosition({at.x, at.y + readyMarkRaise, at.z});
    imageCurrentStepMark->color = slot.IsSpecial() ? readyTintSpecial : readyTintNormal;
}

void MenuManager::PlayStageUnlockStep() {
    if (lastStepIndex < 0 || lastStepIndex >= static_cast<int32_t>(slotStage.size())) {
        return;
    }
    SlotStage& ready = *slotStage[static_cast<size_t>(lastStepIndex)];
    if (imageCurrentStepMark != nullptr) {
        imageCurrentStepMark->node->SetActive(false);
    }
    ready.SetShown(false);
    // Slot 0 has no slot before it. Without this test the index would be -1, which turns into a
    // huge value once cast to size_t.
    if (lastStepIndex > 0) {
        slotStage[static_cast<size_t>(lastStepIndex - 1)]->SetShown(true);
    }
    ready.SetShown(true);
    ShowReadyMark(ready);
    imageCurrentStepMark->color = readyTintNormal;
}

// The special-step counterpart of PlayStageUnlockStep, spread over 1.5 seconds: the slot is
// hidden, appears after one second, and half a second later becomes ready with sound and marker.
// The slot pointer is held across both waits, so the slot list must not be rebuilt while the
// sequence runs.
Sequence MenuManager::PlaySpecialStageUnlockStep(SlotStage* specialSlot) {
    if (lastStepIndex < 0 || lastStepIndex >= static_cast<int32_t>(slotStage.size()) ||
        specialSlot == nullptr) {
        co_return;
    }
    if (imageCurrentStepMark != nullptr) {
        imageCurrentStepMark->node->SetActive(false);
    }
    specialSlot->SetShown(false);
    co_await WaitSeconds(1.0f);
    specialSlot->SetShown(true);
    co_await WaitSeconds(0.5f);
    specialSlot->SetShown(true);
    specialSlot->SetReadyStage();
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayOpenStageSE();
    }
    ShowReadyMark(*specialSlot);
}

// [SECTION] Scrolling

float MenuManager::ScrollPositionOfSlot(const SlotStage& slot) const {
    if (scrollRect == nullptr || scrollContentRectTrans == nullptr) {
        return 0.0f;
    }
    const float viewport = scrollRect->ViewportHeight();
    const float range = scrollRect->ContentHeight() - viewport;
    if (range <= 0.0f) {
        return 0.0f;
    }
    // The content's pivot is its bottom edge.
    const float fromBottom = slot.node->WorldPosition().y - scrollContentRectTrans->WorldPosition().y;
    return std::clamp((fromBottom - viewport * 0.5f) / range, 0.0f, 1.0f);
}

// Chooses the position from the stage in the profile, not from the ready slot, so callers that
// want another stage must set the profile first. Stars on the last slot override this and send the
// view close to the top.
void MenuManager::SetScrollStagePosition(float upScrollValue) {
    if (scrollRect == nullptr || slotStage.empty()) {
        return;
    }
    if (slotStage.back()->StarCount() > 0) {
        scrollRect->SetVerticalNormalizedPosition(0.998f);
        return;
    }
    const PlayerInfoManager* profile = Profile();
    const int32_t stage = profile != nullptr ? profile->stageNum : 1;
    // The profile cannot be null in this branch, because a missing one falls back to stage 1
    // above.
    if (stage >= 98) {
        // The special steps stand among the map's stages: their own place, not a stage band.
        if (const SlotStage* slot = FindSlot(stage, profile->stepNum)) {
            scrollRect->SetVerticalNormalizedPosition(ScrollPositionOfSlot(*slot));
        }
        return;
    }
    const float height = scrollRect->ContentHeight();
    // Content no taller than one band would make the divisor below zero or negative.
    if (height <= stageBandHeight) {
        scrollRect->SetVerticalNormalizedPosition(0.0f);
        return;
    }
    // With upScrollValue at 0 this reduces to stageBandHeight * (stage - 0.5) / (height -
    // stageBandHeight). For content five bands high, stage 1 gives 0.125 and stage 2 gives 0.375;
    // stage 5 gives 1.125, which the clamp brings back to 1. A positive upScrollValue moves the
    // view further up.
    const float position =
        1.0f -
        ((height / 2.0f - stageBandHeight - stageBandHeight * static_cast<float>(stage - 1) - upScrollValue) /
             (height - stageBandHeight) +
         0.5f);
    scrollRect->SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

// Makes the ready slot the selected step again before scrolling. The order matters because
// SetScrollStagePosition reads the stage that InitStageInfo has just been given.
void MenuManager::OnClickedFocusButton() {
    if (lastStageSlot == nullptr) {
        return;
    }
    if (PlayerInfoManager* profile = Profile()) {
        profile->InitStageInfo(lastStageSlot->StageNum(), lastStageSlot->StepNum());
        profile->SetSelectedStageSlotIndex(lastStepIndex);
    }
    SetScrollStagePosition(0.0f);
}

// [SECTION] Starting a step

void MenuManager::OnClickedStartGame() {
    OnClickClosePopupButton();
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    // The ready slot is the normal source. The stored lastStage and lastStep serve only when no
    // slot has been recorded, and that path leaves the selected slot index untouched.
    if (lastStageSlot != nullptr) {
        profile->InitStageInfo(lastStageSlot->StageNum(), lastStageSlot->StepNum());
        profile->SetSelectedStageSlotIndex(lastStepIndex);
    } else {
        int32_t step = lastStep;
        // A step one past the end of its stage goes back to the stage's last step.
        if (((lastStage == 2 || lastStage == 3) && step == 9) || (lastStage == 4 && step == 8) ||
            (lastStage == 5 && step == 12) || (lastStage == 50 && step == 11)) {
            --step;
        }
        profile->InitStageInfo(lastStage, step);
    }
    profile->OnClickStageStartButton();
}

// Stores the step in the profile first, because the popups opened below and the start buttons take
// stage and step from there. Stages under 98 open the stage popup; 98 and above open the rank
// popup that matches the step.
void MenuManager::OnClickPopupItemButton(int32_t stage, int32_t step) {
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    profile->InitStageInfo(stage, step);
    // From the map the touched slot becomes the selection; the next button of a play has
    // already moved it on by one.
    if (!profile->isGaming) {
        // The index changes only on a match, so a step without a map slot keeps the previous
        // selection.
        for (size_t i = 0; i < slotStage.size(); ++i) {
            if (slotStage[i]->StageNum() == stage && slotStage[i]->StepNum() == step) {
                profile->SetSelectedStageSlotIndex(static_cast<int32_t>(i));
            }
        }
    }
    profile->SetItemUnlock(stage, step);
    if (stage < 98) {
        SetActiveMissionStepTutoArrow(stage == 4 && step == 4);
        OnClickPopupInfoButton();
        return;
    }
    SetAllBlackFrame(false);
    SetActiveRankGameFrame(false);
    if (objBackgroundBlack != nullptr) {
        objBackgroundBlack->SetActive(true);
    }
    switch (step) {
    case 1:
        OpenRankGameInfo(RankGameType::Turn);
        break;
    case 2:
        OpenRankGameInfo(RankGameType::Time);
        break;
    case 3:
        OpenRankGameInfo(RankGameType::Survive);
        break;
    case 4:
        OpenRankGameInfo(RankGameType::Combo);
        break;
    case 5:
        OpenRankGameInfo(RankGameType::Over);
        break;
    default:
        break;
    }
}

// Searches the map slots only, not slotSpecialStage, and returns the first match or null. The slot
// list keeps ownership of the result.
SlotStage* MenuManager::FindSlot(int32_t stage, int32_t step) const {
    for (const auto& slot : slotStage) {
        if (slot->StageNum() == stage && slot->StepNum() == step) {
            return slot.get();
        }
    }
    return nullptr;
}

// [SECTION] Stores

std::vector<int32_t> MenuManager::SlotStageKeys() const {
    std::vector<int32_t> keys;
    keys.reserve(slotStage.size() + slotSpecialStage.size());
    for (const auto& slot : slotStage) {
        keys.push_back(GetStageKey(slot->StageNum(), slot->StepNum()));
    }
    for (const auto& slot : slotSpecialStage) {
        keys.push_back(GetStageKey(slot->StageNum(), slot->StepNum()));
    }
    return keys;
}

// Returns the highest stage number with stars on at least one of its map steps, or 0 when there is
// none. Gaps do not matter: stars in stages 1 and 3 but none in 2 give 3. Numbers above
// DataMaster::stageCount are left out.
int32_t MenuManager::HighestClearedMapStage() const {
    const GameProgress* progress = GameProgress::getInstance();
    int32_t highest = 0;
    if (progress == nullptr) {
        return highest;
    }
    for (const auto& slot : slotStage) {
        const int32_t stage = slot->StageNum();
        if (stage >= 1 && stage <= DataMaster::stageCount && stage > highest &&
            progress->GetData(stage, slot->StepNum()) > 0) {
            highest = stage;
        }
    }
    return highest;
}

// Needs both the progress store and the settings and does nothing without them. The profile is
// handed on unchecked and may be null.
void MenuManager::CommitLocalData() {
    const GameProgress* progress = GameProgress::getInstance();
    LocalSettings* settings = Settings();
    if (progress == nullptr || settings == nullptr) {
        return;
    }
    const std::vector<int32_t> keys = SlotStageKeys();
    LocalProgress::CommitLocalData(*progress, *settings, Profile(), keys, HighestClearedMapStage());
}

} // namespace nibbora
