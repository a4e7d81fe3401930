// Which ball the board cursor snaps to when pushed in a direction.

#include "board/BoardCursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nibbora {
namespace {

TEST(BoardCursorSnap, GivenBallsAroundTheCursor_WhenPushed_ThenTheNearestBallAlongThePushIsChosen) {
    // A hexagonal ring of touching balls (size 1) around the origin, and one farther out to the right.
    const std::vector<Point2> ring{{1.0f, 0.0f},    {0.5f, 0.87f},  {-0.5f, 0.87f}, {-1.0f, 0.0f},
                                   {-0.5f, -0.87f}, {0.5f, -0.87f}, {2.0f, 0.05f}};
    struct Case {
        const char* what;
        Point2 push;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {"right: the touching ball, not the farther one on the same line", {1.0f, 0.0f}, 0},
        {"up and a little right: of two neighbours the one nearer the line", {0.2f, 1.0f}, 1},
        {"an exact stick direction at a neighbour", {-0.5f, -0.87f}, 4},
        {"the length of the push does not matter", {-7.0f, 0.0f}, 3},
        {"no push", {0.0f, 0.0f}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardCursor::SnapTarget({0.0f, 0.0f}, c.push, ring), c.expected) << c.what;
    }
}

TEST(BoardCursorSnap, GivenNoBallWithinTheAngle_WhenPushed_ThenTheCursorStays) {
    // Balls only to the right and straight above: a push left finds nothing, even far off.
    const std::vector<Point2> balls{{1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
    EXPECT_EQ(BoardCursor::SnapTarget({0.0f, 0.0f}, {-1.0f, 0.0f}, balls), std::nullopt);
    EXPECT_EQ(BoardCursor::SnapTarget({0.0f, 0.0f}, {-1.0f, -1.0f}, balls), std::nullopt)
        << "the ball under the cursor is never a target";
    // 55 degrees off the push is still inside the snap angle; 65 is not.
    const float c55 = 0.5736f, s55 = 0.8192f, c65 = 0.4226f, s65 = 0.9063f;
    EXPECT_EQ(BoardCursor::SnapTarget({0.0f, 0.0f}, {1.0f, 0.0f}, {{c55, s55}}), std::optional<size_t>(0));
    EXPECT_EQ(BoardCursor::SnapTarget({0.0f, 0.0f}, {1.0f, 0.0f}, {{c65, s65}}), std::nullopt);
}

} // namespace
} // namespace nibbora
