// Special balls: the boss and its shields, rocks, jelly covers, walls and link balls, with the
// chain's targets among them. Drops are in Drops.cpp, UFOs in UFOs.cpp.
//
// A sequence that keeps a ball past the current call keeps a BallHandle and checks it at every
// resume.
//
// Index: [SECTION] Binding and badges, Neighbours, Boss, Rocks, Jelly covers, Walls and link balls

#include "board/DropCollisionManager.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/ColliderBuilder.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/SceneBinder.h"
#include "presentation/AudioManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>

namespace nibbora {

namespace {
// Runs the boss, rock, jelly, wall and link ball rules of the board. While a chain is held, the
// chain balls in board.checkList are searched for neighbours, and the finds become targets in
// flags.isTargetBoss, board.rockCheckList and board.seedCheckList, with a glow on each. Hits on
// the boss arrive in HitBoss, or in HitBossBomb when a shield may be in the way, and at zero hit
// points PlayDestroyBossBall removes the boss and either brings in the next one or closes the
// goal. A rock must leave both rock lists before its ball is killed and reused, which is why its
// hits go through KillRock.
bool Contains(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}

void Erase(std::vector<BallHandle>& list, const Ball* ball) {
    list.erase(std::remove(list.begin(), list.end(), ball), list.end());
}

int32_t StageNum() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    return profile != nullptr ? profile->stageNum : 1;
}

int32_t StepNum() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    return profile != nullptr ? profile->stepNum : 1;
}

// Safe to call with null. The kind is tested along with life because a kept pointer can outlast
// its ball's role: the pool may have handed the same object out again as another kind.
bool IsAliveKind(const Ball* ball, BallType kind) {
    return ball != nullptr && !ball->isDead && ball->id != 0 && ball->ballType == kind;
}

// The value indexes the digit sprites, so callers reduce it to 0 to 9 first. A missing digit or
// resource manager leaves the old picture in place.
void SetDigit(SpriteRenderer* digit, int32_t value) {
    const ResourceManager* art = ResourceManager::getInstance();
    if (digit != nullptr && art != nullptr) {
        digit->sprite = ResourceManager::At(art->countSprites, value);
    }
}

/// A badge on its ball: parented at the centre, upright, shown.
void AttachBadge(Node* badge, Ball* ball) {
    if (badge == nullptr || ball == nullptr) {
        return;
    }
    badge->SetParent(*ball->node);
    badge->SetLocalPosition({0.0f, 0.0f, 0.0f});
    badge->SetWorldRotation(0.0f);
    badge->SetActive(true);
}
} // namespace

// [SECTION] Binding and badges

void GameMaster::BindSpecialScene() {
    SceneBinder binder(*node, "board.json");
    binder.Bind("objImageBossHp", special.objImageBossHp);
    binder.Bind("spriteBossHPTen", special.spriteBossHPTen);
    binder.Bind("spriteBossHPOne", special.spriteBossHPOne);
    binder.Bind("aniHitBoss", special.aniHitBoss);
    binder.Bind("aniHitBossBomb", special.aniHitBossBomb);
    binder.Bind("objFlower", special.objFlower);
    binder.Bind("objWall", special.objWall);
    for (size_t slot = 0; slot < special.objImageUFOHps.size(); ++slot) {
        binder.Bind(fmt::format("objImageUFOHp{}", slot), special.objImageUFOHps[slot]);
        // The digit names repeat in every badge, so they are looked up below the badge itself.
        // Slot 0, for example, takes its two digits from under objImageUFOHp0.
        if (Node* badge = special.objImageUFOHps[slot]) {
            Node* ten = badge->Find("spriteUFOHPTen");
            Node* one = badge->Find("spriteUFOHPOne");
            special.spriteUFOHPTens[slot] = ten != nullptr ? ten->sprite() : nullptr;
            special.spriteUFOHPOnes[slot] = one != nullptr ? one->sprite() : nullptr;
            if (special.spriteUFOHPOnes[slot] == nullptr) {
                bindErrors.push_back(fmt::format("board.json: {} lacks its digits", badge->Path()));
            }
        }
    }
    Node* floor = nullptr;
    binder.Bind("objFloor", floor);
    if (floor != nullptr) {
        floor->AddBehaviour<DropCollisionManager>();
    }
    for (const std::string& error : binder.Errors()) {
        Log::Error("{}", error);
        bindErrors.push_back(error);
    }
}

// Hides the badges that hang on this ball and moves them back under the board's own node. Badges
// are shared and outlive the balls that carry them, so this has to happen before the ball is given
// up. Comparing parents leaves the badges of other balls alone.
void GameMaster::ReleaseBadgesOf(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    auto release = [this, ball](Node* badge) {
        if (badge != nullptr && badge->Parent() == ball->node) {
            badge->SetActive(false);
            badge->SetParent(*node);
        }
    };
    release(special.objImageBossHp);
    for (Node* badge : special.objImageUFOHps) {
        release(badge);
    }
}

// [SECTION] Neighbours

const std::vector<Collider*>& GameMaster::NeighboursOf(const Ball& ball) {
    // The result is one shared list that the next call clears. A loop over it must not call
    // NeighboursOf again, directly or through another method, and nobody may keep the reference.
    // Without physics the list is empty, so callers find no neighbours.
    targetScratch.clear();
    if (physics != nullptr) {
        physics->OverlapCircleAll(ball.Position(), neighbourRadius, ballLayerMask, targetScratch);
    }
    return targetScratch;
}

// Rebuilds the targets from nothing on every change of the chain: glows go off and lists are
// emptied first, then whatever the chain still touches is lit again. That is how a rock loses its
// mark when the chain is shortened away from it. A rock touched by two chain balls is listed once,
// because the second find fails the check against rockCheckList.
void GameMaster::CheckAllChainTargets() {
    const bool boss = goals.bossHp > 0;
    const bool rocks = !board.rockList.empty();
    const bool drops = !board.seedBallList.empty();
    if (boss) {
        CancelAttackBoss();
    }
    if (rocks) {
        for (Ball* rock : board.rockList) {
            rock->HideGlowEffect(false);
        }
        board.rockCheckList.clear();
    }
    if (drops) {
        for (Ball* drop : board.seedBallList) {
            drop->HideGlowEffect(false);
        }
        board.seedCheckList.clear();
    }
    if (!boss && !rocks && !drops) {
        return;
    }
    // One neighbour query per chain ball serves all three, as CheckAllAttackBoss, ...Rock and
    // ...Seed would one after the other.
    Ball* bossBall = special.bossBall;
    // Worked out once before the loop, since nothing in the loop changes it. The boss is then
    // recognised by pointer, and the flag stops the glow from being started again for each chain
    // ball beside it.
    const bool bossAlive = boss && IsAliveKind(bossBall, BallType::Boss);
    for (Ball* ball : board.checkList) {
        if (ball == nullptr) {
            continue;
        }
        for (Collider* collider : NeighboursOf(*ball)) {
            Ball* other = BallOf(collider);
            if (other == nullptr || other->isDead) {
                continue;
            }
            if (other == bossBall) {
                if (bossAlive && !flags.isTargetBoss) {
                    flags.isTargetBoss = true;
                    bossBall->ShowGlowEffect();
                }
            } else if (other->ballType == BallType::Rock) {
                if (rocks && Contains(board.rockList, other) && !Contains(board.rockCheckList, other)) {
                    board.rockCheckList.push_back(other);
                    other->ShowGlowEffect();
                }
            } else if (other->ballType == BallType::Drop) {
                // A drop with one hit point or fewer is passed over, so it neither glows nor
                // enters seedCheckList.
                if (drops && other->hp > 1 && Contains(board.seedBallList, other) &&
                    !Contains(board.seedCheckList, other)) {
                    board.seedCheckList.push_back(other);
                    other->ShowGlowEffect();
                }
            }
        }
    }
}

void GameMaster::CancelChainTargets() {
    CancelAttackBoss();
    CancelAttackRock();
    CancelAttackSeed();
}

// [SECTION] Boss

Ball* GameMaster::CreateBossBall() {
    // The caller adds the returned ball to board.ballList. If the pool has no idle ball, leftBoss
    // and bossBall stay as they were, because both are changed only once a boss exists.
    Ball* boss = PopBall();
    if (boss == nullptr) {
        Log::Warn("no idle ball for the boss: it does not appear");
        return nullptr;
    }
    const DBManager* db = DBManager::getInstance();
    const char16_t letter = db != nullptr ? db->GetBossType(StageNum(), StepNum(), mode.missionStep) : u'0';
    BombType shield = BombType::End;
    // The letter picks the bomb size that opens the shield. Any other letter, including the
    // fallback when there is no database, leaves End, which means no shield.
    if (letter == u'A') {
        shield = BombType::BombS;
    } else if (letter == u'B') {
        shield = BombType::BombM;
    } else if (letter == u'C') {
        shield = BombType::BombL;
    }
    boss->transform->SetLocalPosition({0.0f, specialSpawnY, 0.0f});
    boss->InitBoss(shield);
    // An unshielded boss shows its hit points at once. A shielded one keeps the badge hidden until
    // HitBossBomb gets a matching bomb and attaches it.
    if (shield == BombType::End) {
        SetBossHpTarget(boss);
    } else {
        ResetBossHpUI();
    }
    special.bossBall = boss;
    --goals.leftBoss;
    return boss;
}

void GameMaster::SetBossHpTarget(Ball* ball) {
    AttachBadge(special.objImageBossHp, ball);
    ChangeBossHpUI(goals.bossHp);
}

void GameMaster::ResetBossHpUI() {
    if (Node* badge = special.objImageBossHp) {
        badge->SetActive(false);
        badge->SetParent(*node);
    }
}

// Splits the number into two digits: 47 shows 4 and 7. A last hit can push the value below zero,
// and both digits then show 0: for -3, the tens give -3 / 10 = 0 and the ones are forced to 0.
void GameMaster::ChangeBossHpUI(int32_t hp) {
    SetDigit(special.spriteBossHPTen, std::clamp(hp / 10, 0, 9));
    SetDigit(special.spriteBossHPOne, hp < 0 ? 0 : hp % 10);
}

// Only ever sets the target flag. Clearing it is left to CheckAllAttackBoss, which cancels first
// and stops at the first chain ball that touches the boss.
void GameMaster::CheckAttackBoss(Ball* ball) {
    Ball* boss = special.bossBall;
    if (ball == nullptr || !IsAliveKind(boss, BallType::Boss)) {
        return;
    }
    for (Collider* collider : NeighboursOf(*ball)) {
        if (BallOf(collider) == boss) {
            flags.isTargetBoss = true;
            boss->ShowGlowEffect();
            return;
        }
    }
}

void GameMaster::CheckAllAttackBoss() {
    CancelAttackBoss();
    for (Ball* ball : board.checkList) {
        CheckAttackBoss(ball);
        if (flags.isTargetBoss) {
            return;
        }
    }
}

void GameMaster::CancelAttackBoss() {
    flags.isTargetBoss = false;
    if (Ball* boss = special.bossBall) {
        boss->HideGlowEffect(false);
    }
}

// Takes hit points from goals.bossHp and does not look at the shield; HitBossBomb does that before
// calling. The count may go below zero: 4 left and a damage of 5 gives -1, which still counts as
// destroyed.
void GameMaster::HitBoss(int32_t damage) {
    Ball* boss = special.bossBall;
    if (!IsAliveKind(boss, BallType::Boss)) {
        return;
    }
    goals.bossHp -= damage;
    if (damage > 1) {
        PlayBossHitBombEffect(boss);
    } else {
        PlayBossHitEffect(boss);
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayBossHitSE();
    }
    UIManager* ui = UIManager::getInstance();
    if (ui != nullptr) {
        ui->ShowBossDamage(boss, damage);
    }
    boss->ShowBossDamageEffect();
    if (goals.bossHp <= 0) {
        // Damage above 1 has already played the bomb effect further up, so only a final single hit
        // needs it added here.
        if (damage == 1) {
            PlayBossHitBombEffect(boss);
        }
        sequences.Start("PlayDestroyBossBall", PlayDestroyBossBall());
    }
    // The next boss's hit points are loaded after the destroy sequence has waited a frame, so
    // these updates still show the boss that was just hit.
    ChangeBossHpUI(goals.bossHp);
    if (ui != nullptr) {
        ui->SetBosssGoalUI(goals.leftBoss, goals.bossHp);
    }
}

void GameMaster::HitBossBomb(BombType bombType) {
    Ball* boss = special.bossBall;
    if (!IsAliveKind(boss, BallType::Boss)) {
        return;
    }
    // boss->hp belongs to the shield, while the boss's own hit points are in goals.bossHp. At zero
    // there is no shield left and the bomb hurts the boss itself.
    if (boss->hp <= 0) {
        int32_t damage = 10; // BombL and the item bomb
        if (bombType == BombType::BombM) {
            damage = 5;
        } else if (bombType == BombType::BombS) {
            damage = 3;
        }
        HitBoss(damage);
        return;
    }
    // A shield gives way only to a bomb of its own size.
    if (bombType != boss->bombType) {
        return;
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayIceShiledSE();
    }
    // The matching bomb is spent on the shield and goals.bossHp stays untouched. With a BombM
    // shield, a BombS does nothing, the first BombM lands here, and once boss->hp is 0 the next
    // BombM takes 5.
    boss->Damage(1);
    PlayBossHitBombEffect(boss);
    SetBossHpTarget(boss);
}

Sequence GameMaster::PlayDestroyBossBall() {
    Ball* boss = special.bossBall;
    if (!IsAliveKind(boss, BallType::Boss)) {
        co_return;
    }
    // The plain pointer cannot be trusted after the wait, because the board may have given the
    // ball up in that frame. The handle is read again, and the goal steps below run even if the
    // ball is gone.
    const BallHandle held = boss;
    KillBall(boss);
    AddScore(DataMaster::bossScore);
    if (UIManager* ui = UIManager::getInstance()) {
        ui->ShowScoreUpUI(boss->Position(), DataMaster::bossScore);
    }
    co_await NextFrame();
    if (Ball* still = held) {
        // The badge is a child of the ball's node and the next boss needs it, so it is detached
        // before the ball is destroyed.
        ReleaseBadgesOf(still);
        DestroyBall(still, false);
    }
    special.bossBall = nullptr;
    UIManager* ui = UIManager::getInstance();
    if (ui != nullptr) {
        ui->SetTargetBossCount(goals.leftBoss);
    }
    // leftBoss was lowered when this boss appeared, so it counts the bosses still to come. With
    // two bosses it is 1 after the first appears; that one's death brings in the second and makes
    // it 0, and the second death ends the goal.
    if (goals.leftBoss <= 0) {
        goals.isClearBossGoal = true;
        ResetBossHpUI();
        CheckCompleteAllGoal();
        co_return;
    }
    const DBManager* db = DBManager::getInstance();
    // Must be set before CreateBossBall, which puts goals.bossHp straight on the badge of an
    // unshielded boss.
    goals.bossHp = db != nullptr ? std::max(0, db->GetBossHp(StageNum(), StepNum(), mode.missionStep)) : 0;
    ChangeBossHpUI(goals.bossHp);
    if (Ball* next = CreateBossBall()) {
        board.ballList.push_back(next);
    }
    if (ui != nullptr) {
        ui->SetBosssGoalUI(goals.leftBoss, goals.bossHp);
    }
}

void GameMaster::PlayBossHitEffect(Ball* ball) {
    if (ball != nullptr && special.aniHitBoss != nullptr) {
        // All boss hits share one animator. Without the stop, the wait of an earlier hit would run
        // out in the middle of the new animation and hide it.
        sequences.Stop("PlayBossHitEffect");
        sequences.Start("PlayBossHitEffect", RunHitAnimation(special.aniHitBoss, ball->Position(), "Hit Boss",
                                                             bossHitSeconds, 1.0f));
    }
}

void GameMaster::PlayBossHitBombEffect(Ball* ball) {
    if (ball != nullptr && special.aniHitBossBomb != nullptr) {
        sequences.Stop("PlayBossHitBombEffect");
        sequences.Start("PlayBossHitBombEffect", RunHitAnimation(special.aniHitBossBomb, ball->Position(),
                                                                 "Hit Boss Bomb", bossHitBombSeconds, 1.0f));
    }
}

Sequence GameMaster::RunHitAnimation(Animator* animator, Point2 pos, const char* state, float seconds,
                                     float scale) {
    Node* effect = animator->node;
    effect->SetWorldPosition({pos.x, pos.y, 0.0f});
    effect->SetLocalScale({scale, scale, 1.0f});
    effect->SetActive(true);
    animator->Play(state);
    co_await WaitSeconds(seconds);
    effect->SetActive(false);
}

bool GameMaster::IsSpecialSequenceRunning() const {
    return sequences.IsRunning("PlayDamageUFO") || sequences.IsRunning("PlayDestroyBossBall");
}

// [SECTION] Rocks

void GameMaster::CheckAttackRock(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    for (Collider* collider : NeighboursOf(*ball)) {
        Ball* rock = BallOf(collider);
        if (IsAliveKind(rock, BallType::Rock) && Contains(board.rockList, rock) &&
            !Contains(board.rockCheckList, rock)) {
            board.rockCheckList.push_back(rock);
            rock->ShowGlowEffect();
        }
    }
}

void GameMaster::CheckAllAttackRock() {
    for (Ball* rock : board.rockList) {
        rock->HideGlowEffect(false);
    }
    board.rockCheckList.clear();
    if (board.rockList.empty()) {
        return;
    }
    for (Ball* ball : board.checkList) {
        CheckAttackRock(ball);
    }
}

void GameMaster::CancelAttackRock() {
    for (Ball* rock : board.rockCheckList) {
        rock->HideGlowEffect(false);
    }
    board.rockCheckList.clear();
}

// Only answers the question and changes no marks. The search circle is centred on the ball and can
// find the ball itself, so a rock is not counted as its own neighbour.
bool GameMaster::IsAttackRock(Ball* ball) {
    if (ball == nullptr || board.rockList.empty()) {
        return false;
    }
    for (Collider* collider : NeighboursOf(*ball)) {
        Ball* rock = BallOf(collider);
        if (rock != ball && IsAliveKind(rock, BallType::Rock)) {
            return true;
        }
    }
    return false;
}

// The loops over both lists use each entry without a null check, so a rock has to leave them
// before its ball is reused. Erasing also invalidates iterators: do not call this, or a method
// that kills rocks, from inside a loop over either list.
void GameMaster::ForgetRock(Ball* rock) {
    Erase(board.rockList, rock);
    Erase(board.rockCheckList, rock);
}

void GameMaster::KillRock(Ball* rock) {
    AddScore(DataMaster::rockAScore);
    if (UIManager* ui = UIManager::getInstance()) {
        ui->ShowScoreUpUI(rock->Position(), DataMaster::rockAScore);
    }
    ForgetRock(rock);
    KillBall(rock);
}

// The full hit, with score, sound, effects and goal count. The effects read the ball's position,
// so they come before it is reborn or destroyed, and the goal is checked last, once the count is
// up to date.
void GameMaster::AttackRock(Ball* ball) {
    if (!IsAliveKind(ball, BallType::Rock)) {
        return;
    }
    KillRock(ball);
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayRockSE();
    }
    ShowSparkEffect(ball->Position(), BallType::Rock);
    PlayRockHitEffect(ball);
    ChangeRockGoalCount(1);
    if (flags.isEnableRebornBall) {
        RebornBall(ball, false);
    } else {
        DestroyBall(ball, false);
    }
    CheckCompleteRockGoal();
}

void GameMaster::BreakRock(Ball* ball) {
    // A rock the held chain is about to hit is left to the chain.
    if (!IsAliveKind(ball, BallType::Rock) || Contains(board.rockCheckList, ball)) {
        return;
    }
    KillRock(ball);
    if (flags.isEnableRebornBall) {
        RebornBall(ball, false);
    } else {
        DestroyBall(ball, false);
    }
}

void GameMaster::PlayRockHitEffect(Ball* ball) {
    if (ball == nullptr || board.rockHitEffectPool == nullptr) {
        return;
    }
    Node* effect = board.rockHitEffectPool->Pop();
    if (effect == nullptr) {
        return;
    }
    board.rockHitEffectList.push_back(effect);
    const Point2 pos = ball->Position();
    effect->SetLocalScale({rockHitScale, rockHitScale, 1.0f});
    effect->SetWorldPosition({pos.x, pos.y, 0.0f});
    if (Animator* animator = effect->animator()) {
        animator->Play("Hit Boss Bomb");
    }
    // No earlier run is stopped here, unlike the boss effects: each rock takes its own node from
    // the pool, so several can play at once.
    sequences.Start("PlayRockHitEffect", RunRockHitEffect(effect));
}

void GameMaster::ShowRockHitEffect(Ball* ball) {
    PlayRockHitEffect(ball);
}

Sequence GameMaster::RunRockHitEffect(Node* effect) {
    co_await WaitSeconds(rockHitSeconds);
    // The node is pushed back only if it is still listed, which keeps it from entering the pool
    // twice.
    auto it = std::find(board.rockHitEffectList.begin(), board.rockHitEffectList.end(), effect);
    if (it == board.rockHitEffectList.end()) {
        co_return; // the board was cleared meanwhile and took it back
    }
    board.rockHitEffectList.erase(it);
    board.rockHitEffectPool->Push(effect);
}

// [SECTION] Jelly covers

void GameMaster::AttackJelly(Ball* ball, bool isPlaySE) {
    if (ball == nullptr) {
        return;
    }
    if (isPlaySE) {
        if (AudioManager* audio = AudioManager::getInstance()) {
            audio->PlayBlackJellySE();
        }
    }
    AddScore(DataMaster::jellyScore);
    if (UIManager* ui = UIManager::getInstance()) {
        ui->ShowScoreUpUI(ball->Position(), DataMaster::jellyScore);
    }
    // The jelly goal counts freed balls, not layers.
    if (ball->hp == 1) {
        ChangeJellyGoalCount(1);
    }
    // Comes after the goal test, which needs the layer count from before the hit. A cover of 2
    // scores on both hits, but only the second finds hp at 1 and counts for the goal.
    ball->Damage(1);
}

// [SECTION] Walls and link balls

void GameMaster::CreateWall() {
    Node* pool = board.ballPool != nullptr ? board.ballPool->node : nullptr;
    if (special.objWall == nullptr || pool == nullptr) {
        return;
    }
    Node& wall = Node::Instantiate(*special.objWall, *pool);
    wall.SetWorldPosition({wallPosition.x, wallPosition.y, 0.0f});
    wall.SetActive(true);
    // Without physics the wall is still shown and listed, but it has no colliders.
    if (physics != nullptr) {
        ColliderBuilder::BuildTree(*physics, wall);
    }
    board.wallList.push_back(&wall);
}

// Adds the ball to board.ballList itself, so the caller must not add it again, unlike with
// CreateBossBall. Returns null when the pool has no idle ball.
Ball* GameMaster::CreateLinkBall() {
    Ball* ball = PopBall();
    if (ball == nullptr) {
        return nullptr;
    }
    ball->transform->SetLocalPosition({0.0f, specialSpawnY, 0.0f});
    ball->InitLink();
    board.ballList.push_back(ball);
    return ball;
}

void GameMaster::ChangeToLinkBall(Ball* ball) {
    if (ball == nullptr || ball->isDead || ball->id == 0) {
        return;
    }
    ball->ChangeBallType(BallType::Link);
    // The ball has already changed kind by now; if no effect is free, only the burst is left out.
    if (Node* effect = PopBombEffect(BombType::BombS)) {
        const Point2 pos = ball->Position();
        effect->SetWorldPosition({pos.x, pos.y, 0.0f});
        sequences.Start(PlayBombEffect(effect, BombType::BombS));
    }
}

} // namespace nibbora
