// [SECTION] Pending operations, completed by later issues
//
// Operations of bombs, special balls, items, limits, goals and rank modes that the board already
// calls. Each does nothing yet (a sequence ends at once), so a chain still resolves, scores and
// refills; the issue that owns an operation moves it into its own subsystem file:
//   bombs issue          SetBombArea, DisableBombArea, ShowBombArea, BombPlay
//   special-balls issue  CheckAllAttackBoss, CheckAllAttackRock, CheckAllAttackSeed,
//                        CancelAttackSeed, BreakRock, AttackRock, HitBoss, PlayDamageUFO,
//                        PlayRockHitEffect, ShowRockHitEffect, OnColEnterDropBall
//   items issue          ApplyItem, CancelUseItem, OnUsedItem
//   rank issue           LevelUpOver, LevelUpSurvive

#include "board/GameMaster.h"

namespace nibbora {

// Bombs
void GameMaster::SetBombArea(Ball* bomb) { (void)bomb; }
void GameMaster::DisableBombArea(Ball* bomb) { (void)bomb; }
void GameMaster::ShowBombArea() {}
void GameMaster::BombPlay() {}

// Special balls
void GameMaster::CheckAllAttackBoss() {}
void GameMaster::CheckAllAttackRock() {}
void GameMaster::CheckAllAttackSeed() {}
void GameMaster::CancelAttackSeed() {}
void GameMaster::BreakRock(Ball* ball) { (void)ball; }
void GameMaster::AttackRock(Ball* ball) { (void)ball; }
void GameMaster::HitBoss(int32_t damage) { (void)damage; }

void GameMaster::PlayDamageUFO(Ball* ball, int32_t damageCount) {
    (void)ball;
    (void)damageCount;
}

void GameMaster::PlayRockHitEffect(Ball* ball) { (void)ball; }
void GameMaster::ShowRockHitEffect(Ball* ball) { (void)ball; }
void GameMaster::OnColEnterDropBall(Ball* ball) { (void)ball; }

// Items
void GameMaster::ApplyItem(Ball* ball) { (void)ball; }
void GameMaster::CancelUseItem() {}
void GameMaster::OnUsedItem(ItemType type) { (void)type; }

// Rank modes
void GameMaster::LevelUpOver() {}
void GameMaster::LevelUpSurvive() {}


// [SECTION] Called by the play, completed by later issues
// The play's start, timer and results call these. Until their issues land they do nothing (a
// sequence ends at once), except where a line says what the stub keeps.

// Items and hints
void GameMaster::ResetShuffleGauge() {}
void GameMaster::OnClickedAddForceButton(bool isCost) { (void)isCost; }
bool GameMaster::IsMatchedBalls(Ball* ball) { return ball != nullptr && !ball->isDead; }
Sequence GameMaster::PlayAutoFindMatchBall() { co_return; }

void GameMaster::StartAutoFindMatchBall() {
    sequences.Stop("PlayAutoFindMatchBall");
    sequences.Start("PlayAutoFindMatchBall", PlayAutoFindMatchBall());
}

// Special balls
void GameMaster::CreateWall() {}
Ball* GameMaster::CreateBossBall() { return nullptr; }
Ball* GameMaster::CreateDropBall() { return nullptr; }

Sequence GameMaster::PlayCreateUFOBall(float delayTime) {
    (void)delayTime;
    co_return;
}

void GameMaster::ResetBossHpUI() {}
void GameMaster::ResetUFOHpUI(int32_t slot) { (void)slot; }
void GameMaster::ChangeBossHpUI(int32_t hp) { (void)hp; }

// Bombs, results and rank modes
Sequence GameMaster::ClearAllBombPlay() { co_return; }

// Keeps the first step of the clear sequence: the board closes and the mission counts as
// cleared, so the limit decision sees the clear.
Sequence GameMaster::PlayStageClear() {
    flags.isPlayable = false;
    flags.isStageClear = true;
    co_return;
}

void GameMaster::GameOver() {}
Sequence GameMaster::PlayGameOver() { co_return; }
Sequence GameMaster::PlayOpenNextStageInfo() { co_return; }
void GameMaster::FinishRankGame() {}

Sequence GameMaster::PlayFinishRankGame() { co_return; }

// Tutorials. The one place where the tutorial steps differ from the others until the scripts
// come: without a script every step starts with the normal start sequence.
bool GameMaster::RunTutorialScript(TutorialScript script) {
    (void)script;
    return false;
}

// The menu, advertising and the HUD's tutorial layer
void GameMaster::AdHideBannerAD() {}
void GameMaster::AdShowInterstitialRankAD() {}
void GameMaster::MenuOnClickStageEndButton() {}
void GameMaster::MenuSetWaitFrameInvisible(bool isOn) { (void)isOn; }
void GameMaster::MenuSetWaitFrameBlack(bool isOn) { (void)isOn; }
void GameMaster::MenuSetActiveMissionStepTutoArrow(bool isOn) { (void)isOn; }
void GameMaster::HudHideTutoObject() {}
void GameMaster::HudShowTutoObject(int32_t step) { (void)step; }
void GameMaster::HudSetActiveTutorialFrame(bool isOn) { (void)isOn; }
void GameMaster::HudMoveDefaultDepthForceButton() {}

} // namespace nibbora
