// Items, the push and the shuffle gauge: the item buttons select one of the four items, the next
// press on the board hands the pressed ball to it (CheckTouchInput calls ApplyItem), and the push
// button gives every ball one step of force to loosen a stuck heap.
//
// Index: [SECTION] Item selection, Item effects, The push, Shuffle gauge

#include "board/GameMaster.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "play/PlayAccess.h"

#include <algorithm>
#include <vector>

namespace nibbora {

using namespace play;

namespace {
/// The push stirs the heap around this height of the pool's space: balls above it go down and
/// left, balls below it up and right.
constexpr float pushPivotHeight = 3.5f;
constexpr float pushForceX = -0.75f;
constexpr float pushForceY = -1.5f;
/// Degrees per second of one fixed step that the push turns every ball by.
constexpr float pushTurnSpeed = -10.0f;

bool IsItemIndex(int32_t index) {
    return index >= 0 && index < CountOf<ItemType>();
}
} // namespace

// [SECTION] Item selection

void GameMaster::OnClickedUseItemButton(int32_t index) {
    UIManager* ui = Hud();
    if (flags.isTuturialMission) {
        // A lesson honours only the press it asks for: the Rainbow at its step.
        if (index == static_cast<int32_t>(ItemType::Rainbow) && tutorial.tutorialStep == 21) {
            items.itemType = ItemType::Rainbow;
            flags.isUseItemMode = true;
            if (ui != nullptr) {
                ui->SetItemButtonEffect(index, true);
            }
            ++tutorial.tutorialStep;
        }
        return;
    }
    if (!flags.isPlayable || !flags.isGameMode || !board.checkList.empty() || flags.isFeverTime) {
        return;
    }
    if (flags.isUseItemMode) {
        if (index == static_cast<int32_t>(items.itemType)) {
            CancelUseItem();
            return;
        }
        flags.isUseItemMode = false;
        if (ui != nullptr) {
            ui->SetItemButtonEffect(static_cast<int>(items.itemType), false);
        }
    }
    if (!IsItemIndex(index)) {
        items.itemType = ItemType::End;
        return;
    }
    items.itemType = static_cast<ItemType>(index);
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr || profile->ItemCount(items.itemType) <= 0) {
        if (profile != nullptr) {
            profile->ShowItemAddPopup(items.itemType);
        }
        return;
    }
    flags.isUseItemMode = true;
    if (ui != nullptr) {
        ui->SetItemButtonEffect(index, true);
    }
}

void GameMaster::CancelUseItem() {
    if (!flags.isUseItemMode) {
        return;
    }
    flags.isUseItemMode = false;
    if (UIManager* ui = Hud()) {
        ui->SetItemButtonEffect(static_cast<int>(items.itemType), false);
    }
    items.itemType = ItemType::End;
}

void GameMaster::OnUsedItem(ItemType type) {
    if (type == ItemType::End) {
        return;
    }
    CancelUseItem();
    touch.touchBall = nullptr;
    touch.lastCheckBall = nullptr;
    flags.isTouched = false;
    // The finger is still down: without this the next fixed step would read a new press (a chain
    // from the new link ball, or the item bomb armed and set off).
    touch.isPressUsed = true;
}

// [SECTION] Item effects

void GameMaster::ApplyItem(Ball* ball) {
    if (ball == nullptr || ball->isDead || !flags.isUseItemMode) {
        return;
    }
    const ItemType type = items.itemType;
    if (flags.isTuturialMission) {
        // Lessons use items for free, and only where the script has come to them.
        const bool isAllowed = type == ItemType::Rainbow
                                   ? tutorial.tutorialStep >= 20 && ball->ballType == BallType::Blue
                                   : tutorial.tutorialStep >= 26;
        if (isAllowed && UseItemOn(ball)) {
            ++tutorial.tutorialStep;
            OnUsedItem(type);
        }
        return;
    }
    if (!UseItemOn(ball)) {
        CancelUseItem();
        return;
    }
    SpendItem(type);
    OnUsedItem(type);
}

bool GameMaster::UseItemOn(Ball* ball) {
    AudioManager* audio = Audio();
    const bool isColour = ball->IsColour();
    const bool isBomb = ball->ballType == BallType::Bomb;
    const bool isCovered = isColour && ball->hp > 0;
    switch (items.itemType) {
    case ItemType::Hammer:
        if (isColour) {
            if (audio != nullptr) {
                audio->PlayHammerSE();
            }
            while (ball->hp > 0) {
                AttackJelly(ball, false);
            }
            BreakBall(ball, true, false);
            CheckCompleteAll();
            return true;
        }
        if (ball->ballType == BallType::Rock) {
            if (audio != nullptr) {
                audio->PlayHammerSE();
            }
            AttackRock(ball);
            CheckCompleteAll();
            return true;
        }
        if (isBomb && !ball->isItemBomb) {
            // Taken off the board without going off, and not replaced.
            KillBall(ball);
            DestroyBall(ball, false);
            return true;
        }
        return false;
    case ItemType::Rainbow:
        if (isColour && !isCovered) {
            if (audio != nullptr) {
                audio->PlayLinkBallSE();
            }
            ChangeToLinkBall(ball);
            return true;
        }
        break;
    case ItemType::Pallette:
        if (isColour) {
            // Every break appends a replacement to ballList: walk a snapshot of the colour.
            const BallType colour = ball->ballType;
            std::vector<Ball*> targets;
            for (Ball* other : board.ballList) {
                if (other != nullptr && !other->isDead && other->ballType == colour) {
                    targets.push_back(other);
                }
            }
            for (Ball* target : targets) {
                while (target->hp > 0) {
                    AttackJelly(target, false);
                }
                BreakBall(target, true, false);
            }
            if (audio != nullptr) {
                audio->PlayColorLightSE();
            }
            CheckCompleteAll();
            return true;
        }
        break;
    case ItemType::Bomb:
        if (isColour && !isCovered) {
            ChangeToItemBomb(ball); // plays the link sound itself
            return true;
        }
        break;
    case ItemType::End:
        return false;
    }
    if (isBomb) {
        // The finger that pressed it must not arm it once item mode is off.
        ball->BlockTouchBall();
        touch.isPressUsed = true;
    }
    return false;
}

void GameMaster::SpendItem(ItemType type) {
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    profile->UseItem(type);
    if (UIManager* ui = Hud()) {
        ui->SetItemCountText(type, profile->ItemCount(type));
    }
}

// [SECTION] The push

void GameMaster::OnClickedAddForceButton(bool isCost) {
    if (!flags.isPlayable || !flags.isGameMode || !board.checkList.empty() || flags.isFeverTime) {
        return;
    }
    UIManager* ui = Hud();
    const bool isHinted = ui != nullptr && ui->IsActivedForceButtonEffect();
    if (isCost && mode.limitType == LimitType::Turn && StageNum() >= 11 && !isHinted) {
        if (ui != nullptr) {
            ui->ShowMoveMinusEffect();
        }
        FinishTurn();
    }
    ResetFindMatchWaitTime();
    HideAllGlowBall();
    if (ui != nullptr) {
        ui->SetActiveForceButtonEffect(false);
    }

    const Engine* engine = Engine::Current();
    const float step = engine != nullptr ? engine->time.fixedDeltaTime : 0.02f;
    for (Ball* ball : board.ballList) {
        PhysicsBody* body = ball != nullptr ? ball->rigid : nullptr;
        if (body == nullptr) {
            continue;
        }
        // One step of force (not an impulse): a shove, not a throw out of the container.
        const float a = ball->LocalPosition().y - pushPivotHeight;
        body->AddForceImpulse({pushForceX * a, pushForceY * a});
        // Turned in place, so rotation-frozen bodies (UFOs, bombs) turn as well.
        body->MoveRotation(body->GetRotation() + step * pushTurnSpeed);
    }
    if (flags.isTuturialMission && tutorial.tutorialStep == 7) {
        tutorial.tutorialStep = 8;
    }
}

// [SECTION] Shuffle gauge

void GameMaster::ResetShuffleGauge() {
    items.shuffleGaugeValue = DataMaster::shuffleValueMax;
    if (UIManager* ui = Hud()) {
        ui->DrawShuffleGauge(items.shuffleGaugeValue);
    }
}

void GameMaster::UseShuffle(bool isShotClick) {
    items.shuffleGaugeValue = isShotClick ? std::max(0.0f, items.shuffleGaugeValue - 1.0f) : 0.0f;
    if (UIManager* ui = Hud()) {
        ui->DrawShuffleGauge(items.shuffleGaugeValue);
    }
}

} // namespace nibbora
