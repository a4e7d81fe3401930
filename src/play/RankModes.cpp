// The rank modes: Turn, Time, Survive, Combo and Over, played on the pseudo-stages 99 (the rank
// menu) and 98 (the map's special steps). The common play mechanics are the map steps'; what is
// here is what only the rank modes do: the Survive and Over level-ups, the finish once the limit
// is spent (a rank play has no failure and no fever time), and the result against the mode's
// stored best.
//
// A rank best lives in three places that must agree: its preference key, the profile's field and
// the mode's entry of the progress record (9901-9905, which travels with a cloud save). The mode
// decides the entry, never the stage key the mode is played on (StoreKeys::rankBestRows).
//
// Index: [SECTION] Mode tables, Level-ups, Finish, Result

#include "board/GameMaster.h"
#include "definitions/EnumNames.h"
#include "platform/Log.h"
#include "play/PlayAccess.h"
#include "profile/GameProgress.h"

#include <array>

namespace nibbora {

using namespace play;

namespace {

// [SECTION] Mode tables

/// What a new best of a mode reports to the games service.
struct RankReport {
    RankGameType mode;
    void (GameMaster::*post)(int32_t value);
    /// Unlocked with a new best from rankAchievementScore points on; 0 for none.
    int32_t achievement;
};

constexpr std::array<RankReport, 5> rankReports = {{
    {RankGameType::Turn, &GameMaster::GameServiceAddScoreToLeaderBoardRankTurn, 14},
    {RankGameType::Time, &GameMaster::GameServiceAddScoreToLeaderBoardRankTime, 15},
    {RankGameType::Survive, &GameMaster::GameServiceAddLevelToLeaderBoardRankLevel, 16},
    {RankGameType::Over, &GameMaster::GameServiceAddLevelToLeaderBoardRankLink, 0},
    {RankGameType::Combo, &GameMaster::GameServiceAddLevelToLeaderBoardRankCombo, 0},
}};

const RankReport* RankReportOf(RankGameType mode) {
    for (const RankReport& report : rankReports) {
        if (report.mode == mode) {
            return &report;
        }
    }
    return nullptr;
}

int32_t ProfileBest(const PlayerInfoManager& profile, RankGameType mode) {
    switch (mode) {
    case RankGameType::Turn:
        return profile.RankGameTurnMaxScore();
    case RankGameType::Time:
        return profile.RankGameTimeMaxScore();
    case RankGameType::Survive:
        return profile.RankGameSurvivalMaxLevel();
    case RankGameType::Over:
        return profile.RankGameOverMaxScore();
    case RankGameType::Combo:
        return profile.RankGameComboMaxScore();
    case RankGameType::End:
        break;
    }
    return 0;
}

void SetProfileBest(PlayerInfoManager& profile, RankGameType mode, int32_t value) {
    switch (mode) {
    case RankGameType::Turn:
        profile.SetRankTurnMaxScore(value);
        break;
    case RankGameType::Time:
        profile.SetRankTimeMaxScore(value);
        break;
    case RankGameType::Survive:
        profile.SetRankSurviveLevelMax(value);
        break;
    case RankGameType::Over:
        profile.SetRankOverMaxScore(value);
        break;
    case RankGameType::Combo:
        profile.SetRankComboMaxScore(value);
        break;
    case RankGameType::End:
        break;
    }
}

} // namespace

// [SECTION] Level-ups

void GameMaster::LevelUpSurvive() {
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    if (AudioManager* audio = Audio()) {
        audio->PlayLevelUpSE();
    }
    profile->LevelUpSurvive();
    goals.scoreMax = profile->rankGameSurviveScore;
    if (UIManager* ui = Hud()) {
        // The shown score starts again from 0 and counts up to what carried over.
        ui->ResetUIScore();
        ui->SetMaxScore(goals.scoreMax);
        if (ui->UiScore() == profile->score) {
            ui->DrawScore(profile->score);
        }
        ui->ChangeSurviveLevelCount(profile->rankGameSurviveLevel);
        ui->ChangeSurviveScoreCount(profile->rankGameSurviveScore);
    }
    ResumeAfterLevelUp();
}

void GameMaster::LevelUpOver() {
    if (AudioManager* audio = Audio()) {
        audio->PlayLevelUpSE();
    }
    if (PlayerInfoManager* profile = Profile()) {
        profile->LevelUpOver();
    }
    if (goals.overCountLine < overCountLineMax) {
        ++goals.overCountLine;
    }
    goals.leftOver = 1;
    if (UIManager* ui = Hud()) {
        ui->InitOverCountSlots(goals.leftOver, goals.overCountLine);
        ui->SetOverLinkGauge(0, goals.overCountLine);
    }
    ResumeAfterLevelUp();
}

void GameMaster::ResumeAfterLevelUp() {
    // The bombs set off by the finish still level up (the level counts in the result), but a
    // finished play gets no fresh seconds: its clock stays out behind the result.
    if (!flags.isStageClear) {
        ResetTimer();
    }
    if (flags.isWaitGameOver && !flags.isStageClear) {
        // The level's seconds had run out and the end was waiting for the last pops: the new
        // level is played, so the end is off and the timer counts the fresh seconds.
        sequences.Stop("PlayWaitCheckGameOver");
        flags.isWaitGameOver = false;
        HideWarningEffect();
        if (mode.limitType == LimitType::Time) {
            StartTimeCounter();
        }
    }
    sequences.Stop("PlayLevelUp");
    sequences.Start("PlayLevelUp", PlayLevelUp());
}

Sequence GameMaster::PlayLevelUp() {
    if (UIManager* ui = Hud()) {
        ui->SetLevelUpTextAnim();
    }
    co_await WaitRealtime(levelUpTextSeconds);
    if (UIManager* ui = Hud()) {
        ui->SetActiveLevelUpText(false);
    }
}

// [SECTION] Finish

void GameMaster::FinishRankGame() {
    if (flags.isStageClear) {
        return;
    }
    sequences.Start("PlayFinishRankGame", PlayFinishRankGame());
}

Sequence GameMaster::PlayFinishRankGame() {
    flags.isPlayable = false;
    flags.isStageClear = true;
    HideWarningEffect();
    if (UIManager* ui = Hud()) {
        ui->ClearChainEffect();
        ui->SetActiveForceButtonEffect(false);
        ui->SetActiveBlackFrame(true);
    }
    co_await WaitSeconds(0.5f);

    if (AudioManager* audio = Audio()) {
        audio->PlayClearSE();
    }
    if (UIManager* ui = Hud()) {
        ui->SetRankGameWinTextAnim(true);
    }
    co_await WaitSeconds(2.0f);

    if (UIManager* ui = Hud()) {
        ui->SetActiveRankGameWinText(false);
    }
    co_await WaitSeconds(0.5f);
    // The bombs left on the board go off, then GameClear shows the result.
    sequences.Start("ClearAllBombPlay", ClearAllBombPlay());
}

// [SECTION] Result

int32_t GameMaster::GetRankResultValue() const {
    const PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return 0;
    }
    return mode.rankGameType == RankGameType::Survive ? profile->rankGameSurviveLevel : profile->score;
}

int32_t GameMaster::GetRankBestValue() const {
    const PlayerInfoManager* profile = Profile();
    return profile != nullptr ? ProfileBest(*profile, mode.rankGameType) : 0;
}

Sequence GameMaster::PlayRankGameResultEffect() {
    const RankGameType type = mode.rankGameType;
    const bool isMission = StageNum() == 98;
    const bool isNewRecord = type != RankGameType::End && GetRankResultValue() > GetRankBestValue();
    UIManager* ui = Hud();
    AudioManager* audio = Audio();
    if (ui != nullptr) {
        ui->HideNewRecordEffect();
        ui->HideRankCompleteMark();
        // The panel counts up to the shown score, which the score counter stopped following
        // when the play ended: the last bombs' points would be missing from it.
        ui->DrawScore(Score());
    }

    if (isNewRecord) {
        if (audio != nullptr) {
            audio->PlayRankBestBgm();
        }
        if (ui != nullptr) {
            ui->ShowRankStageClearUI(type, true, isMission);
        }
        // Stored before the wait, once the panel shows the old best: leaving at once keeps it.
        SaveLocalRankGameData();
        co_await WaitSeconds(0.5f);
        if (objMissionClearEffect != nullptr) {
            objMissionClearEffect->SetActive(true);
        }
        co_return;
    }

    if (ui != nullptr) {
        ui->ResetCompleteEffect();
    }
    if (audio != nullptr) {
        audio->PlayRankWinBgm();
    }
    if (ui != nullptr) {
        ui->ShowRankStageClearUI(type, false, isMission);
    }
    co_await WaitSeconds(0.5f);
    if (UIManager* shown = Hud()) {
        shown->ShowCompleteEffect();
    }
}

void GameMaster::SaveLocalRankGameData() {
    const RankGameType type = mode.rankGameType;
    const StoreKeys::RankBestRow* row = StoreKeys::RankBestRowOf(type);
    PlayerInfoManager* profile = Profile();
    if (row == nullptr || profile == nullptr) {
        return;
    }
    const int32_t value = GetRankResultValue();
    if (value <= ProfileBest(*profile, type)) {
        return;
    }
    LocalSettings* settings = Settings();
    if (settings != nullptr) {
        settings->Set(row->storedKey, value);
    } else {
        Log::Warn("a new {} best of {} is not kept: no stores are open", EnumNames::ToString(type), value);
    }
    SetProfileBest(*profile, type, value);
    if (GameProgress* progress = GameProgress::getInstance()) {
        progress->InputData(row->recordKey, value);
    }
    if (const RankReport* report = RankReportOf(type)) {
        (this->*report->post)(value);
        // In Survive this is the score within the last level.
        if (report->achievement != 0 && profile->score >= rankAchievementScore) {
            GameServiceOnUnlockAchievement(report->achievement);
        }
    }
}

} // namespace nibbora
