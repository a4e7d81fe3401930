#pragma once
// Playing the board without a mouse: a cursor that sits on a ball and snaps to the next ball in
// the direction of an arrow key, the d-pad or the left stick. Holding the chain button presses
// the pointer on the cursor's ball, moving drags it from ball to ball, releasing lets go: the
// board sees an ordinary pointer (Input::DrivePointer), so the chain rules are the mouse's own.
// The pause and item buttons call the HUD buttons' own handlers.
//
// The cursor and its marker appear with the first pad or key press; the marker hides between plays.
// A chain starts only with a press of the chain button made while the board has the keys.

#include "board/BallHandle.h"
#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/Types.h"

#include <optional>
#include <vector>

namespace nibbora {

class Ball;
class FocusNavigator;
class GameMaster;

class BoardCursor : public Behaviour {
public:
    /// Stick deflection that counts as a push.
    static constexpr float stickThreshold = 0.5f;
    /// Seconds a held stick waits before stepping again (first wait, then each further step).
    static constexpr float stickFirstRepeat = 0.3f;
    static constexpr float stickRepeat = 0.16f;
    /// The widest angle off the pushed direction (degrees) a ball may be snapped to.
    static constexpr float maxSnapAngle = 60.0f;

    /// The candidate the cursor moves to from `from` when pushed along `direction`: the nearest
    /// ball within maxSnapAngle of it, with balls off the line counting as farther. None when no
    /// ball lies that way.
    static std::optional<size_t> SnapTarget(Point2 from, Point2 direction,
                                            const std::vector<Point2>& candidates);

    /// The ball under the cursor, or null while it is hidden or the board is empty.
    Ball* CurrentBall() const { return current.Get(); }
    bool IsShown() const { return shown; }
    /// Moves the cursor onto a ball (tests and the driver); shows it.
    void PlaceOn(Ball* ball);

    /// The menus' focus: while it says a popup or fade covers the board, the cursor rests (a
    /// held chain lets go). May be null: then the board always has the keys in a play.
    const FocusNavigator* focus = nullptr;

    void Awake() override;
    void Update() override;

private:
    BallHandle current;
    Point2 lastPosition;
    bool shown = false;
    bool drivingPointer = false;
    StickRepeat stickHold{stickThreshold, stickFirstRepeat, stickRepeat};

    Point2 PushedDirection(const Input& input, float deltaTime);
    void HandleButtons(const Input& input, GameMaster& game);
    Ball* Reacquire(GameMaster& game) const;
    void Step(GameMaster& game, Point2 direction);
    void ShowMarker();
};

} // namespace nibbora
