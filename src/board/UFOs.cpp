// UFOs: coloured targets that take one point per non-UFO ball of a chain through them and three
// from a blast, shown by a hit-point badge each, and replaced one by one while UFOs remain.
//
// Several damage sequences may run on one UFO (a chain and a blast): each one takes points while
// the UFO has some, and only the one whose point was the last runs the defeat.
//
// Index: [SECTION] Creation, Badges, Damage

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "presentation/AudioManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"

#include <algorithm>

namespace nibbora {

namespace {
bool IsLivingUfo(const BallHandle& handle) {
    const Ball* ball = handle;
    return ball != nullptr && !ball->isDead && ball->ballType == BallType::UFO;
}
} // namespace

// [SECTION] Creation

Sequence GameMaster::PlayCreateUFOBall(float delayTime) {
    if (delayTime > 0.0f) {
        co_await WaitSeconds(delayTime);
    }
    auto colour = std::find_if(goals.ufoGoalCounts.begin(), goals.ufoGoalCounts.end(),
                               [](int32_t count) { return count > 0; });
    if (colour == goals.ufoGoalCounts.end()) {
        co_return;
    }
    --*colour;
    Ball* ufo = CreateUFOBall(static_cast<int32_t>(colour - goals.ufoGoalCounts.begin()));
    if (ufo == nullptr) {
        ++*colour; // not created: it is still to come
        co_return;
    }
    const BallHandle held = ufo;
    co_await WaitSeconds(ufoHelpMarkDelaySeconds);
    UIManager* ui = UIManager::getInstance();
    if (ui == nullptr) {
        co_return;
    }
    ui->SetActiveHelpMark(true, 0);
    for (int32_t step = 0; step < helpMarkSteps; ++step) {
        if (IsLivingUfo(held)) {
            ui->SetTargetHelpMark(held->Position());
        }
        co_await WaitSeconds(helpMarkStepSeconds);
    }
    ui->SetActiveHelpMark(false, 0);
}

Ball* GameMaster::CreateUFOBall(int32_t typeIndex) {
    Ball* ufo = PopBall();
    if (ufo == nullptr) {
        Log::Warn("no idle ball for a UFO: it does not appear");
        return nullptr;
    }
    // More than five at once share the first badge.
    int32_t slot = 0;
    for (size_t i = 0; i < special.objImageUFOHps.size(); ++i) {
        const Node* badge = special.objImageUFOHps[i];
        if (badge != nullptr && !badge->ActiveSelf()) {
            slot = static_cast<int32_t>(i);
            break;
        }
    }
    ufo->InitUFO(typeIndex, goals.ufoHpMax, slot);
    const float x = static_cast<float>(slot % 3) * 2.0f - 1.5f;
    ufo->transform->SetLocalPosition({x, specialSpawnY, 0.0f});
    board.ballList.push_back(ufo);
    SetUFOHpTarget(ufo);
    ChangeUFOHpUI(ufo);
    --goals.ufoCountAll;
    return ufo;
}

// [SECTION] Badges

void GameMaster::SetUFOHpTarget(Ball* ball) {
    if (ball == nullptr || ball->ballNum < 0 ||
        ball->ballNum >= static_cast<int32_t>(special.objImageUFOHps.size())) {
        return;
    }
    Node* badge = special.objImageUFOHps[static_cast<size_t>(ball->ballNum)];
    if (badge == nullptr) {
        return;
    }
    badge->SetParent(*ball->node);
    badge->SetLocalPosition({0.0f, 0.0f, 0.0f});
    badge->SetWorldRotation(0.0f);
    badge->SetActive(true);
}

void GameMaster::ChangeUFOHpUI(Ball* ufoBall) {
    if (ufoBall == nullptr || ufoBall->ballNum < 0 ||
        ufoBall->ballNum >= static_cast<int32_t>(special.objImageUFOHps.size())) {
        return;
    }
    const auto slot = static_cast<size_t>(ufoBall->ballNum);
    SpriteRenderer* tens = special.spriteUFOHPTens[slot];
    SpriteRenderer* ones = special.spriteUFOHPOnes[slot];
    const ResourceManager* art = ResourceManager::getInstance();
    const int32_t hp = ufoBall->hp;
    const int32_t ten = std::clamp(hp / 10, 0, 9);
    if (tens != nullptr) {
        tens->node->SetActive(ten != 0);
        if (art != nullptr) {
            tens->sprite = ResourceManager::At(art->countSprites, ten);
        }
    }
    if (ones != nullptr) {
        ones->node->SetLocalPosition({ten != 0 ? 0.08f : 0.0f, -0.2f, 0.0f});
        if (art != nullptr) {
            ones->sprite = ResourceManager::At(art->countSprites, hp < 0 ? 0 : hp % 10);
        }
    }
}

void GameMaster::ResetUFOHpUI(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(special.objImageUFOHps.size())) {
        return;
    }
    if (Node* badge = special.objImageUFOHps[static_cast<size_t>(slot)]) {
        badge->SetActive(false);
        badge->SetParent(*node);
    }
}

// [SECTION] Damage

void GameMaster::PlayDamageUFO(Ball* ball, int32_t damageCount) {
    if (ball == nullptr || ball->id == 0) {
        return;
    }
    // One sequence per hit: restarting a named one would drop the damage still in flight.
    sequences.Start("PlayDamageUFO", RunDamageUFO(ball, damageCount));
}

void GameMaster::DamageToUFO(Ball* ball, int32_t damage) {
    PlayDamageUFO(ball, damage);
}

Sequence GameMaster::RunDamageUFO(BallHandle held, int32_t damageCount) {
    if (!IsLivingUfo(held)) {
        co_return;
    }
    Ball* ball = held;
    if (UIManager* ui = UIManager::getInstance()) {
        ui->ShowUFODamage(ball, damageCount);
    }
    int32_t remaining = damageCount;
    bool tookLastPoint = false;
    while (remaining > 0 && IsLivingUfo(held) && ball->hp > 0) {
        ball->Damage(1);
        --remaining;
        ChangeUFOHpUI(ball);
        if (remaining % 2 == 0) {
            ball->ShowJellyEffect();
        }
        if (AudioManager* audio = AudioManager::getInstance()) {
            audio->PlayUfoGetScoreSE();
        }
        if (ball->hp <= 0) {
            tookLastPoint = true;
            break;
        }
        co_await WaitSeconds(ufoDamageStepSeconds);
    }
    if (!tookLastPoint) {
        if (IsLivingUfo(held)) {
            if (AudioManager* audio = AudioManager::getInstance()) {
                audio->PlayUfoGetScoreSE();
            }
        }
        co_return;
    }

    // Beaten: killed at once so no other hit counts, then the guide mark follows it.
    KillBall(ball);
    UIManager* ui = UIManager::getInstance();
    if (ui != nullptr) {
        ui->SetActiveHelpMark(true, 1);
    }
    for (int32_t step = 0; step < helpMarkSteps; ++step) {
        if (ui != nullptr && held) {
            ui->SetTargetHelpMark(held->Position());
        }
        co_await WaitSeconds(helpMarkStepSeconds);
    }
    if (ui != nullptr) {
        ui->SetActiveHelpMark(false, 0);
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayUfoClearSE();
    }
    if (!held) {
        co_return; // the board was emptied meanwhile
    }
    if (ui != nullptr) {
        ui->ShowReleaseEffect(BallType::UFO, ball->Position(), nullptr, BombType::End, {});
    }
    ChangeUFOGoalCount(1);
    ReleaseBadgesOf(ball);
    DestroyBall(ball, false);
    if (goals.ufoCountAll > 0 && !flags.isTuturialMission) {
        sequences.Start("PlayCreateUFOBall", PlayCreateUFOBall(0.0f));
    }
    CheckCompleteUFOGoal();
}

} // namespace nibbora
