#pragma once
// One slot of the stage map: a stage step with its stars, its goal icon and its lock. The slot's
// widgets are its node (the button buttonStageStart) and the children imageSlot (the round
// base), imageBackStar (stars or the open marker), imageGoalIcon and textStep. The menu owns
// the slots; a slot reads the progress record, the stage table and the sprite table of the
// running scene.

#include "platform/Node.h"

#include <cstdint>
#include <functional>

namespace nibbora {

class SlotStage {
public:
    /// Binds the widgets under `slotNode`; false (with the missing name) when one is absent.
    bool Bind(Node& slotNode, int32_t stage, int32_t step, std::string& error);

    int32_t stageNum = 0;
    int32_t stepNum = 0;
    int32_t starCount = 0;
    bool isUnlock = false;
    int32_t slotIndex = 0;
    bool isFirstSet = false;
    Node* node = nullptr;
    UIImage* imageSlot = nullptr;
    UIImage* imageBackStar = nullptr;
    UIImage* imageGoalIcon = nullptr;
    Button* buttonStageStart = nullptr;
    /// What a touch on an unlocked slot does (the stage info popup of the map).
    std::function<void(int32_t stage, int32_t step)> onOpenPopupInfo;

    bool IsUnlock() const { return isUnlock; }
    int32_t StageNum() const { return stageNum; }
    int32_t StepNum() const { return stepNum; }
    int32_t StarCount() const { return starCount; }
    int32_t SlotIndex() const { return slotIndex; }
    bool IsSpecial() const { return stageNum >= 98; }

    /// Stars from the progress record, goal icon when the slot is shown, lock from the stars.
    void Init(int32_t index);
    /// 0 hides the back image; 1-3 show the stars (a special step: its clear mark); else nothing.
    void SetGradeStar(int32_t grade);
    /// The open marker behind the slot; the slot can be opened.
    void SetReadyStage();
    void SetUnlock(bool isOn) { isUnlock = isOn; }
    void Reset();
    void OnClickedOpenPopupInfoButton();
    /// Shown or hidden; showing replays the slot's appear animation.
    void SetShown(bool shown);

private:
    void RefreshBase();
    void PlaceBackImage(bool stars);
};

} // namespace nibbora
