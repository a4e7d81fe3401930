// Items on the settled heap: what each item does to each kind of pressed ball, what it spends and
// what it refuses; the press an item used up; selection by the buttons; and the push.

#include "PlayFixture.h"
#include "presentation/UIManager.h"

#include <string>

namespace nibbora::test {
namespace {

// Scenario tests that drive a headless game with presses and button clicks, then check what an
// item changed on the board, in the stock and in the score. Most item tests follow one path: start
// a board, pick or make a target ball, arm an item with Select, play the finger with PressOn, and
// read the state back. Tests built on a table call SetUp and start a new board for each row, so
// they fetch the board and ball pointers again after that. Values compared later are read before
// the press. The button tests go through the scene's widgets instead, and the last test drives the
// push directly.
class ItemsTest : public PlayFixture {
protected:
    PlayerInfoManager& Profile() { return game->Profile(); }

    /// A colour ball near the middle of the heap, uncovered.
    Ball* MiddleColourBall() {
        // Stays null when no ball qualifies, so callers assert on the result before using it.
        Ball* best = nullptr;
        float bestDistance = 1e9f;
        for (Ball* ball : game->Balls()) {
            const float d = Point2::Distance(ball->Position(), Point2{0.0f, -2.0f});
            // A cover shows up as hp: AddCover(1) leaves hp at 1, so hp 0 means uncovered. The
            // strict comparison keeps the first of two equally near balls.
            if (!ball->isDead && ball->IsColour() && ball->hp == 0 && d < bestDistance) {
                best = ball;
                bestDistance = d;
            }
        }
        return best;
    }

    void Select(ItemType item, int32_t owned = 3) {
        // The stock is set before the button handler runs, because a button whose item is not
        // owned selects nothing.
        Profile().SetItemCount(item, owned);
        Board().OnClickedUseItemButton(static_cast<int32_t>(item));
    }

    /// Presses the ball, holds for `holdSeconds` (the finger kept over its place) and lets go.
    void PressOn(Ball* ball, float holdSeconds = 0.04f) {
        // The position is read once, so the finger stays where the ball was at the press even if
        // the heap moves it. The two fixed steps after the release let the game act on it before
        // the caller checks anything.
        game->Press(ball->Position());
        game->RunSeconds(holdSeconds);
        game->Release();
        game->RunFixedSteps(2);
    }

    void ClickWidget(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the calling test: the failure is recorded
        // and the test runs on with the click not made.
        Node* widget = game->Scene().root->FindDeep(name);
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_NE(widget->button(), nullptr) << name;
        widget->button()->Click();
    }
};

// [SECTION] Effects

TEST_F(ItemsTest, GivenTheHammer_WhenPressedOnEachKind_ThenItBreaksWhatItMaySpendingOneOrRefuses) {
    struct Case {
        std::string kind;
        // Applied to a plain uncovered colour ball, so an empty lambda keeps it as it is.
        std::function<void(Ball&)> make;
        bool isUsed;
        int32_t score; ///< points of the use
        // Tells whether the living count ends where it began. That holds for a broken ball that
        // gets a successor and for a refused one that never left; only the chain bomb ends one
        // short.
        bool isReplaced;
    };
    const std::vector<Case> cases = {
        {"colour ball", [](Ball&) {}, true, DataMaster::ballScore, true},
        {"two covers", [](Ball& b) { b.AddCover(2); }, true,
         2 * DataMaster::jellyScore + DataMaster::ballScore, true},
        {"chain bomb", [](Ball& b) { b.InitBomb(BombType::BombS); }, true, 0, false},
        {"item bomb", [](Ball& b) { b.InitBombItem(); }, false, 0, true},
        {"link ball", [](Ball& b) { b.InitLink(); }, false, 0, true},
        {"UFO", [](Ball& b) { b.InitUFO(2, 3, 0); }, false, 0, true},
        {"boss", [](Ball& b) { b.InitBoss(BombType::End); }, false, 0, true},
        {"drop", [](Ball& b) { b.InitDrop(0, 0); }, false, 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        StartBoard(fiveColours);
        GameMaster& play = Board();
        Ball* target = MiddleColourBall();
        ASSERT_NE(target, nullptr);
        c.make(*target);
        // A ball just made into another kind takes no touch for a short while. Waiting that out
        // lets the press reach the item.
        game->RunSeconds(Ball::bornTouchBlockSeconds + 0.05f);
        // The id is kept because a broken ball may be gone from the board afterwards, which makes
        // the old pointer unfit for the check.
        const int64_t id = target->id;
        const int32_t scoreBefore = game->Score();
        const int aliveBefore = game->CountAlive();
        // Two owned tell the outcomes apart: 1 left after a use, 2 after a refusal.
        Select(ItemType::Hammer, 2);
        ASSERT_TRUE(play.flags.isUseItemMode) << c.kind;

        PressOn(target);

        EXPECT_FALSE(play.flags.isUseItemMode) << c.kind << ": item mode ends either way";
        EXPECT_EQ(play.items.itemType, ItemType::End) << c.kind;
        EXPECT_EQ(Profile().ItemCount(ItemType::Hammer), c.isUsed ? 1 : 2) << c.kind;
        // The stored settings are compared as well as the profile, so a count spent in memory but
        // not saved fails here.
        EXPECT_EQ(Settings().ItemCount(ItemType::Hammer), c.isUsed ? 1 : 2) << c.kind << ": stored";
        const Ball* after = game->FindBall(id);
        // A broken ball counts either way: already removed, or still listed and marked dead.
        EXPECT_EQ(after == nullptr || after->isDead, c.isUsed) << c.kind;
        EXPECT_EQ(game->Score() - scoreBefore, c.score) << c.kind;
        // The score is compared before this wait and the living count after it, since a
        // replacement is only sure to be there once the pops have ended.
        game->RunUntilPopsEnd();
        EXPECT_EQ(game->CountAlive(), c.isReplaced ? aliveBefore : aliveBefore - 1) << c.kind;
        EXPECT_TRUE(play.board.checkList.empty()) << c.kind << ": no chain starts from the press";
    }
}

TEST_F(ItemsTest,
       GivenTheRainbowOrTheBomb_WhenPressedOnAnUncoveredOrACoveredBall_ThenOnlyTheUncoveredChanges) {
    struct Case {
        ItemType item;
        bool isCovered;
        // End serves as a marker for a refusal: the expected kind is then the colour read before
        // the press, and the one item owned must still be there.
        BallType kindAfter; ///< End: unchanged
    };
    for (const Case c :
         {Case{ItemType::Rainbow, false, BallType::Link}, Case{ItemType::Rainbow, true, BallType::End},
          Case{ItemType::Bomb, false, BallType::Bomb}, Case{ItemType::Bomb, true, BallType::End}}) {
        SetUp();
        StartBoard(fiveColours);
        Ball* target = MiddleColourBall();
        ASSERT_NE(target, nullptr);
        const BallType colour = target->ballType;
        if (c.isCovered) {
            // The single cover must survive: hp is still 1 after the press, so a refused item does
            // not wear the cover down either.
            target->AddCover(1);
        }
        Select(c.item, 1);

        PressOn(target);

        const std::string label = std::string(c.item == ItemType::Rainbow ? "Rainbow" : "Bomb") +
                                  (c.isCovered ? " on a covered ball" : " on an uncovered ball");
        const bool isChanged = c.kindAfter != BallType::End;
        EXPECT_EQ(target->ballType, isChanged ? c.kindAfter : colour) << label;
        // Only the Bomb item sets this flag; a ball turned into a link ball, or left unchanged,
        // must not carry it.
        EXPECT_EQ(target->isItemBomb, c.item == ItemType::Bomb && isChanged) << label;
        EXPECT_EQ(target->hp, c.isCovered ? 1 : 0) << label;
        EXPECT_EQ(Profile().ItemCount(c.item), isChanged ? 0 : 1) << label;
        EXPECT_FALSE(Board().flags.isUseItemMode) << label;
    }
}

TEST_F(ItemsTest, GivenThePallette_WhenPressedOnRedAtAClearAllStep_ThenEveryRedPopsAndTheStepClears) {
    StartPlay(20, 8);
    GameMaster& play = Board();
    ASSERT_TRUE(play.mode.goalTypes.contains(GoalType::ClearAllStar));
    // Guards the step's data: without an open Red goal, the clear at the end would not prove that
    // the Pallette met it.
    ASSERT_EQ(play.goals.clearStarGoalCounts[static_cast<size_t>(BallType::Red)], 1);
    Ball* red = FindColourPath(1, BallType::Red).front();
    // A covered Red is broken free and popped with the rest.
    for (Ball* ball : game->Balls()) {
        // The pressed ball is skipped so that it stays uncovered, and the loop stops after
        // covering one other Red.
        if (ball != red && ball->ballType == BallType::Red) {
            ball->AddCover(2);
            break;
        }
    }
    Select(ItemType::Pallette, 1);

    PressOn(red);

    // Checked straight after the press, so all Reds must be dead at once, while the step clear
    // below may take up to five seconds.
    EXPECT_EQ(CountLiving(BallType::Red), 0);
    EXPECT_EQ(Profile().ItemCount(ItemType::Pallette), 0);
    EXPECT_TRUE(game->RunUntil([&play] { return play.flags.isStageClear; }, 5.0f));
}

TEST_F(ItemsTest, GivenTheSpecialBallsOfShippedSteps_WhenAnItemIsPressedOnThem_ThenOnlyTheHammerBreaksARock) {
    struct Case {
        std::string label;
        int32_t stage;
        int32_t step;
        BallType kind;
        ItemType item;
        bool isUsed;
    };
    const std::vector<Case> cases = {
        {"Hammer on a strength-2 rock at 5-2", 5, 2, BallType::Rock, ItemType::Hammer, true},
        {"Rainbow on a rock at 5-2", 5, 2, BallType::Rock, ItemType::Rainbow, false},
        {"Hammer on the boss at 4-4", 4, 4, BallType::Boss, ItemType::Hammer, false},
        {"Pallette on the boss at 4-4", 4, 4, BallType::Boss, ItemType::Pallette, false},
        {"Hammer on a UFO at 8-6", 8, 6, BallType::UFO, ItemType::Hammer, false},
        {"Bomb on a UFO at 8-6", 8, 6, BallType::UFO, ItemType::Bomb, false},
    };
    for (const Case& c : cases) {
        SetUp();
        StartPlay(c.stage, c.step);
        GameMaster& play = Board();
        Ball* target = nullptr;
        for (Ball* ball : game->Balls()) {
            // The kind must already be on the started board; if the step deals none, the assertion
            // below stops the test rather than pressing nothing.
            if (!ball->isDead && ball->ballType == c.kind) {
                target = ball;
                break;
            }
        }
        ASSERT_NE(target, nullptr) << c.label;
        // Fixing the strength at 2 keeps the rock rows independent of what the step dealt. It
        // comes before hp is read, so the refusal check compares with the new value.
        if (c.kind == BallType::Rock) {
            target->InitRock(2); // the Hammer breaks a rock at any strength
        }
        const int64_t id = target->id;
        const int32_t hp = target->hp;
        const int32_t bossHp = play.goals.bossHp;
        const int32_t rockGoal = play.goals.rockGoalCount;
        const int32_t scoreBefore = game->Score();
        const int aliveBefore = game->CountAlive();
        Select(c.item, 1);

        PressOn(target);

        EXPECT_FALSE(play.flags.isUseItemMode) << c.label;
        EXPECT_EQ(Profile().ItemCount(c.item), c.isUsed ? 0 : 1) << c.label;
        const Ball* after = game->FindBall(id);
        EXPECT_EQ(after == nullptr || after->isDead, c.isUsed) << c.label;
        if (!c.isUsed) {
            EXPECT_EQ(after->hp, hp) << c.label;
            EXPECT_EQ(play.goals.bossHp, bossHp) << c.label;
            EXPECT_EQ(game->Score(), scoreBefore) << c.label;
        } else {
            // One use pays rockAScore once, although the rock has strength 2.
            EXPECT_EQ(game->Score() - scoreBefore, DataMaster::rockAScore) << c.label;
            // The rock goal drops by one and stops at zero: 3 becomes 2, while 0 stays 0.
            EXPECT_EQ(play.goals.rockGoalCount, std::max(0, rockGoal - 1)) << c.label;
            game->RunUntilPopsEnd();
            EXPECT_EQ(game->CountAlive(), aliveBefore) << c.label << ": the rock is replaced";
        }
    }
}

// [SECTION] The press after an item

TEST_F(ItemsTest, GivenAnItemUsedOrRefusedOnABomb_WhenTheFingerStaysDown_ThenThePressStartsNothingMore) {
    struct Case {
        std::string label;
        ItemType item;
        bool isOnBomb;
    };
    const std::vector<Case> cases = {
        {"Rainbow, then held on the new link ball", ItemType::Rainbow, false},
        {"Bomb item, then held on the new item bomb", ItemType::Bomb, false},
        {"Rainbow refused by a chain bomb", ItemType::Rainbow, true},
        {"Pallette refused by a chain bomb", ItemType::Pallette, true},
    };
    for (const Case& c : cases) {
        SetUp();
        StartBoard(fiveColours);
        GameMaster& play = Board();
        Ball* target = MiddleColourBall();
        ASSERT_NE(target, nullptr);
        if (c.isOnBomb) {
            // Only the refusal rows start from a bomb; in the others the item itself makes the new
            // ball under the finger.
            target->InitBomb(BombType::BombM);
            game->RunSeconds(Ball::bornTouchBlockSeconds + 0.05f);
        }
        const int64_t id = target->id;
        const int32_t turnsBefore = play.limit.leftTurn;
        Select(c.item, 1);

        game->Press(target->Position());
        game->RunSeconds(0.6f); // well past the bomb's touch block
        EXPECT_TRUE(play.board.checkList.empty()) << c.label;
        EXPECT_TRUE(play.board.bombList.empty()) << c.label << ": nothing armed";
        game->Release();
        // Half a second after the release gives a bomb set off by mistake time to start playing,
        // so the checks below would catch it.
        game->RunSeconds(0.5f);

        EXPECT_FALSE(play.flags.isBombPlaying) << c.label;
        const Ball* after = game->FindBall(id);
        ASSERT_NE(after, nullptr) << c.label << ": the ball is still there";
        EXPECT_FALSE(after->isDead) << c.label;
        EXPECT_EQ(play.limit.leftTurn, turnsBefore) << c.label;
        EXPECT_EQ(Profile().ItemCount(c.item), c.isOnBomb ? 1 : 0) << c.label;

        // The next press is read again.
        Ball* next = FindColourPath(1, BallType::Red).front();
        game->Press(next->Position());
        game->RunFixedSteps(2);
        EXPECT_EQ(play.board.checkList.size(), 1u) << c.label << ": a new press starts a chain";
        game->Release();
        game->RunFixedSteps(1);
    }
}

// [SECTION] Selection

TEST_F(ItemsTest, GivenTheItemButtons_WhenPressed_ThenTheySelectSwitchDeselectOrOfferMore) {
    StartBoard(fiveColours);
    GameMaster& play = Board();
    PlayerInfoManager& profile = Profile();
    profile.SetItemCount(ItemType::Hammer, 1);
    profile.SetItemCount(ItemType::Rainbow, 1);
    profile.SetItemCount(ItemType::Bomb, 0);
    for (int i = 0; i < CountOf<ItemType>(); ++i) {
        game->Scene().ui->SetItemButton(i, true);
    }

    // The number in the widget name is the item's enum value: 0 is Hammer, 1 is Rainbow and 3 is
    // Bomb.
    ClickWidget("objItemUseButton0");
    EXPECT_TRUE(play.flags.isUseItemMode);
    EXPECT_EQ(play.items.itemType, ItemType::Hammer);
    ClickWidget("objItemUseButton1");
    EXPECT_TRUE(play.flags.isUseItemMode);
    EXPECT_EQ(play.items.itemType, ItemType::Rainbow) << "another button switches";
    ClickWidget("objItemUseButton1");
    EXPECT_FALSE(play.flags.isUseItemMode) << "the same button again deselects";
    EXPECT_EQ(play.items.itemType, ItemType::End);

    ClickWidget("objItemUseButton3");
    EXPECT_FALSE(play.flags.isUseItemMode) << "none owned: nothing is selected";
    // The profile keeps its own selected item, apart from the board's: it names the Bomb although
    // item mode stays off.
    EXPECT_EQ(profile.selectedItem, ItemType::Bomb) << "the offer to get more is for the Bomb";
    // The popup may be absent from the scene; the selection above is then the only evidence of the
    // offer.
    if (profile.objItemAddPopup != nullptr) {
        EXPECT_TRUE(profile.IsActivedItemAddPopup());
    }
}

// [SECTION] The push

TEST_F(ItemsTest, GivenThePushButton_WhenPressed_ThenItCostsAMoveOnlyOnMoveStepsFromStageElevenUnlessHinted) {
    struct Case {
        int32_t stage;
        int32_t step;
        bool isHinted;
        int32_t movesSpent;
    };
    for (const Case c :
         {Case{4, 4, false, 0}, Case{11, 2, false, 1}, Case{11, 2, true, 0}, Case{11, 4, false, 0}}) {
        SetUp();
        StartPlay(c.stage, c.step);
        GameMaster& play = Board();
        UIManager& ui = *game->Scene().ui;
        const std::string label = std::to_string(c.stage) + "-" + std::to_string(c.step) +
                                  (c.isHinted ? " while the push hint shows" : "");
        ui.SetActiveForceButtonEffect(c.isHinted);
        // Moved off its full value, so the check below proves that the push restarts the idle
        // countdown.
        play.hints.autoFindTime = 1;
        const int32_t turnsBefore = play.limit.leftTurn;
        const int32_t timeBefore = play.limit.leftTime;

        ClickWidget("buttonForce");

        EXPECT_EQ(turnsBefore - play.limit.leftTurn, c.movesSpent) << label;
        EXPECT_EQ(play.limit.leftTime, timeBefore) << label;
        EXPECT_EQ(play.hints.autoFindTime, DataMaster::findMatchWaitTime) << label;
        EXPECT_FALSE(ui.IsActivedForceButtonEffect()) << label;
    }
}

TEST_F(ItemsTest, GivenAStep_WhenItStarts_ThenTheShuffleGaugeShowsOnlyWithAMoveLimit) {
    struct Case {
        int32_t stage;
        int32_t step;
        bool isShown;
    };
    for (const Case c : {Case{4, 4, true}, Case{11, 4, false}, Case{99, 3, false}}) {
        SetUp();
        StartPlay(c.stage, c.step);
        const Node* gauge = game->Scene().root->FindDeep("objShuffleGauge");
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->ActiveInHierarchy(), c.isShown) << c.stage << "-" << c.step;
        // The gauge starts full on every row, including those where it is hidden.
        EXPECT_FLOAT_EQ(Board().items.shuffleGaugeValue, DataMaster::shuffleValueMax);
    }
}

TEST_F(ItemsTest, GivenASettledHeap_WhenPushed_ThenEveryBallIsShovedOnceAndTheHeapStaysInTheContainer) {
    StartBoard(fiveColours);
    GameMaster& play = Board();
    Ball* low = nullptr;
    for (Ball* ball : game->Balls()) {
        if (ball->rigid != nullptr && !ball->isDead &&
            (low == nullptr || ball->LocalPosition().y < low->LocalPosition().y)) {
            low = ball;
        }
    }
    ASSERT_NE(low, nullptr);
    // A rotation-frozen body turns with the rest.
    low->rigid->SetFreezeRotation(true);
    // The physics step leaves a frozen body's angle alone, so a change in it can only come from
    // the push itself.
    const float lowTurn = low->rigid->GetRotation();
    const int aliveBefore = game->CountAlive();

    // Averages over living balls with a body. The lowest ball found above is one of them, so the
    // count is not zero.
    auto meanRise = [this] {
        float sum = 0.0f;
        int n = 0;
        for (Ball* ball : game->Balls()) {
            if (ball->rigid != nullptr && !ball->isDead) {
                sum += ball->rigid->GetVelocity().y;
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    };
    game->RunFixedSteps(1);
    // A settled heap still moves slightly, so the lift is measured against this reading and not
    // against zero.
    const float riseAtRest = meanRise();

    play.OnClickedAddForceButton(false);
    // Read before another step runs: -10 degrees a second over a 0.02 s step is -0.2 degrees.
    EXPECT_FLOAT_EQ(low->rigid->GetRotation(), lowTurn - 0.2f) << "one fixed step of -10 degrees a second";
    game->RunFixedSteps(1);
    // The heap lies below the pivot height: on the whole it is lifted, by a shove, not a throw.
    EXPECT_GT(meanRise(), riseAtRest + 0.05f);
    EXPECT_LT(meanRise(), 3.0f);

    // Three seconds let the lifted heap fall back. No ball may be lost, and none may end below the
    // floor or beyond the side walls.
    game->RunSeconds(3.0f);
    EXPECT_EQ(game->CountAlive(), aliveBefore);
    for (Ball* ball : game->Balls()) {
        const Point2 p = ball->LocalPosition();
        EXPECT_TRUE(p.y > -6.0f && std::abs(p.x) < 4.0f) << "ball " << ball->id << " left the container";
    }
}

} // namespace
} // namespace nibbora::test
