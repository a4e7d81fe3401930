#pragma once
// The player's profile: the selected stage and step, the score of the play in progress, gold,
// items, rank-mode bests and counters, star-reward counters and the UI language. A manager of
// the main scene reached through getInstance.
//
// Built so far: the selection and the score. The stores, gold, items, popups and the back key
// come with the play issue (see the marked section).
//
// Index: [SECTION] Fields, Selection and score, Scene object, Completed by the play issue

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"

#include <cstdint>

namespace nibbora {

class PlayerInfoManager : public Behaviour {
public:
    // [SECTION] Fields
    ItemType selectedItem = ItemType::End;
    bool isClickDelay = false;
    bool isRemovedAds = false;
    int32_t stageNum = 1;
    int32_t stepNum = 1;
    int32_t gold = 0;
    int32_t score = 0;
    int32_t rankMaxStage = 0;
    int32_t rankGameTimeMaxScore = 0;
    int32_t rankGameTurnMaxScore = 0;
    int32_t rankGameSurvivalMaxLevel = 0;
    int32_t rankGameSurviveLevel = 0;
    int32_t rankGameSurviveScore = 0;
    int32_t rankGameOverMaxScore = 0;
    int32_t rankGameComboMaxScore = 0;
    int32_t rankGameOverLevel = 0;
    int32_t selectedStageSlotIndex = 0;
    bool isGaming = false;
    bool isBackKeyBlock = false;
    int32_t item1Count = 0;
    int32_t item2Count = 0;
    int32_t item3Count = 0;
    int32_t item4Count = 0;
    bool item1Unlock = false;
    bool item2Unlock = false;
    bool item3Unlock = false;
    bool item4Unlock = false;
    int32_t starRewardCount = 0;
    int32_t starRewardCountNum = 0;
    int32_t starRewardTextGameValue = 0;
    LanguageType langType = LanguageType::English;

    int32_t StageNum() const { return stageNum; }
    int32_t StepNum() const { return stepNum; }
    int32_t Score() const { return score; }

    // [SECTION] Selection and score
    /// Selects a stage step and sets the score back to 0.
    void InitStageInfo(int32_t stage, int32_t step);
    /// The stage key of the selection: stage × 100 + step (1205 for stage 12 step 5).
    int32_t GetStageKey() const;
    void AddScore(int32_t value);
    /// Replaces the score (the spelling is the game's own).
    void Setcore(int32_t value);
    /// Stars of the score against the three-star score: 3 from 1.0 of it, 2 from 0.66, else 1.
    int32_t GetStarNum(int32_t scoreMax) const;

    // [SECTION] Scene object
    static PlayerInfoManager* instance;
    static PlayerInfoManager* getInstance();
    void Awake() override;
    void OnDestroy() override;

    // [SECTION] Completed by the play issue
    // Stores and language (Init, SetLanguage), rank level-ups, next and previous step, item
    // unlocks, gold and items, the popups and the back key.
};

} // namespace nibbora
