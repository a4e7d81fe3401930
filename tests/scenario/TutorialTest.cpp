// The lessons on their steps: which script runs and what it shows first, and that each lesson
// waits for what it teaches and for nothing else.

#include "PlayFixture.h"

#include "app/Bootstrap.h"
#include "definitions/DBManager.h"
#include "presentation/HudOps.h"
#include "presentation/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nibbora::test {
namespace {

// Plays lessons in a headless game the way a player would and compares the lesson's own state with
// what is expected after each move. A test starts a step, waits for an overlay, a flag or the
// pointing hand, then taps a button or drags over balls and reads tutorialStep, the shown overlay
// numbers, the living balls, the score and the item counts. Begin returns at once, so the waiting
// is left to the test. Balls are still moving when a card appears, so RunUntilSettled comes before
// the row is read by position or a path is searched. Balls are passed to DragChain by id.
class TutorialTest : public PlayFixture {
protected:
    UIManager& Hud() { return *game->Scene().ui; }

    /// Starts the step as its start button does, without waiting for anything.
    void Begin(int32_t stage, int32_t step) {
        // StartStep fills this when it fails, and the assertion prints it. A fatal assertion needs
        // a function that returns void, so Begin has no result to check.
        std::string error;
        ASSERT_TRUE(Bootstrap::StartStep(game->Scene(), {stage, step}, game->Seed(), error)) << error;
    }

    bool RunUntilStepAbove(int32_t value, float seconds = 10.0f) {
        GameMaster& play = Board();
        return game->RunUntil([&play, value] { return play.tutorial.tutorialStep > value; }, seconds);
    }

    // Waits for exactly this card, not for a later one, and returns false when the time runs out,
    // so callers assert on the result.
    bool RunUntilCard(int card, float seconds = 10.0f) {
        return game->RunUntil([this, card] { return Hud().shownTutoStep == card; }, seconds);
    }

    /// Clicks a shown tutorial or HUD button as a player's tap would reach it.
    bool Tap(const std::string& name) {
        // A button that is missing, hidden through a parent or without a button component gives
        // false, as does a click that is refused. Asserting on Tap therefore also proves that the
        // player could see the button at that moment.
        Node* widget = Hud().node->FindDeep(name);
        return widget != nullptr && widget->ActiveInHierarchy() && widget->button() != nullptr &&
               widget->button()->Click();
    }

    // Gives the living balls of the lesson's row from left to right, so that neighbours in the
    // result are neighbours on the board. The row can hold null or dead entries, which are left
    // out; its size is thus the number of balls still to be linked.
    std::vector<int64_t> RowIds() {
        std::vector<Ball*> row;
        for (Ball* ball : Board().tutorial.row) {
            if (ball != nullptr && !ball->isDead) {
                row.push_back(ball);
            }
        }
        std::sort(row.begin(), row.end(), [](const Ball* a, const Ball* b) { return a->Position().x < b->Position().x; });
        return Ids(row);
    }

    // Takes the first living ball of the type in the row's stored order, which need not be the
    // leftmost. Null means none is left, and TapBall turns that null into a failed tap.
    Ball* RowBall(BallType type) {
        for (Ball* ball : Board().tutorial.row) {
            if (ball != nullptr && !ball->isDead && ball->ballType == type) {
                return ball;
            }
        }
        return nullptr;
    }

    /// A tap on the ball (press and release on it).
    bool TapBall(const Ball* ball) { return ball != nullptr && game->DragChain({ball->id}); }
};

// Walks one table through all three overlay kinds. A row names the step, whether the lesson takes
// the place of the start sequence, and the overlay that must come first; a step that is not in the
// table is played at the end as the counterexample.
TEST_F(TutorialTest, GivenEveryLessonStep_WhenStarted_ThenItsScriptShowsItsFirstOverlay) {
    enum class Kind { Card, Small, Focus };
    struct Case {
        int32_t stage;
        int32_t step;
        bool isFull; ///< replaces the start sequence
        Kind kind;
        int number; ///< -1: the seed card of the step's drop letter
    };
    // To read a row: {2, 7, true, Card, 90} means that step 2-7 runs its lesson instead of
    // StartProcess and opens with card 90, while {2, 1, false, Focus, 3} keeps StartProcess and
    // opens with focus 3.
    const std::vector<Case> cases = {
        {1, 1, true, Kind::Card, 0},     {1, 4, false, Kind::Card, 9},    {2, 1, false, Kind::Focus, 3},
        {2, 2, false, Kind::Card, 10},   {2, 3, false, Kind::Focus, 7},   {2, 4, false, Kind::Small, 4},
        {2, 5, false, Kind::Small, 5},   {2, 6, false, Kind::Card, 1},    {2, 7, true, Kind::Card, 90},
        {3, 1, false, Kind::Small, 5},   {3, 2, false, Kind::Card, 4},    {3, 3, false, Kind::Small, 1},
        {3, 4, true, Kind::Card, 6},     {3, 5, false, Kind::Small, 7},   {3, 6, false, Kind::Small, 7},
        {4, 1, false, Kind::Card, -1},   {4, 3, false, Kind::Focus, 5},   {4, 6, false, Kind::Focus, 9},
        {4, 7, false, Kind::Focus, 9},   {5, 4, false, Kind::Focus, 6},   {5, 6, false, Kind::Card, 3},
        {5, 10, false, Kind::Focus, 8},  {5, 11, false, Kind::Small, 6},  {6, 1, false, Kind::Card, 12},
        {6, 2, false, Kind::Small, 3},   {6, 8, false, Kind::Card, 20},   {7, 1, true, Kind::Card, 14},
        {7, 2, false, Kind::Small, 8},   {7, 3, false, Kind::Small, 8},   {8, 1, false, Kind::Card, -1},
        {9, 6, false, Kind::Card, -1},   {10, 8, false, Kind::Card, 21},  {10, 9, false, Kind::Small, 6},
        {11, 1, true, Kind::Card, 5},    {15, 1, true, Kind::Card, 5},    {15, 2, true, Kind::Card, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << "-" << c.step);
        // Called by hand for each row, since the framework runs it just once per test; without it
        // a row would begin on the board and overlays of the row before.
        SetUp();
        Begin(c.stage, c.step);
        UIManager& ui = Hud();
        // The three numbers are -1 while nothing is shown, so the first one to reach 0 or more is
        // the opening overlay. Waiting for any of them lets a wrong kind fail in the comparison
        // below instead of as a timeout.
        ASSERT_TRUE(game->RunUntil(
            [&ui] { return ui.shownTutoStep >= 0 || ui.shownTutoSmall >= 0 || ui.shownTutoFocus >= 0; }, 8.0f));
        // Read at the moment the overlay appears: a lesson beside the normal start still has
        // StartProcess running, a full one never has it running here.
        EXPECT_EQ(Board().sequences.IsRunning("StartProcess"), !c.isFull);
        int expected = c.number;
        // For the rows with -1 the card follows the step's first drop letter: B gives 23, C gives
        // 24 and any other letter 11.
        if (expected < 0) {
            const char16_t letter = game->Scene().db->GetDropType(c.stage, c.step, 0);
            expected = letter == u'B' ? 23 : letter == u'C' ? 24 : 11;
        }
        // Compares the number of the expected kind alone. If another kind came up, this one is
        // still -1 and the comparison fails.
        const int shown = c.kind == Kind::Card    ? ui.shownTutoStep
                          : c.kind == Kind::Small ? ui.shownTutoSmall
                                                  : ui.shownTutoFocus;
        EXPECT_EQ(shown, expected);
    }
    // And a step without a lesson shows none.
    SetUp();
    // Step 1-2 has no row above. Six seconds of play give a lesson time to show itself before the
    // three numbers are checked.
    Begin(1, 2);
    game->RunSeconds(6.0f);
    EXPECT_EQ(Hud().shownTutoStep, -1);
    EXPECT_EQ(Hud().shownTutoSmall, -1);
    EXPECT_EQ(Hud().shownTutoFocus, -1);
}

// Checks that a chain shorter than the row has no effect, first with two of three balls and then
// with three of six, where the same length was enough one card earlier.
TEST_F(TutorialTest, GivenTheFirstLesson_WhenTwoOfTheThreeAreLinked_ThenNothingPopsUntilAllThreeAre) {
    Begin(1, 1);
    ASSERT_TRUE(RunUntilCard(0));
    game->RunUntilSettled();
    const std::vector<int64_t> row = RowIds();
    ASSERT_EQ(row.size(), 3u);
    // True here says that the drag was carried out, not that the chain popped; the step and the
    // ball count below tell that.
    ASSERT_TRUE(game->DragChain({row[0], row[1]}));
    // Half a second lets a wrong pop happen before it is looked for.
    game->RunSeconds(0.5f);
    EXPECT_EQ(Board().tutorial.tutorialStep, 0);
    // The lesson's board holds nothing but the row, so the count over the whole board is 3 as
    // well.
    EXPECT_EQ(game->CountAlive(), 3);
    ASSERT_TRUE(game->DragChain(row));
    EXPECT_EQ(Board().tutorial.tutorialStep, 1);
    EXPECT_EQ(game->Score(), 0) << "a lesson's chain scores nothing";
    // The next card's row is six long, and a chain of three no longer does.
    ASSERT_TRUE(RunUntilCard(1));
    game->RunUntilSettled();
    const std::vector<int64_t> six = RowIds();
    ASSERT_EQ(six.size(), 6u);
    // Three neighbours from the left end would have passed the card before. The step staying at 1
    // shows that the length needed comes from the current card.
    ASSERT_TRUE(game->DragChain({six[0], six[1], six[2]}));
    EXPECT_EQ(Board().tutorial.tutorialStep, 1);
}

TEST_F(TutorialTest, GivenTheRainbowLesson_WhenUsedOnRedThenOnBlue_ThenOnlyTheBlueBecomesALinkAndNoneIsSpent) {
    Begin(2, 7);
    ASSERT_TRUE(RunUntilCard(90));
    // Read once the first card is up, after the gift has been made, and compared again when the
    // item has been used.
    const int32_t owned = game->Profile().ItemCount(ItemType::Rainbow);
    EXPECT_EQ(owned, 1) << "a first attempt with none is given one";
    EXPECT_TRUE(hud::IsShown(Hud().objItemFreeImage[static_cast<size_t>(ItemType::Rainbow)]))
        << "the free mark is on the item being taught";
    EXPECT_FALSE(hud::IsShown(Hud().objItemFreeImage[static_cast<size_t>(ItemType::Hammer)]));
    ASSERT_TRUE(Tap("objItemUseButton1"));
    // The step moves within the click itself; no frame is run between the tap and this check.
    EXPECT_EQ(Board().tutorial.tutorialStep, 22);
    ASSERT_TRUE(RunUntilCard(91));
    game->RunUntilSettled();

    Ball* red = RowBall(BallType::Red);
    // A row without a red ball ends the test here, before the pointer is read on the next line.
    // The tap is carried out, yet neither the ball's type nor the step may change.
    ASSERT_TRUE(TapBall(red));
    EXPECT_EQ(red->ballType, BallType::Red);
    EXPECT_EQ(Board().tutorial.tutorialStep, 22);
    Ball* blue = RowBall(BallType::Blue);
    ASSERT_NE(blue, nullptr);
    // The id is kept so that the ball can be looked up afresh after the tap instead of through the
    // pointer taken before it.
    const int64_t blueId = blue->id;
    ASSERT_TRUE(TapBall(blue));
    EXPECT_EQ(game->FindBall(blueId)->ballType, BallType::Link);
    EXPECT_EQ(Board().tutorial.tutorialStep, 23);
    // The item has done its work and the count is still what it was, so use within the lesson is
    // free.
    EXPECT_EQ(game->Profile().ItemCount(ItemType::Rainbow), owned);

    // The eight balls do not fit one line, yet the settled heap links them all at once.
    ASSERT_TRUE(RunUntilCard(92));
    game->RunUntilSettled();
    const std::vector<int64_t> row = RowIds();
    ASSERT_EQ(row.size(), 8u);
    std::vector<Ball*> balls;
    for (int64_t id : row) {
        balls.push_back(game->FindBall(id));
    }
    // The search may step only on balls of the row, whatever their colour, because the new link
    // ball sits among others. Its order replaces the left to right order, which need not be a
    // chain that can be drawn.
    const std::vector<Ball*> path = FindPath(8, [&balls](const Ball& b, size_t) {
        return std::find(balls.begin(), balls.end(), &b) != balls.end();
    });
    ASSERT_EQ(path.size(), 8u);
    ASSERT_TRUE(game->DragChain(Ids(path)));
    EXPECT_EQ(Board().tutorial.tutorialStep, 24);
    // The middle bomb it leaves goes off by itself and the step starts.
    ASSERT_TRUE(game->RunUntil([this] { return Hud().shownTutoSmall == 0; }, 10.0f));
    EXPECT_FALSE(Board().flags.isTuturialMission);
}

// The lesson takes one turn for its push, and the step must still start with its full number of
// turns.
TEST_F(TutorialTest, GivenThePushLesson_WhenThePushIsPressed_ThenTheLimitIsWhatTheStepGives) {
    Begin(11, 1);
    ASSERT_TRUE(RunUntilCard(5));
    GameMaster& play = Board();
    ASSERT_EQ(play.GetLimitType(), LimitType::Turn);
    const int32_t limit = play.limit.leftTurnMax;
    // The counter begins one above the limit to pay for the push. With a limit of 20 it would show
    // 21 here and 20 after the press below.
    EXPECT_EQ(play.limit.leftTurn, limit + 1);
    ASSERT_TRUE(Tap("buttonForce"));
    EXPECT_EQ(play.tutorial.tutorialStep, 8);
    EXPECT_EQ(play.limit.leftTurn, limit);
    ASSERT_TRUE(game->RunUntil([&play] { return !play.flags.isTuturialMission; }, 5.0f));
    EXPECT_NE(Hud().node->FindDeep("buttonForce")->Parent(), Hud().objTutorialLayer) << "the button is back";
}

// The first start shows card 5 in place of the start sequence; after a retry the start sequence
// must run instead, and play must open with no card shown.
TEST_F(TutorialTest, GivenStage15_WhenRetried_ThenTheStepPlaysWithoutItsLesson) {
    Begin(15, 1);
    ASSERT_TRUE(RunUntilCard(5));
    Board().Retry();
    EXPECT_TRUE(Board().sequences.IsRunning("StartProcess"));
    EXPECT_FALSE(Board().sequences.IsRunning("PlayTutorial"));
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    EXPECT_FALSE(Board().flags.isTuturialMission);
    EXPECT_EQ(Hud().shownTutoStep, -1);
}

// The gift depends on two things, the hammers owned and the stars already stored for the step. The
// lesson itself has to run to its end in all three cases.
TEST_F(TutorialTest, GivenTheHammerLesson_WhenFollowed_ThenAHammerIsGivenOnlyToAFirstAttemptWithoutOne) {
    struct Case {
        int32_t owned;
        int32_t storedStars;
        int32_t ownedAfter;
    };
    // Using the hammer costs nothing, so the last number is owned plus gift: 0 + 1 = 1 on a first
    // attempt without one, 1 + 0 = 1 when one is owned, and 0 + 0 = 0 when two stars show an
    // earlier success.
    for (const Case c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{0, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.owned << " owned, " << c.storedStars << " stars");
        SetUp();
        // Items and stars are written before Begin, since the lesson reads them to decide on the
        // gift.
        game->Profile().SetItemCount(ItemType::Hammer, c.owned);
        Settings().SetStageStar(DBManager::GetStageKey(2, 1), c.storedStars);
        Begin(2, 1);
        // The button pointer can still be null early in the start, so it is tested before its
        // state is read.
        ASSERT_TRUE(game->RunUntil(
            [this] { return Board().items.objTutoboxButton != nullptr && Board().items.objTutoboxButton->ActiveSelf(); },
            8.0f));
        ASSERT_TRUE(Tap("objTutoboxButton"));
        game->RunSeconds(0.2f);
        EXPECT_TRUE(Board().flags.isUseItemMode);
        EXPECT_EQ(Board().items.itemType, ItemType::Hammer);
        // Choosing the hammer does not open the board; the start sequence has to finish before a
        // tap on a ball counts.
        ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
        game->RunUntilSettled();
        // The hand points at the ball to use it on.
        ASSERT_TRUE(game->RunUntil([this] { return Board().tutorial.handTarget != nullptr; }, 2.0f));
        Ball* target = Board().tutorial.handTarget;
        ASSERT_TRUE(TapBall(target));
        EXPECT_EQ(Board().tutorial.tutorialStep, 27);
        ASSERT_TRUE(game->RunUntil([this] { return !Board().flags.isTuturialMission; }, 5.0f));
        // Compared after the lesson has ended, so both the gift and the use are in the number.
        EXPECT_EQ(game->Profile().ItemCount(ItemType::Hammer), c.ownedAfter);
        EXPECT_FALSE(Board().flags.isUseItemMode);
    }
}

TEST_F(TutorialTest, GivenTheTimeLesson_WhenItsPanelsAreUp_ThenTheClockWaitsAndStartsFullWhenTheyAreClosed) {
    Begin(5, 10);
    GameMaster& play = Board();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    ASSERT_EQ(play.GetLimitType(), LimitType::Time);
    // The board is already playable, so the clock would be running by now if the open panel did
    // not hold it.
    game->RunSeconds(4.0f);
    EXPECT_EQ(play.limit.leftTime, play.limit.leftTimeMax);
    EXPECT_EQ(play.GetLimitType(), LimitType::Time) << "the step stays a time step";
    ASSERT_TRUE(Tap("objTutoboxButton"));
    // Closing the first panel brings a second one with its own button. The clock is held through
    // both, and two more seconds check the second.
    ASSERT_TRUE(game->RunUntil([&play] { return play.objTutoFrameButton->ActiveSelf(); }, 5.0f));
    game->RunSeconds(2.0f);
    EXPECT_EQ(play.limit.leftTime, play.limit.leftTimeMax);
    ASSERT_TRUE(Tap("objTutoFrameButton"));
    EXPECT_EQ(play.limit.leftTime, play.limit.leftTimeMax);
    game->RunSeconds(3.0f);
    EXPECT_LT(play.limit.leftTime, play.limit.leftTimeMax);
    // Three seconds of play may cost from one to four units, which leaves room for where the first
    // tick falls: with a maximum of 60 anything from 56 to 59 passes.
    EXPECT_GE(play.limit.leftTime, play.limit.leftTimeMax - 4);
}

TEST_F(TutorialTest, GivenTheBombLesson_WhenAChainOfSixIsMadeBeforeTheBombGoesOff_ThenTheLessonWaitsForTheBomb) {
    ColourList shares{};
    // Green alone gets a share, so that chains of six and of three can be found on the board.
    shares[static_cast<size_t>(BallType::Green)] = 200;
    ASSERT_TRUE(game->StartBoard(5, 4, HeadlessGame::PlainRecord(shares)));
    GameMaster& play = Board();
    ASSERT_EQ(play.tutorial.tutorialStep, 25);
    ASSERT_TRUE(Tap("objTutoboxButton"));
    game->RunSeconds(0.2f);
    ASSERT_EQ(play.items.itemType, ItemType::Bomb);
    // The hand picks its ball some time after the item is chosen, so its target is waited for
    // rather than read at once.
    ASSERT_TRUE(game->RunUntil([&play] { return play.tutorial.handTarget != nullptr; }, 2.0f));
    ASSERT_TRUE(TapBall(play.tutorial.handTarget));
    ASSERT_EQ(play.tutorial.tutorialStep, 27) << "the ball became the item bomb";
    game->RunUntilSettled();

    // Six linked while the lesson waits for the bomb: nothing pops and the lesson stays.
    const std::vector<Ball*> six = FindColourPath(6, BallType::Green);
    ASSERT_EQ(six.size(), 6u);
    // Counted after the board has settled and just before the drag, so that a difference can come
    // only from the chain.
    const int alive = game->CountAlive();
    ASSERT_TRUE(game->DragChain(Ids(six)));
    game->RunSeconds(1.0f);
    EXPECT_EQ(play.tutorial.tutorialStep, 27);
    EXPECT_EQ(game->CountAlive(), alive);
    EXPECT_TRUE(play.flags.isTuturialMission);

    // The bomb the hand points at ends it.
    ASSERT_TRUE(game->RunUntil([&play] { return play.tutorial.handTarget != nullptr; }, 2.0f));
    Ball* bomb = play.tutorial.handTarget;
    ASSERT_EQ(bomb->ballType, BallType::Bomb);
    ASSERT_TRUE(TapBall(bomb));
    ASSERT_TRUE(game->RunUntil([&play] { return !play.flags.isTuturialMission; }, 5.0f));
    EXPECT_EQ(play.tutorial.tutorialStep, 28);
    EXPECT_FALSE(play.flags.isUseItemMode) << "the lesson ends with no item chosen";
    // Taken after the lesson, as the base for the last check: if an item were still chosen, the
    // next press would use a bomb and lower the count.
    const int32_t bombs = game->Profile().ItemCount(ItemType::Bomb);
    EXPECT_GE(bombs, 1);
    // The next ordinary press is an ordinary chain and spends nothing.
    game->RunUntilSettled();
    const std::vector<Ball*> three = FindColourPath(3, BallType::Green);
    ASSERT_TRUE(game->DragChain(Ids(three)));
    EXPECT_EQ(game->Profile().ItemCount(ItemType::Bomb), bombs);
    EXPECT_GT(game->Score(), 0);
}

// Sends a drag and then a tap through the same open card, and repeats the drag once the card is
// gone to show that the balls were linkable all along.
TEST_F(TutorialTest, GivenAPictureCardWaitingForItsTap_WhenTheTapLandsOverTheBoard_ThenItClosesTheCardAndPressesNoBall) {
    ColourList shares{};
    shares[static_cast<size_t>(BallType::Red)] = 200;
    ASSERT_TRUE(game->StartBoard(1, 4, HeadlessGame::PlainRecord(shares)));
    GameMaster& play = Board();
    ASSERT_TRUE(game->RunUntil([&play] { return play.objTutoFrameButton->ActiveSelf(); }, 3.0f));
    // The path is found while the card covers the board, so the drag and the tap below land on
    // real balls and a leak through the card would show.
    const std::vector<Ball*> three = FindColourPath(3, BallType::Red);
    ASSERT_EQ(three.size(), 3u);
    const int alive = game->CountAlive();
    // A drag over the card is no tap: it neither closes the card nor links the balls under it.
    ASSERT_TRUE(game->DragChain(Ids(three)));
    // Two frames let the card react to the input before the step is read.
    game->RunFrames(2);
    EXPECT_EQ(play.tutorial.tutorialStep, 90);
    EXPECT_EQ(game->CountAlive(), alive);
    // A tap on a ball under it closes the card and presses nothing.
    ASSERT_TRUE(TapBall(three[0]));
    game->RunFrames(2);
    EXPECT_EQ(play.tutorial.tutorialStep, 91) << "the card is closed";
    EXPECT_EQ(game->Score(), 0);
    EXPECT_EQ(game->CountAlive(), alive);
    // An empty list shows that the tap did not start a chain on the ball beneath.
    EXPECT_TRUE(play.board.checkList.empty());
    // The card gone, the same drag is a chain.
    game->RunSeconds(1.0f);
    // Searched again, because the balls may have moved during the second that has passed.
    const std::vector<Ball*> again = FindColourPath(3, BallType::Red);
    ASSERT_TRUE(game->DragChain(Ids(again)));
    EXPECT_GT(game->Score(), 0);
}

} // namespace
} // namespace nibbora::test
