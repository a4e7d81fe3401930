// [SECTION] Pending operations, completed by later issues
//
// Operations of bombs, special balls, items, limits, goals and rank modes that the board already
// calls. Each does nothing yet (a sequence ends at once), so a chain still resolves, scores and
// refills; the issue that owns an operation moves it into its own subsystem file:
//   special-balls issue  CheckAllAttackBoss, CheckAllAttackRock, CheckAllAttackSeed,
//                        CancelAttackSeed, BreakRock, AttackRock, HitBoss, PlayDamageUFO,
//                        PlayRockHitEffect, ShowRockHitEffect, OnColEnterDropBall
//   items issue          ApplyItem, CancelUseItem, OnUsedItem
//   rank issue           LevelUpOver, LevelUpSurvive

#include "board/GameMaster.h"

namespace nibbora {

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

// Rank modes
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


// [SECTION] Called by the bombs and the results, completed by later issues
// Special balls, the rank result, the games service, advertising and the menu. Until their
// issues land these do nothing; the advertising counter reads 1, as when no interstitial has
// shown yet.
void GameMaster::AttackSeed(Ball* ball) { (void)ball; }
Sequence GameMaster::PlayRankGameResultEffect() { co_return; }
void GameMaster::AdShowBannerAD() {}
void GameMaster::AdShowInterstitialAD() {}
int32_t GameMaster::AdGetAdCount() const { return 1; }
void GameMaster::GameServiceOnUnlockAchievement(int32_t number) { (void)number; }
void GameMaster::GameServiceAddScoreToLeaderBoardRankStage(int32_t stage) { (void)stage; }
void GameMaster::MenuShowReviewPopup() {}

void GameMaster::MenuOnClickPopupItemButton(int32_t stage, int32_t step) {
    (void)stage;
    (void)step;
}

} // namespace nibbora
