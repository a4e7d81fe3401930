// Fever time: the three-second bonus period after the first clear of some map steps, in which a
// touch pops a whole colour group and every popped ball is a coin. The clear sequence asks
// CheckFeverTime; the play timer ends fever time through GameSetReady.
//
// Index: [SECTION] Decision, Fever sequence

#include "board/GameMaster.h"
#include "play/PlayAccess.h"

namespace nibbora {

using namespace play;

// [SECTION] Decision

bool GameMaster::IsFeverTimeEarned(int32_t stageNum, int32_t stepNum, bool isNewStageClear, int32_t leftLimit,
                                   int32_t limitMax) {
    if (stageNum == 1 && stepNum == 1) {
        return true;
    }
    if (!isNewStageClear || stepNum % 3 != 0) {
        return false;
    }
    // 3-4 and 7-1 teach with their own scripts; they never end in fever.
    if ((stageNum == 3 && stepNum == 4) || (stageNum == 7 && stepNum == 1)) {
        return false;
    }
    // Whole percents, so that exactly a quarter (or 15 %) of the limit still counts.
    const int64_t percentLeft = static_cast<int64_t>(leftLimit) * 100;
    const int64_t percentNeeded = static_cast<int64_t>(limitMax) * (stageNum < 16 ? 25 : 15);
    return percentLeft >= percentNeeded;
}

bool GameMaster::IsFeverTimeEarned() const {
    const bool isTurn = mode.limitType == LimitType::Turn;
    return IsFeverTimeEarned(StageNum(), StepNum(), mode.isNewStageClear,
                             isTurn ? limit.leftTurn : limit.leftTime,
                             isTurn ? limit.leftTurnMax : limit.leftTimeMax);
}

void GameMaster::CheckFeverTime() {
    if (IsFeverTimeEarned()) {
        sequences.Start("PlayFeverTime", PlayFeverTime());
    } else {
        GameSetReady();
    }
}

// [SECTION] Fever sequence

Sequence GameMaster::PlayFeverTime() {
    const bool isFirstStep = StageNum() == 1 && StepNum() == 1;
    UIManager* ui = Hud();
    AudioManager* audio = Audio();
    limit.leftTime = feverSeconds;
    if (!isFirstStep) {
        limit.leftTimeMax = feverSeconds;
    }
    if (!flags.isEnableRebornBall) {
        // A clear-all step left the container part empty: fill it for the bonus.
        flags.isEnableRebornBall = true;
        const auto alive = static_cast<int32_t>(board.ballList.size());
        CreateNormalBalls(std::max(0, DataMaster::totalBallCount - alive));
    }
    if (ui != nullptr) {
        ui->SetFeverTimeTextAnim();
    }
    if (audio != nullptr) {
        audio->PlayNibboTimeSE();
    }
    if (isFirstStep) {
        co_await WaitSeconds(1.0f);
        ui = Hud();
        if (ui != nullptr) {
            ui->SetActiveFeverTimeText(false);
        }
        if (AudioManager* later = Audio()) {
            later->PlayTouchScreenSE();
        }
    }

    ui = Hud();
    if (ui != nullptr) {
        ui->SetActiveBlackFrame(false);
        ui->SetActiveForceButton(false);
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, false);
        }
        ui->SetActiveOverLinkGauge(false);
        ui->SetActiveMissionStepFrame(false);
    }
    flags.isFeverTime = true;
    if (ui != nullptr) {
        ui->SetActiveFeverHand(true);
        ui->ShowFeverHandAni();
    }
    if (AudioManager* music = Audio()) {
        music->PlayNibboBgm();
    }
    if (ui != nullptr) {
        ui->SetActiveFeverCountUI(true);
    }
    if (isFirstStep) {
        if (ui != nullptr) {
            ui->SetActiveBlackFrame(true);
        }
        HudShowTutoObject(8);
        co_await WaitSeconds(2.0f);
        if (UIManager* later = Hud()) {
            later->SetActiveBlackFrame(false);
        }
        HudHideTutoObject();
    }

    if (aniFever != nullptr) {
        if (aniFever->node != nullptr) {
            aniFever->node->SetActive(true);
        }
        aniFever->Play("RoundAni");
    }
    mode.limitType = LimitType::Time;
    ui = Hud();
    if (ui != nullptr) {
        ui->SetGameLimitUI(LimitType::Time);
        ui->DrawTimeCount(limit.leftTime);
    }
    flags.isPlayable = true;
    // The timer's first tick takes one second off and shows the full three.
    ++limit.leftTime;
    co_await WaitSeconds(1.0f);
    if (UIManager* later = Hud()) {
        later->SetActiveFeverTimeText(false);
    }
}

} // namespace nibbora
