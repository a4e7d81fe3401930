// The group search: the connected same-colour group of a ball through touching neighbours, which
// the chain display glows as the balls that can extend the chain, and the hint built on it: after
// a few idle seconds the search picks the group that serves the step's goals best and makes it
// glow, or, on a board without any group, flashes the push button (the countdown then pushes).
//
// Index: [SECTION] Group search, Intactness, Hint search

#include "board/GameMaster.h"
#include "platform/Physics2D.h"
#include "play/PlayAccess.h"

#include <algorithm>
#include <array>
#include <limits>

namespace nibbora {

namespace {
bool Contains(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}

// Whether `other` belongs to the group of `ball`: same colour, or a UFO of the colour (either way).
bool IsGroupMember(const Ball& ball, const Ball& other) {
    const bool ballIsUfo = ball.ballType == BallType::UFO;
    if (other.IsColour()) {
        return other.ballType == ball.ballType || (ballIsUfo && ball.ufoType == other.ballType);
    }
    if (other.ballType == BallType::UFO) {
        return other.ufoType == (ballIsUfo ? ball.ufoType : ball.ballType);
    }
    return false;
}

bool IsCovered(const Ball& ball) {
    return ball.IsColour() && ball.hp > 0;
}
bool IsLivingUfo(const Ball& ball) {
    return ball.ballType == BallType::UFO && ball.hp > 0;
}
} // namespace

// [SECTION] Group search

void GameMaster::FindMatchBalls(Ball* ball, bool isGlowImmediately) {
    board.recommandList.clear();
    ++searchStampNow;
    if (ball != nullptr) {
        StartFindMatchBalls(ball, isGlowImmediately);
    }
}

void GameMaster::RefreshChainGlow(Ball* ball) {
    // The end state of hiding every unchecked glow and glowing the group again, without
    // switching off (and restarting the pulse of) the balls that stay in the group.
    glowScratch.assign(board.recommandList.begin(), board.recommandList.end());
    FindMatchBalls(ball, false);
    for (Ball* old : glowScratch) {
        if (old->searchStamp != searchStampNow && !old->isMarked && !Contains(board.rockCheckList, old) &&
            !Contains(board.seedCheckList, old)) {
            HideGlowBall(old);
        }
    }
    for (Ball* member : board.recommandList) {
        member->ShowGlowEffect();
    }
}

void GameMaster::StartFindMatchBalls(Ball* ball, bool isGlowImmediately) {
    CollectGroup(ball, board.recommandList, isGlowImmediately, 0);
}

void GameMaster::CollectGroup(Ball* current, std::vector<BallHandle>& into, bool glow, size_t depth) {
    // Depth-first with one reused result list per depth, so a held chain refreshes its glow
    // without allocating.
    if (glow) {
        current->ShowGlowEffect();
    }
    current->searchStamp = searchStampNow;
    into.push_back(current);
    if (physics == nullptr) {
        return;
    }
    std::vector<Collider*>& neighbours = ScratchAt(depth);
    physics->OverlapCircleAll(current->Position(), neighbourRadius, ballLayerMask, neighbours);
    for (size_t i = 0; i < neighbours.size(); ++i) {
        Ball* other = BallOf(neighbours[i]);
        // Marked balls are exactly the chain's (checkList).
        if (other == nullptr || other->isDead || !IsGroupMember(*current, *other) ||
            other->searchStamp == searchStampNow || other->isMarked) {
            continue;
        }
        CollectGroup(other, into, glow, depth + 1);
    }
}

// [SECTION] Intactness

bool GameMaster::IsMatchedBalls(Ball* ball) {
    board.recommandListTemp.clear();
    if (ball == nullptr || ball->isDead) {
        return false;
    }
    return StartIsMatchedBalls(ball);
}

bool GameMaster::StartIsMatchedBalls(Ball* ball) {
    // The recount follows the group search's own membership (UFOs of the colour included), so a
    // hinted group with a UFO counts as intact.
    ++searchStampNow;
    CollectGroup(ball, board.recommandListTemp, false, 0);
    return board.recommandListTemp.size() == board.recommandList.size();
}

// [SECTION] Hint search

int32_t GameMaster::ProbeGroup(Ball* ball) {
    FindMatchBalls(ball, false);
    int32_t count = 0;
    for (const Ball* member : board.recommandList) {
        count += member->ballType == BallType::UFO ? 0 : 1;
    }
    return count;
}

void GameMaster::ShowHint() {
    HideAllGlowBall();
    for (Ball* member : board.recommandList) {
        member->ShowGlowEffect();
    }
    if (UIManager* ui = play::Hud()) {
        ui->SetActiveForceButtonEffect(false);
    }
}

bool GameMaster::IsHintCancelled() {
    if (hints.autoFindTime <= 2 && !play::IsPointerDown()) {
        return false;
    }
    if (UIManager* ui = play::Hud()) {
        ui->SetActiveForceButtonEffect(false);
    }
    return true;
}

bool GameMaster::CheckDeadClearAll() {
    if (!flags.isPlayable || !IsEndAllClearMission()) {
        return false;
    }
    // Nothing can clear this board any more: the play ends, without a continue.
    mode.retryCount = -1;
    CancelUseItem();
    GameSetReady();
    return true;
}

Sequence GameMaster::PlayAutoFindMatchBall() {
    if (IsHintCancelled()) {
        co_return;
    }
    board.recommandList.clear();
    const int32_t need = mode.matchSuccessCount;
    // ballList may change between frames: it is walked by index, and a ball that went back to
    // the pool meanwhile reads as null.
    auto alive = [this](size_t i) -> Ball* {
        Ball* ball = board.ballList[i];
        return ball != nullptr && !ball->isDead ? ball : nullptr;
    };

    // Clear-all steps: a group of a still-needed colour, else any group; a board that can no
    // longer be cleared ends the play.
    if (!goals.isClearAllStarGoal) {
        for (size_t i = 0; i < board.ballList.size(); ++i) {
            Ball* ball = alive(i);
            if (ball == nullptr || !ball->IsColour() ||
                goals.starGoalCounts[static_cast<size_t>(ball->ballType)] < 1) {
                continue;
            }
            if (IsHintCancelled()) {
                co_return;
            }
            if (ProbeGroup(ball) >= need) {
                ShowHint();
                co_return;
            }
            co_await NextFrame();
        }
        for (size_t i = 0; i < board.ballList.size(); ++i) {
            Ball* ball = alive(i);
            if (ball == nullptr) {
                continue;
            }
            if (IsHintCancelled()) {
                co_return;
            }
            if (ProbeGroup(ball) >= need) {
                ShowHint();
                co_return;
            }
            co_await NextFrame();
        }
        if (CheckDeadClearAll()) {
            co_return;
        }
    }

    // Open bomb goals: a group of the size that leaves the bomb still needed, in one frame.
    if (!goals.isClearSpecialGoal) {
        struct Band {
            BombType type;
            int32_t low;
            int32_t high;
        };
        static constexpr std::array<Band, 3> bands = {{
            {BombType::BombL, DataMaster::bombLChain, std::numeric_limits<int32_t>::max()},
            {BombType::BombM, DataMaster::bombMChain, DataMaster::bombLChain - 1},
            {BombType::BombS, DataMaster::bombSChain, DataMaster::bombMChain - 1},
        }};
        for (const Band& band : bands) {
            if (goals.bombGoalCounts[static_cast<size_t>(band.type)] < 1) {
                continue;
            }
            if (IsHintCancelled()) {
                co_return;
            }
            for (size_t i = 0; i < board.ballList.size(); ++i) {
                Ball* ball = alive(i);
                if (ball == nullptr) {
                    continue;
                }
                const int32_t count = ProbeGroup(ball);
                if (count >= band.low && count <= band.high) {
                    ShowHint();
                    co_return;
                }
            }
        }
    }

    // The group that serves the open goals best: a needed colour, then a covered ball, a UFO or
    // a rock next to it; otherwise the largest group.
    int64_t keyId = 0;
    int32_t keyCount = 0;
    bool isStarKey = false;
    bool isJellyKey = false;
    bool isUfoKey = false;
    bool isRockKey = false;
    for (size_t i = 0; i < board.ballList.size(); ++i) {
        Ball* ball = alive(i);
        if (ball == nullptr) {
            continue;
        }
        if (isStarKey && ball->IsColour() && goals.starGoalCounts[static_cast<size_t>(ball->ballType)] < 1) {
            continue;
        }
        if (IsHintCancelled()) {
            co_return;
        }
        const int32_t count = ProbeGroup(ball);
        bool hasCovered = false;
        bool hasUfo = false;
        bool touchesRock = false;
        for (Ball* member : board.recommandList) {
            hasCovered = hasCovered || (!goals.isClearJellyGoal && IsCovered(*member));
            hasUfo = hasUfo || (!goals.isClearUFOGoal && IsLivingUfo(*member));
            touchesRock = touchesRock || (!goals.isClearRockGoal && IsAttackRock(member));
        }
        const bool isSkipped = (isJellyKey && !goals.isClearJellyGoal && !hasCovered) ||
                               (isUfoKey && !goals.isClearUFOGoal && !hasUfo) ||
                               (isRockKey && !goals.isClearRockGoal && !touchesRock);
        if (!isSkipped && count >= need) {
            bool isFlagSet = false;
            if (!goals.isClearStarGoal) {
                if (!isStarKey && ball->IsColour() &&
                    goals.starGoalCounts[static_cast<size_t>(ball->ballType)] >= 1) {
                    isStarKey = isFlagSet = true;
                }
            } else if (!goals.isClearJellyGoal && !isJellyKey && hasCovered) {
                isJellyKey = isFlagSet = true;
            } else if (!goals.isClearUFOGoal && !isUfoKey && hasUfo) {
                isUfoKey = isFlagSet = true;
            } else if (goals.isClearUFOGoal && !goals.isClearRockGoal && !isRockKey && touchesRock) {
                isRockKey = isFlagSet = true;
            }
            if (isFlagSet || count > keyCount) {
                keyId = ball->id;
                keyCount = count;
            }
        }
        co_await NextFrame();
    }
    if (Ball* key = keyId != 0 ? FindBall(keyId) : nullptr; key != nullptr && !key->isDead) {
        if (ProbeGroup(key) >= need) {
            ShowHint();
            co_return;
        }
    }

    // Any group at all.
    for (size_t i = 0; i < board.ballList.size(); ++i) {
        Ball* ball = alive(i);
        if (ball == nullptr) {
            continue;
        }
        if (IsHintCancelled()) {
            co_return;
        }
        if (ProbeGroup(ball) >= need) {
            ShowHint();
            co_return;
        }
        co_await NextFrame();
    }

    // No group: an earlier hint's glow goes, the push button flashes, and a push now is free.
    HideAllGlowBall();
    board.recommandList.clear();
    if (goals.isClearAllStarGoal) {
        if (UIManager* ui = play::Hud()) {
            ui->SetActiveForceButtonEffect(true);
        }
    }
}

} // namespace nibbora
