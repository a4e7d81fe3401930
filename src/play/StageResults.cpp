// The results half of GameMaster: what a play of a map step earns and records. The clear
// sequence after a completed goal set (next mission step, fever time or straight to the game
// set), the clear result (gold, stars, records, achievements, the stage leaderboard), the failure
// with its continue offer, and the "next" button that moves the profile to the following step.
//
// Records are written once, at the end of a clear (GameClear and SaveGameData); a failure only
// raises "FailCount", which the game-set sequence stores before GameOver.
//
// Index: [SECTION] Tables, Clear sequence, Clear result, Records, Failure, Next step

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "play/PlayAccess.h"
#include "profile/GameProgress.h"

#include <array>
#include <limits>
#include <optional>

namespace nibbora {

using namespace play;

namespace {
int32_t StageKeyOf(int32_t stage, int32_t step) {
    return DBManager::GetStageKey(stage, step);
}

int32_t StoredStars(int32_t stageKey) {
    const LocalSettings* settings = Settings();
    return settings != nullptr ? settings->GetStageStar(stageKey) : StoreKeys::stageStarDefault;
}
} // namespace

// [SECTION] Tables

int32_t GameMaster::GetFeverCoin(int32_t feverCount) {
    struct Band {
        int32_t from;
        int32_t coin;
    };
    static constexpr std::array<Band, 8> bands = {{
        {86, 50},
        {76, 45},
        {71, 40},
        {66, 35},
        {51, 30},
        {16, 25},
        {11, 20},
        {1, 15},
    }};
    for (const Band& band : bands) {
        if (feverCount >= band.from) {
            return band.coin;
        }
    }
    return 10;
}

int32_t GameMaster::GetStarGold(int32_t stars, int32_t storedStars) {
    // Each star pays once in a step's life: 2 for the first, 3 for the second, 5 for the third.
    static constexpr std::array<int32_t, 3> starGold = {2, 3, 5};
    int32_t gold = 0;
    for (int32_t i = std::max(storedStars, 0); i < stars && i < static_cast<int32_t>(starGold.size()); ++i) {
        gold += starGold[static_cast<size_t>(i)];
    }
    return gold;
}

int32_t GameMaster::GetStageAchievement(int32_t stageNum, int32_t stepNum) {
    struct Row {
        int32_t stage;
        int32_t step;
        int32_t achievement;
    };
    // The last step of each of these stages.
    static constexpr std::array<Row, 5> rows = {
        {{1, 4, 1}, {5, 11, 2}, {10, 10, 3}, {15, 10, 4}, {20, 10, 5}}};
    for (const Row& row : rows) {
        if (row.stage == stageNum && row.step == stepNum) {
            return row.achievement;
        }
    }
    return 0;
}

int32_t GameMaster::GetRescueAchievement(int32_t total) {
    struct Band {
        int32_t from;
        int32_t achievement;
    };
    static constexpr std::array<Band, 6> bands = {
        {{50000, 17}, {10000, 10}, {5000, 9}, {1000, 8}, {500, 7}, {100, 6}}};
    for (const Band& band : bands) {
        if (total >= band.from) {
            return band.achievement;
        }
    }
    return 0;
}

// [SECTION] Clear sequence

Sequence GameMaster::PlayStageClear() {
    flags.isPlayable = false;
    flags.isStageClear = true;
    HideWarningEffect();
    // A lesson's picture still up goes: the result panels come under the lesson layer.
    if (UIManager* ui = Hud()) {
        ui->ClearTutoObject();
    }
    if (UIManager* ui = Hud()) {
        ui->ClearChainEffect();
        ui->SetActiveForceButtonEffect(false);
        ui->SetActiveBlackFrame(true);
        ui->SetComboEffect(false, 0, true);
    }
    co_await WaitSeconds(0.5f);

    if (mode.missionStep < mode.missionStepMax) {
        if (AudioManager* audio = Audio()) {
            audio->PlayClearSE();
        }
        if (UIManager* ui = Hud()) {
            ui->SetRankGameWinTextAnim(true);
        }
        co_await WaitSeconds(1.0f);
        if (UIManager* ui = Hud()) {
            ui->SetActiveRankGameWinText(false);
        }
        // NextMission stops every sequence of the controller, this one included.
        NextMission();
        co_return;
    }

    if (UIManager* ui = Hud()) {
        ui->ShowClearCharEffect();
    }
    if (AudioManager* audio = Audio()) {
        audio->PlayClearSE();
    }
    co_await WaitSeconds(2.0f);
    if (UIManager* ui = Hud()) {
        ui->SetMissionStepUI(mode.missionStep + 1, mode.missionStepMax);
    }
    CheckFeverTime();
}

// [SECTION] Clear result

void GameMaster::GameClear() {
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    UIManager* ui = Hud();
    flags.isGameMode = false;
    if (ui != nullptr) {
        ui->ClearAllScoreUI();
        ui->ClearAllReleaseEffect();
    }
    ClearAllDestroyEffect();
    ClearAllBombEffect();
    AdShowBannerAD();

    if (IsRankStage(stage)) {
        // The new best (stored as the result shows), the stars and the failures: one save.
        std::optional<LocalSettings::SaveBatch> batch;
        if (LocalSettings* settings = Settings()) {
            batch.emplace(*settings);
        }
        sequences.Start("PlayRankGameResultEffect", PlayRankGameResultEffect());
        SaveGameData();
        return;
    }

    if (const int32_t achievement = GetStageAchievement(stage, step); achievement != 0) {
        GameServiceOnUnlockAchievement(achievement);
    }

    LocalSettings* settings = Settings();
    PlayerInfoManager* profile = Profile();
    // Every record of the clear (rescue total, highest stage, fever gold, then stars, star gold,
    // star-reward points and failures in SaveGameData) reaches the disk in one batch.
    std::optional<LocalSettings::SaveBatch> batch;
    if (settings != nullptr) {
        batch.emplace(*settings);
    }
    if (settings != nullptr) {
        const int32_t total = settings->Get(StoreKeys::totalRescueStar);
        if (total >= 0) {
            // Saturates: a total that wrapped negative would stop counting for good.
            const int64_t sum = static_cast<int64_t>(total) + std::max(limit.rescueStarCount, 0);
            const int32_t newTotal =
                static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
            settings->Set(StoreKeys::totalRescueStar, newTotal);
            if (const int32_t achievement = GetRescueAchievement(newTotal); achievement != 0) {
                GameServiceOnUnlockAchievement(achievement);
            }
        }
    }

    if (profile != nullptr && stage > profile->rankMaxStage) {
        if (settings != nullptr) {
            settings->Set(StoreKeys::rankStageMax, stage);
        }
        profile->SetRankMaxStage(stage);
        GameServiceAddScoreToLeaderBoardRankStage(stage);
    }

    if (ui != nullptr) {
        ui->SetActiveAllBlackFrame(true);
    }

    limit.getCoin = mode.isNewStageClear ? GetFeverCoin(limit.feverCount) : 0;
    if (profile != nullptr) {
        profile->AddGold(limit.getCoin);
    }

    const int32_t starNum = profile != nullptr ? profile->GetStarNum(goals.scoreMax) : 1;
    const int32_t preStarNum = StoredStars(StageKeyOf(stage, step));
    if (ui != nullptr) {
        ui->ShowStageClearUI(Score(), limit.getCoin, starNum, preStarNum, stage, step);
    }

    if (profile != nullptr) {
        profile->ShowHeartUI();
    }
    if (mode.isNewStageClear) {
        MenuShowReviewPopup();
    }
    if (objMissionClearEffect != nullptr) {
        objMissionClearEffect->SetActive(true);
    }
    if (AudioManager* audio = Audio()) {
        audio->PlayWinBgm();
    }
    SaveGameData();
}

// [SECTION] Records

void GameMaster::SaveGameData() {
    const int32_t stage = StageNum();
    const int32_t key = StageKeyOf(stage, StepNum());
    LocalSettings* settings = Settings();
    PlayerInfoManager* profile = Profile();
    const int32_t storedStars = StoredStars(key);
    // Star gold and stars land together: a kill between them could pay the gold twice.
    std::optional<LocalSettings::SaveBatch> batch;
    if (settings != nullptr) {
        batch.emplace(*settings);
    }

    // A finished rank mode or special step counts as three stars and pays no star gold.
    const bool isRank = IsRankStage(stage);
    int32_t stars = 3;
    if (!isRank) {
        stars = profile != nullptr ? profile->GetStarNum(goals.scoreMax) : 1;
        if (const int32_t gold = GetStarGold(stars, storedStars); gold > 0 && profile != nullptr) {
            profile->AddGold(gold);
        }
    }

    // Stored stars are never lowered: a poorer clear records nothing.
    if (stars > storedStars) {
        if (settings != nullptr) {
            settings->SetStageStar(key, stars);
        }
        // The rank modes' entries 9901-9905 hold their best scores, not stars: a star count
        // written there would be saved to the cloud as the best and loaded back into it.
        GameProgress* progress = GameProgress::getInstance();
        if (progress != nullptr && stage != rankStageNum) {
            progress->InputData(key, stars);
        }
        if (profile != nullptr) {
            profile->AddStarReward(stars - storedStars);
        }
    }

    mode.failCount = 0;
    if (settings != nullptr) {
        settings->Set(StoreKeys::failCount, 0);
    } else {
        Log::Warn("stage {} cleared with no stores open: its stars and the reset failures are not kept", key);
    }
}

// [SECTION] Failure

void GameMaster::GameOver() {
    sequences.Start("PlayGameOver", PlayGameOver());
}

Sequence GameMaster::PlayGameOver() {
    flags.isGameMode = false;
    if (AudioManager* audio = Audio()) {
        audio->StopBgm();
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveAllBlackFrame(false);
        ui->SetActiveBlackFrame(true);
    }

    if (mode.retryCount < 0) {
        // Time runs again so the balls fall out of the opened container, but the board stays
        // closed: a chain drawn behind the game-over panel must not score or clear the step.
        SetGameTimePass(true);
        flags.isPlayable = false;
        if (AudioManager* audio = Audio()) {
            audio->PlayFailBgm();
        }
        if (UIManager* ui = Hud()) {
            ui->SetComboEffect(false, 0, false);
            ui->ClearAllScoreUI();
            ui->ClearAllReleaseEffect();
        }
        ClearAllDestroyEffect();
        ClearAllBombEffect();
        if (objPhysicFrames != nullptr) {
            objPhysicFrames->SetActive(false);
        }
        co_await NextFrame();
        if (UIManager* ui = Hud()) {
            ui->ShowGameOverUI();
        }
        co_return;
    }

    // The continue offer: time frozen and the board closed until the player chooses.
    SetGameTimePass(false);
    if (AudioManager* audio = Audio()) {
        audio->PlayContinueBgm();
    }
    co_await NextFrame();
    if (UIManager* ui = Hud()) {
        ui->ShowGameContinueUI(mode.limitType);
    }
}

// [SECTION] Next step

Sequence GameMaster::PlayOpenNextStageInfo() {
    if (UIManager* ui = Hud()) {
        ui->SetActiveGameClearFrame(false);
        ui->SetActiveRankGameClearFrame(false);
    }
    PlayerInfoManager* profile = Profile();
    // A second press of the button must not skip another step.
    if (!mode.isOpenNextStage) {
        mode.isOpenNextStage = true;
        if (profile != nullptr) {
            profile->SetNextStageInit();
            profile->SetSelectedStageSlotIndex(profile->selectedStageSlotIndex + 1);
        }
    }
    MenuSetActiveMissionStepTutoArrow(false);

    if (StageNum() < 2) {
        co_await WaitSeconds(0.5f);
    } else {
        AdShowInterstitialAD();
        if (AdGetAdCount() == 0) {
            co_await WaitSeconds(0.5f);
        }
        // Stage 4 step 3 introduces the mission steps: its first play points at them.
        if (StageNum() == 4 && StepNum() == 3 && StoredStars(StageKeyOf(4, 3)) == 0) {
            MenuSetActiveMissionStepTutoArrow(true);
        }
        co_await WaitSeconds(0.5f);
    }

    if (profile != nullptr) {
        profile->ShowHeartUI();
    }
    MenuShowReviewPopup();
    MenuOnClickPopupItemButton(StageNum(), StepNum());
}

} // namespace nibbora
