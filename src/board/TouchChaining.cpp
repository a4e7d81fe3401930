// The touch half of GameMaster: CheckTouchInput turns the finger into a chain in checkList, one
// decision per fixed step, and marks, focuses and glows the balls on the way. Nothing here
// allocates while a chain is held: the lists keep their capacity and queries reuse scratch space.
//
// Index: [SECTION] Fixed-step reading, Press, Extend and backtrack, Holding, Release,
// Chain rules, Marks and focus, Glow, Touch colliders

#include "board/GameMaster.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"

#include <algorithm>
#include <limits>

namespace nibbora {

namespace {
bool Contains(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}

bool IsLink(const Ball* ball) {
    return ball->ballType == BallType::Link;
}
bool IsUfo(const Ball* ball) {
    return ball->ballType == BallType::UFO;
}
bool IsBomb(const Ball* ball) {
    return ball->ballType == BallType::Bomb;
}

// A finger that lifted this frame is still listed, with phase Ended: it is no longer down.
bool AnyTouchDown(const Input& input) {
    for (int i = 0; i < input.TouchCount(); ++i) {
        const TouchPhase phase = input.GetTouch(i).phase;
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) {
            return true;
        }
    }
    return false;
}
} // namespace

// [SECTION] Fixed-step reading

void GameMaster::CheckTouchInput() {
    Engine* engine = Engine::Current();
    if (engine == nullptr || physics == nullptr) {
        return;
    }
    const Input& input = engine->input;
    const bool mouseDown = input.GetMouseButton(0);
    const bool touchDown = !mouseDown && AnyTouchDown(input);
    if (!mouseDown && !touchDown) {
        touch.isPressUsed = false;
        if (flags.isTouched) {
            ReleaseTouch();
        }
        return;
    }
    if (touch.isPressUsed) {
        return; // an item used this press up, or the press began on a layer over the board
    }
    const Point2 pixels = mouseDown ? input.MousePosition() : input.GetTouch(0).position;
    if (isPointerCovered && isPointerCovered(pixels)) {
        // Over a panel a press is the panel's: one that starts there never reaches a ball, and
        // one under way does not reach further while the pointer is over it.
        if (!flags.isTouched) {
            touch.isPressUsed = true;
        }
        return;
    }

    if (!flags.isTouched) {
        // A press on a tutorial card's button belongs to the button (it closes the card).
        const Point2 pixels = mouseDown ? input.MousePosition() : input.GetTouch(0).position;
        if (const UIManager* ui = UIManager::getInstance(); ui != nullptr && ui->IsTutorialButtonAt(pixels)) {
            touch.isPressUsed = true;
            return;
        }
        flags.isTouched = true;
        flags.isTargetBoss = false;
        flags.isTargetUFO = false;
        // A ball from an earlier press may be back in the pool and re-kinded since.
        touch.touchBall = nullptr;
    }
    touch.clickPos = engine->camera.ScreenToWorldPoint(pixels).XY();

    touch.hit = physics->OverlapPoint(touch.clickPos, touchLayerMask);
    Ball* ball = BallOf(touch.hit);
    if (ball != nullptr) {
        touch.touchBall = ball;
    }
    if (ball != nullptr && !ball->isDead) {
        if (hints.autoFindTime <= 6) {
            hints.autoFindTime = DataMaster::findMatchWaitTime;
        }
        if (!board.bombList.empty()) {
            // An armed bomb is disarmed by sliding onto another ball.
            Ball* armed = touch.lastCheckBall;
            if (!flags.isTuturialMission && ball != armed && armed != nullptr && IsBomb(armed)) {
                armed->HideBombFireMark();
                board.bombList.clear();
                DisableBombArea(armed);
                HideAllGlowBall();
            }
        } else {
            const BallType kind = ball->ballType;
            const bool chainable = ball->IsColour() || IsBomb(ball) || IsLink(ball) || IsUfo(ball);
            if (chainable) {
                if (!ball->isMarked && board.checkList.empty()) {
                    PressBall(ball);
                } else if (!ball->isMarked) {
                    ExtendChain(ball);
                } else if (board.checkList.size() >= 2) {
                    BacktrackChain(ball);
                }
            } else if (kind == BallType::Rock) {
                if (flags.isFeverTime) {
                    BreakRock(ball);
                } else if (flags.isUseItemMode && items.itemType == ItemType::Hammer) {
                    ApplyItem(ball);
                }
            }
            // A press that did not use the selected item ends item mode.
            if (flags.isUseItemMode && !flags.isTuturialMission) {
                CancelUseItem();
            }
        }
    }
    HoldTouch();
}

// [SECTION] Press

void GameMaster::PressBall(Ball* ball) {
    UIManager* ui = UIManager::getInstance();
    if (IsBomb(ball)) {
        if (flags.isUseItemMode) {
            ApplyItem(ball);
            return;
        }
        if (flags.isBombPlaying || Contains(board.bombList, ball)) {
            return;
        }
        touch.lastCheckBall = ball;
        board.bombList.push_back(ball);
        SetBombArea(ball);
        if (flags.isFeverTime) {
            BombPlay();
        } else {
            ball->ShowBombFireMark();
        }
        if (ui != nullptr) {
            ui->SetActiveForceButtonEffect(false);
        }
        return;
    }
    if (flags.isFeverTime) {
        return; // the holding step pops the whole group instead
    }
    if (flags.isUseItemMode) {
        ApplyItem(ball);
        return;
    }
    touch.lastCheckBall = ball;
    board.checkList.push_back(ball);
    if (ball->IsColour()) {
        DisableCheckCol(ball->ballType);
    } else if (IsUfo(ball)) {
        flags.isTargetUFO = true;
    }
    MarkBall(ball);
    RefreshTargets();
    if (ui != nullptr) {
        ui->SetActiveForceButtonEffect(false);
    }
    if (ball->IsColour()) {
        if (AudioManager* audio = AudioManager::getInstance()) {
            audio->PlayBallCharSE(static_cast<int>(ball->ballType));
        }
    }
}

// [SECTION] Extend and backtrack

void GameMaster::ExtendChain(Ball* ball) {
    Ball* last = board.checkList.back();
    touch.lastCheckBall = last;
    if (!IsChainCompatible(*last, *ball) || !IsNeighbour(*last, *ball)) {
        return;
    }
    board.checkList.push_back(ball);
    if (ball->IsColour()) {
        DisableCheckCol(ball->ballType);
    } else if (IsUfo(ball)) {
        flags.isTargetUFO = true;
    } else if (IsLink(ball)) {
        EnableCheckCol(); // after a link any colour may follow
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayLineSE();
    }
    MarkBall(ball);
    RefreshTargets();
}

void GameMaster::BacktrackChain(Ball* ball) {
    Ball* last = board.checkList.back();
    touch.lastCheckBall = last;
    if (ball == last) {
        return;
    }
    // One ball per fixed step: holding on an earlier ball shortens the chain back to it.
    UnMarkBall(last);
    board.checkList.pop_back();
    Ball* newLast = board.checkList.back();
    FocusBall(newLast);
    if (IsLink(newLast)) {
        EnableCheckCol();
    }
    RefreshTargets();
    // Another UFO may still be in the chain.
    flags.isTargetUFO = std::any_of(board.checkList.begin(), board.checkList.end(), IsUfo);
}

void GameMaster::RefreshTargets() {
    if (board.checkList.size() < 3) {
        CancelChainTargets();
        return;
    }
    CheckAllChainTargets();
}

// [SECTION] Holding

void GameMaster::HoldTouch() {
    Ball* held = touch.touchBall;
    if (held == nullptr) {
        return;
    }
    if (IsBomb(held)) {
        if (!flags.isFeverTime) {
            ShowBombArea();
        }
        return;
    }
    if (!held->IsColour()) {
        return;
    }
    if (flags.isFeverTime) {
        if (!flags.isDestroyPlaying && board.deadList->empty() && !held->isDead && !held->isMarked) {
            board.deadList = std::make_shared<BallStack>();
            DestroyMatchBalls(held);
            AddScore(GetBallsScore(static_cast<int32_t>(board.deadList->size())));
            StartDestroyBallPlay(board.deadList, true);
        }
        return;
    }
    if (held->isMarked && !held->isDead) {
        if (--touch.findMatchDelay <= 0) {
            touch.findMatchDelay = findMatchDelayMax;
            RefreshChainGlow(held);
        }
    }
}

// [SECTION] Release

int32_t GameMaster::RequiredChainLength() const {
    if (flags.isTuturialMission) {
        switch (tutorial.tutorialStep) {
        case 0:
            return 3;
        // The item lessons (25 to 27) wait for the box and the item, never for a chain.
        case 1:
        case 20:
        case 23:
            return 6;
        case 9:
            return 7;
        case 28:
            return 4;
        case 29:
            return 5;
        default:
            return std::numeric_limits<int32_t>::max();
        }
    }
    // A UFO in the chain does not count toward its length.
    return mode.matchSuccessCount + (flags.isTargetUFO && touch.touchBall != nullptr ? 1 : 0);
}

void GameMaster::ReleaseTouch() {
    flags.isTouched = false;
    if (!flags.isBombPlaying && !board.bombList.empty()) {
        BombPlay();
    }
    if (static_cast<int32_t>(board.checkList.size()) >= RequiredChainLength()) {
        MatchCheck();
    }
    if (!board.checkList.empty()) {
        UnMarkAll();
    }
    if (!board.seedCheckList.empty()) {
        CancelAttackSeed();
    }
    hints.autoFindTime = DataMaster::findMatchWaitTime;
    EnableCheckCol();
}

// [SECTION] Chain rules

bool GameMaster::IsChainCompatible(const Ball& last, const Ball& next) {
    const bool joins = next.IsColour() || IsLink(&next) || IsUfo(&next);
    if (!joins) {
        return false;
    }
    if (last.ballType == next.ballType && !IsUfo(&last)) {
        return true;
    }
    if (IsUfo(&last) && IsUfo(&next) && last.ufoType == next.ufoType) {
        return true;
    }
    if (IsLink(&last) || IsLink(&next)) {
        return true;
    }
    if (IsUfo(&next) && last.ballType == next.ufoType) {
        return true;
    }
    return IsUfo(&last) && next.ballType == last.ufoType;
}

bool GameMaster::IsNeighbour(const Ball& last, const Ball& next) {
    const Point2 a = last.LocalPosition();
    const Point2 b = next.LocalPosition();
    return Point2::Distance(a, b) <= DataMaster::connectDistance;
}

int32_t GameMaster::ChainCount() const {
    int32_t count = 0;
    for (const Ball* ball : board.checkList) {
        if ((ball->hp == 0 && !IsUfo(ball)) || IsLink(ball)) {
            ++count;
        }
    }
    return count;
}

// [SECTION] Marks and focus

void GameMaster::MarkBall(Ball* ball) {
    if (ball == nullptr || !(ball->IsColour() || IsLink(ball) || IsUfo(ball))) {
        return;
    }
    UnFocusAllCheckedBall();
    FocusBall(ball);
    const int32_t n = static_cast<int32_t>(board.checkList.size());
    ball->MarkBall(n);
    if (n >= 2) {
        ball->DrawLine(board.checkList[static_cast<size_t>(n - 2)]->node);
    }
}

void GameMaster::UnMarkBall(Ball* ball) {
    UnFocusBall(ball);
    ball->UnMarkBall();
}

void GameMaster::UnMarkAll() {
    for (Ball* ball : board.checkList) {
        UnMarkBall(ball);
    }
    HideAllGlowBall();
    board.recommandList.clear();
    board.checkList.clear();
    if (UIManager* ui = UIManager::getInstance()) {
        ui->HideChainUI();
    }
}

void GameMaster::FocusBall(Ball* ball) {
    HideAllUnCheckedGlowBall();
    if (flags.isFeverTime) {
        return;
    }
    ball->SizeUp();
    FindMatchBalls(ball, true);
    const int32_t count = ChainCount();
    if (UIManager* ui = UIManager::getInstance()) {
        const Point2 pos = ball->Position();
        ui->ShowChainUI(count, pos);
        ui->SetBombBornExpect(count, pos);
        const bool overGoalOpen = mode.goalTypes.contains(GoalType::Over) && !goals.isClearOverGoal;
        if (overGoalOpen || mode.rankGameType == RankGameType::Over) {
            ui->SetOverLinkGauge(count, goals.overCountLine);
        }
    }
}

void GameMaster::UnFocusBall(Ball* ball) {
    ball->SizeDefalut();
    if (UIManager* ui = UIManager::getInstance()) {
        ui->HideBornBomb();
        ui->ResetOverLinkGauge();
    }
}

void GameMaster::UnFocusAllCheckedBall() {
    for (Ball* ball : board.checkList) {
        UnFocusBall(ball);
    }
}

// [SECTION] Glow

void GameMaster::HideGlowBall(Ball* ball) {
    ball->HideGlowEffect(false);
}

void GameMaster::HideAllGlowBall() {
    for (Ball* ball : board.ballList) {
        ball->HideGlowEffect(false);
    }
    for (Ball* ball : board.recommandList) {
        ball->HideGlowEffect(false);
    }
    for (Ball* ball : board.checkList) {
        ball->HideGlowEffect(false);
    }
}

void GameMaster::HideAllUnCheckedGlowBall() {
    for (Ball* ball : board.recommandList) {
        if (!Contains(board.checkList, ball) && !Contains(board.rockCheckList, ball) &&
            !Contains(board.seedCheckList, ball)) {
            HideGlowBall(ball);
        }
    }
}

// [SECTION] Touch colliders

void GameMaster::DisableCheckCol(BallType type) {
    for (Ball* ball : board.ballList) {
        if (static_cast<int32_t>(ball->ballType) <= static_cast<int32_t>(BallType::Bomb) &&
            ball->ballType != type) {
            ball->DisableCheckCol();
        }
    }
}

void GameMaster::EnableCheckCol() {
    // The release that made a bomb ends here too: the bomb keeps its born touch block.
    for (Ball* ball : board.ballList) {
        if (!ball->IsTouchBlocked()) {
            ball->EnableCheckCol();
        }
    }
}

} // namespace nibbora
