#pragma once
// The widgets of the in-game HUD (content/scenes/hud.json), as the fields UIManager reads and
// writes. Every field is bound by name when the scene loads: nodes and parts by their node's
// name, tweens by their own name (so one node may carry several tweens of a kind), arrays by the
// field name followed by the index ("objTargetBallSlots0" .. "objTargetBallSlots5").
//
// A field that the scene lacks stays null and is reported by Bind; every HUD operation treats a
// null widget as absent, so a broken scene shows less but never crashes the play.
//
// Index: [SECTION] Score and chain, Limits and stage, Goal row, Gauges and items, Frames,
// Stage clear panel, Rank result panel, Other panels, Mission card, Banners and marks,
// Fever and characters, Tutorial layer, Pools, Binding

#include "platform/Node.h"

#include <array>
#include <string>
#include <vector>

namespace nibbora {

struct HudWidgets {
    // UFO damage labels that may rise at once: one per UFO a step can hold.
    static constexpr size_t ufoDamageLabelCount = 5;

    // [SECTION] Score and chain
    TextLabel* scoreValue = nullptr;
    TextLabel* scoreUpValue = nullptr;
    TextLabel* gameClearScore = nullptr;
    TextLabel* targetScoreCount = nullptr;
    UIImage* imageScoreBar = nullptr;
    std::array<UIImage*, 3> imageScoreStars{};
    Node* objSliderStars = nullptr;
    TextLabel* chainValue = nullptr;
    Tween* tweenPositionChainValue = nullptr;
    UIImage* imageChainEffect = nullptr;
    Tween* tweenPosChainEffect = nullptr;
    Tween* tweenAlphaChainEffect = nullptr;
    Node* objComboEffect = nullptr;
    UIImage* imageComboTen = nullptr;
    UIImage* imageComboOne = nullptr;
    Tween* tweenScaleComboText = nullptr;
    UIImage* imageComboTenScore = nullptr;
    UIImage* imageComboOneScore = nullptr;
    UIImage* imageGoalComboTen = nullptr;
    UIImage* imageGoalComboOne = nullptr;
    Tween* tweenPositionScoreUpExpect = nullptr;
    Tween* tweenAlphaScoreUpExpect = nullptr;
    Tween* tweenScaleScoreUpExpect = nullptr;
    UIImage* ImageBornBomb = nullptr;
    TextLabel* targetBossHpDamage = nullptr;
    Tween* tweenPosHitBoss = nullptr;
    Tween* tweenAlphaHitBoss = nullptr;
    std::array<TextLabel*, ufoDamageLabelCount> targetUFOHpDamages{};

    // [SECTION] Limits and stage
    TextLabel* textStageNum = nullptr;
    TextLabel* playLevelValue = nullptr;
    TextLabel* playStageValue = nullptr;
    Node* objLimitTime = nullptr;
    Node* objLimitTurn = nullptr;
    TextLabel* timeValue = nullptr;
    TextLabel* leftTurn = nullptr;
    Node* objLimitCover = nullptr;
    Tween* tweenAlphaLimitCover = nullptr;
    Animator* aniWarningBlink = nullptr;
    Node* objMissionStepFrame = nullptr;
    std::array<Node*, 2> objMissionStepLock{};
    std::array<Node*, 3> objMissionStepMark{};
    std::array<Node*, 3> objMissionStepClearIcon{};

    // [SECTION] Goal row
    Node* objGoalStar = nullptr;
    Node* objGoalSpecial = nullptr;
    Node* objGoalScore = nullptr;
    Node* objGoalBoss = nullptr;
    Node* objGoalRock = nullptr;
    Node* objGoalJelly = nullptr;
    Node* objGoalDrop = nullptr;
    Node* objGoalUFO = nullptr;
    Node* objGoalOver = nullptr;
    Node* objGoalCombo = nullptr;
    Node* objGoalBestScore = nullptr;
    Node* objGoalSurvive = nullptr;
    std::array<Node*, 6> objTargetBallSlots{}; ///< five colours, then the all-colours slot
    std::array<Node*, 3> objTargetBombSlots{};
    Node* objTargetBossSlot = nullptr;
    Node* objTargetRockSlot = nullptr;
    Node* objTargetJellySlot = nullptr;
    Node* objTargetDropSlot = nullptr;
    Node* objTargetUFOSlot = nullptr;
    Node* objTargetOverSlot = nullptr;
    std::array<TextLabel*, 5> targetBallsCount{};
    std::array<TextLabel*, 3> targetBombsCount{};
    TextLabel* targetBossCount = nullptr;
    TextLabel* targetRockCount = nullptr;
    TextLabel* targetJellyCount = nullptr;
    TextLabel* targetDropCount = nullptr;
    TextLabel* targetUFOCount = nullptr;
    TextLabel* targetOverCount = nullptr;
    std::array<Node*, 6> objBallsClearIcon{};
    std::array<Node*, 3> objBombsClearIcon{};
    Node* objScoreClearIcon = nullptr;
    Node* objRockClearIcon = nullptr;
    Node* objJellyClearIcon = nullptr;
    Node* objDropClearIcon = nullptr;
    Node* objUFOClearIcon = nullptr;
    Node* objOverClearIcon = nullptr;
    Node* obComboClearIcon = nullptr;
    Node* objBossClearIconBefore = nullptr;
    Node* objBossClearIconAfter = nullptr;
    std::array<Node*, 5> objStarAllClearMarks{};
    std::array<Tween*, 5> targetStarScales{};
    Tween* tweenScaleTargetDrop = nullptr;
    Tween* tweenScaleTargetOver = nullptr;
    UIImage* imageOverGoal = nullptr;
    TextLabel* textRankGameBestScore = nullptr;
    TextLabel* textRankGameSurviveLevel = nullptr;
    TextLabel* textRankGameSurviveScore = nullptr;

    // [SECTION] Gauges and items
    Node* objOverLinkGauge = nullptr;
    UIImage* imageOverGoalGauge = nullptr;
    Node* objOverLinkEffect = nullptr;
    TextLabel* textOverLinkGauge = nullptr;
    TextLabel* textOverLinkGaugeMax = nullptr;
    UIImage* imageOverGaugeIcon = nullptr;
    UIImage* imageShuffleGauge = nullptr;
    UIImage* imageShuffleGaugeRed = nullptr;
    Node* transMoveMinusEffect = nullptr;
    Tween* tweenPosMoveMinusEffect = nullptr;
    UIImage* imageJumpButton = nullptr;
    std::array<Node*, 4> objItemFreeImage{};
    std::array<Node*, 4> objItemLockImage{};
    std::array<Node*, 4> objItemUnLockImage{};
    std::array<Node*, 4> objItemUseButton{};
    std::array<Node*, 4> objItemCancelImage{};
    std::array<Node*, 4> objItemChargeImage{};
    std::array<TextLabel*, 4> textItemCount{};
    UIImage* imageItemText = nullptr;
    Node* objTextSelectNibbo = nullptr;
    Node* objTextSelectNibboClear = nullptr;
    Node* objTextSelectNibboReplace = nullptr;
    Button* buttonRetry = nullptr;
    Button* buttonForce = nullptr;
    Node* objForceButtonEffect = nullptr;
    Node* objForceButtonHandEffect = nullptr;
    TextLabel* textFeverCount = nullptr;

    // [SECTION] Frames
    Node* objGoalUIFrame = nullptr;
    Node* objTopFrame = nullptr;
    Node* objTopFrameBack = nullptr;
    Node* objBotFrame = nullptr;
    Tween* tweenPositionTopFrame = nullptr;
    Tween* tweenPositionBotFrame = nullptr;
    Node* objBlackFrame = nullptr;
    Node* objAllBlackFrame = nullptr;
    UIImage* imageMultiLangMissonFail = nullptr;
    UIImage* imageMultiLangMissionOut = nullptr;
    UIImage* imageMultiLangNoLink = nullptr;
    UIImage* imageMultiRankChallange = nullptr;

    // [SECTION] Stage clear panel
    Node* objGameClearFrame = nullptr;
    Tween* tweenPositionPopupClear = nullptr;
    std::array<Node*, 3> objImageClearStar{};
    std::array<Tween*, 3> tweenScaleClearStars{};
    std::array<Tween*, 3> tweenAlphaClearStars{};
    Node* objImageClear = nullptr;
    Tween* tweenScaleImageClear = nullptr;
    Tween* tweenAlphaImageClear = nullptr;
    TextLabel* textGetFeverCoin = nullptr;
    Tween* tweenScaleFeverCoinText = nullptr;
    Tween* tweenAlphaFeverCoinText = nullptr;
    std::array<UIImage*, 3> imageGetFeverCoin{};
    std::array<Tween*, 3> tweenPositionGetClearCoin{};
    Animator* aniGetCoinEffect = nullptr;
    Node* objClearFrameButtons = nullptr;

    // [SECTION] Rank result panel
    Node* objRankGameClearFrame = nullptr;
    Tween* tweenPositionPopupRankClear = nullptr;
    Node* objLimitGameFrame = nullptr;
    Node* objSurviveGameFrame = nullptr;
    Node* objRankMissionTitleImageTime = nullptr;
    Node* objRankMissionTitleImageLink = nullptr;
    Node* objRankMissionTitleImageCombo = nullptr;
    Node* objRankGameLimitTime = nullptr;
    Node* objRankGameLimitTurn = nullptr;
    Node* objButtonsRank = nullptr;
    Node* objButtonsRankMission = nullptr;
    TextLabel* textRankGameScoreClear = nullptr;
    TextLabel* textRankGameLevelClear = nullptr;
    TextLabel* textRankGameTimeBestClear = nullptr;
    TextLabel* textRankGameTurnBestClear = nullptr;
    TextLabel* textRankGameSurviveBestClear = nullptr;

    // [SECTION] Other panels
    Node* objGameOverFrame = nullptr;
    Tween* tweenPositionPopupGameOver = nullptr;
    Node* objGameContinueFrame = nullptr;
    Tween* tweenPositionPopupContinue = nullptr;
    Node* objAdContinueTimeImage = nullptr;
    Node* objAdContinueTurnImage = nullptr;
    Node* objGamePauseFrame = nullptr;
    Tween* tweenPositionPopupPause = nullptr;
    Node* objTipPopUp = nullptr;
    std::array<Node*, 2> objTipImages{};

    // [SECTION] Mission card
    Node* objGameMissionInfoFrame = nullptr;
    Tween* tweenPosInfoIn = nullptr;
    Tween* tweenPosInfoOut = nullptr;
    Node* objInfoLimitTime = nullptr;
    Node* objInfoLimitTurn = nullptr;
    TextLabel* textLimitTimeCount = nullptr;
    TextLabel* textLimitTurnCount = nullptr;
    Node* objInfoGoalStars = nullptr;
    Node* objInfoGoalSpecials = nullptr;
    Node* objInfoGoalScore = nullptr;
    Node* objInfoGoalBoss = nullptr;
    Node* objInfoGoalRock = nullptr;
    Node* objInfoGoalJelly = nullptr;
    Node* objInfoGoalDrop = nullptr;
    Node* objInfoGoalUFO = nullptr;
    Node* objInfoGoalOver = nullptr;
    Node* objInfoGoalCombo = nullptr;
    Node* objInfoGoalRank = nullptr;
    std::array<UIImage*, 6> imageGoalInfoStars{};
    std::array<TextLabel*, 5> textGoalInfoStarsCount{};
    std::array<Node*, 5> objStarAllClearMarkInfo{};
    std::array<UIImage*, 3> imageGoalInfoSpecials{};
    std::array<TextLabel*, 3> textGoalInfoSpecialsCount{};
    UIImage* imageGoalInfoBoss = nullptr;
    UIImage* imageGoalInfoRock = nullptr;
    UIImage* imageGoalInfoJelly = nullptr;
    UIImage* imageGoalInfoDrop = nullptr;
    UIImage* imageGoalInfoUFO = nullptr;
    UIImage* imageGoalInfoOver = nullptr;
    UIImage* imageOverGoalInfo = nullptr;
    TextLabel* textGoalInfoScoreCount = nullptr;
    TextLabel* textGoalInfoBossCount = nullptr;
    TextLabel* textGoalInfoRockCount = nullptr;
    TextLabel* textGoalInfoJellyCount = nullptr;
    TextLabel* textGoalInfoDropCount = nullptr;
    TextLabel* textGoalInfoUFOCount = nullptr;
    TextLabel* textGoalInfoOverCount = nullptr;
    UIImage* imageGoalComboInfoTen = nullptr;
    UIImage* imageGoalComboInfoOne = nullptr;

    // [SECTION] Banners and marks
    Node* objStageReadyEffect = nullptr;
    Node* objStageGoEffect = nullptr;
    Node* objGameClearText = nullptr;
    Tween* tweenPosClearTextIn = nullptr;
    Tween* tweenPosClearTextOut = nullptr;
    Node* objFeverEffect = nullptr;
    Tween* tweenPosFeverTextIn = nullptr;
    Node* objTimeUpText = nullptr;
    Tween* tweenPosTimeUpTextIn = nullptr;
    Node* objMissionFailText = nullptr;
    Tween* tweenPosMissionFailTextIn = nullptr;
    Node* objLevelUpText = nullptr;
    Tween* tweenPosLevelUpTextIn = nullptr;
    Node* objRankGameWinText = nullptr;
    Tween* tweenPosRankGameWinTextIn = nullptr;
    Tween* tweenPosRankGameWinTextOut = nullptr;
    Node* objNewRecordMark = nullptr;
    Tween* tweenScaleNewRecordMark = nullptr;
    Tween* tweenAlphaNewRecordMark = nullptr;
    Node* objNewRecordText = nullptr;
    Tween* tweenScaleNewRecordText = nullptr;
    Tween* tweenAlphaNewRecordText = nullptr;
    Node* objRankComplete = nullptr;
    Tween* tweenScaleRankCompleteText = nullptr;
    Tween* tweenAlphaRankCompleteText = nullptr;

    // [SECTION] Fever and characters
    Node* objFeverFrame = nullptr;
    UIImage* imageFeverCountText = nullptr;
    Tween* tweenScaleCountDownText = nullptr;
    Tween* tweenAlphaCountDownText = nullptr;
    UIImage* imageFeverHand = nullptr;
    Node* objClearCharEffect = nullptr;
    Tween* tweenPosClearCharIn = nullptr;
    Tween* tweenPosClearCharOut = nullptr;
    Tween* tweenScaleClearCharEffect = nullptr;
    Tween* tweenScaleClearCharTextEffect = nullptr;
    Node* objTimeWarnChar = nullptr;
    Tween* tweenPosTimeWarnCharIn = nullptr;
    Tween* tweenPosTimeWarnCharOut = nullptr;

    // [SECTION] Tutorial layer (content/scenes/tutorial.json, drawn over the rest of the HUD; the
    // HUD hides it at every play start)
    Node* objTutorialLayer = nullptr;
    Node* objGameTutorialFrame = nullptr;
    Tween* tweenPosTutoIn = nullptr;
    Tween* tweenPosTutoOut = nullptr;
    UIImage* imageTutorialFrameBack = nullptr;
    UIImage* imageTutorialText = nullptr;
    /// One caption per card, small picture and hand step, shown one at a time.
    Node* objTutorialCaptions = nullptr;
    TextLabel* textTutoTapToContinue = nullptr;
    Node* transTutorialFocusBox = nullptr;
    TextLabel* textTutorialFocusBox = nullptr;
    TextLabel* textTutoFocusTimeMode = nullptr;
    Node* objTutoFocusHints = nullptr;
    Node* objFocusArrow = nullptr;
    Tween* tweenPositionFocusArrow = nullptr;
    Node* imageNewItemPopup = nullptr;
    UIImage* imageNewItemPopupBack = nullptr;
    UIImage* imageTutorialHand = nullptr;
    Tween* tweenPosTutorialHand = nullptr;
    Tween* tweenScaleTutorialHand = nullptr;
    UIImage* imageUFOHelpMark = nullptr;

    // [SECTION] Pools (a pool node holds its template as its first child)
    Node* scoreUpEffectPoolNode = nullptr;
    Node* starPoolNode = nullptr;

    // [SECTION] Binding
    /// Binds every field from the tree under root; returns one message per missing node, part
    /// or tween, naming the widget and the scene file.
    std::vector<std::string> Bind(Node& root, const std::string& sceneFile);
};

} // namespace nibbora
