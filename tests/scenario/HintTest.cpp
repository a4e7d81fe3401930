// The hint on the settled heap: the idle countdown, the group each kind of goal prefers, the
// intactness check, the push hint and free push of a board without any group, and the end of a
// clear-all step that can no longer be cleared.

#include "PlayFixture.h"
#include "platform/Collider.h"
#include "presentation/UIManager.h"

#include <map>
#include <set>
#include <string>

namespace nibbora::test {
namespace {

class HintTest : public PlayFixture {
protected:
    /// The heap still shifts a little once repainted: groups are grown through neighbours well
    /// inside the search's reach and kept apart from balls well outside it.
    static constexpr float tightReach = GameMaster::neighbourRadius - 0.1f;
    static constexpr float looseReach = GameMaster::neighbourRadius + 0.15f;

    /// The balls whose solid colliders overlap a circle of `reach` around `ball` (the group
    /// search's own query at the search's radius).
    std::vector<Ball*> Neighbours(const Ball* ball, float reach = looseReach) {
        std::vector<Collider*> hits;
        game->GetPhysics().OverlapCircleAll(ball->Position(), reach, GameMaster::ballLayerMask, hits);
        std::vector<Ball*> result;
        for (Ball* other : game->Balls()) {
            if (other != ball && !other->isDead &&
                std::find(hits.begin(), hits.end(), other->col) != hits.end()) {
                result.push_back(other);
            }
        }
        return result;
    }

    /// The same-colour component of `ball` among colour balls, as `colours` says they are.
    size_t ComponentSize(Ball* ball, const std::map<Ball*, BallType>& colours, float reach) {
        std::set<Ball*> seen{ball};
        std::vector<Ball*> open{ball};
        const BallType colour = colours.at(ball);
        while (!open.empty()) {
            Ball* current = open.back();
            open.pop_back();
            for (Ball* other : Neighbours(current, reach)) {
                auto it = colours.find(other);
                if (it != colours.end() && it->second == colour && seen.insert(other).second) {
                    open.push_back(other);
                }
            }
        }
        return seen.size();
    }

    /// Repaints the colour balls of the heap: each group of `groups` (sizes, with a colour each)
    /// grown around a ball, and every other colour ball painted so that it joins no group of
    /// three. Returns the ids of each planted group.
    std::vector<std::set<int64_t>> Paint(const std::vector<std::pair<size_t, BallType>>& groups,
                                         const std::vector<BallType>& palette) {
        std::map<Ball*, BallType> colours;
        std::vector<std::set<int64_t>> planted;
        std::set<Ball*> used;
        std::vector<Ball*> balls;
        for (Ball* ball : game->Balls()) {
            if (!ball->isDead && ball->IsColour()) {
                balls.push_back(ball);
            }
        }
        // Seeds spread over the heap: from the bottom left for the first, the top right next.
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto [size, colour] = groups[g];
            Ball* seed = nullptr;
            for (Ball* ball : balls) {
                if (used.count(ball) != 0) {
                    continue;
                }
                const Point2 p = ball->Position();
                const float score = g % 2 == 0 ? p.x + p.y : -(p.x + p.y);
                if (seed == nullptr || score < (g % 2 == 0 ? seed->Position().x + seed->Position().y
                                                           : -(seed->Position().x + seed->Position().y))) {
                    seed = ball;
                }
            }
            EXPECT_NE(seed, nullptr);
            std::set<int64_t> ids;
            std::vector<Ball*> open{seed};
            while (!open.empty() && ids.size() < size) {
                Ball* current = open.front();
                open.erase(open.begin());
                if (used.count(current) != 0 || !current->IsColour()) {
                    continue;
                }
                bool touchesOther = false;
                for (Ball* n : Neighbours(current)) {
                    auto it = colours.find(n);
                    touchesOther = touchesOther ||
                                   (it != colours.end() && it->second == colour && ids.count(n->id) == 0);
                }
                if (touchesOther) {
                    continue;
                }
                used.insert(current);
                colours[current] = colour;
                ids.insert(current->id);
                for (Ball* n : Neighbours(current, tightReach)) {
                    open.push_back(n);
                }
            }
            EXPECT_EQ(ids.size(), size) << "group " << g << " could not be grown";
            planted.push_back(ids);
        }
        // The rest: the first colour of the palette that leaves its component below three and
        // touches no planted group of that colour, kept clear of near misses where it can be; a
        // ball no colour fits becomes a link ball, which belongs to no group.
        std::vector<Ball*> links;
        for (Ball* ball : balls) {
            if (used.count(ball) != 0) {
                continue;
            }
            bool painted = false;
            for (float reach : {looseReach, GameMaster::neighbourRadius}) {
                for (BallType colour : palette) {
                    colours[ball] = colour;
                    bool touchesGroup = false;
                    for (Ball* n : Neighbours(ball, reach)) {
                        touchesGroup = touchesGroup || (used.count(n) != 0 && colours[n] == colour);
                    }
                    if (!touchesGroup && ComponentSize(ball, colours, reach) < 3) {
                        painted = true;
                        break;
                    }
                }
                if (painted) {
                    break;
                }
            }
            if (!painted) {
                colours.erase(ball);
                links.push_back(ball);
            }
        }
        for (Ball* ball : links) {
            ball->InitLink();
        }
        for (auto& [ball, colour] : colours) {
            ball->InitBall(colour, ball->ballNum);
        }
        return planted;
    }

    /// Starts the hint search now, as the countdown does on the fifth idle second, and runs it
    /// to its end.
    void RunHintSearch() {
        GameMaster& play = Board();
        play.hints.autoFindTime = 2;
        play.StartAutoFindMatchBall();
        ASSERT_TRUE(
            game->RunUntil([&play] { return !play.sequences.IsRunning("PlayAutoFindMatchBall"); }, 5.0f));
    }

    std::set<int64_t> HintIds() {
        std::set<int64_t> ids;
        for (const Ball* ball : Board().board.recommandList) {
            ids.insert(ball->id);
        }
        return ids;
    }

    bool HintGlows() {
        const auto& hint = Board().board.recommandList;
        return hint.size() >= 3 &&
               std::all_of(hint.begin(), hint.end(), [](const Ball* b) { return b->IsGlowShowing(); });
    }

    UIManager& Hud() { return *game->Scene().ui; }
};

// [SECTION] Countdown

TEST_F(HintTest, GivenAnIdlePlayer_WhenTheFifthSecondPasses_ThenAGroupGlowsUntilTheNextTouch) {
    StartBoard(fiveColours);
    GameMaster& play = Board();
    play.StartTimeCounter(); // the play timer, as a started play runs it
    play.ResetFindMatchWaitTime();

    game->RunSeconds(3.9f);
    EXPECT_TRUE(play.board.recommandList.empty()) << "nothing before the fifth idle second";
    ASSERT_TRUE(game->RunUntil([this] { return HintGlows(); }, 2.5f)) << "the hint glows by the sixth second";
    const std::vector<BallHandle> hint = play.board.recommandList;
    const BallType colour = hint.front()->ballType;

    // A press on another colour hides the hint, shows the chain's own group, and resets the count.
    Ball* other =
        FindPath(1, [colour](const Ball& b, size_t) { return b.IsColour() && b.ballType != colour; }).front();
    game->Press(other->Position());
    game->RunFixedSteps(2);
    for (const Ball* ball : hint) {
        ASSERT_NE(ball, nullptr);
        EXPECT_FALSE(ball->IsGlowShowing()) << "ball " << ball->id;
    }
    EXPECT_EQ(play.hints.autoFindTime, DataMaster::findMatchWaitTime);
    game->Release();
    game->RunSeconds(3.5f);
    EXPECT_FALSE(HintGlows()) << "the countdown starts over after the release";
}

TEST_F(HintTest, GivenAHintedGroup_WhenItIsBrokenOrHoldsAUfo_ThenTheRecountFollowsTheSearchRule) {
    StartBoard(fiveColours);
    GameMaster& play = Board();
    const auto planted =
        Paint({{5, BallType::Red}}, {BallType::Yellow, BallType::Green, BallType::Puple, BallType::Blue});
    game->RunFixedSteps(1);
    Ball* first = game->FindBall(*planted[0].begin());
    play.FindMatchBalls(first, false);
    ASSERT_EQ(play.board.recommandList.size(), 5u);
    EXPECT_TRUE(play.IsMatchedBalls(first)) << "an untouched group is intact";

    // A Red UFO inside the group: the search counts it, and so must the recount.
    Ball* ufo = play.board.recommandList[2];
    ufo->InitUFO(static_cast<int32_t>(BallType::Red), 3, 0);
    play.FindMatchBalls(first, false);
    ASSERT_EQ(play.board.recommandList.size(), 5u);
    EXPECT_TRUE(play.IsMatchedBalls(first)) << "a group with a UFO of its colour stays intact";

    // One member repainted: the group has shrunk and is searched again.
    Ball* last = play.board.recommandList.back() == ufo ? play.board.recommandList[1]
                                                        : play.board.recommandList.back();
    last->InitBall(BallType::Blue, last->ballNum);
    EXPECT_FALSE(play.IsMatchedBalls(first));
}

// [SECTION] Goal preferences

TEST_F(HintTest, GivenAStarGoalForRed_WhenTheHintSearches_ThenItPrefersRedOverALargerGroup) {
    StartPlay(5, 3);
    ASSERT_EQ(Board().goals.starGoalCounts[static_cast<size_t>(BallType::Red)], 40);
    const auto planted = Paint({{4, BallType::Red}, {8, BallType::Blue}},
                               {BallType::Green, BallType::Puple, BallType::Red, BallType::Blue});
    game->RunFixedSteps(1);

    RunHintSearch();

    EXPECT_EQ(HintIds(), planted[0]);
    EXPECT_TRUE(HintGlows());
}

TEST_F(HintTest, GivenAnOpenBombGoal_WhenTheHintSearches_ThenItShowsAGroupOfTheSizeTheBombNeeds) {
    struct Case {
        int32_t stage;
        int32_t step;
        size_t wanted; ///< the group the goal needs
        size_t other;  ///< a larger or smaller group that must lose
    };
    // 2-8 needs S bombs, 5-1 M (and S) bombs, 35-4 an L bomb.
    for (const Case c : {Case{2, 8, 6, 11}, Case{5, 1, 8, 11}, Case{35, 4, 10, 7}}) {
        SetUp();
        StartPlay(c.stage, c.step);
        const std::string label = std::to_string(c.stage) + "-" + std::to_string(c.step);
        ASSERT_FALSE(Board().goals.isClearSpecialGoal) << label;
        std::vector<BallType> palette;
        const ColourList& shares = Board().board.ballTypePerList;
        for (int32_t colour = 0; colour < CountOf<BallType>(); ++colour) {
            if (shares[static_cast<size_t>(colour)] > 0) {
                palette.push_back(static_cast<BallType>(colour));
            }
        }
        ASSERT_GE(palette.size(), 3u) << label;
        const auto planted = Paint({{c.other, palette[0]}, {c.wanted, palette[1]}}, palette);
        game->RunFixedSteps(1);

        RunHintSearch();

        EXPECT_EQ(HintIds(), planted[1]) << label;
        EXPECT_TRUE(HintGlows()) << label;
    }
}

// [SECTION] Boards without a group

TEST_F(HintTest, GivenABoardWithoutAGroup_WhenIdle_ThenThePushButtonFlashesAndTheBoardIsPushedForFree) {
    game->StartBoard(12, 1, HeadlessGame::PlainRecord(fiveColours));
    GameMaster& play = Board();
    Paint({}, {BallType::Yellow, BallType::Green, BallType::Red, BallType::Puple, BallType::Blue});
    game->RunFixedSteps(1);
    const int32_t turnsBefore = play.limit.leftTurn;
    play.StartTimeCounter();
    play.ResetFindMatchWaitTime();

    // The countdown ticks once a second from a phase of its own: the fifth tick falls 4 to 5 s
    // after the reset, the eighth 7 to 8 s after it.
    int frames = 0;
    auto counted = [&frames](const std::function<bool()>& done) {
        return [&frames, done] {
            ++frames;
            return done();
        };
    };
    ASSERT_TRUE(game->RunUntil(counted([this] { return Hud().IsActivedForceButtonEffect(); }), 7.0f))
        << "the push button flashes once the search finds nothing";
    EXPECT_GT(frames, 4 * 60) << "not before the fifth idle second";
    EXPECT_LT(play.board.recommandList.size(), 3u);
    ASSERT_TRUE(game->RunUntil(counted([this] { return !Hud().IsActivedForceButtonEffect(); }), 3.0f))
        << "the countdown pushes the board";
    EXPECT_GT(frames, 7 * 60) << "the push comes on the eighth idle second";
    EXPECT_LE(frames, 8 * 60 + 6);
    EXPECT_GE(play.hints.autoFindTime, DataMaster::findMatchWaitTime - 1);
    EXPECT_EQ(play.limit.leftTurn, turnsBefore) << "the free push spends no move";
}

TEST_F(HintTest,
       GivenAClearAllStepThatCanNoLongerBeCleared_WhenTheHintSearches_ThenThePlayEndsWithoutAContinue) {
    StartPlay(20, 8);
    GameMaster& play = Board();
    ASSERT_TRUE(play.mode.goalTypes.contains(GoalType::ClearAllStar));
    // Two balls of each colour stay: no group of three, no bomb to make, nothing to clear Red with.
    std::map<BallType, int> kept;
    for (Ball* ball : game->Balls()) {
        if (!ball->isDead && ++kept[ball->ballType] > 2) {
            play.KillBall(ball);
            play.DestroyBall(ball, false);
        }
    }
    game->RunSeconds(1.5f);
    ASSERT_FALSE(play.goals.isClearAllStarGoal);

    RunHintSearch();
    ASSERT_TRUE(RunUntilGameSet(6.0f));

    EXPECT_FALSE(play.flags.isStageClear);
    EXPECT_EQ(play.mode.retryCount, -1);
    EXPECT_FALSE(play.flags.isGameMode);
    const Node* offer = game->Scene().root->FindDeep("buttonContinue");
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->ActiveInHierarchy()) << "no continue is offered";
}

} // namespace
} // namespace nibbora::test
