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
//   play issue           FinishTurn, ComboCounter, the Change...GoalCount and CheckComplete...
//                        operations, LevelUpOver, LevelUpSurvive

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

// Limits, combo, goals, rank modes
void GameMaster::FinishTurn() {}
Sequence GameMaster::ComboCounter() { co_return; }

void GameMaster::ChangeGoalCount(BallType type, int32_t value) {
    (void)type;
    (void)value;
}

void GameMaster::ChangeBombGoalCount(BombType type, int32_t value) {
    (void)type;
    (void)value;
}

void GameMaster::ChangeRockGoalCount(int32_t value) { (void)value; }
void GameMaster::ChangeJellyGoalCount(int32_t value) { (void)value; }
void GameMaster::CheckCompleteGoal() {}
void GameMaster::CheckCompleteBombGoal() {}
void GameMaster::CheckCompleteScoreGoal() {}
void GameMaster::CheckCompleteRockGoal() {}
void GameMaster::CheckCompleteJellyGoal() {}
void GameMaster::CheckCompleteOverGoal() {}
void GameMaster::CheckCompleteClearStarGoal() {}
void GameMaster::CheckCompleteAll() {}
void GameMaster::LevelUpOver() {}
void GameMaster::LevelUpSurvive() {}

} // namespace nibbora
