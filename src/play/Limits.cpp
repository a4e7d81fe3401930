// The limits half of GameMaster: moves and seconds counted down, the low-limit warning, the
// decision once the limit is spent, the once-a-second play timer (hint countdown, blinks,
// seconds), the combo window of combo mode and the score display's count-up.
//
// Index: [SECTION] Limit resets, Moves, Play timer, Limit spent, Warning, Combo window,
// Score display

#include "board/GameMaster.h"
#include "play/PlayAccess.h"

namespace nibbora {

using namespace play;

namespace {
/// The table's limit of the current mission step; a missing record gives no limit at all.
int32_t LimitValue(int32_t missionStep) {
    const DBManager* db = Table();
    return db != nullptr ? std::max(0, db->GetLimitValue(StageNum(), StepNum(), missionStep)) : 0;
}
} // namespace

// [SECTION] Limit resets

void GameMaster::ResetGameLimiter() {
    if (mode.limitType == LimitType::Turn) {
        ResetTurn();
    } else if (mode.limitType == LimitType::Time) {
        ResetTimer();
    }
}

void GameMaster::ResetTurn() {
    limit.leftTurnMax = LimitValue(mode.missionStep);
    limit.leftTurn = limit.leftTurnMax;
    if (UIManager* ui = Hud()) {
        ui->DrawLeftTurn(limit.leftTurn);
    }
}

void GameMaster::ResetTimer() {
    limit.leftTimeMax = LimitValue(mode.missionStep);
    limit.leftTime = limit.leftTimeMax;
    if (UIManager* ui = Hud()) {
        ui->DrawTimeCount(limit.leftTime);
    }
}

// [SECTION] Moves

void GameMaster::FinishTurn() {
    if (limit.leftTurn <= 0 || mode.isDebugMode) {
        return;
    }
    UIManager* ui = Hud();
    --limit.leftTurn;
    if (ui != nullptr) {
        ui->DrawLeftTurn(limit.leftTurn);
    }
    if (limit.leftTurnMax - limit.leftTurn == 5) {
        HudHideTutoObject();
    }
    if (limit.leftTurn >= 6 || flags.isStageClear) {
        if (flags.isWarning) {
            HideWarningEffect();
        }
    } else if (!flags.isWarning) {
        ShowWarningEffect();
    }
    ResetShuffleGauge();
    if (!flags.isStageClear && limit.leftTurn == 0) {
        CancelUseItem();
        sequences.Start("PlayWaitCheckGameOver", PlayWaitCheckGameOver());
    }
}

// [SECTION] Play timer

void GameMaster::StartTimeCounter() {
    sequences.Stop("TimeCounter");
    sequences.Start("TimeCounter", TimeCounter());
}

Sequence GameMaster::TimeCounter() {
    while (flags.isGameMode) {
        // Real time: a paused play keeps waking up and finds the board closed.
        co_await WaitRealtime(1.0f);
        if (!flags.isGameMode) {
            break;
        }
        if (!flags.isPlayable) {
            continue;
        }
        TickHintCountdown();
        BlinkBalls();
        if (mode.limitType == LimitType::Time && TickTime()) {
            co_return;
        }
    }
}

void GameMaster::TickHintCountdown() {
    if (flags.isTuturialMission || flags.isFeverTime || flags.isBombPlaying || flags.isDestroyPlaying ||
        IsPointerDown()) {
        return;
    }
    // From 7 idle seconds: the hint search at the 5th, the dead-board check from the 8th on.
    const int32_t before = hints.autoFindTime;
    if (before >= 0) {
        --hints.autoFindTime;
    }
    if (before == 3) {
        StartAutoFindMatchBall();
    }
    if (before > 0) {
        return;
    }
    if (board.recommandList.size() < static_cast<size_t>(mode.matchSuccessCount)) {
        if (!mode.goalTypes.contains(GoalType::ClearAllStar)) {
            OnClickedAddForceButton(false);
        }
    } else if (!IsMatchedBalls(board.recommandList.front())) {
        StartAutoFindMatchBall();
    }
}

void GameMaster::StartAutoFindMatchBall() {
    sequences.Stop("PlayAutoFindMatchBall");
    sequences.Start("PlayAutoFindMatchBall", PlayAutoFindMatchBall());
}

bool GameMaster::TickTime() {
    UIManager* ui = Hud();
    if (limit.leftTime > 0 && !tutorial.isTimerFrozen) {
        --limit.leftTime;
        if (limit.leftTimeMax - limit.leftTime == 5) {
            HudHideTutoObject();
        }
    }
    if (ui != nullptr) {
        ui->DrawTimeCount(limit.leftTime);
    }
    if (limit.leftTime < 6 && !flags.isStageClear) {
        if (!flags.isWarning) {
            ShowWarningEffect();
        }
    } else if (flags.isWarning) {
        HideWarningEffect();
    }
    if (flags.isFeverTime && limit.leftTime == 5 && ui != nullptr && !ui->IsActiveFeverCountDown()) {
        ui->StartFeverCountDown();
    }
    if (limit.leftTime > 0 || (flags.isStageClear && !flags.isFeverTime)) {
        return false;
    }
    CancelUseItem();
    if (!flags.isFeverTime) {
        sequences.Start("PlayWaitCheckGameOver", PlayWaitCheckGameOver());
        return true;
    }
    HideWarningEffect();
    if (ui != nullptr) {
        ui->DrawLeftTurn(0);
    }
    if (IsRankStage(StageNum())) {
        FinishRankGame();
    } else {
        GameSetReady();
    }
    return true;
}

// [SECTION] Limit spent

Sequence GameMaster::PlayWaitCheckGameOver() {
    flags.isWaitGameOver = true;
    UnMarkAll();
    hints.autoFindTime = DataMaster::findMatchWaitTime;
    // A UFO still losing points or a beaten boss still going may complete the goals.
    while (flags.isBombPlaying || flags.isDestroyPlaying || IsSpecialSequenceRunning()) {
        co_await WaitSeconds(0.1f);
    }
    co_await WaitSeconds(1.0f);
    // The last chain or bomb may have completed the goals meanwhile: that still clears.
    CheckCompleteAllGoal();
    flags.isWaitGameOver = false;
    if (flags.isStageClear) {
        co_return;
    }
    HideWarningEffect();
    if (UIManager* ui = Hud()) {
        ui->DrawLeftTurn(0);
    }
    if (limit.isComboMode) {
        limit.comboCountTemp = limit.comboCount;
    }
    if (mode.goalTypes.contains(GoalType::ClearAllStar)) {
        mode.retryCount = -1;
    }
    if (IsRankStage(StageNum())) {
        FinishRankGame();
    } else {
        GameSetReady();
    }
}

// [SECTION] Warning

void GameMaster::ShowWarningEffect() {
    flags.isWarning = true;
    if (UIManager* ui = Hud()) {
        if (limit.leftTime == DataMaster::timeCountDown || limit.leftTurn == DataMaster::turnCountDown) {
            ui->ShowWarning(mode.limitType);
        }
        if (mode.limitType == LimitType::Turn) {
            ui->ShowTimeWarnCharEffect();
        }
    }
    if (AudioManager* audio = Audio()) {
        audio->PlayWarningSE();
    }
}

void GameMaster::HideWarningEffect() {
    flags.isWarning = false;
    if (UIManager* ui = Hud()) {
        ui->HideWarning();
    }
    if (AudioManager* audio = Audio()) {
        audio->StopWarningSE();
    }
}

// [SECTION] Combo window

int32_t GameMaster::GetComboTimeMax(int32_t stageNum, int32_t failCount) {
    int32_t ticks = 90;
    if (stageNum > 24) {
        ticks = 50;
    } else if (stageNum >= 18) {
        ticks = 60;
    } else if (stageNum >= 11) {
        ticks = 70;
    } else if (stageNum >= 6) {
        ticks = 80;
    }
    // Players who keep failing get a longer window to keep a combo going.
    if (failCount >= 5) {
        ticks += 30;
    } else if (failCount == 4) {
        ticks += 20;
    } else if (failCount == 3) {
        ticks += 10;
    }
    return std::min(ticks, comboTimeMaxCap);
}

Sequence GameMaster::ComboCounter() {
    ++limit.comboCount;
    if (limit.comboCount > 0) {
        const bool isComboGoalOpen = mode.goalTypes.contains(GoalType::Combo) && !goals.isClearComboGoal;
        if (isComboGoalOpen || mode.rankGameType == RankGameType::Combo) {
            if (AudioManager* audio = Audio()) {
                audio->PlayComboSE(limit.comboCount - 2);
            }
        }
        if (UIManager* ui = Hud()) {
            ui->SetComboEffect(true, limit.comboCount, false);
        }
        if (mode.rankGameType == RankGameType::End) {
            CheckCompleteComboGoal();
        }
    }
    while (limit.comboTimeCounter > 0) {
        co_await WaitSeconds(comboTickSeconds);
        if (limit.comboTimeCounter > 0) {
            --limit.comboTimeCounter;
        }
    }
    // After a continue a combo never falls below the one held when the limit ran out.
    limit.comboCount = mode.retryCount == 0 ? 0 : std::max(0, limit.comboCountTemp);
    if (limit.leftTime > 0) {
        if (UIManager* ui = Hud()) {
            ui->SetComboEffect(false, 0, flags.isStageClear);
        }
    }
}

void GameMaster::RestartComboCounter() {
    sequences.Stop("ComboCounter");
    sequences.Start("ComboCounter", ComboCounter());
}

// [SECTION] Score display

int32_t GameMaster::GetScoreCounterStep(int32_t gap) {
    if (gap > 128) {
        return 64;
    }
    if (gap > 32) {
        return 16;
    }
    if (gap >= 9) {
        return 4;
    }
    return 1;
}

void GameMaster::StartScoreCounter() {
    sequences.Stop("ScoreCounter");
    sequences.Start("ScoreCounter", ScoreCounter());
}

Sequence GameMaster::ScoreCounter() {
    while (flags.isGameMode) {
        co_await WaitSeconds(scoreCounterSeconds);
        UIManager* ui = Hud();
        if (!flags.isGameMode || ui == nullptr) {
            continue;
        }
        const int32_t score = Score();
        const int32_t shown = ui->UiScore();
        if (shown < score) {
            ui->DrawScoreWithEffect(GetScoreCounterStep(score - shown));
        } else if (shown > score) {
            ui->DrawScore(score);
        }
        if (mode.rankGameType != RankGameType::End) {
            ui->ChangeBestScoreCount(ui->UiScore());
        }
    }
}

} // namespace nibbora
