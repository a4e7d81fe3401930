// UIManager: the panels over the board — stage clear with its stars and fever coins, the rank
// result, game over, continue, pause, the mission card and the tip popup.
//
// Index: [SECTION] Stage clear, Rank result, Game over continue and pause, Mission card, Tips,
// Panel queries

#include "definitions/DBManager.h"
#include "definitions/TextMaster.h"
#include "presentation/HudOps.h"
#include "presentation/LanguageUI.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>
#include <numeric>

namespace nibbora {

using namespace hud;

namespace {
// Timings of the clear panel's reveal (seconds).
constexpr float clearStarsFirstWait = 0.75f;
// Waited once for each of the three star slots, filled or not, so the coin total and the buttons
// come up 0.75 + 3 * 0.15 = 1.2 seconds after the reveal starts.
constexpr float clearStarStepSeconds = 0.15f;
constexpr float coinEffectSeconds = 0.33f;
constexpr float feverCoinWait = 0.5f;
// 29 frames of 0.02 seconds keep a flying coin on screen for about 0.58 seconds, after its own
// wait of 0.5.
constexpr int feverCoinFrames = 29;
constexpr float feverCoinFrameSeconds = 0.02f;
// Timings of the mission card (seconds).
constexpr float missionCardInWait = 0.5f;
constexpr float missionCardShownSeconds = 2.0f;
constexpr float missionCardOutSeconds = 0.5f;
} // namespace

// [SECTION] Stage clear

void UIManager::ShowStageClearUI(int score, int getCoin, int starNum, int preStarNum, int stageNum,
                                 int stepNum) {
    // Clears what the play may have left over the board, then raises the panel with its buttons
    // hidden. PlayClearStars brings the buttons back once the star slots have been stepped
    // through, so the panel cannot be left through them before that.
    Show(chainValue, false);
    Show(scoreUpValue, false);
    Show(objStageReadyEffect, false);
    Show(objStageGoEffect, false);
    Show(aniGetCoinEffect, false);

    Show(objGameClearFrame, true);
    Show(objClearFrameButtons, false);
    // Hides and rewinds the three coins left from an earlier clear; this has to come before
    // PlayClearStars, which sends them flying again.
    ResetGetFeverCoinEffect();
    Restart(tweenPositionPopupClear);

    // The HUD score is set to its stored total at once; the panel's own score counts up
    // separately, from 0 to the score passed in.
    SetNumber(scoreValue, uiScore);
    SetStageInfoUI(stageNum, stepNum);
    // The coin count is read by the star reveal's last step, so it is written before that runs.
    SetNumber(textGetFeverCoin, getCoin);
    // A clear shows at least one star, even when starNum is 0.
    sequences.Start("PlayClearStars", PlayClearStars(std::max(starNum, 1), preStarNum));
    sequences.Start("PlayScoreUpEffect", PlayScoreUpEffect(gameClearScore, 0, score, false));
}

// Hides the stars as well as the frame, so none is still lit from the last clear when the frame is
// raised again. It also drops the black frames, which ShowStageClearUI does not raise itself.
void UIManager::HideStageClearUI() {
    SetActiveAllBlackFrame(false);
    Show(objGameClearFrame, false);
    for (Node* star : objImageClearStar) {
        Show(star, false);
    }
}

// Switches the frame alone: no tween restarts, no star or button changes, and the black frames
// stay as they are.
void UIManager::SetActiveGameClearFrame(bool isOn) {
    Show(objGameClearFrame, isOn);
}

// Stars below preStarCount stand lit from the start, and those from there up to starCount pop in
// one after another, each sending off a coin. With starCount 3 and preStarCount 1, star 0 is lit
// at once, star 1 pops at 0.75 seconds and star 2 at 0.90.
Sequence UIManager::PlayClearStars(int starCount, int preStarCount) {
    if (starCount <= 0) {
        starCount = 1;
    }
    // Rewinds the closing tweens and holds them still, so that PlayForward below runs them from
    // the beginning on every clear.
    for (Tween* tween :
         {tweenScaleFeverCoinText, tweenAlphaFeverCoinText, tweenScaleImageClear, tweenAlphaImageClear}) {
        ResetTween(tween);
        StopTween(tween);
    }
    for (size_t i = 0; i < objImageClearStar.size(); ++i) {
        Show(objImageClearStar[i], static_cast<int>(i) < preStarCount);
    }
    co_await WaitSeconds(clearStarsFirstWait);

    for (int i = 0; i < 3; ++i) {
        // When starCount is no higher than preStarCount, no slot passes this test: nothing pops
        // and no coin flies, but the waits still run.
        if (preStarCount <= i && i < starCount) {
            const auto s = static_cast<size_t>(i);
            Show(objImageClearStar[s], true);
            Restart(tweenScaleClearStars[s]);
            Restart(tweenAlphaClearStars[s]);
            StartGetFeverCoinEffect(i);
        }
        co_await WaitSeconds(clearStarStepSeconds);
    }

    PlayForward(tweenScaleFeverCoinText);
    PlayForward(tweenAlphaFeverCoinText);
    Show(objImageClear, true);
    PlayForward(tweenScaleImageClear);
    PlayForward(tweenAlphaImageClear);
    // Shown ahead of the coin check, because a clear without coins returns there and would
    // otherwise leave the panel without buttons.
    Show(objClearFrameButtons, true);

    // The amount is not passed to this sequence; it is read back from the label that
    // ShowStageClearUI filled, and "0" skips the coin burst.
    if (TextOf(textGetFeverCoin) == "0") {
        co_return;
    }
    Show(aniGetCoinEffect, true);
    if (aniGetCoinEffect != nullptr) {
        aniGetCoinEffect->Play("DestroyCoinBall Event");
    }
    co_await WaitSeconds(coinEffectSeconds);
    Show(aniGetCoinEffect, false);
}

void UIManager::StartGetFeverCoinEffect(int starIndex) {
    sequences.Start("PlayGetFeverCoinEffect", PlayGetFeverCoinEffect(starIndex));
}

Sequence UIManager::PlayGetFeverCoinEffect(int starIndex) {
    // The index picks from arrays of three coins and tweens, so anything outside 0 to 2 ends the
    // sequence before they are touched.
    if (starIndex < 0 || starIndex >= 3) {
        co_return;
    }
    co_await WaitSeconds(feverCoinWait);
    const auto i = static_cast<size_t>(starIndex);
    UIImage* coin = imageGetFeverCoin[i];
    Show(NodeOf(tweenPositionGetClearCoin[i]), true);
    Restart(tweenPositionGetClearCoin[i]);
    const ResourceManager* art = ResourceManager::getInstance();
    for (int k = 0; k < feverCoinFrames; ++k) {
        if (art != nullptr && coin != nullptr) {
            // The remainder wraps round the sprite list, so the number of frames need not match
            // the number of sprites.
            coin->sprite = art->getCoinSprites[static_cast<size_t>(k) % art->getCoinSprites.size()];
        }
        co_await WaitSeconds(feverCoinFrameSeconds);
    }
    Show(coin, false);
}

// Puts each coin back to hidden, on its first sprite, with its flight rewound and stopped.
void UIManager::ResetGetFeverCoinEffect() {
    const ResourceManager* art = ResourceManager::getInstance();
    for (size_t i = 0; i < imageGetFeverCoin.size(); ++i) {
        Show(imageGetFeverCoin[i], false);
        if (art != nullptr && imageGetFeverCoin[i] != nullptr) {
            imageGetFeverCoin[i]->sprite = art->getCoinSprites[0];
        }
        ResetTween(tweenPositionGetClearCoin[i]);
        StopTween(tweenPositionGetClearCoin[i]);
    }
}

// [SECTION] Rank result

void UIManager::ShowRankStageClearUI(RankGameType type, bool isNewRecord, bool isMission) {
    // Survive has a frame of its own, showing a level; the other types share the limit frame and
    // show a score. isMission picks which of the two button sets appears.
    SetActiveAllBlackFrame(true);
    Show(objRankGameClearFrame, true);
    Restart(tweenPositionPopupRankClear);

    const bool isSurvive = type == RankGameType::Survive;
    Show(objLimitGameFrame, !isSurvive);
    Show(objSurviveGameFrame, isSurvive);
    Show(objRankMissionTitleImageTime, type == RankGameType::Time);
    Show(objRankMissionTitleImageLink, type == RankGameType::Over);
    Show(objRankMissionTitleImageCombo, type == RankGameType::Combo);
    // Time, Over and Combo share one block and one best-score label, and differ by title picture
    // and by the record written below; Turn has its own block.
    Show(objRankGameLimitTime,
         type == RankGameType::Time || type == RankGameType::Over || type == RankGameType::Combo);
    Show(objRankGameLimitTurn, type == RankGameType::Turn);
    Show(objButtonsRank, !isMission);
    Show(objButtonsRankMission, isMission);

    if (const PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        // The Turn and Survive bests have labels to themselves and are written whatever the type.
        // The shared label must be chosen by type, or it would show another mode's record.
        SetNumber(textRankGameTurnBestClear, profile->rankGameTurnMaxScore);
        SetNumber(textRankGameSurviveBestClear, profile->rankGameSurvivalMaxLevel);
        if (type == RankGameType::Time) {
            SetNumber(textRankGameTimeBestClear, profile->rankGameTimeMaxScore);
        } else if (type == RankGameType::Over) {
            SetNumber(textRankGameTimeBestClear, profile->rankGameOverMaxScore);
        } else if (type == RankGameType::Combo) {
            SetNumber(textRankGameTimeBestClear, profile->rankGameComboMaxScore);
        }
    }

    if (isSurvive) {
        // The level reached is taken from the HUD label's text. If that holds no number it becomes
        // 0, and the count-up then simply writes 0.
        const int level = NumberOf(textRankGameSurviveLevel).value_or(0);
        // A new record is announced by PlayScoreUpEffect after the count has reached its final
        // value, not when the panel opens.
        sequences.Start("PlayScoreUpEffect",
                        PlayScoreUpEffect(textRankGameLevelClear, 0, level, isNewRecord));
    } else {
        sequences.Start("PlayScoreUpEffect",
                        PlayScoreUpEffect(textRankGameScoreClear, 0, uiScore, isNewRecord));
    }
}

void UIManager::HideRankStageClearUI() {
    SetActiveAllBlackFrame(false);
    Show(objRankGameClearFrame, false);
}

void UIManager::SetActiveRankGameClearFrame(bool isOn) {
    Show(objRankGameClearFrame, isOn);
}

// [SECTION] Game over, continue and pause

void UIManager::ShowGameOverUI() {
    SetActiveAllBlackFrame(true);
    Show(chainValue, false);
    Show(scoreUpValue, false);
    Show(objStageReadyEffect, false);
    Show(objStageGoEffect, false);
    Show(objGameOverFrame, true);
    Restart(tweenPositionPopupGameOver);
}

void UIManager::HideGameOverUI() {
    SetActiveAllBlackFrame(false);
    Show(objGameOverFrame, false);
}

void UIManager::ShowGameContinueUI(LimitType type) {
    SetActiveAllBlackFrame(true);
    Show(chainValue, false);
    Show(scoreUpValue, false);
    Show(objStageReadyEffect, false);
    Show(objStageGoEffect, false);
    Show(objGameContinueFrame, true);
    Restart(tweenPositionPopupContinue);
    // At most one of these pictures shows; a limit that is neither Time nor Turn shows neither,
    // though it still gets the "missionOutText" caption below.
    Show(objAdContinueTimeImage, type == LimitType::Time);
    Show(objAdContinueTurnImage, type == LimitType::Turn);
    // The caption names what ran out: the moves, or the time on time steps.
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        // Without a profile the caption falls back to English.
        const LanguageType language = profile != nullptr ? profile->langType : LanguageType::English;
        const LanguageUI::PicturePair* pair =
            LanguageUI::PairNamed(type == LimitType::Time ? "timeOutText" : "missionOutText");
        if (imageMultiLangMissionOut != nullptr && pair != nullptr) {
            LanguageUI::ApplyPicture(*imageMultiLangMissionOut, language, *art, *pair,
                                     TextMaster::getInstance());
        }
    }
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        // The hearts come up together with this panel, and HideGameContinueUI takes them down
        // again, so the two calls belong in pairs.
        profile->ShowHeartUI();
    }
}

// Unlike the hide calls for game over and pause, this leaves the black frames that
// ShowGameContinueUI raised; whoever closes the panel has to deal with them.
void UIManager::HideGameContinueUI() {
    Show(objGameContinueFrame, false);
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->HideHeartUI();
    }
}

void UIManager::ShowGamePauseUI() {
    SetActiveAllBlackFrame(true);
    Show(objGamePauseFrame, true);
    Restart(tweenPositionPopupPause);
}

void UIManager::HideGamePauseUI() {
    SetActiveAllBlackFrame(false);
    Show(objGamePauseFrame, false);
}

void UIManager::SetSaveReplayHandler(std::function<void()> save) {
    // Tested before the move, since a moved-from std::function is in an unspecified state. An
    // empty handler hides the save button.
    const bool offered = static_cast<bool>(save);
    handlers.onClickedSaveReplayButton = std::move(save);
    // Under the panel, not in it: a play that is not recorded shows the panel as it always was.
    Show(objGamePauseFrame != nullptr ? objGamePauseFrame->FindDeep("buttonPauseSaveReplay") : nullptr, offered);
}

// [SECTION] Mission card

float UIManager::MissionCardIconX(int count, int index) {
    // Positions exist for one to five icons; any other count or index gives 0, the centre. Three
    // icons stand at -100, 0 and 100, four at -150, -50, 50 and 150.
    if (count < 1 || count > 5 || index < 0 || index >= count) {
        return 0.0f;
    }
    // One row 100 units apart, centred on the card.
    return (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * 100.0f;
}

// Moves index on by reference, so calling this for one icon after another fills the row from left
// to right.
void UIManager::SetInfoIcon(Node* icon, int count, int& index) {
    SetLocalPosition(icon, {MissionCardIconX(count, index), 0.0f});
    ++index;
}

void UIManager::ShowMissionPlayInfo(int missionStep) {
    sequences.Start("PlayMissionInfoUI", PlayMissionInfoUI(missionStep));
}

// Fills the whole card before its first wait, then slides it in at 0.5 seconds, out at 2.5 and
// hides it at 3.0. The black frame raised here is still on when the sequence ends.
Sequence UIManager::PlayMissionInfoUI(int missionStep) {
    Show(objBlackFrame, true);
    Show(objGameMissionInfoFrame, true);

    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    const DBManager* db = DBManager::getInstance();
    const int stage = profile != nullptr ? profile->stageNum : 1;
    const int step = profile != nullptr ? profile->stepNum : 1;
    if (db != nullptr) {
        const LimitType limit = db->GetLimitType(stage, step, missionStep);
        Show(objLimitTime, limit == LimitType::Time);
        Show(objInfoLimitTime, limit == LimitType::Time);
        Show(objLimitTurn, limit == LimitType::Turn);
        Show(objInfoLimitTurn, limit == LimitType::Turn);
        // Moves left carry over between mission steps; later steps show what is left.
        const std::string limitText = missionStep == 0
                                          ? fmt::format("{}", db->GetLimitValue(stage, step, missionStep))
                                          : TextOf(leftTurn);
        // Any limit other than Time writes to the turn label.
        SetText(limit == LimitType::Time ? textLimitTimeCount : textLimitTurnCount, limitText);

        // Stands in when the step has no goal set, so goals can be a plain reference; being
        // static, it outlives the waits of this sequence.
        static const GoalTypeSet noGoals;
        const GoalTypeSet* found = db->GetGoalType(stage, step, missionStep);
        const GoalTypeSet& goals = found != nullptr ? *found : noGoals;
        auto has = [&goals](GoalType type) { return goals.count(type) != 0; };
        const bool hasStars = has(GoalType::Star) || has(GoalType::ClearAllStar);
        Show(objInfoGoalStars, hasStars);
        Show(objInfoGoalSpecials, has(GoalType::Special));
        Show(objInfoGoalScore, has(GoalType::Score));
        Show(objInfoGoalBoss, has(GoalType::Boss));
        Show(objInfoGoalRock, has(GoalType::Rock));
        Show(objInfoGoalJelly, has(GoalType::Jelly));
        Show(objInfoGoalDrop, has(GoalType::Drop));
        Show(objInfoGoalUFO, has(GoalType::UFO));
        Show(objInfoGoalOver, has(GoalType::Over));
        Show(objInfoGoalCombo, has(GoalType::Combo));
        // The rank block goes by stage number, 98 and up, not by a goal type.
        Show(objInfoGoalRank, stage >= 98);

        // Fill the icons, collecting the ones that take a place in the row, in layout order.
        std::vector<Node*> row;
        if (hasStars) {
            const ColourList starGoals = db->GetStarGoalList(stage, step, missionStep).value_or(ColourList{});
            const ColourList clearStars =
                db->GetClearStarList(stage, step, missionStep).value_or(ColourList{});
            // A single 0 in the list makes this false. When it is true, the separate colour icons
            // are all hidden and picture 5 shows in their place; that picture is not put in the
            // row, so it keeps its own position.
            const bool allColours =
                std::none_of(clearStars.begin(), clearStars.end(), [](int32_t c) { return c == 0; });
            for (size_t j = 0; j < starGoals.size(); ++j) {
                // clearStars is read with the index of starGoals, so it must be at least as long.
                // A colour with goal 0 and clear mark 1 shows its icon and mark without a number;
                // goal 5 and mark 0 shows the 5 and no mark.
                if (allColours || (starGoals[j] < 1 && clearStars[j] < 1)) {
                    Show(imageGoalInfoStars[j], false);
                    continue;
                }
                Show(imageGoalInfoStars[j], true);
                Show(textGoalInfoStarsCount[j], starGoals[j] > 0);
                SetNumber(textGoalInfoStarsCount[j], starGoals[j]);
                Show(objStarAllClearMarkInfo[j], clearStars[j] >= 1);
                row.push_back(NodeOf(imageGoalInfoStars[j]));
            }
            Show(imageGoalInfoStars[5], allColours);
        }
        if (has(GoalType::Special)) {
            const BombList specials = db->GetSpecialGoalList(stage, step, missionStep).value_or(BombList{});
            for (size_t i = 0; i < specials.size(); ++i) {
                Show(imageGoalInfoSpecials[i], specials[i] > 0);
                if (specials[i] > 0) {
                    SetNumber(textGoalInfoSpecialsCount[i], specials[i]);
                    row.push_back(NodeOf(imageGoalInfoSpecials[i]));
                }
            }
        }
        // The score and combo goals have no place in the row, so they neither move nor widen the
        // spacing of the other icons.
        if (has(GoalType::Score)) {
            SetNumber(textGoalInfoScoreCount, db->GetGoalScore(stage, step, missionStep));
        }
        if (has(GoalType::Combo)) {
            // Up to 9 the digit goes in the first picture and the second is hidden: 7 shows as 7,
            // 12 as 1 and 2.
            ShowComboDigits(imageGoalComboInfoTen, imageGoalComboInfoOne,
                            db->GetComboGoalCount(stage, step, missionStep));
        }
        if (has(GoalType::Boss)) {
            SetNumber(textGoalInfoBossCount, db->GetBossCount(stage, step, missionStep));
            row.push_back(NodeOf(imageGoalInfoBoss));
        }
        if (has(GoalType::Rock)) {
            SetNumber(textGoalInfoRockCount, db->GetRockGoalCount(stage, step, missionStep));
            row.push_back(NodeOf(imageGoalInfoRock));
        }
        if (has(GoalType::Jelly)) {
            SetNumber(textGoalInfoJellyCount, db->GetJellyGoalCount(stage, step, missionStep));
            row.push_back(NodeOf(imageGoalInfoJelly));
        }
        if (has(GoalType::Drop)) {
            SetNumber(textGoalInfoDropCount, db->GetDropGoalCount(stage, step, missionStep));
            row.push_back(NodeOf(imageGoalInfoDrop));
        }
        if (has(GoalType::UFO)) {
            const ColourList ufos = db->GetUFOGoalList(stage, step, missionStep).value_or(ColourList{});
            // The colours are added up under one icon, so a list of 2, 0 and 1 reads 3.
            SetNumber(textGoalInfoUFOCount, std::accumulate(ufos.begin(), ufos.end(), 0));
            row.push_back(NodeOf(imageGoalInfoUFO));
        }
        if (has(GoalType::Over)) {
            if (const ResourceManager* art = ResourceManager::getInstance()) {
                // The over count picks the picture, while the number beside it is the over goal, a
                // separate value.
                SetSprite(imageOverGoalInfo, art->OverGoalSprite(db->GetOverCount(stage, step, missionStep)));
            }
            SetNumber(textGoalInfoOverCount, db->GetOverGoal(stage, step, missionStep));
            row.push_back(NodeOf(imageGoalInfoOver));
        }
        // Each x depends on the final count, which is why the icons are collected first and placed
        // only now. Boss and Rock together land at -50 and 50.
        const int count = static_cast<int>(row.size());
        int index = 0;
        for (Node* icon : row) {
            SetInfoIcon(icon, count, index);
        }
    }

    co_await WaitSeconds(missionCardInWait);
    Restart(tweenPosInfoIn);
    co_await WaitSeconds(missionCardShownSeconds);
    Restart(tweenPosInfoOut);
    co_await WaitSeconds(missionCardOutSeconds);
    Show(objGameMissionInfoFrame, false);
}

// [SECTION] Tips

void UIManager::SetActiveTipPopup(bool isOn) {
    Show(objTipPopUp, isOn);
    // Opening always starts at the first picture, whichever one was showing when the popup was
    // closed.
    if (isOn) {
        Show(objTipImages[0], true);
        Show(objTipImages[1], false);
    }
}

// The second line reads the first picture after it has been flipped, so the two end up opposite:
// if picture 0 was showing, it is hidden and picture 1 appears. Swapping the lines would break
// this.
void UIManager::ChangeTipFrame() {
    Show(objTipImages[0], !IsShown(objTipImages[0]));
    Show(objTipImages[1], !IsShown(objTipImages[0]));
}

// [SECTION] Panel queries

bool UIManager::IsOpenContinuePopup() const {
    return IsShown(objGameContinueFrame);
}

// Gives the same answer as IsOpenContinuePopup; a change to one has to be made in both.
bool UIManager::IsActivedContinuePopup() const {
    return IsShown(objGameContinueFrame);
}

bool UIManager::IsActivedPausePopup() const {
    return IsShown(objGamePauseFrame);
}

// Follows the frame itself, so it also turns false when SetActiveGameClearFrame hides the panel
// for a while.
bool UIManager::IsActivedClearPopup() const {
    return IsShown(objGameClearFrame);
}

bool UIManager::IsActivedTipPopup() const {
    return IsShown(objTipPopUp);
}

bool UIManager::IsActivedGameOverPopup() const {
    return IsShown(objGameOverFrame);
}

bool UIManager::IsActivedRankGameClearPopup() const {
    return IsShown(objRankGameClearFrame);
}

} // namespace nibbora
