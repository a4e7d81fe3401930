/*
 * Fills the HUD's widget pointers from a loaded scene, using the members' own names as the lookup
 * keys. HudWidgets::Bind makes one local HudBinder and hands it the members one after another; the
 * declared type of a member decides whether it goes to SceneBinder, to the tween search or, for an
 * array, element by element to either. A tween that is not found leaves a null pointer and a
 * message, and binding carries on. The messages of both searches come back together at the end, so
 * one run shows the whole list.
 */
#include "presentation/HudWidgets.h"

#include "platform/Log.h"
#include "platform/SceneBinder.h"

#include <fmt/format.h>

#include <functional>

namespace nibbora {
namespace {

// SceneBinder for nodes and parts, plus tweens found by their own name anywhere in the tree.
class HudBinder {
public:
    // In the initializers the parameters hide the members of the same name, so `binder` is built
    // from the caller's arguments. `root` is kept as a reference and must outlive this object.
    HudBinder(Node& root, const std::string& sceneFile)
        : root(root), sceneFile(sceneFile), binder(root, sceneFile) {}

    // Takes single pointers of types other than Tween. For a Tween* this template and the plain
    // overload below fit equally well, and C++ then prefers the non-template one; without that
    // overload tweens would be handed to SceneBinder too.
    template <typename Field> void Bind(const std::string& name, Field*& field) { binder.Bind(name, field); }

    void Bind(const std::string& name, Tween*& field) {
        // The field is written even on a miss, so a pointer from an earlier binding never lingers:
        // it becomes null, which the hud:: helpers skip.
        field = FindTween(root, name);
        if (field == nullptr) {
            errors.push_back(fmt::format("{}: no tween named \"{}\"", sceneFile, name));
            // The message goes in as an argument, not as the format, so braces in a file or tween
            // name are printed as they are. It is logged at once and also kept for Errors().
            Log::Error("{}", errors.back());
        }
    }

    // Binds an array by adding the index to the name, from 0 and without padding: "slot" with N =
    // 3 looks up slot0, slot1 and slot2. N comes from the member's declaration, so enlarging the
    // array to 4 also asks the scene for slot3.
    template <typename Field, size_t N> void Bind(const std::string& name, std::array<Field*, N>& fields) {
        for (size_t i = 0; i < N; ++i) {
            // Overloads are chosen again for each element, so an array of Tween* takes the tween
            // search and its messages name the exact element, such as "slot1".
            Bind(fmt::format("{}{}", name, i), fields[i]);
        }
    }

    // SceneBinder's messages come first and the tween messages after them, so the list does not
    // follow the order of the Bind calls. It is a copy and stays valid once the binder is gone.
    std::vector<std::string> Errors() const {
        std::vector<std::string> all = binder.Errors();
        all.insert(all.end(), errors.begin(), errors.end());
        return all;
    }

private:
    Node& root;
    std::string sceneFile;
    SceneBinder binder;
    std::vector<std::string> errors;

    // Depth-first search: the node itself, then each child's whole subtree in child order. The
    // first match wins, so a second tween of the same name further on is never reached, and no
    // message tells of it. The walk does not ask whether a node is active, so it also enters
    // panels that are switched off. A missing name costs a walk over the whole tree.
    static Tween* FindTween(const Node& node, const std::string& name) {
        if (Tween* own = node.GetTween(name)) {
            return own;
        }
        for (const auto& child : node.Children()) {
            if (Tween* found = FindTween(*child, name)) {
                return found;
            }
        }
        return nullptr;
    }
};

} // namespace

// `#field` turns the member's name into the lookup text, so renaming a member in C++ also changes
// what is looked up in the scene: both have to change together. The macro expects a binder called
// `b` in scope and is undefined again below the function.
#define NIBBORA_BIND(field) b.Bind(#field, field)

// Binds every member listed here and returns the problems found. The lookups don't depend on each
// other, so the groups only help the reader, and moving a line changes no more than the order of
// messages. A new member needs its own line here, as nothing else in this function would set it.
std::vector<std::string> HudWidgets::Bind(Node& root, const std::string& sceneFile) {
    HudBinder b(root, sceneFile);

    // Score and chain
    NIBBORA_BIND(scoreValue);
    NIBBORA_BIND(scoreUpValue);
    NIBBORA_BIND(gameClearScore);
    NIBBORA_BIND(targetScoreCount);
    NIBBORA_BIND(imageScoreBar);
    NIBBORA_BIND(imageScoreStars);
    NIBBORA_BIND(objSliderStars);
    NIBBORA_BIND(chainValue);
    NIBBORA_BIND(tweenPositionChainValue);
    NIBBORA_BIND(imageChainEffect);
    NIBBORA_BIND(tweenPosChainEffect);
    NIBBORA_BIND(tweenAlphaChainEffect);
    NIBBORA_BIND(objComboEffect);
    NIBBORA_BIND(imageComboTen);
    NIBBORA_BIND(imageComboOne);
    NIBBORA_BIND(tweenScaleComboText);
    NIBBORA_BIND(imageComboTenScore);
    NIBBORA_BIND(imageComboOneScore);
    NIBBORA_BIND(imageGoalComboTen);
    NIBBORA_BIND(imageGoalComboOne);
    // Tweens are asked for by their own name and not by their node's, so several on one node can
    // be bound separately as long as their names differ.
    NIBBORA_BIND(tweenPositionScoreUpExpect);
    NIBBORA_BIND(tweenAlphaScoreUpExpect);
    NIBBORA_BIND(tweenScaleScoreUpExpect);
    NIBBORA_BIND(ImageBornBomb);
    NIBBORA_BIND(targetBossHpDamage);
    NIBBORA_BIND(tweenPosHitBoss);
    NIBBORA_BIND(tweenAlphaHitBoss);
    NIBBORA_BIND(targetUFOHpDamages);

    // Limits and stage
    NIBBORA_BIND(textStageNum);
    NIBBORA_BIND(playLevelValue);
    NIBBORA_BIND(playStageValue);
    NIBBORA_BIND(objLimitTime);
    NIBBORA_BIND(objLimitTurn);
    NIBBORA_BIND(timeValue);
    NIBBORA_BIND(leftTurn);
    NIBBORA_BIND(objLimitCover);
    NIBBORA_BIND(tweenAlphaLimitCover);
    // The prefix of a name plays no part in the lookup. Only the declared type picks the Bind
    // overload, so changing a member to or from Tween* changes how it is searched for without an
    // edit here.
    NIBBORA_BIND(aniWarningBlink);
    NIBBORA_BIND(objMissionStepFrame);
    NIBBORA_BIND(objMissionStepLock);
    NIBBORA_BIND(objMissionStepMark);
    NIBBORA_BIND(objMissionStepClearIcon);

    // Goal row
    NIBBORA_BIND(objGoalStar);
    NIBBORA_BIND(objGoalSpecial);
    NIBBORA_BIND(objGoalScore);
    NIBBORA_BIND(objGoalBoss);
    NIBBORA_BIND(objGoalRock);
    NIBBORA_BIND(objGoalJelly);
    NIBBORA_BIND(objGoalDrop);
    NIBBORA_BIND(objGoalUFO);
    NIBBORA_BIND(objGoalOver);
    NIBBORA_BIND(objGoalCombo);
    NIBBORA_BIND(objGoalBestScore);
    NIBBORA_BIND(objGoalSurvive);
    NIBBORA_BIND(objTargetBallSlots);
    NIBBORA_BIND(objTargetBombSlots);
    NIBBORA_BIND(objTargetBossSlot);
    NIBBORA_BIND(objTargetRockSlot);
    NIBBORA_BIND(objTargetJellySlot);
    NIBBORA_BIND(objTargetDropSlot);
    NIBBORA_BIND(objTargetUFOSlot);
    NIBBORA_BIND(objTargetOverSlot);
    NIBBORA_BIND(targetBallsCount);
    NIBBORA_BIND(targetBombsCount);
    NIBBORA_BIND(targetBossCount);
    NIBBORA_BIND(targetRockCount);
    NIBBORA_BIND(targetJellyCount);
    NIBBORA_BIND(targetDropCount);
    NIBBORA_BIND(targetUFOCount);
    NIBBORA_BIND(targetOverCount);
    NIBBORA_BIND(objBallsClearIcon);
    NIBBORA_BIND(objBombsClearIcon);
    NIBBORA_BIND(objScoreClearIcon);
    NIBBORA_BIND(objRockClearIcon);
    NIBBORA_BIND(objJellyClearIcon);
    NIBBORA_BIND(objDropClearIcon);
    NIBBORA_BIND(objUFOClearIcon);
    NIBBORA_BIND(objOverClearIcon);
    // Looked up with the prefix "ob", unlike its neighbours; the scene's name has to match this
    // spelling.
    NIBBORA_BIND(obComboClearIcon);
    NIBBORA_BIND(objBossClearIconBefore);
    NIBBORA_BIND(objBossClearIconAfter);
    NIBBORA_BIND(objStarAllClearMarks);
    NIBBORA_BIND(targetStarScales);
    NIBBORA_BIND(tweenScaleTargetDrop);
    NIBBORA_BIND(tweenScaleTargetOver);
    NIBBORA_BIND(imageOverGoal);
    NIBBORA_BIND(textRankGameBestScore);
    NIBBORA_BIND(textRankGameSurviveLevel);
    NIBBORA_BIND(textRankGameSurviveScore);

    // Gauges and items
    NIBBORA_BIND(objOverLinkGauge);
    NIBBORA_BIND(imageOverGoalGauge);
    NIBBORA_BIND(objOverLinkEffect);
    NIBBORA_BIND(textOverLinkGauge);
    NIBBORA_BIND(textOverLinkGaugeMax);
    NIBBORA_BIND(imageOverGaugeIcon);
    NIBBORA_BIND(imageShuffleGauge);
    NIBBORA_BIND(imageShuffleGaugeRed);
    NIBBORA_BIND(transMoveMinusEffect);
    NIBBORA_BIND(tweenPosMoveMinusEffect);
    NIBBORA_BIND(imageJumpButton);
    NIBBORA_BIND(objItemFreeImage);
    NIBBORA_BIND(objItemLockImage);
    NIBBORA_BIND(objItemUnLockImage);
    NIBBORA_BIND(objItemUseButton);
    NIBBORA_BIND(objItemCancelImage);
    NIBBORA_BIND(objItemChargeImage);
    NIBBORA_BIND(textItemCount);
    NIBBORA_BIND(imageItemText);
    NIBBORA_BIND(objTextSelectNibbo);
    NIBBORA_BIND(objTextSelectNibboClear);
    NIBBORA_BIND(objTextSelectNibboReplace);
    NIBBORA_BIND(buttonRetry);
    NIBBORA_BIND(buttonForce);
    NIBBORA_BIND(objForceButtonEffect);
    NIBBORA_BIND(objForceButtonHandEffect);
    NIBBORA_BIND(textFeverCount);

    // Frames
    NIBBORA_BIND(objGoalUIFrame);
    NIBBORA_BIND(objTopFrame);
    NIBBORA_BIND(objTopFrameBack);
    NIBBORA_BIND(objBotFrame);
    NIBBORA_BIND(tweenPositionTopFrame);
    NIBBORA_BIND(tweenPositionBotFrame);
    NIBBORA_BIND(objBlackFrame);
    NIBBORA_BIND(objAllBlackFrame);
    // The text looked up has "Misson" here and "Mission" on the next line; respelling either
    // member means renaming it in the scene as well.
    NIBBORA_BIND(imageMultiLangMissonFail);
    NIBBORA_BIND(imageMultiLangMissionOut);
    NIBBORA_BIND(imageMultiLangNoLink);
    NIBBORA_BIND(imageMultiRankChallange);

    // Stage clear panel
    NIBBORA_BIND(objGameClearFrame);
    NIBBORA_BIND(tweenPositionPopupClear);
    NIBBORA_BIND(objImageClearStar);
    NIBBORA_BIND(tweenScaleClearStars);
    NIBBORA_BIND(tweenAlphaClearStars);
    NIBBORA_BIND(objImageClear);
    NIBBORA_BIND(tweenScaleImageClear);
    NIBBORA_BIND(tweenAlphaImageClear);
    NIBBORA_BIND(textGetFeverCoin);
    NIBBORA_BIND(tweenScaleFeverCoinText);
    NIBBORA_BIND(tweenAlphaFeverCoinText);
    NIBBORA_BIND(imageGetFeverCoin);
    NIBBORA_BIND(tweenPositionGetClearCoin);
    NIBBORA_BIND(aniGetCoinEffect);
    NIBBORA_BIND(objClearFrameButtons);

    // Rank result panel
    NIBBORA_BIND(objRankGameClearFrame);
    NIBBORA_BIND(tweenPositionPopupRankClear);
    NIBBORA_BIND(objLimitGameFrame);
    NIBBORA_BIND(objSurviveGameFrame);
    NIBBORA_BIND(objRankMissionTitleImageTime);
    NIBBORA_BIND(objRankMissionTitleImageLink);
    NIBBORA_BIND(objRankMissionTitleImageCombo);
    NIBBORA_BIND(objRankGameLimitTime);
    NIBBORA_BIND(objRankGameLimitTurn);
    NIBBORA_BIND(objButtonsRank);
    NIBBORA_BIND(objButtonsRankMission);
    NIBBORA_BIND(textRankGameScoreClear);
    NIBBORA_BIND(textRankGameLevelClear);
    NIBBORA_BIND(textRankGameTimeBestClear);
    NIBBORA_BIND(textRankGameTurnBestClear);
    NIBBORA_BIND(textRankGameSurviveBestClear);

    // Other panels
    NIBBORA_BIND(objGameOverFrame);
    NIBBORA_BIND(tweenPositionPopupGameOver);
    NIBBORA_BIND(objGameContinueFrame);
    NIBBORA_BIND(tweenPositionPopupContinue);
    NIBBORA_BIND(objAdContinueTimeImage);
    NIBBORA_BIND(objAdContinueTurnImage);
    NIBBORA_BIND(objGamePauseFrame);
    NIBBORA_BIND(tweenPositionPopupPause);
    NIBBORA_BIND(objTipPopUp);
    NIBBORA_BIND(objTipImages);

    // Mission card
    NIBBORA_BIND(objGameMissionInfoFrame);
    NIBBORA_BIND(tweenPosInfoIn);
    NIBBORA_BIND(tweenPosInfoOut);
    NIBBORA_BIND(objInfoLimitTime);
    NIBBORA_BIND(objInfoLimitTurn);
    NIBBORA_BIND(textLimitTimeCount);
    NIBBORA_BIND(textLimitTurnCount);
    NIBBORA_BIND(objInfoGoalStars);
    NIBBORA_BIND(objInfoGoalSpecials);
    NIBBORA_BIND(objInfoGoalScore);
    NIBBORA_BIND(objInfoGoalBoss);
    NIBBORA_BIND(objInfoGoalRock);
    NIBBORA_BIND(objInfoGoalJelly);
    NIBBORA_BIND(objInfoGoalDrop);
    NIBBORA_BIND(objInfoGoalUFO);
    NIBBORA_BIND(objInfoGoalOver);
    NIBBORA_BIND(objInfoGoalCombo);
    NIBBORA_BIND(objInfoGoalRank);
    NIBBORA_BIND(imageGoalInfoStars);
    NIBBORA_BIND(textGoalInfoStarsCount);
    NIBBORA_BIND(objStarAllClearMarkInfo);
    NIBBORA_BIND(imageGoalInfoSpecials);
    NIBBORA_BIND(textGoalInfoSpecialsCount);
    NIBBORA_BIND(imageGoalInfoBoss);
    NIBBORA_BIND(imageGoalInfoRock);
    NIBBORA_BIND(imageGoalInfoJelly);
    NIBBORA_BIND(imageGoalInfoDrop);
    NIBBORA_BIND(imageGoalInfoUFO);
    NIBBORA_BIND(imageGoalInfoOver);
    NIBBORA_BIND(imageOverGoalInfo);
    NIBBORA_BIND(textGoalInfoScoreCount);
    NIBBORA_BIND(textGoalInfoBossCount);
    NIBBORA_BIND(textGoalInfoRockCount);
    NIBBORA_BIND(textGoalInfoJellyCount);
    NIBBORA_BIND(textGoalInfoDropCount);
    NIBBORA_BIND(textGoalInfoUFOCount);
    NIBBORA_BIND(textGoalInfoOverCount);
    NIBBORA_BIND(imageGoalComboInfoTen);
    NIBBORA_BIND(imageGoalComboInfoOne);

    // Banners and marks
    NIBBORA_BIND(objStageReadyEffect);
    NIBBORA_BIND(objStageGoEffect);
    NIBBORA_BIND(objGameClearText);
    NIBBORA_BIND(tweenPosClearTextIn);
    NIBBORA_BIND(tweenPosClearTextOut);
    NIBBORA_BIND(objFeverEffect);
    NIBBORA_BIND(tweenPosFeverTextIn);
    NIBBORA_BIND(objTimeUpText);
    NIBBORA_BIND(tweenPosTimeUpTextIn);
    NIBBORA_BIND(objMissionFailText);
    NIBBORA_BIND(tweenPosMissionFailTextIn);
    NIBBORA_BIND(objLevelUpText);
    NIBBORA_BIND(tweenPosLevelUpTextIn);
    NIBBORA_BIND(objRankGameWinText);
    NIBBORA_BIND(tweenPosRankGameWinTextIn);
    NIBBORA_BIND(tweenPosRankGameWinTextOut);
    NIBBORA_BIND(objNewRecordMark);
    NIBBORA_BIND(tweenScaleNewRecordMark);
    NIBBORA_BIND(tweenAlphaNewRecordMark);
    NIBBORA_BIND(objNewRecordText);
    NIBBORA_BIND(tweenScaleNewRecordText);
    NIBBORA_BIND(tweenAlphaNewRecordText);
    NIBBORA_BIND(objRankComplete);
    NIBBORA_BIND(tweenScaleRankCompleteText);
    NIBBORA_BIND(tweenAlphaRankCompleteText);

    // Fever and characters
    NIBBORA_BIND(objFeverFrame);
    NIBBORA_BIND(imageFeverCountText);
    NIBBORA_BIND(tweenScaleCountDownText);
    NIBBORA_BIND(tweenAlphaCountDownText);
    NIBBORA_BIND(imageFeverHand);
    NIBBORA_BIND(objClearCharEffect);
    NIBBORA_BIND(tweenPosClearCharIn);
    NIBBORA_BIND(tweenPosClearCharOut);
    NIBBORA_BIND(tweenScaleClearCharEffect);
    NIBBORA_BIND(tweenScaleClearCharTextEffect);
    NIBBORA_BIND(objTimeWarnChar);
    NIBBORA_BIND(tweenPosTimeWarnCharIn);
    NIBBORA_BIND(tweenPosTimeWarnCharOut);

    // Tutorial layer
    b.Bind("TutorialLayer", objTutorialLayer);
    // Binding the tutorial layer does not narrow the search: tweens below are still sought from
    // `root`, so one of the same name in an earlier branch would be taken instead.
    NIBBORA_BIND(objGameTutorialFrame);
    NIBBORA_BIND(tweenPosTutoIn);
    NIBBORA_BIND(tweenPosTutoOut);
    NIBBORA_BIND(imageTutorialFrameBack);
    NIBBORA_BIND(imageTutorialText);
    NIBBORA_BIND(objTutorialCaptions);
    NIBBORA_BIND(textTutoTapToContinue);
    NIBBORA_BIND(transTutorialFocusBox);
    NIBBORA_BIND(textTutorialFocusBox);
    NIBBORA_BIND(textTutoFocusTimeMode);
    NIBBORA_BIND(objTutoFocusHints);
    NIBBORA_BIND(objFocusArrow);
    NIBBORA_BIND(tweenPositionFocusArrow);
    NIBBORA_BIND(imageNewItemPopup);
    NIBBORA_BIND(imageNewItemPopupBack);
    NIBBORA_BIND(imageTutorialHand);
    NIBBORA_BIND(tweenPosTutorialHand);
    NIBBORA_BIND(tweenScaleTutorialHand);
    NIBBORA_BIND(imageUFOHelpMark);

    // Pools
    b.Bind("scoreUpEffectPool", scoreUpEffectPoolNode);
    // The pools spell out their scene names because the members end in "Node": the macro would
    // look for "starPoolNode" instead of "starPool".
    b.Bind("starPool", starPoolNode);

    // The binder ends with this call, while the members keep plain pointers into the scene tree.
    // They own nothing and must not be used after that tree is destroyed; a newly loaded tree
    // needs a new Bind.
    return b.Errors();
}

#undef NIBBORA_BIND

} // namespace nibbora
