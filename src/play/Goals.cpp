// The goals half of GameMaster: one counter and one completion flag per goal kind, set from the
// stage table at every mission start, lowered by the board, checked after every chain and bomb,
// and the decision that the whole goal set of the mission is complete.
//
// Index: [SECTION] Change operations, Check operations, Whole goal set, Dead clear-all board,
// Reset operations

#include "board/GameMaster.h"
#include "play/PlayAccess.h"

#include <algorithm>
#include <numeric>

namespace nibbora {

using namespace play;

namespace {
/// Lowers a goal counter: never below 0, and a counter already at or below 0 reads 0.
void Lower(int32_t& counter, int32_t value) {
    // Both maximums matter: the inner one turns a negative change into 0, so a counter can't be
    // raised here, and the outer one stops an overshoot. From 3, a change of 5 gives 0 and a
    // change of -2 leaves 3.
    counter = counter <= 0 ? 0 : std::max(0, counter - std::max(0, value));
}

// A negative table value becomes 0, which the checks below read as a goal that asks for nothing.
int32_t NonNegative(int32_t value) {
    return std::max(0, value);
}

template <size_t N> std::array<int32_t, N> NonNegative(const std::optional<std::array<int32_t, N>>& list) {
    // The value initialisation fills the list with zeros, so a missing record gives the same
    // result as a record without goals: no kind is required.
    std::array<int32_t, N> result{};
    if (list) {
        std::transform(list->begin(), list->end(), result.begin(), [](int32_t v) { return std::max(0, v); });
    }
    return result;
}
} // namespace

// [SECTION] Change operations

void GameMaster::ChangeGoalCount(BallType type, int32_t value) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= CountOf<BallType>()) {
        return;
    }
    Lower(goals.starGoalCounts[static_cast<size_t>(index)], value);
}

// The counter is held by reference, so the HUD is handed the value after lowering, already stopped
// at 0.
void GameMaster::ChangeBombGoalCount(BombType type, int32_t value) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= CountOf<BombType>()) {
        return;
    }
    int32_t& count = goals.bombGoalCounts[static_cast<size_t>(index)];
    Lower(count, value);
    if (UIManager* ui = Hud()) {
        ui->ChangeBombCount(type, count);
    }
}

void GameMaster::ChangeRockGoalCount(int32_t value) {
    Lower(goals.rockGoalCount, value);
    if (UIManager* ui = Hud()) {
        ui->ChangeRockGoalCount(goals.rockGoalCount);
    }
}

void GameMaster::ChangeJellyGoalCount(int32_t value) {
    Lower(goals.jellyGoalCount, value);
    if (UIManager* ui = Hud()) {
        ui->ChangeJellyGoalCount(goals.jellyGoalCount);
    }
}

void GameMaster::ChangeUFOGoalCount(int32_t value) {
    Lower(goals.leftUFO, value);
    if (UIManager* ui = Hud()) {
        ui->ChangeUFOGoalCount(goals.leftUFO);
    }
}

void GameMaster::ChangeDropGoalCount(int32_t value) {
    Lower(goals.dropGoalCount, value);
}

void GameMaster::ChangeOverGoalCount(int32_t value) {
    Lower(goals.leftOver, value);
}

// Nothing is stored here. The remaining points are worked out from the current score on each call:
// a goal of 1000 with 300 scored shows 700. CheckCompleteScoreGoal compares the score itself, not
// this difference.
void GameMaster::ChangeScoreGoalCount() {
    if (UIManager* ui = Hud()) {
        ui->SetTargetScore(goals.scoreGoal - Score());
    }
}

// [SECTION] Check operations

void GameMaster::CheckCompleteGoal() {
    // The flag works as a latch: once it is set, later calls leave here and don't ask for the
    // whole goal set again.
    if (goals.isClearStarGoal) {
        return;
    }
    for (size_t i = 0; i < goals.starGoalCounts.size(); ++i) {
        // A kind is open only if it had a goal at the start and some of it is left. With starting
        // goals 10, 0, 5 and counters 0, 0, 2, the third kind ends the check. A mission without
        // colour goals passes the loop and completes on the first check.
        if (goals.starGoalCountsMax[i] > 0 && goals.starGoalCounts[i] > 0) {
            return;
        }
    }
    // The flag must be set before the call, because CheckCompleteAllGoal reads it through
    // IsAllGoalClear. In the other order the goal just met would still count as open and the clear
    // sequence would not start.
    goals.isClearStarGoal = true;
    CheckCompleteAllGoal();
}

void GameMaster::CheckCompleteBombGoal() {
    if (goals.isClearSpecialGoal) {
        return;
    }
    // The same rule as for the colour goals: a bomb kind whose starting goal is 0 never holds the
    // mission back.
    for (size_t i = 0; i < goals.bombGoalCounts.size(); ++i) {
        if (goals.bombGoalCountsMax[i] > 0 && goals.bombGoalCounts[i] > 0) {
            return;
        }
    }
    goals.isClearSpecialGoal = true;
    CheckCompleteAllGoal();
}

void GameMaster::CheckCompleteScoreGoal() {
    // A score goal of 0 is met by any score from 0 up, so a step without one completes it on the
    // first check. The comparison is inclusive: reaching the goal exactly is enough.
    if (goals.isClearScoreGoal || Score() < goals.scoreGoal) {
        return;
    }
    goals.isClearScoreGoal = true;
    if (UIManager* ui = Hud()) {
        ui->SetClearScoreGoalUI();
    }
    CheckCompleteAllGoal();
}

// The counter goals show their own clear mark when their counter reaches 0 (the Change
// operations); the score's clear mark belongs to the score goal alone.
void GameMaster::CheckCompleteRockGoal() {
    // A step without rocks starts at 0 and so completes this goal on its first check. The jelly,
    // drop, UFO and over checks below rely on the same convention.
    if (!goals.isClearRockGoal && goals.rockGoalCount <= 0) {
        goals.isClearRockGoal = true;
        CheckCompleteAllGoal();
    }
}

void GameMaster::CheckCompleteJellyGoal() {
    if (!goals.isClearJellyGoal && goals.jellyGoalCount <= 0) {
        goals.isClearJellyGoal = true;
        CheckCompleteAllGoal();
    }
}

void GameMaster::CheckCompleteDropGoal() {
    if (!goals.isClearDropGoal && goals.dropGoalCount <= 0) {
        goals.isClearDropGoal = true;
        CheckCompleteAllGoal();
    }
}

void GameMaster::CheckCompleteUFOGoal() {
    if (!goals.isClearUFOGoal && goals.leftUFO <= 0) {
        goals.isClearUFOGoal = true;
        CheckCompleteAllGoal();
    }
}

void GameMaster::CheckCompleteOverGoal() {
    if (!goals.isClearOverGoal && goals.leftOver <= 0) {
        goals.isClearOverGoal = true;
        CheckCompleteAllGoal();
    }
}

void GameMaster::CheckCompleteComboGoal() {
    // The combo count falls back when ComboCounter's window runs out, so the goal has to be
    // checked while the combo stands. ComboCounter does that right after raising the count, and
    // the latch then keeps the goal met after the combo drops. A required count of 0 is met at
    // once.
    if (goals.isClearComboGoal || limit.comboCount < goals.comboGoalCountMax) {
        return;
    }
    goals.isClearComboGoal = true;
    if (UIManager* ui = Hud()) {
        ui->ChangeComboGoalClear();
    }
    CheckCompleteAllGoal();
}

// Unlike the counter goals, this one is decided from the balls on the board. The numbers in
// clearStarGoalCounts only say which colours are targets; their size plays no part, and nothing
// lowers them here.
void GameMaster::CheckCompleteClearStarGoal() {
    if (goals.isClearAllStarGoal) {
        return;
    }
    UIManager* ui = Hud();
    bool isAllGone = true;
    for (size_t colour = 0; colour < goals.clearStarGoalCounts.size(); ++colour) {
        if (goals.clearStarGoalCounts[colour] <= 0) {
            continue;
        }
        const auto kind = static_cast<BallType>(colour);
        // Balls marked dead may still be in the list, so they are skipped; otherwise a colour
        // whose last balls were just popped would still count as present.
        const bool isGone =
            std::none_of(board.ballList.begin(), board.ballList.end(),
                         [kind](const Ball* ball) { return !ball->isDead && ball->ballType == kind; });
        // The loop doesn't stop at the first colour still present, because the HUD needs the state
        // of each target colour, including one that has balls again.
        if (ui != nullptr) {
            ui->ChangeAllClearGoalCount(static_cast<int>(colour), isGone);
        }
        isAllGone = isAllGone && isGone;
    }
    if (!isAllGone) {
        return;
    }
    goals.isClearAllStarGoal = true;
    // This is also reached when no colour is a target: isAllGone then keeps its initial true, so
    // the block is switched off on the first check.
    if (objClearAllBlock != nullptr) {
        objClearAllBlock->SetActive(false);
    }
    CheckCompleteAllGoal();
}

// Each check that newly sets its flag also asks for the whole goal set, so the one that closes the
// last open goal starts the clear sequence. If the flags were all set before, this call starts
// nothing. The boss flag has no check in this list.
void GameMaster::CheckCompleteAll() {
    CheckCompleteGoal();
    CheckCompleteBombGoal();
    CheckCompleteScoreGoal();
    CheckCompleteRockGoal();
    CheckCompleteJellyGoal();
    CheckCompleteDropGoal();
    CheckCompleteUFOGoal();
    CheckCompleteOverGoal();
    CheckCompleteComboGoal();
    CheckCompleteClearStarGoal();
}

// [SECTION] Whole goal set

bool GameMaster::IsAllGoalClear() const {
    // Every flag takes part, whether or not the mission uses that goal. An unused kind must
    // therefore have its flag set too, which the checks do when its count is 0. A new goal kind
    // needs its flag added here, or the mission could clear without it.
    return goals.isClearStarGoal && goals.isClearSpecialGoal && goals.isClearScoreGoal &&
           goals.isClearBossGoal && goals.isClearRockGoal && goals.isClearJellyGoal &&
           goals.isClearDropGoal && goals.isClearUFOGoal && goals.isClearOverGoal && goals.isClearComboGoal &&
           goals.isClearAllStarGoal;
}

// A refusal here is not repeated by the check that called it, since that check's flag is already
// set. A later direct call has to pick the completion up, as PlayWaitCheckGameOver does once bombs
// and special sequences have finished.
void GameMaster::CheckCompleteAllGoal() {
    // A lesson finishes before its step can: the script checks again when it hands over.
    if (!flags.isPlayable || flags.isFeverTime || flags.isTuturialMission || mode.isDebugMode || !IsAllGoalClear()) {
        return;
    }
    // The clear sequences close the board in their first step, so a second completion in the
    // same frame finds it unplayable.
    if (IsRankStage(StageNum())) {
        sequences.Start("PlayFinishRankGame", PlayFinishRankGame());
    } else {
        sequences.Start("PlayStageClear", PlayStageClear());
    }
}

// [SECTION] Dead clear-all board

bool GameMaster::IsEndAllClearMission() const {
    // A recommended chain that is long enough proves there is still a move, so the balls need not
    // be counted.
    if (board.recommandList.size() >= static_cast<size_t>(mode.matchSuccessCount)) {
        return false;
    }
    std::array<int32_t, 5> colourCounts{};
    bool hasLink = false;
    for (const Ball* ball : board.ballList) {
        if (ball->isDead) {
            continue;
        }
        // One living bomb is enough to keep the board going, whatever colours are left.
        if (ball->ballType == BallType::Bomb) {
            return false;
        }
        hasLink = hasLink || ball->ballType == BallType::Link;
        // The colour test keeps other ball types, such as Link, from being used as an index into
        // the five counters.
        if (ball->IsColour()) {
            ++colourCounts[static_cast<size_t>(ball->ballType)];
        }
    }
    for (size_t colour = 0; colour < colourCounts.size(); ++colour) {
        const bool isTarget = goals.clearStarGoalCounts[colour] > 0;
        // A target colour keeps the board alive from DataMaster::matchSuccessCount balls, any
        // other colour only from DataMaster::bombSChain. Both bounds are inclusive, and the counts
        // ignore where the balls lie.
        if ((isTarget && colourCounts[colour] >= DataMaster::matchSuccessCount) ||
            colourCounts[colour] >= DataMaster::bombSChain) {
            return false;
        }
    }
    const int32_t colourBalls = std::accumulate(colourCounts.begin(), colourCounts.end(), 0);
    // No single colour is enough at this point, so only a link ball can still help, and it needs
    // two coloured balls of any colour. With a link, counts of 1, 0, 1, 0, 0 add up to 2 and the
    // board is not dead; with one coloured ball, or without a link, it is.
    return !hasLink || colourBalls < 2;
}

// [SECTION] Reset operations

void GameMaster::ResetTargetCount() {
    const DBManager* db = Table();
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    const ColourList starGoals =
        NonNegative(db != nullptr ? db->GetStarGoalList(stage, step, mode.missionStep) : std::nullopt);
    const ColourList clearStarGoals =
        NonNegative(db != nullptr ? db->GetClearStarList(stage, step, mode.missionStep) : std::nullopt);
    // The counters and their maximums start from the same list. Only the counters are lowered
    // afterwards; the maximums keep telling CheckCompleteGoal which colours had a goal.
    goals.starGoalCounts = starGoals;
    goals.starGoalCountsMax = starGoals;
    goals.clearStarGoalCounts = clearStarGoals;
    if (UIManager* ui = Hud()) {
        // The slots are set up from both goal lists before the counts are written into them.
        ui->InitBallCountSlots(starGoals, clearStarGoals);
        for (size_t i = 0; i < starGoals.size(); ++i) {
            ui->SetBallCount(static_cast<BallType>(i), goals.starGoalCountsMax[i]);
        }
    }
}

void GameMaster::ResetBombTargetCount() {
    const DBManager* db = Table();
    const BombList specialGoals = NonNegative(
        db != nullptr ? db->GetSpecialGoalList(StageNum(), StepNum(), mode.missionStep) : std::nullopt);
    goals.bombGoalCounts = specialGoals;
    goals.bombGoalCountsMax = specialGoals;
    if (UIManager* ui = Hud()) {
        ui->InitBombCountSlots(specialGoals);
        for (size_t i = 0; i < specialGoals.size(); ++i) {
            ui->ChangeBombCount(static_cast<BombType>(i), goals.bombGoalCounts[i]);
        }
    }
}

void GameMaster::ResetBossCount() {
    const DBManager* db = Table();
    // Hit points and number of bosses are separate table values, and without a table both are 0.
    goals.bossHp = db != nullptr ? NonNegative(db->GetBossHp(StageNum(), StepNum(), mode.missionStep)) : 0;
    goals.leftBoss =
        db != nullptr ? NonNegative(db->GetBossCount(StageNum(), StepNum(), mode.missionStep)) : 0;
    if (UIManager* ui = Hud()) {
        ui->InitBossHpSlots(goals.leftBoss);
        ui->SetBosssGoalUI(goals.leftBoss, goals.bossHp);
    }
    ChangeBossHpUI(goals.bossHp);
}

void GameMaster::ResetUFOCount() {
    const DBManager* db = Table();
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    goals.ufoHpMax = db != nullptr ? NonNegative(db->GetUFOHp(stage, step, mode.missionStep)) : 0;
    goals.ufoGoalCounts =
        NonNegative(db != nullptr ? db->GetUFOGoalList(stage, step, mode.missionStep) : std::nullopt);
    // The table lists UFOs by kind, but the goal counts them together: 2, 1 and 0 give a total of
    // 3. Of the copies below, leftUFO is the one that ChangeUFOGoalCount lowers and
    // CheckCompleteUFOGoal reads.
    const int32_t total = std::accumulate(goals.ufoGoalCounts.begin(), goals.ufoGoalCounts.end(), 0);
    goals.leftUFOMax = total;
    goals.ufoCountAll = total;
    goals.leftUFO = total;
    if (UIManager* ui = Hud()) {
        ui->InitUFOCountSlots(goals.leftUFO);
        ui->ChangeUFOGoalCount(goals.leftUFO);
    }
}

void GameMaster::ResetOverCount() {
    const DBManager* db = Table();
    const int32_t stage = StageNum();
    const int32_t step = StepNum();
    goals.leftOverMax = db != nullptr ? NonNegative(db->GetOverGoal(stage, step, mode.missionStep)) : 0;
    goals.leftOver = goals.leftOverMax;
    goals.overCountLine = db != nullptr ? NonNegative(db->GetOverCount(stage, step, mode.missionStep)) : 0;
    if (UIManager* ui = Hud()) {
        ui->InitOverCountSlots(goals.leftOver, goals.overCountLine);
        ui->ChangeOverGoalCount(goals.leftOver);
        // The over rank game shows the gauge even when the table sets no over goal.
        ui->SetActiveOverLinkGauge(goals.leftOver > 0 || mode.rankGameType == RankGameType::Over);
        ui->SetOverLinkGauge(0, goals.overCountLine);
    }
    // No chain is ever 99 long: a step without an over line never counts an over link.
    if (goals.overCountLine == 0) {
        // This has to come after the HUD block: the gauge is given the table's own 0, while the
        // play gets the unreachable length. A missing table and a negative value also end up here,
        // as both were turned into 0 above.
        goals.overCountLine = 99;
    }
}

void GameMaster::ResetRockTargetCount() {
    const DBManager* db = Table();
    goals.rockGoalCount =
        db != nullptr ? NonNegative(db->GetRockGoalCount(StageNum(), StepNum(), mode.missionStep)) : 0;
    goals.rockGoalCountMax = goals.rockGoalCount;
    if (UIManager* ui = Hud()) {
        ui->InitRockCountSlots(goals.rockGoalCount);
        ui->ChangeRockGoalCount(goals.rockGoalCount);
    }
}

void GameMaster::ResetJellyTargetCount() {
    const DBManager* db = Table();
    goals.jellyGoalCount =
        db != nullptr ? NonNegative(db->GetJellyGoalCount(StageNum(), StepNum(), mode.missionStep)) : 0;
    goals.jellyGoalCountMax = goals.jellyGoalCount;
    if (UIManager* ui = Hud()) {
        ui->InitJellyCountSlots(goals.jellyGoalCount);
        ui->ChangeJellyGoalCount(goals.jellyGoalCount);
    }
}

void GameMaster::ResetDropTargetCount() {
    const DBManager* db = Table();
    goals.dropGoalCount =
        db != nullptr ? NonNegative(db->GetDropGoalCount(StageNum(), StepNum(), mode.missionStep)) : 0;
    goals.dropGoalCountAll = goals.dropGoalCount;
    goals.dropGoalCountMax = goals.dropGoalCount;
    if (UIManager* ui = Hud()) {
        ui->InitDropCountSlots(goals.dropGoalCount);
        ui->ChangeDropGoalCount(goals.dropGoalCount);
    }
}

void GameMaster::RefreshMaxScoreUI() {
    const DBManager* db = Table();
    PlayerInfoManager* profile = Profile();
    switch (mode.rankGameType) {
    case RankGameType::End:
        // RankGameType::End stands for a play outside the rank modes, so the score scale comes
        // from the stage table and not from the player's records.
        goals.scoreMax = db != nullptr ? db->GetMaxScore(StageNum(), StepNum(), mode.missionStep) : 0;
        break;
    case RankGameType::Survive:
        // Survive climbs from level 1 with a target of 250; the target is the scale.
        if (profile != nullptr) {
            // These writes overwrite the profile's level and score, so a ResetBestScoreCount that
            // follows shows level 1 and the first target.
            profile->SetRankSurviveLevel(1);
            profile->SetRankSurviveScore(survivalFirstTarget);
        }
        goals.scoreMax = survivalFirstTarget;
        break;
    case RankGameType::Turn:
        goals.scoreMax = profile != nullptr ? profile->rankGameTurnMaxScore : 0;
        break;
    case RankGameType::Time:
        goals.scoreMax = profile != nullptr ? profile->rankGameTimeMaxScore : 0;
        break;
    case RankGameType::Over:
        // The level counter is the play's own: a new play climbs from level 1 again.
        if (profile != nullptr) {
            profile->SetRankOverLevel(1);
        }
        goals.scoreMax = profile != nullptr ? profile->rankGameOverMaxScore : 0;
        break;
    case RankGameType::Combo:
        goals.scoreMax = profile != nullptr ? profile->rankGameComboMaxScore : 0;
        break;
    }
    if (UIManager* ui = Hud()) {
        // Stars belong on the bar only when the scale is a stage's maximum score; in the rank
        // modes it is a record or a target.
        ui->ShowScoreBarStar(mode.rankGameType == RankGameType::End);
        ui->SetMaxScore(goals.scoreMax);
    }
}

void GameMaster::RefreshTargetScoreUI() {
    const DBManager* db = Table();
    // With no table the goal is 0, which CheckCompleteScoreGoal treats as already met.
    goals.scoreGoal =
        db != nullptr ? NonNegative(db->GetGoalScore(StageNum(), StepNum(), mode.missionStep)) : 0;
    if (UIManager* ui = Hud()) {
        ui->SetTargetScore(goals.scoreGoal);
    }
}

void GameMaster::ResetScoreCountUI() {
    RefreshMaxScoreUI();
    RefreshTargetScoreUI();
}

void GameMaster::ResetTargetCombo() {
    const DBManager* db = Table();
    // Only the required length is reset here; the running combo in limit.comboCount is left alone.
    goals.comboGoalCountMax =
        db != nullptr ? NonNegative(db->GetComboGoalCount(StageNum(), StepNum(), mode.missionStep)) : 0;
    if (UIManager* ui = Hud()) {
        ui->SetTargetComboCount(goals.comboGoalCountMax);
    }
}

void GameMaster::ResetBestScoreCount() {
    UIManager* ui = Hud();
    const PlayerInfoManager* profile = Profile();
    // Outside the rank modes there is no best score display to reset.
    if (ui == nullptr || mode.rankGameType == RankGameType::End) {
        return;
    }
    if (mode.rankGameType == RankGameType::Survive) {
        // Without a profile the HUD gets the same starting values that RefreshMaxScoreUI writes
        // into an existing one.
        ui->ChangeSurviveLevelCount(profile != nullptr ? profile->rankGameSurviveLevel : 1);
        ui->ChangeSurviveScoreCount(profile != nullptr ? profile->rankGameSurviveScore : survivalFirstTarget);
    } else {
        // The display starts at 0, not at the record; ScoreCounter then keeps feeding it the score
        // shown on the HUD, so both climb together.
        ui->ChangeBestScoreCount(0);
    }
}

void GameMaster::ResetItemCountText() {
    UIManager* ui = Hud();
    const PlayerInfoManager* profile = Profile();
    // Without a profile the item texts stay as they are; no zeros are written in their place.
    if (ui == nullptr || profile == nullptr) {
        return;
    }
    for (int32_t i = 0; i < CountOf<ItemType>(); ++i) {
        const auto type = static_cast<ItemType>(i);
        ui->SetItemCountText(type, profile->ItemCount(type));
    }
}

} // namespace nibbora
