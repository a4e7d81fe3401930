// A handle reads its ball only while the ball lives the life it was taken in: once the ball went
// back to the pool (id 0) or came out again (a new id), every read through it is null.

#include "board/BallHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nibbora {
namespace {

TEST(BallHandleTest, GivenAHeldBall_WhenItIsPooledAndHandedOutAgain_ThenTheHandleReadsNull) {
    Ball ball;
    ball.id = 41;
    const BallHandle held(&ball);
    ASSERT_EQ(held.Get(), &ball);

    ball.id = 0; // back in the pool
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_TRUE(held.IsStale());

    ball.id = 57; // out again, as another ball
    ball.ballType = BallType::Rock;
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(held));
    EXPECT_EQ(static_cast<Ball*>(held), nullptr) << "a list walk sees no ball, not the rock";
    EXPECT_TRUE(BallHandle(&ball) == &ball) << "a handle taken in the new life reads it";
}

TEST(BallHandleTest, GivenAListOfHandles_WhenSearchedByPointer_ThenOnlyLiveEntriesMatch) {
    Ball first;
    first.id = 1;
    Ball second;
    second.id = 2;
    std::vector<BallHandle> list{&first, &second};

    EXPECT_NE(std::find(list.begin(), list.end(), &second), list.end());
    second.id = 3;
    EXPECT_EQ(std::find(list.begin(), list.end(), &second), list.end());
    EXPECT_TRUE(BallHandle() == nullptr);
}

} // namespace
} // namespace nibbora
