// Playing the board with the keyboard cursor and the pad: the same chain scores as it does
// dragged with the pointer, and the pause and back buttons reach the play.

#include "board/BoardCursor.h"

#include "ScenarioFixture.h"
#include "presentation/UIManager.h"

#include <cmath>
#include <optional>

namespace nibbora::test {
namespace {

// Plays chains of balls with scripted buttons and stick pushes, and compares the result with the
// same chain dragged by pointer. PlayChainOfFive does the main work: it starts a fresh game, finds
// a path of one colour, holds the chain button, steps from ball to ball and releases, with the
// enum choosing the input. Input takes effect only as the game runs, so each push is followed by a
// frame and then by fixed steps that let the board take the ball into its chain. The remaining
// tests cover backtracking, the item and pause buttons, and when the cursor's marker appears.
enum class Way { Dragged, Keyboard, Stick };

class BoardCursorTest : public ScenarioFixture {
protected:
    // Only two colours carry weight, in equal parts, so neighbours often match and paths of three
    // or five balls are easy to find.
    static constexpr ColourList redAndBlue{0, 0, 200, 0, 200};

    BoardCursor& Cursor() { return *game->Scene().cursor; }

    /// Taps the arrow keys of one of the eight directions (dx, dy each -1, 0 or 1) in one frame.
    void TapArrows(int dx, int dy) {
        // Press and release are both queued before the single frame, so one call is one step. A
        // diagonal is two taps in that same frame: dx = 1, dy = -1 taps Right and Down, which the
        // cursor must take as one direction.
        ScriptedInput& input = game->GetInput();
        const auto tap = [&input](PadButton button) {
            input.Button(button, true);
            input.Button(button, false);
        };
        if (dx != 0) {
            tap(dx > 0 ? PadButton::Right : PadButton::Left);
        }
        if (dy != 0) {
            tap(dy > 0 ? PadButton::Up : PadButton::Down);
        }
        game->RunFrames(1);
    }

    /// The arrow keys that take the cursor from `from` to `to` on the settled heap, tried out with
    /// the chain button up; none when no combination reaches it.
    std::optional<std::pair<int, int>> ArrowsBetween(Ball* from, Ball* to) {
        // Tries the eight directions in turn and returns the first that lands on `to`. The search
        // moves the real cursor and does not put it back, so callers place it again before
        // playing.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                // Each try starts from `from` again, because the previous one may have moved the
                // cursor elsewhere.
                Cursor().PlaceOn(from);
                TapArrows(dx, dy);
                if (Cursor().CurrentBall() == to) {
                    return std::pair{dx, dy};
                }
            }
        }
        return std::nullopt;
    }

    /// Plays a red (else blue) chain of five one way; returns the chain's ids and the score after its pops.
    std::pair<std::vector<int64_t>, int32_t> PlayChainOfFive(Way way) {
        SetUp(); // a fresh game with the same seed: the same heap every time
        StartBoard(redAndBlue);
        // The same seed gives the same heap, so this search picks the same path in every call, and
        // the scores can be compared.
        std::vector<Ball*> path = FindColourPath(5, BallType::Red);
        if (path.empty()) {
            path = FindColourPath(5, BallType::Blue);
        }
        EXPECT_EQ(path.size(), 5u);
        // A fatal assertion cannot be used in a function that returns a value, so a short path is
        // reported by the expectation above and left with an empty result, before any indexing
        // into it.
        if (path.size() != 5) {
            return {};
        }
        ScriptedInput& input = game->GetInput();
        if (way == Way::Dragged) {
            EXPECT_TRUE(game->DragChain(Ids(path)));
        } else {
            std::vector<std::pair<int, int>> arrows;
            if (way == Way::Keyboard) {
                // All four steps are worked out before the chain button goes down, since trying
                // directions with it held would change the chain itself.
                for (size_t i = 0; i + 1 < path.size(); ++i) {
                    const auto step = ArrowsBetween(path[i], path[i + 1]);
                    EXPECT_TRUE(step.has_value()) << "no arrow keys lead from ball " << i << " to the next";
                    // Keeps one entry per step even when none was found, so arrows[i - 1] still
                    // belongs to step i. The pair 0, 0 taps nothing, and the check on the cursor's
                    // ball then reports that step.
                    arrows.push_back(step.value_or(std::pair{0, 0}));
                }
            }
            // Back to the start of the path, as the search for arrows left the cursor further
            // along.
            Cursor().PlaceOn(path[0]);
            input.Button(PadButton::Chain, true);
            game->RunFixedSteps(HeadlessGame::dragHoldSteps);
            for (size_t i = 1; i < path.size(); ++i) {
                if (way == Way::Keyboard) {
                    TapArrows(arrows[i - 1].first, arrows[i - 1].second);
                } else {
                    // Scales the offset between the two balls to length 1, so the push is equally
                    // strong whatever their distance: an offset of (0.3, 0.4) has length 0.5 and
                    // becomes (0.6, 0.8).
                    const Point2 d = path[i]->Position() - path[i - 1]->Position();
                    input.Stick(d * (1.0f / d.Length()));
                    game->RunFrames(1);
                    input.Stick({}); // back to the middle: one step per push
                }
                EXPECT_EQ(Cursor().CurrentBall(), path[i]) << "step " << i;
                game->RunFixedSteps(HeadlessGame::dragHoldSteps);
            }
            EXPECT_EQ(Pointers(Board().board.checkList), path) << "the whole chain is held";
            input.Button(PadButton::Chain, false);
            game->RunFixedSteps(2);
        }
        game->RunUntilPopsEnd();
        return {Ids(path), game->Score()};
    }
};

TEST_F(BoardCursorTest, GivenTheSameChainOfFive_WhenPlayedByKeyboardAndByPad_ThenItScoresAsDragged) {
    const auto [draggedIds, draggedScore] = PlayChainOfFive(Way::Dragged);
    // Makes sure the dragged chain really scored, so the equalities below cannot hold between
    // zeros.
    ASSERT_GE(draggedScore, GameMaster::GetBallsScore(5));
    for (const Way way : {Way::Keyboard, Way::Stick}) {
        const auto [ids, score] = PlayChainOfFive(way);
        // Equal ids show that the runs played the same balls; without that, equal scores would say
        // little about the input.
        EXPECT_EQ(ids, draggedIds) << "the same heap and chain";
        EXPECT_EQ(score, draggedScore) << (way == Way::Keyboard ? "keyboard" : "pad");
    }
}

TEST_F(BoardCursorTest, GivenAChainOfThree_WhenTheCursorBacktracks_ThenTheLastBallLeavesTheChain) {
    StartBoard(redAndBlue);
    const std::vector<Ball*> path = FindColourPath(3, BallType::Red);
    ASSERT_EQ(path.size(), 3u);
    ScriptedInput& input = game->GetInput();
    Cursor().PlaceOn(path[0]);
    input.Button(PadButton::Chain, true);
    game->RunFixedSteps(HeadlessGame::dragHoldSteps);
    // Takes the direction from where the balls are at the time of the push, as the heap may have
    // shifted slightly since the last one.
    const auto push = [&](Ball* from, Ball* to) {
        const Point2 d = to->Position() - from->Position();
        input.Stick(d * (1.0f / d.Length()));
        game->RunFrames(1);
        input.Stick({});
        game->RunFixedSteps(HeadlessGame::dragHoldSteps);
    };
    push(path[0], path[1]);
    push(path[1], path[2]);
    ASSERT_EQ(Board().board.checkList.size(), 3u);
    // Stepping back onto the ball before the last one removes the last from the chain, so three
    // held balls become two.
    push(path[2], path[1]);
    EXPECT_EQ(Pointers(Board().board.checkList), (std::vector<Ball*>{path[0], path[1]}));

    input.Button(PadButton::Chain, false);
    game->RunFixedSteps(2);
    EXPECT_TRUE(Board().board.checkList.empty()) << "two balls are too few: dropped, as with the mouse";
    EXPECT_EQ(game->Score(), 0);
    EXPECT_FALSE(path[0]->isDead);
}

TEST_F(BoardCursorTest, GivenAPlay_WhenItemAndStartButtonsArePressed_ThenTheyActAsTheHudButtons) {
    StartBoard(redAndBlue);
    PlayerInfoManager& profile = *game->Scene().profile;
    profile.SetItemCount(ItemType::Hammer, 1);
    profile.SetItemCount(ItemType::Rainbow, 1);
    for (int i = 0; i < CountOf<ItemType>(); ++i) {
        // Enables the item buttons, so the presses below are not turned down for a button that is
        // off.
        game->Scene().ui->SetItemButton(i, true);
    }
    const auto tap = [this](PadButton button) {
        game->GetInput().Button(button, true);
        game->GetInput().Button(button, false);
        game->RunFrames(1);
    };
    tap(PadButton::Item1);
    EXPECT_TRUE(Board().flags.isUseItemMode);
    EXPECT_EQ(Board().items.itemType, ItemType::Hammer);
    tap(PadButton::Item2);
    EXPECT_EQ(Board().items.itemType, ItemType::Rainbow) << "another item switches, as its button does";
    tap(PadButton::Item2);
    EXPECT_FALSE(Board().flags.isUseItemMode) << "the same again deselects";

    tap(PadButton::Pause);
    // One frame more than the tap itself runs, so that the panel has opened before it is checked.
    game->RunFrames(1);
    EXPECT_TRUE(game->Scene().ui->IsActivedPausePopup());
    tap(PadButton::Item1);
    EXPECT_FALSE(Board().flags.isUseItemMode) << "no item is picked behind the pause panel";
    tap(PadButton::Pause);
    game->RunFrames(1);
    EXPECT_FALSE(game->Scene().ui->IsActivedPausePopup()) << "Start again resumes";
    EXPECT_EQ(game->GetEngine().time.timeScale, 1.0f);
}

TEST_F(BoardCursorTest, GivenAPlay_WhenAKeyIsFirstPressed_ThenTheMarkerShowsOnTheCursorsBall) {
    StartBoard(redAndBlue);
    EXPECT_FALSE(Cursor().IsShown()) << "a mouse player never sees the cursor";
    // The cursor was never placed on a ball here, so this first press must both show it and give
    // it one.
    game->GetInput().Button(PadButton::Right, true);
    game->GetInput().Button(PadButton::Right, false);
    game->RunFrames(1);
    EXPECT_TRUE(Cursor().IsShown());
    ASSERT_NE(Cursor().CurrentBall(), nullptr);
    const SpriteRenderer* marker = Cursor().node->sprite();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->color.a, 1.0f);
    const Point3 at = Cursor().node->WorldPosition();
    // The marker has to sit on the ball itself, within a thousandth of a unit.
    EXPECT_NEAR(at.x, Cursor().CurrentBall()->Position().x, 1e-3f);
    EXPECT_NEAR(at.y, Cursor().CurrentBall()->Position().y, 1e-3f);
}

} // namespace
} // namespace nibbora::test
