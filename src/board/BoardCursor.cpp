/*
 * Steers a cursor over the living balls by keys, pad or stick and turns it into pointer input.
 * Update serves the HUD buttons first, then checks who has the input, finds a ball if the old one
 * is gone, steps, drives the pointer and places the marker. lastPosition outlives the ball: a lost
 * cursor goes to the ball nearest to it. drivingPointer records that the cursor holds the pointer
 * down, so a popup or the end of a play can release it.
 */
#include "board/BoardCursor.h"

#include "board/GameMaster.h"
#include "platform/DirectionPick.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "presentation/FocusNavigator.h"
#include "presentation/UIManager.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace nibbora {

namespace {
constexpr int markerSorting = 1100;
constexpr float markerScale = 1.3f;
// A ball off the pushed line counts as this much farther per unit it lies off it.
constexpr float offLineWeight = 1.5f;

bool IsLiving(const Ball* ball) {
    return ball != nullptr && !ball->isDead && ball->node != nullptr && ball->node->ActiveInHierarchy();
}
} // namespace

std::optional<size_t> BoardCursor::SnapTarget(Point2 from, Point2 direction,
                                              const std::vector<Point2>& candidates) {
    // The ball under the cursor (or one on top of it) is where the push starts.
    return PickInDirection(from, direction, candidates,
                           {.maxAngleDegrees = maxSnapAngle, .offLineWeight = offLineWeight, .minDistance = 1e-4f,
                            .byDistance = true});
}

void BoardCursor::Awake() {
    SpriteRenderer& marker = node->sprite() != nullptr ? *node->sprite() : node->AddSpriteRenderer();
    marker.sprite = "board_cursor";
    marker.sortingOrder = markerSorting;
    marker.size = {Ball::ballSize * markerScale, Ball::ballSize * markerScale};
    marker.color = Color::White();
    // Starts transparent. ShowMarker shows and hides the marker through this alpha alone, so the
    // node itself stays active.
    marker.color.a = 0.0f;
}

void BoardCursor::PlaceOn(Ball* ball) {
    current = ball;
    // A null ball leaves lastPosition as it was, and the next Update in a play picks the ball
    // nearest to it.
    if (ball != nullptr) {
        lastPosition = ball->Position();
    }
    shown = true;
}

Point2 BoardCursor::PushedDirection(const Input& input, float deltaTime) {
    // Arrows win over the stick, whose repeat timer is not advanced in such a frame. A zero result
    // means no push.
    if (const Point2 keys = input.ArrowsDown(); keys.x != 0.0f || keys.y != 0.0f) {
        return keys;
    }
    return stickHold.Pushes(input.Stick(), deltaTime) ? input.Stick() : Point2{};
}

void BoardCursor::HandleButtons(const Input& input, GameMaster& game) {
    UIManager* ui = UIManager::getInstance();
    if (ui == nullptr) {
        return;
    }
    // Start toggles the pause; on a result or continue panel the play's buttons are out of reach.
    const bool panelShown = ui->IsActivedClearPopup() || ui->IsActivedRankGameClearPopup() ||
                            ui->IsActivedGameOverPopup() || ui->IsActivedContinuePopup();
    if (panelShown) {
        return;
    }
    // While paused only the pause button counts. The return is needed: the same press would
    // otherwise reach the check below and pause again.
    if (ui->IsActivedPausePopup()) {
        if (input.GetButtonDown(PadButton::Pause)) {
            game.OnClickedResumeButton();
        }
        return;
    }
    if (input.GetButtonDown(PadButton::Pause)) {
        game.OnClickedPauseButton();
        return;
    }
    constexpr PadButton items[] = {PadButton::Item1, PadButton::Item2, PadButton::Item3, PadButton::Item4};
    for (int i = 0; i < 4; ++i) {
        if (input.GetButtonDown(items[i]) && ui->handlers.onClickedUseItemButton) {
            ui->handlers.onClickedUseItemButton(i);
        }
    }
}

Ball* BoardCursor::Reacquire(GameMaster& game) const {
    Ball* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const BallHandle& handle : game.board.ballList) {
        Ball* ball = handle.Get();
        if (!IsLiving(ball)) {
            continue;
        }
        const float distance = (ball->Position() - lastPosition).Length();
        // With no living ball the result stays null. Of two equally near balls the earlier one in
        // the list wins.
        if (distance < best) {
            best = distance;
            nearest = ball;
        }
    }
    return nearest;
}

void BoardCursor::Step(GameMaster& game, Point2 direction) {
    std::vector<Point2> positions;
    std::vector<Ball*> balls;
    positions.reserve(game.board.ballList.size());
    balls.reserve(game.board.ballList.size());
    for (const BallHandle& handle : game.board.ballList) {
        Ball* ball = handle.Get();
        // Both lists grow together, so the index that SnapTarget returns for a position also names
        // its ball.
        if (IsLiving(ball) && ball != current.Get()) {
            positions.push_back(ball->Position());
            balls.push_back(ball);
        }
    }
    // With no ball that way the cursor stays where it is. The caller refreshes lastPosition after
    // a move.
    if (const auto target = SnapTarget(lastPosition, direction, positions)) {
        current = balls[*target];
    }
}

void BoardCursor::Update() {
    Engine* engine = Engine::Current();
    GameMaster* game = GameMaster::getInstance();
    if (engine == nullptr || game == nullptr) {
        return;
    }
    Input& input = engine->input;
    // Runs before the exits below, so pause and items work while the cursor is hidden. The play
    // flags are read after it because a handler may change them.
    HandleButtons(input, *game);
    if (game->flags.isGameMode && !drivingPointer && !shown && !stickHold.IsHeld() && input.KeysAndPadIdle()) {
        return; // nothing to show or drive, whoever has the keys
    }
    const bool boardHasInput = focus == nullptr ? game->flags.isGameMode : focus->BoardHasInput();
    if (!boardHasInput && game->flags.isGameMode) {
        // A popup over the play has the keys: a chain still held lets go, the marker stays.
        if (drivingPointer) {
            input.DrivePointer(input.MousePosition(), false);
            drivingPointer = false;
        }
        return;
    }
    const Point2 direction = PushedDirection(input, engine->time.unscaledDeltaTime);
    const bool pressesPlayButton = focus != nullptr && focus->HasPlayButtonFocus();
    // Starting needs the press itself, going on needs only the held button. A button already down
    // when a popup closes gives GetButton but not GetButtonDown, so it starts no chain.
    const bool chainHeld = input.GetButton(PadButton::Chain) &&
                           (drivingPointer || (input.GetButtonDown(PadButton::Chain) && !pressesPlayButton));
    bool used = direction.x != 0.0f || direction.y != 0.0f || chainHeld;
    for (int i = 0; i < padButtonCount; ++i) {
        used = used || input.GetButtonDown(static_cast<PadButton>(i));
    }
    if (!game->flags.isGameMode) {
        // Between plays the cursor rests (hidden); a chain still held lets go. A press made
        // while a play opens still counts: the cursor shows once the board is playable.
        if (drivingPointer) {
            input.DrivePointer(input.MousePosition(), false);
            drivingPointer = false;
        }
        shown = shown || used;
        // Only the ball is forgotten. lastPosition stays, so the next play begins on the ball
        // nearest to the old place.
        current = nullptr;
        ShowMarker();
        return;
    }
    if (used) {
        shown = true;
    }
    if (!shown) {
        return;
    }

    if (!IsLiving(current.Get())) {
        current = Reacquire(*game);
    }
    // Balls move under physics, so the position is read anew each frame before a step is measured
    // from it.
    if (current) {
        lastPosition = current->Position();
    }
    if (direction.x != 0.0f || direction.y != 0.0f) {
        Step(*game, direction);
        if (current) {
            lastPosition = current->Position();
        }
    }
    // Also runs in the frame the button goes up: drivingPointer is still true then, so one release
    // is sent at the cursor before the flag clears.
    if (chainHeld || drivingPointer) {
        const Point2 pixels = engine->camera.WorldToScreenPoint({lastPosition.x, lastPosition.y, 0.0f});
        input.DrivePointer(pixels, chainHeld);
        drivingPointer = chainHeld;
    }
    ShowMarker();
}

void BoardCursor::ShowMarker() {
    SpriteRenderer* marker = node->sprite();
    if (marker == nullptr) {
        return;
    }
    const bool visible = shown && current;
    marker->color.a = visible ? 1.0f : 0.0f;
    if (visible) {
        node->SetWorldPosition({lastPosition.x, lastPosition.y, 0.0f});
    }
}

} // namespace nibbora
