// The lifecycle half of GameMaster: a play of the selected stage step from its start through
// pauses, continues, retries and mission steps to its end, and the buttons of the game layer.
// Every new play and mission step first stops all of the controller's timed sequences, so
// nothing of an earlier play survives into the next.
//
// Index: [SECTION] Scene hooks, Starting a play, Initialisation, Start sequence, Game set,
// Pause and time, Continue, Retry and next mission, Ending, Buttons, Queries

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "play/PlayAccess.h"
#include "presentation/ResourceManager.h"

#include <algorithm>
#include <array>
#include <optional>

namespace nibbora {

using namespace play;

namespace {
int32_t StageKeyOf(int32_t stage, int32_t step) {
    return DBManager::GetStageKey(stage, step);
}

RankGameType RankModeOfStep(int32_t step) {
    static constexpr std::array<RankGameType, 5> modes = {RankGameType::Turn, RankGameType::Time,
                                                          RankGameType::Survive, RankGameType::Combo,
                                                          RankGameType::Over};
    if (step < 1 || step > static_cast<int32_t>(modes.size())) {
        Log::Warn("rank stage step {} names no rank mode; playing it as a stage step", step);
        return RankGameType::End;
    }
    return modes[static_cast<size_t>(step - 1)];
}
} // namespace

// [SECTION] Scene hooks

void GameMaster::Start() {
    BindPlayScene();
    WireHudButtons();
}

void GameMaster::BindPlayScene() {
    // Effects a scene may leave out: without them the play runs the same and shows less.
    if (Node* fever = node->FindDeep("aniFever")) {
        aniFever = fever->animator();
    }
    objMissionClearEffect = node->FindDeep("objMissionClearEffect");
    objClearAllBlock = node->FindDeep("objClearAllBlock");
    objClearAllBlockTop = node->FindDeep("objClearAllBlockTop");
    if (Node* ground = node->FindDeep("objGround")) {
        spriteGround = ground->sprite();
    }
    if (UIManager* ui = Hud(); ui != nullptr && ui->node != nullptr) {
        objTutoFrameButton = ui->node->FindDeep("objTutoFrameButton");
        items.objTutoboxButton = ui->node->FindDeep("objTutoboxButton");
        items.objShuffleGauge = ui->node->FindDeep("objShuffleGauge");
    }
}

void GameMaster::WireHudButtons() {
    UIManager* ui = Hud();
    if (ui == nullptr) {
        return;
    }
    UIManager::Handlers& on = ui->handlers;
    on.onClickedPauseButton = [this] { OnClickedPauseButton(); };
    on.onClickedResumeButton = [this] { OnClickedResumeButton(); };
    on.onClickedRetryButton = [this] { OnClickedRetryButton(); };
    on.onClickedNextStageButton = [this] { OnClickedNextStageButton(); };
    on.onClickedContinueButton = [this] { OnClickedContinueButton(); };
    on.onClickedRewardToContinueButton = [] {
        if (PlayerInfoManager* profile = Profile()) {
            profile->OnClickedRewardToContinueButton();
        }
    };
    on.onClickedGiveUpButton = [this] { OnClickedGiveUpButton(); };
    on.onClickStageEndButton = [this] { MenuOnClickStageEndButton(); };
    on.onClickedShowTip = [this] { OnClickedShowTip(); };
    on.onClickedChangeTip = [this] { OnClickedChangeTip(); };
    on.onClickedCloseTip = [this] { OnClickedCloseTip(); };
    on.onClickedAddForceButton = [this] { OnClickedAddForceButton(true); };
    on.onClickedUseItemButton = [this](int index) { OnClickedUseItemButton(index); };
    on.onClickedFocusBoxButton = [this] { OnClickedFocusBoxButton(); };
    on.onClickedTutoFrameButton = [this] { OnClickedTutoFrameButton(); };
    on.hitBossBomb = [this](BombType bombType) { HitBossBomb(bombType); };
}

// [SECTION] Starting a play

void GameMaster::StartGame() {
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    sequences.StopAll();
    ResetMissionStepUI();
    UIManager* ui = Hud();
    if (ui != nullptr) {
        ui->Init();
        ui->SetStageNumText(stage, step);
    }
    createPos = Point2{0.0f, 5.0f};

    ReadStoredStepRecords();

    flags.isTuturialMission = false;
    if (AudioManager* audio = Audio()) {
        audio->StopBgm();
    }
    AdHideBannerAD();
    if (PlayerInfoManager* profile = Profile()) {
        profile->isBackKeyBlock = false;
        profile->isGaming = true;
    }
    mode.rankGameType = RankGameType::End;
    HudMoveDefaultDepthForceButton();
    if (StartFullTutorial(stage, step, true)) {
        return;
    }
    if (stage == 98 || stage == 99) {
        mode.rankGameType = RankModeOfStep(step);
    }
    sequences.Start("StartProcess", StartProcess());
}

void GameMaster::ReadStoredStepRecords() {
    LocalSettings* settings = Settings();
    const int32_t stars = settings != nullptr ? settings->GetStageStar(StageKeyOf(StageNum(), StepNum())) : 0;
    mode.isNewStageClear = stars == 0;
    // Failures make later plays easier, but only on steps the player has not cleared yet.
    mode.failCount = stars > 0 || settings == nullptr ? 0 : settings->Get(StoreKeys::failCount);
}

void GameMaster::StartNextStage() {
    StartGame();
}

void GameMaster::StartSelectedStage() {
    if (PlayerInfoManager* profile = Profile()) {
        profile->InitStageInfo(profile->stageNum, profile->stepNum);
    }
    StartNextStage();
}

void GameMaster::ResetMissionStepUI() {
    const DBManager* db = Table();
    mode.missionStep = 0;
    mode.missionStepMax = db != nullptr ? db->GetStepCount(StageNum(), StepNum()) : 0;
    if (UIManager* ui = Hud()) {
        ui->SetMissionStepUI(mode.missionStep, mode.missionStepMax);
    }
}

// [SECTION] Initialisation

void GameMaster::Init() {
    InitVariable();
    if (mode.missionStep == 0) {
        ClearBoard();
        ResetTimer();
        ResetTurn();
    }
    InitInfoUI();
    ResetShuffleGauge();
    UIManager* ui = Hud();
    if (ui != nullptr) {
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, false);
        }
    }

    for (Animator* animation : {special.aniHitBoss, bombs.aniBombDestroy, special.aniHitBossBomb, aniFever}) {
        if (animation != nullptr && animation->node != nullptr) {
            animation->node->SetActive(false);
        }
    }
    if (objPhysicFrames != nullptr) {
        objPhysicFrames->SetActive(true);
    }
    for (Node* hidden : {objMissionClearEffect, special.objImageBossHp, items.objTutoboxButton,
                         objTutoFrameButton, objClearAllBlock, objClearAllBlockTop}) {
        if (hidden != nullptr) {
            hidden->SetActive(false);
        }
    }
    MenuSetActiveMissionStepTutoArrow(false);

    for (int32_t slot = 0; slot < static_cast<int32_t>(special.objImageUFOHps.size()); ++slot) {
        ResetUFOHpUI(slot);
    }
    ResetBossHpUI();
    ResetTargetCount();
    ResetBombTargetCount();
    ResetBossCount();
    ResetUFOCount();
    ResetOverCount();
    ResetRockTargetCount();
    ResetJellyTargetCount();
    ResetDropTargetCount();
    RefreshMaxScoreUI();
    RefreshTargetScoreUI();
    ResetTargetCombo();
    ResetBestScoreCount();
    ResetItemCountText();
}

void GameMaster::InitVariable() {
    // Every play flag starts false; the board values start where a play starts them.
    flags = PlayFlags{};
    tutorial.isTimerFrozen = false;
    tutorial.handTarget = nullptr;
    tutorial.row.clear();
    InitBoardVariables();
    SetGameLimitType();
    SetGameGoalTypeMode();
    SetBackground();

    const GoalTypeSet& set = mode.goalTypes;
    goals.isClearStarGoal = !set.contains(GoalType::Star);
    goals.isClearSpecialGoal = !set.contains(GoalType::Special);
    goals.isClearScoreGoal = !set.contains(GoalType::Score);
    goals.isClearBossGoal = !set.contains(GoalType::Boss);
    goals.isClearRockGoal = !set.contains(GoalType::Rock);
    goals.isClearJellyGoal = !set.contains(GoalType::Jelly);
    goals.isClearDropGoal = !set.contains(GoalType::Drop);
    goals.isClearUFOGoal = !set.contains(GoalType::UFO);
    goals.isClearOverGoal = !set.contains(GoalType::Over);
    goals.isClearComboGoal = !set.contains(GoalType::Combo);
    goals.isClearAllStarGoal = !set.contains(GoalType::ClearAllStar);
    // A clear-all step only empties the container: popped balls are not replaced.
    flags.isEnableRebornBall = !set.contains(GoalType::ClearAllStar);

    mode.matchSuccessCount = DataMaster::matchSuccessCount;
    mode.retryCount = 0;
    mode.isOpenNextStage = false;
    limit.isComboMode = mode.rankGameType == RankGameType::Combo ||
                        (mode.rankGameType == RankGameType::End && mode.limitType == LimitType::Time);
    limit.comboCount = 0;
    limit.comboCountTemp = 0;
    limit.comboTimeCounter = 0;
    limit.comboTimeMax = GetComboTimeMax(StageNum(), mode.failCount);
    limit.feverCount = 0;
    limit.getCoin = 0;
    // The rescue count runs over the whole play: later mission steps add to it.
    if (mode.missionStep == 0) {
        limit.rescueStarCount = 0;
    }
}

void GameMaster::SetGameLimitType() {
    const DBManager* db = Table();
    mode.limitType =
        db != nullptr ? db->GetLimitType(StageNum(), StepNum(), mode.missionStep) : LimitType::End;
    if (UIManager* ui = Hud()) {
        ui->SetGameLimitUI(mode.limitType);
    }
    if (UIManager* ui = Hud(); items.objShuffleGauge == nullptr && ui != nullptr && ui->node != nullptr) {
        // A play may start before the scene's first frame has bound the play objects.
        items.objShuffleGauge = ui->node->FindDeep("objShuffleGauge");
    }
    if (items.objShuffleGauge != nullptr) {
        items.objShuffleGauge->SetActive(mode.limitType == LimitType::Turn);
    }
}

void GameMaster::SetGameGoalTypeMode() {
    const DBManager* db = Table();
    const GoalTypeSet* set =
        db != nullptr ? db->GetGoalType(StageNum(), StepNum(), mode.missionStep) : nullptr;
    mode.goalTypes = set != nullptr ? *set : GoalTypeSet{};
    if (UIManager* ui = Hud()) {
        ui->SetGameGoalUI(mode.goalTypes);
        ui->SetRankGameGoalUI(mode.rankGameType);
    }
}

void GameMaster::SetBackground() {
    const DBManager* db = Table();
    const char16_t letter = db != nullptr ? db->GetDropType(StageNum(), StepNum(), mode.missionStep) : u'0';
    char groundLetter = 'A';
    if (letter == u'C') {
        special.seedTypeNum = 2; // fruit
        groundLetter = 'C';
    } else if (letter == u'B') {
        special.seedTypeNum = 1; // flower
        groundLetter = 'B';
    } else {
        special.seedTypeNum = 0; // seed
    }
    if (spriteGround != nullptr) {
        if (const ResourceManager* resources = ResourceManager::getInstance()) {
            spriteGround->sprite = resources->GroundSprite(groundLetter);
        }
    }
}

void GameMaster::InitInfoUI() {
    if (UIManager* ui = Hud()) {
        ui->DrawScore(Score());
        ui->DrawLeftTurn(limit.leftTurn);
    }
}

// [SECTION] Start sequence

Sequence GameMaster::StartProcess() {
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    Init();
    const DBManager* db = Table();
    if (db != nullptr && db->GetWallCount(stage, step, mode.missionStep) != 0) {
        CreateWall();
    }
    SetBallTypePercent();
    if (UIManager* ui = Hud()) {
        ui->ShowMissionPlayInfo(mode.missionStep);
        ui->SetActiveForceButton(true);
        const PlayerInfoManager* profile = Profile();
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, profile != nullptr && profile->IsItemUnlock(static_cast<ItemType>(i)));
        }
        ui->SetMissionStepUI(mode.missionStep, mode.missionStepMax);
        ui->SetJumpButtonUI(stage);
    }
    co_await WaitSeconds(1.0f);

    if (mode.missionStep == 0) {
        CreateBalls();
        ResetGameLimiter();
    }
    PlayGameMusic();
    co_await WaitSeconds(0.75f);

    const bool isStartEffect = !StartSmallTutorial(stage, step);
    if (!isStartEffect) {
        co_await WaitSeconds(2.0f);
    }
    co_await WaitSeconds(0.75f);

    if (isStartEffect) {
        if (UIManager* ui = Hud()) {
            ui->SetActiveBlackFrame(false);
        }
    }
    if (mode.goalTypes.contains(GoalType::Boss)) {
        if (Ball* boss = CreateBossBall()) {
            board.ballList.push_back(boss);
        }
    }
    if (goals.dropGoalCount > 0) {
        const int32_t startCount = db != nullptr ? db->GetDropStartCount(stage, step, mode.missionStep) : 0;
        const int32_t count = startCount > 0 ? startCount : goals.dropGoalCount;
        for (int32_t i = 0; i < count; ++i) {
            CreateDropBall();
        }
    }
    if (goals.leftUFO >= 1) {
        const int32_t startCount = db != nullptr ? db->GetUFOStart(stage, step, mode.missionStep) : 0;
        const int32_t count = startCount > 0 ? startCount : goals.leftUFO;
        for (int32_t i = 0; i < count; ++i) {
            sequences.Start("PlayCreateUFOBall", PlayCreateUFOBall(0.0f));
        }
        co_await WaitSeconds(1.5f);
        co_await WaitSeconds(0.5f);
    } else {
        co_await WaitSeconds(0.5f);
    }

    // The very first step opens with its own fever-free introduction, without the banner.
    if (isStartEffect && !(stage == 1 && step == 1)) {
        if (UIManager* ui = Hud()) {
            ui->ShowStartUI(mode.limitType == LimitType::Turn ? 0.0f : 1.0f);
        }
    }
    if (mode.limitType == LimitType::Time) {
        co_await WaitSeconds(1.0f);
    }

    flags.isPlayable = true;
    flags.isGameMode = true;
    StartTimeCounter();
    StartScoreCounter();
    hints.autoFindTime = DataMaster::findMatchWaitTime;

    if (mode.goalTypes.contains(GoalType::ClearAllStar)) {
        if (objClearAllBlockTop != nullptr) {
            objClearAllBlockTop->SetActive(false);
        }
        if (objClearAllBlock != nullptr) {
            objClearAllBlock->SetActive(true);
        }
        if (AudioManager* audio = Audio()) {
            audio->PlayColorLightSE();
        }
        co_await WaitSeconds(0.5f);
        if (objClearAllBlockTop != nullptr) {
            objClearAllBlockTop->SetActive(true);
        }
    }
}

void GameMaster::PlayGameMusic() {
    AudioManager* audio = Audio();
    if (audio == nullptr) {
        return;
    }
    if (mode.limitType == LimitType::Turn) {
        audio->PlayMainBgmTurn();
    } else if (mode.limitType == LimitType::Time && !mode.goalTypes.contains(GoalType::Combo)) {
        audio->PlayMainBgmTime();
    }
}

// [SECTION] Game set

void GameMaster::GameSetReady() {
    sequences.Start("PlayGameSetReady", PlayGameSetReady());
}

Sequence GameMaster::PlayGameSetReady() {
    flags.isPlayable = false;
    flags.isGameSet = true;
    UnMarkAll();
    if (UIManager* ui = Hud()) {
        ui->ClearChainEffect();
        ui->SetActiveBlackFrame(true);
        ui->SetActiveForceButtonEffect(false);
    }
    if (flags.isFeverTime) {
        flags.isFeverTime = false;
        if (UIManager* ui = Hud()) {
            ui->SetActiveFeverHand(false);
        }
        if (AudioManager* audio = Audio()) {
            audio->StopBgm();
        }
        if (UIManager* ui = Hud()) {
            ui->SetTimeUpTextAnim();
        }
        HideFeverAnimation();
        // A fever always ends at the full three-star score.
        if (Score() < goals.scoreMax) {
            AddScore(goals.scoreMax - Score());
        }
        co_await NextFrame();
        if (AudioManager* audio = Audio()) {
            audio->PlayTimeUpSE();
        }
        co_await WaitSeconds(0.5f);
        if (UIManager* ui = Hud()) {
            ui->SetActiveFeverCountUI(false);
        }
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveTimeUpText(false);
    }
    if (flags.isStageClear) {
        HideFeverAnimation();
        sequences.Start("ClearAllBombPlay", ClearAllBombPlay());
        co_return;
    }
    ++mode.failCount;
    if (LocalSettings* settings = Settings()) {
        settings->Set(StoreKeys::failCount, mode.failCount);
    }
    GameOver();
}

void GameMaster::HideFeverAnimation() {
    if (aniFever != nullptr && aniFever->node != nullptr) {
        aniFever->node->SetActive(false);
    }
}

// [SECTION] Pause and time

void GameMaster::HoldBoard() {
    if (!flags.isBoardHeld) {
        flags.isBoardHeld = true;
        flags.isPlayableBeforeHold = flags.isPlayable;
    }
    flags.isPlayable = false;
}

void GameMaster::ReleaseBoard() {
    const bool wasOpen = flags.isBoardHeld ? flags.isPlayableBeforeHold : flags.isPlayable;
    flags.isBoardHeld = false;
    flags.isPlayableBeforeHold = false;
    flags.isPlayable = wasOpen && flags.isGameMode && !flags.isStageClear && !flags.isGameSet;
}

void GameMaster::Pause() {
    SetTimeScale(0.0f);
    HoldBoard();
    if (flags.isTuturialMission) {
        HudSetActiveTutorialFrame(false);
    }
    if (UIManager* ui = Hud()) {
        ui->ShowGamePauseUI();
    }
}

void GameMaster::Resume() {
    SetTimeScale(1.0f);
    ReleaseBoard();
    if (flags.isTuturialMission) {
        HudSetActiveTutorialFrame(true);
    }
    if (UIManager* ui = Hud()) {
        ui->HideGamePauseUI();
    }
}

void GameMaster::OnApplicationBackground() {
    // Only an open board pauses: the start sequence and the result panels carry on.
    if (!flags.isPlayable || !flags.isGameMode) {
        return;
    }
    Pause();
    MenuSetWaitFrameInvisible(false);
    MenuSetWaitFrameBlack(false);
}

void GameMaster::SetGameTimePass(bool isOn) {
    SetTimeScale(isOn ? 1.0f : 0.0f);
    flags.isPlayable = isOn;
}

// [SECTION] Continue

void GameMaster::Continue() {
    // A continue only resumes a play whose limit ran out and that still offers one.
    if (mode.retryCount < 0 || flags.isStageClear || flags.isPlayable) {
        Log::Warn("continue refused: the play has no continue offer open");
        return;
    }
    SetTimeScale(1.0f);
    sequences.Start("PlayContinue", PlayContinue());
}

Sequence GameMaster::PlayContinue() {
    ++mode.retryCount;
    flags.isGameSet = false;
    if (mode.limitType == LimitType::Turn) {
        limit.leftTurn = continueTurns;
    } else if (mode.limitType == LimitType::Time) {
        limit.leftTime = continueSeconds;
    }
    if (UIManager* ui = Hud()) {
        ui->HideGameContinueUI();
        ui->SetActiveAllBlackFrame(false);
        if (mode.limitType == LimitType::Turn) {
            ui->DrawLeftTurn(limit.leftTurn);
        } else if (mode.limitType == LimitType::Time) {
            ui->DrawTimeCount(limit.leftTime);
            ui->ShowStartUI(1.0f);
        }
    }
    co_await WaitSeconds(1.0f);

    if (UIManager* ui = Hud()) {
        if (mode.limitType == LimitType::Turn) {
            ui->ShowStartUI(0.0f);
        }
        ui->SetActiveForceButtonEffect(false);
    }
    flags.isPlayable = true;
    flags.isGameMode = true;
    StartTimeCounter();
    StartScoreCounter();
    hints.autoFindTime = DataMaster::findMatchWaitTime;
    // The restarted counter adds one: the combo picks up where the limit interrupted it.
    if (limit.isComboMode && limit.comboCountTemp > 0) {
        limit.comboCount = limit.comboCountTemp - 1;
        limit.comboTimeCounter = limit.comboTimeMax;
        RestartComboCounter();
    }
    PlayGameMusic();
    CheckCompleteAllGoal();
    co_await WaitSeconds(0.5f);
    if (special.bossBall != nullptr) {
        if (UIManager* ui = Hud()) {
            ui->SetBosssGoalUI(goals.leftBoss, goals.bossHp);
        }
    }
}

// [SECTION] Retry and next mission

void GameMaster::Retry() {
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    SetTimeScale(1.0f);
    sequences.StopAll();
    ResetMissionStepUI();
    UIManager* ui = Hud();
    if (ui != nullptr) {
        ui->Init();
    }
    if (PlayerInfoManager* profile = Profile()) {
        profile->InitStageInfo(stage, step);
    }
    // A retry after a first clear is no first clear: its fever gold is not paid again.
    ReadStoredStepRecords();
    flags.isTuturialMission = false;
    if (ui != nullptr) {
        ui->SetActiveForceButton(true);
    }
    // A lesson is taught by the step's start; a retry plays the step itself.
    sequences.Start("StartProcess", StartProcess());
}

void GameMaster::NextMission() {
    if (mode.missionStep >= mode.missionStepMax) {
        Log::Warn("next mission refused: mission step {} is the last of {}-{}", mode.missionStep, StageNum(),
                  StepNum());
        return;
    }
    ++mode.missionStep;
    // The limit carries into the next mission; a spent one leaves a last move or second.
    limit.leftTime = std::max(limit.leftTime, 1);
    limit.leftTurn = std::max(limit.leftTurn, 1);
    SetTimeScale(1.0f);
    sequences.StopAll();
    FinishPendingPops();
    // The balls stay, so a bomb armed or going off when the mission ended stays armed otherwise.
    DisarmBombs();
    UnMarkAll();
    UIManager* ui = Hud();
    if (ui != nullptr) {
        ui->Init();
    }
    flags.isTuturialMission = false;
    if (ui != nullptr) {
        ui->SetActiveForceButton(true);
    }
    sequences.Start("StartProcess", StartProcess());
}

void GameMaster::FinishPendingPops() {
    // The balls stay into the next mission: the pops that were cut short end at once, so no
    // killed ball is left lying in the container. The latest stack goes first, in its own order.
    BallStack& pending = *board.deadList;
    while (!pending.empty()) {
        Ball* ball = pending.back();
        pending.pop_back();
        FinishPop(ball);
    }
    // An older pop sequence may have been cut short too, and its stack went with it: its killed
    // balls are the dead ones not yet in their pop animation. Replacements are appended behind.
    const size_t count = board.ballList.size();
    for (size_t i = 0; i < count; ++i) {
        Ball* ball = board.ballList[i];
        if (ball->isDead && !ball->IsPopping()) {
            FinishPop(ball);
        }
    }
    flags.isDestroyPlaying = false;
}

void GameMaster::FinishPop(Ball* ball) {
    if (flags.isEnableRebornBall) {
        RebornBall(ball, false);
    } else {
        DestroyBall(ball, false);
    }
}

// [SECTION] Ending

void GameMaster::EndStage() {
    SetTimeScale(1.0f);
    if (PlayerInfoManager* profile = Profile()) {
        profile->isGaming = false;
        profile->isBackKeyBlock = true;
    }
    sequences.StopAll();
    // Nothing of the play answers touches or the background once the layer is left.
    flags.isPlayable = false;
    flags.isGameMode = false;
    UIManager* ui = Hud();
    if (ui != nullptr) {
        ui->ClearAllScoreUI();
        ui->ClearAllReleaseEffect();
    }
    ClearBoard();
    if (ui != nullptr) {
        ui->DestroyManager();
    }
    if (AudioManager* audio = Audio()) {
        audio->StopBgm();
    }
}

// [SECTION] Buttons

void GameMaster::OnClickedPauseButton() {
    if (flags.isGameMode) {
        Pause();
    }
}

void GameMaster::OnClickedResumeButton() {
    if (flags.isGameMode) {
        Resume();
    }
}

void GameMaster::OnClickedShowTip() {
    if (!flags.isGameMode || flags.isFeverTime) {
        return;
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveAllBlackFrame(true);
        ui->SetActiveTipPopup(true);
    }
    SetTimeScale(0.0f);
    HoldBoard();
}

void GameMaster::OnClickedChangeTip() {
    if (!flags.isGameMode) {
        return;
    }
    if (UIManager* ui = Hud()) {
        ui->ChangeTipFrame();
    }
}

void GameMaster::OnClickedCloseTip() {
    if (!flags.isGameMode) {
        return;
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveAllBlackFrame(false);
        ui->SetActiveTipPopup(false);
    }
    SetTimeScale(1.0f);
    ReleaseBoard();
}

void GameMaster::OnClickCloseTutorialButton() {
    SetTimeScale(1.0f);
    flags.isPlayable = true;
    HudHideTutoObject();
}

void GameMaster::OnClickedFocusBoxButton() {
    ++tutorial.tutorialStep;
    if (items.objTutoboxButton != nullptr) {
        items.objTutoboxButton->SetActive(false);
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveTutoTapHint(false);
    }
}

void GameMaster::OnClickedTutoFrameButton() {
    ++tutorial.tutorialStep;
    if (objTutoFrameButton != nullptr) {
        objTutoFrameButton->SetActive(false);
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveTutoTapHint(false);
    }
}

void GameMaster::OnClickedContinueButton() {
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    // Too little gold opens the top-up popup and leaves the continue offer open.
    if (profile->gold < continueGold) {
        profile->ShowChargePopup();
        return;
    }
    // The price and what the continue stores reach the disk together.
    LocalSettings* settings = Settings();
    std::optional<LocalSettings::SaveBatch> batch;
    if (settings != nullptr) {
        batch.emplace(*settings);
    }
    if (!profile->UseGold(continueGold)) {
        profile->ShowChargePopup();
        return;
    }
    Continue();
}

void GameMaster::OnClickedNextStageButton() {
    if (StageNum() == DataMaster::stageCount && StepNum() > 9) {
        MenuOnClickStageEndButton();
        return;
    }
    sequences.Start("PlayOpenNextStageInfo", PlayOpenNextStageInfo());
}

void GameMaster::OnClickedRetryButton() {
    if (flags.isTuturialMission) {
        // A tutorial is not retried: the play ends and the player goes back where the menu
        // takes them (an ended play alone would leave an empty board with nothing to press).
        MenuOnClickStageEndButton();
        return;
    }
    if (StageNum() > 1) {
        AdShowInterstitialRankAD();
    }
    Retry();
}

void GameMaster::OnClickedGiveUpButton() {
    mode.retryCount = -1;
    if (UIManager* ui = Hud()) {
        ui->HideGameContinueUI();
    }
    sequences.Start("PlayGameOver", PlayGameOver());
}

// [SECTION] Queries

bool GameMaster::IsGameMode() const {
    return flags.isGameMode;
}
bool GameMaster::IsNewStageClear() const {
    return mode.isNewStageClear;
}
RankGameType GameMaster::GetRankGameType() const {
    return mode.rankGameType;
}
LimitType GameMaster::GetLimitType() const {
    return mode.limitType;
}

} // namespace nibbora
