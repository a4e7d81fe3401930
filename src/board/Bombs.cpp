// The bombs of GameMaster: creation (a long chain's reward, the tutorials' fixed bombs and the
// Bomb item), the three area sensors, arming and disarming (called by the touch reading), the
// blast, and the two bomb sequences: BombPlay for an armed bomb set off by lifting the finger,
// ClearAllBombPlay for every bomb left at the end of a play.
//
// Index: [SECTION] Scene objects, Creation, Areas, The blast, Bomb sequences, Blast effects

#include "board/BombArea.h"
#include "board/GameMaster.h"
#include "platform/Log.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"

#include <algorithm>

namespace nibbora {

namespace {
constexpr std::array<const char*, 3> kAreaNames = {"objBombAreaS", "objBombAreaM", "objBombAreaL"};

bool IsBombSize(BombType type) {
    return type == BombType::BombS || type == BombType::BombM || type == BombType::BombL;
}

/// Tutorial steps that a blast completes.
bool IsBombTutorialStep(int32_t step) {
    return step == 2 || step == 4 || step == 5 || (step >= 10 && step <= 18) || step == 27 || step == 30 ||
           step == 31 || step == 32;
}
} // namespace

// [SECTION] Scene objects

void GameMaster::PrepareBombAreas() {
    for (size_t i = 0; i < bombs.objBombAreas.size(); ++i) {
        Node* area = bombs.objBombAreas[i];
        if (area == nullptr) {
            continue; // the binding already reported it
        }
        if (area->GetBehaviour<BombArea>() == nullptr) {
            area->AddBehaviour<BombArea>();
        }
        if (area->body == nullptr) {
            bindErrors.push_back(fmt::format("board.json: {} has no trigger collider", kAreaNames[i]));
            Log::Error("{}", bindErrors.back());
        }
        area->SetActive(false);
    }
    // The blast animation is scenery: a scene without it blasts the same and shows less.
    if (Node* blast = node->FindDeep("aniBombDestroy")) {
        bombs.aniBombDestroy = blast->animator();
        blast->SetActive(false);
    }
}

// [SECTION] Creation

Ball* GameMaster::CreateBomb(Ball* targetBall, BombType bombType) {
    if (targetBall == nullptr) {
        return nullptr;
    }
    return CreateBomb(targetBall->Position(), bombType);
}

Ball* GameMaster::CreateBomb(Point2 pos, BombType bombType) {
    Ball* bomb = PopBall();
    if (bomb == nullptr) {
        return nullptr;
    }
    bomb->InitBomb(bombType);
    bomb->transform->SetWorldPosition({pos.x, pos.y, 0.0f});
    board.ballList.push_back(bomb);
    return bomb;
}

void GameMaster::ChangeToItemBomb(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayLinkBallSE();
    }
    ball->ChangeBallType(ItemType::Bomb);
    if (Node* effect = PopBombEffect(BombType::BombS)) {
        const Point2 pos = ball->Position();
        effect->SetWorldPosition({pos.x, pos.y, 0.0f});
        sequences.Start(PlayBombEffect(effect, BombType::BombS));
    }
}

// [SECTION] Areas

BombArea* GameMaster::GetBombModel(BombType type) const {
    if (!IsBombSize(type)) {
        return nullptr;
    }
    Node* area = bombs.objBombAreas[static_cast<size_t>(type)];
    return area != nullptr ? area->GetBehaviour<BombArea>() : nullptr;
}

void GameMaster::SetBombArea(Ball* bomb) {
    if (bomb == nullptr) {
        return;
    }
    BombArea* area = GetBombModel(bomb->bombType);
    if (area == nullptr) {
        Log::Warn("bomb {} of size {} has no area to go off in", bomb->id, static_cast<int>(bomb->bombType));
        return;
    }
    bombs.selectBomb = bomb->bombType;
    area->InitBomb(bomb);
}

void GameMaster::DisableBombArea(Ball* bomb) {
    bombs.selectBomb = BombType::End;
    if (bomb == nullptr) {
        return;
    }
    if (BombArea* area = GetBombModel(bomb->bombType)) {
        area->ClearBallList();
    }
}

void GameMaster::DisarmBombs() {
    for (Ball* bomb : board.bombList) {
        bomb->HideBombFireMark();
    }
    board.bombList.clear();
    for (Node* area : bombs.objBombAreas) {
        BombArea* sensor = area != nullptr ? area->GetBehaviour<BombArea>() : nullptr;
        if (sensor != nullptr && area->ActiveSelf()) {
            sensor->ClearBallList();
        }
    }
    bombs.selectBomb = BombType::End;
}

void GameMaster::ShowBombArea() {
    HideAllUnCheckedGlowBall();
    BombArea* area = GetBombModel(bombs.selectBomb);
    if (area == nullptr) {
        return;
    }
    // The boss is hit by every blast wherever it is, so it glows as a target too.
    Ball* boss = special.bossBall;
    if (boss != nullptr && !boss->isDead) {
        area->AddBombArea(boss);
    }
    area->ShowBombArea();
}

// [SECTION] The blast

int32_t GameMaster::GetShieldScore(BombType type) {
    switch (type) {
    case BombType::BombL:
        return DataMaster::shildCScore;
    case BombType::BombM:
        return DataMaster::shildBScore;
    case BombType::BombS:
        return DataMaster::shildAScore;
    default:
        return 0;
    }
}

void GameMaster::Bomb(BombArea* bomb) {
    if (bomb == nullptr) {
        Log::Warn("a blast was asked for with no bomb area in use; nothing goes off");
        return;
    }
    Ball* s = bomb->GetSyncBall();
    const std::vector<BallHandle> inside = bomb->GetBombAreaBalls();
    UIManager* ui = UIManager::getInstance();
    const bool isTutorial = flags.isTuturialMission;
    const bool isCoin = flags.isFeverTime;

    // 1. A blast keeps a combo going.
    if (!flags.isStageClear && limit.isComboMode) {
        limit.comboTimeCounter = limit.comboTimeMax + 10;
        sequences.Stop("ComboCounter");
        sequences.Start("ComboCounter", ComboCounter());
    }

    // 2. What the area holds: obstacles are hit, covers break, the rest pops.
    int32_t popped = 0;
    std::array<int32_t, 5> tally{};
    for (Ball* ball : inside) {
        // A ball that died or went back to the pool since it entered (its handle reads null,
        // even when the pool has handed it out again) is not hit.
        if (ball == nullptr || ball == s || ball->isDead || !ball->node->ActiveInHierarchy()) {
            continue;
        }
        switch (ball->ballType) {
        case BallType::Rock:
            AttackRock(ball);
            continue;
        case BallType::Drop:
            AttackSeed(ball);
            continue;
        case BallType::UFO:
            PlayDamageUFO(ball, ufoBlastDamage);
            continue;
        case BallType::Bomb:
        case BallType::Boss:
        case BallType::Link:
            continue;
        default:
            break;
        }
        if (ball->hp > 0) {
            AttackJelly(ball, true);
            continue;
        }
        const BallType kind = ball->ballType;
        const Point2 pos = ball->Position();
        KillBall(ball);
        if (ball->IsColour()) {
            ++tally[static_cast<size_t>(kind)];
        }
        if (ui != nullptr) {
            if (!isTutorial) {
                ui->ShowScoreUpUI(pos, DataMaster::ballScore);
                if (isCoin) {
                    ui->ShowGetCoinEffect(pos);
                }
            }
            ui->ShowReleaseEffect(kind, pos, nullptr, BombType::End, {});
        }
        ShowSparkEffect(pos, kind);
        if (flags.isEnableRebornBall) {
            RebornBall(ball, isCoin);
        } else {
            DestroyBall(ball, isCoin);
        }
        ++popped;
    }

    const Point2 blastPos = s != nullptr ? s->Position() : bomb->node->WorldPosition().XY();
    const BombType size = s != nullptr ? s->bombType : BombType::End;

    // 3. Every blast reaches a living boss; only a bomb of the shield's size breaks a shield.
    Ball* boss = special.bossBall;
    if (s != nullptr && boss != nullptr && goals.bossHp > 0 && !boss->isDead && ui != nullptr) {
        if (boss->hp <= 0) {
            ui->ShowReleaseEffect(BallType::Bomb, blastPos, boss, s->isItemBomb ? BombType::End : size, {});
        } else if (boss->bombType == size) {
            // The points are shown, not added: the game never added them.
            ui->ShowScoreUpUI(boss->Position(), GetShieldScore(size));
            if (!s->isItemBomb) {
                ui->ShowReleaseEffect(BallType::Bomb, blastPos, boss, size, {});
            }
        }
    }

    // 4. The blast effect of the bomb's size.
    if (Node* effect = PopBombEffect(size)) {
        effect->SetWorldPosition({blastPos.x, blastPos.y, 0.0f});
        sequences.Start(PlayBombEffect(effect, size));
    }

    // 5. The bomb itself: an item bomb is replaced like a popped ball, a chain's bomb is not.
    if (s != nullptr) {
        KillBall(s);
        if (s->isItemBomb && flags.isEnableRebornBall) {
            RebornBall(s, false);
        } else {
            DestroyBall(s, false);
        }
        if (AudioManager* audio = AudioManager::getInstance()) {
            audio->PlayBombSE(size);
        }
    }

    // 6. Score and goals.
    if (!isTutorial) {
        int32_t score = DataMaster::ballScore * popped;
        if (limit.isComboMode && !flags.isStageClear) {
            score = GetComboScore(limit.comboCount, score);
        }
        AddScore(score);
        if (ui != nullptr) {
            ui->DrawScoreUpExpect(score, blastPos);
        }
        limit.rescueStarCount += popped;
        for (size_t colour = 0; colour < tally.size(); ++colour) {
            if (tally[colour] > 0) {
                ChangeGoalCount(static_cast<BallType>(colour), tally[colour]);
            }
        }
        if (flags.isPlayable && !flags.isStageClear && !flags.isFeverTime) {
            CheckCompleteAll();
        }
    }

    // 7. The area in use is done.
    if (BombArea* area = GetBombModel(bombs.selectBomb)) {
        area->node->SetActive(false);
    }
    bombs.selectBomb = BombType::End;

    // 8. Tutorials that teach bombs move on.
    if (isTutorial && IsBombTutorialStep(tutorial.tutorialStep)) {
        ++tutorial.tutorialStep;
    }
}

// [SECTION] Bomb sequences

void GameMaster::BombPlay() {
    sequences.Start("BombPlay", RunBombPlay());
}

Sequence GameMaster::RunBombPlay() {
    flags.isBombPlaying = true;
    bool isFirst = true;
    while (!board.bombList.empty()) {
        // Held across the waits: a bomb that went back to the pool meanwhile is skipped, and
        // the area it had is switched off, never moved to whatever the pool made of the ball.
        const BallHandle bomb = board.bombList.back();
        board.bombList.pop_back();
        if (!bomb) {
            continue;
        }
        const BombType size = bomb->bombType;
        if (isFirst) {
            // The first bomb's area was set when it was armed.
            co_await WaitSeconds(bombAreaSeconds);
        } else {
            co_await WaitSeconds(nextBombSeconds);
            SetBombArea(bomb);
            co_await WaitSeconds(bombAreaSeconds);
        }
        isFirst = false;
        if (!bomb) {
            SwitchOffBombArea(size);
            continue;
        }
        const Point2 pos = bomb->Position();
        Bomb(GetBombModel(bombs.selectBomb));
        Animator* blast = bombs.aniBombDestroy;
        if (blast != nullptr) {
            blast->node->SetWorldPosition({pos.x, pos.y, 0.0f});
            blast->node->SetActive(true);
            blast->Play("Bomb Event");
        }
        co_await WaitSeconds(bombBlastSeconds);
        if (blast != nullptr) {
            blast->node->SetActive(false);
        }
        SwitchOffBombArea(size);
    }
    flags.isBombPlaying = false;
}

void GameMaster::SwitchOffBombArea(BombType size) {
    bombs.selectBomb = BombType::End;
    if (BombArea* area = GetBombModel(size)) {
        area->ClearBallList();
    }
}

Sequence GameMaster::ClearAllBombPlay() {
    while (flags.isBombPlaying || flags.isDestroyPlaying) {
        co_await WaitSeconds(clearAllBombPollSeconds);
    }
    // A bomb armed when the play ended is in the board's list like the others.
    board.bombList.clear();
    for (Ball* ball : board.ballList) {
        if (ball->ballType == BallType::Bomb && !ball->isDead) {
            board.bombList.push_back(ball);
        }
    }
    while (!board.bombList.empty()) {
        const BallHandle bomb = board.bombList.back();
        board.bombList.pop_back();
        if (!bomb || bomb->isDead || bomb->ballType != BallType::Bomb) {
            continue;
        }
        const BombType size = bomb->bombType;
        if (UIManager* ui = UIManager::getInstance()) {
            ui->SetActiveBlackFrame(false);
        }
        SetBombArea(bomb);
        co_await WaitSeconds(bombAreaSeconds);
        if (bomb) {
            Bomb(GetBombModel(bombs.selectBomb));
            co_await WaitSeconds(bombBlastSeconds);
        }
        SwitchOffBombArea(size);
    }
    if (UIManager* ui = UIManager::getInstance()) {
        ui->SetActiveBlackFrame(true);
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->StopBgm();
        audio->PlaySEOnce(audio->feverOverSE, true);
    }
    // Without the frame the balls left fall out of the container.
    if (objPhysicFrames != nullptr) {
        objPhysicFrames->SetActive(false);
    }
    co_await WaitSeconds(1.0f);
    GameClear();
}

// [SECTION] Blast effects

ObjectPool* GameMaster::BombEffectPool(BombType type) const {
    switch (type) {
    case BombType::BombL:
        return board.bombLPool;
    case BombType::BombM:
        return board.bombMPool;
    case BombType::BombS:
        return board.bombSPool;
    default:
        return nullptr;
    }
}

std::vector<Node*>* GameMaster::BombEffectList(BombType type) {
    switch (type) {
    case BombType::BombL:
        return &board.bombLEffectList;
    case BombType::BombM:
        return &board.bombMEffectList;
    case BombType::BombS:
        return &board.bombSEffectList;
    default:
        return nullptr;
    }
}

Node* GameMaster::PopBombEffect(BombType type) {
    ObjectPool* pool = BombEffectPool(type);
    std::vector<Node*>* list = BombEffectList(type);
    Node* effect = pool != nullptr ? pool->Pop() : nullptr;
    if (effect != nullptr && list != nullptr) {
        list->push_back(effect);
    }
    return effect;
}

Sequence GameMaster::PlayBombEffect(Node* bombEffect, BombType type) {
    if (bombEffect == nullptr) {
        co_return;
    }
    co_await WaitSeconds(bombEffectSeconds);
    // The effect may have gone back already (the board was cleared meanwhile).
    if (!bombEffect->ActiveSelf()) {
        co_return;
    }
    if (std::vector<Node*>* list = BombEffectList(type)) {
        list->erase(std::remove(list->begin(), list->end(), bombEffect), list->end());
    }
    if (ObjectPool* pool = BombEffectPool(type)) {
        pool->Push(bombEffect);
    } else {
        bombEffect->SetActive(false);
    }
}

} // namespace nibbora
