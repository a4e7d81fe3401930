// The board half of GameMaster that fills, refills and empties the container: colour weights and
// draws, spawn positions, the first fill with rocks and jelly covers, creation, removal, clearing,
// spark bursts and the timer's eye blinks.
//
// Index: [SECTION] Play start, Colour weights and draws, Creation, First fill, Removal,
// Clearing and effects, Blinks

#include "board/BallDestroyEffect.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/Log.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {
// Weights up to this are used as they come; larger ones are replaced in SetBallTypePercent.
constexpr int32_t kNormalWeight = 200;
/// A colour draw that keeps landing on the denied colour gives up and repeats the last colour.
constexpr int kMaxDenyRedraws = 64;

int32_t StageNum() {
    // Without a profile the stage and the step both read as 1, so the table lookups still have a
    // key.
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    return profile != nullptr ? profile->stageNum : 1;
}

int32_t StepNum() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    return profile != nullptr ? profile->stepNum : 1;
}
} // namespace

// [SECTION] Play start

void GameMaster::InitBoardVariables() {
    board.ballCreateCount = 1;
    board.ballTypePerSum = 0;
    // The colour a draw gives back when no weight is hit and nothing was drawn before.
    board.lastBallType = BallType::Yellow;
    touch.findMatchDelay = findMatchDelayMax;
    touch.touchBall = nullptr;
    touch.lastCheckBall = nullptr;
    limit.seCount = 0;
    hints.autoFindTime = DataMaster::findMatchWaitTime;
    special.bossBall = nullptr;
    bombs.selectBomb = BombType::End;
    items.itemType = ItemType::End;
}

void GameMaster::ClearBoard() {
    // Sequences that still hold balls must not touch them once they are back in the pool.
    sequences.Stop("CreateBalls");
    sequences.Stop("DestroyBallPlay");
    DisarmBombs();
    ClearAllBall();
    ClearAllWall();
    ClearAllSeed();
    ClearAllDestroyEffect();
    ClearAllBombEffect();
    board.checkList.clear();
    board.recommandList.clear();
    board.recommandListTemp.clear();
    board.rockList.clear();
    board.rockCheckList.clear();
    board.seedBallList.clear();
    board.seedCheckList.clear();
    board.seedDropList.clear();
    // Replaced, not emptied: whoever still shares the old stack keeps that one and never sees the
    // balls of the next play.
    board.deadList = std::make_shared<BallStack>();
    flags.isDestroyPlaying = false;
}

// [SECTION] Colour weights and draws

void GameMaster::SetBallTypePercent() {
    const DBManager* db = DBManager::getInstance();
    std::optional<ColourList> shares;
    if (db != nullptr) {
        shares = db->GetStarPerList(StageNum(), StepNum(), mode.missionStep);
    }
    if (!shares) {
        Log::Warn("stage {}-{} mission {}: no colour shares; every draw repeats the last colour", StageNum(),
                  StepNum(), mode.missionStep);
    }
    SetBallTypePercent(shares.value_or(ColourList{}));
}

// Turns the colour weights into two tables: ballTypeNumList, the number of balls per colour for
// the first fill, and ballTypePerList, running sums for the later draws. Weights 200, 150 and 0
// give the sums 200, 350 and 350.
void GameMaster::SetBallTypePercent(const ColourList& starPers) {
    const int32_t stage = StageNum();
    const int32_t fail = mode.failCount;
    board.ballTypePerSum = 0;
    for (size_t i = 0; i < board.ballTypePerList.size(); ++i) {
        int32_t w = starPers[i];
        if (w > kNormalWeight) {
            // A favoured colour grows with failures, sooner on the early stages.
            float m = fail < 3 ? 1.0f : 1.15f;
            // Stages up to 15 get the second factor at once, 16 to 30 from five failures, later
            // ones from seven. A weight of 300 thus becomes 230 on stage 10 without failures and
            // 264 from three on. On stage 40 it is 200 at first, 230 from three failures and 264
            // from seven.
            const bool spared = (stage > 30 && fail < 7) || (stage >= 16 && stage <= 30 && fail < 5);
            if (!spared) {
                m *= 1.15f;
            }
            w = static_cast<int32_t>(std::nearbyint(200.0f * m));
        }
        // Weights are thousandths of the start balls: 200 stands for a fifth of them. Each colour
        // is rounded on its own, so the counts need not add up to startBallCount.
        const float share = static_cast<float>(w) * static_cast<float>(DataMaster::startBallCount) * 0.001f;
        board.ballTypeNumList[i] = static_cast<int32_t>(std::nearbyint(share));
        board.ballTypePerSum += w;
        board.ballTypePerList[i] = board.ballTypePerSum;
    }
}

BallType GameMaster::GetRandomBallType(bool isFirstSet, BallType denyType) {
    if (mode.isDebugMode) {
        return board.lastBallType;
    }
    // The first fill takes the colour with the most balls left, the lower index on a tie, and
    // ignores denyType. The caller must count the ball off, or the same colour comes back every
    // time. Counts 3, 5, 5 give index 1, and then 3, 4, 5 give index 2.
    if (isFirstSet) {
        int32_t best = 0;
        for (size_t i = 0; i < board.ballTypeNumList.size(); ++i) {
            if (board.ballTypeNumList[i] > best) {
                best = board.ballTypeNumList[i];
                board.lastBallType = static_cast<BallType>(i);
            }
        }
        return board.lastBallType;
    }
    for (int attempt = 0; attempt < kMaxDenyRedraws; ++attempt) {
        // The range reaches beyond the sum on purpose. With a sum of 950, about 50 draws in 1000
        // pass every weight and repeat the last colour.
        const int32_t r = rand.Next(1, board.ballTypePerSum + 51);
        int chosen = -1;
        for (size_t i = 0; i < board.ballTypePerList.size(); ++i) {
            // The first running sum that reaches r wins. With sums 200, 350, 350 a draw of 201
            // picks index 1, and index 2 is never picked, since a zero weight only repeats the sum
            // before it.
            if (board.ballTypePerList[i] != 0 && board.ballTypePerList[i] >= r) {
                chosen = static_cast<int>(i);
                break;
            }
        }
        if (chosen < 0) {
            break; // past every weight: the previous colour repeats
        }
        if (static_cast<BallType>(chosen) == denyType) {
            continue;
        }
        board.lastBallType = static_cast<BallType>(chosen);
        break;
    }
    return board.lastBallType;
}

// [SECTION] Creation

Ball* GameMaster::PopBall() {
    if (board.ballPool == nullptr) {
        return nullptr;
    }
    Node* object = board.ballPool->Pop();
    Ball* ball = object != nullptr ? object->GetBehaviour<Ball>() : nullptr;
    if (ball == nullptr) {
        return nullptr;
    }
    // The new id must be set before the ball enters a list: a BallHandle copies the id when it is
    // made, and one made with id 0 reads null for good. It also keeps handles from the ball's
    // earlier life null.
    ball->id = ++board.lastBallId;
    if (ball->rigid != nullptr) {
        // A pooled body keeps the motion it had when it popped; a new ball enters at rest.
        ball->rigid->SetVelocity({});
        ball->rigid->SetAngularVelocity(0.0f);
    }
    return ball;
}

void GameMaster::SetBallCreatePos(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    const int32_t n = board.ballCreateCount;
    // The counter runs from 1 to 100 and starts over.
    board.ballCreateCount = n + 1 > 100 ? 1 : n + 1;
    // Seven columns 0.8 apart, from -2.4 to 2.4, each ball 0.05 higher than the one before. Ball 1
    // enters at (-1.6, 4.05), ball 7 at (-2.4, 4.35), ball 100 at y = 9.
    const float x = static_cast<float>(n % 7) * 0.8f - 2.4f;
    const float y = static_cast<float>(n) * 0.125f * 0.4f + 4.0f;
    ball->transform->SetLocalPosition({x, y, 0.0f});
}

Ball* GameMaster::CreateTypeBall(BallType ballType) {
    Ball* ball = PopBall();
    if (ball == nullptr) {
        return nullptr;
    }
    SetBallCreatePos(ball);
    // SetBallCreatePos has already moved the counter on, so the ball placed as number 1 gets 2
    // here, and number 100 gets 1. This method leaves ballTypeNumList to its callers.
    ball->InitBall(ballType, board.ballCreateCount);
    board.ballList.push_back(ball);
    return ball;
}

Ball* GameMaster::CreateRandomBall(bool isFirstSet) {
    Ball* ball = PopBall();
    if (ball == nullptr) {
        return nullptr;
    }
    // Drawn only once the pool has given a ball, so an empty pool changes neither the last colour
    // nor the counts.
    const BallType type = GetRandomBallType(isFirstSet, BallType::End);
    if (static_cast<int32_t>(type) < CountOf<BallType>()) {
        --board.ballTypeNumList[static_cast<size_t>(type)];
    }
    SetBallCreatePos(ball);
    ball->InitBall(type, board.ballCreateCount);
    board.ballList.push_back(ball);
    return ball;
}

void GameMaster::CreateNormalBalls(int32_t ballCount) {
    for (int32_t i = 0; i < ballCount; ++i) {
        CreateTypeBall(GetRandomBallType(false, BallType::End));
    }
}

Ball* GameMaster::CreateRockBall(int32_t hp) {
    Ball* ball = PopBall();
    if (ball == nullptr) {
        return nullptr;
    }
    SetBallCreatePos(ball);
    ball->InitRock(hp);
    // A rock stands in both lists: rockList finds the rocks alone, ballList covers it in clearing
    // like any other ball. ReturnBall takes it out of both.
    board.rockList.push_back(ball);
    board.ballList.push_back(ball);
    return ball;
}

// [SECTION] First fill

void GameMaster::CreateBalls() {
    const DBManager* db = DBManager::getInstance();
    RockList rocks{};
    JellyList jelly{};
    if (db != nullptr) {
        rocks = db->GetRockCountList(StageNum(), StepNum(), mode.missionStep).value_or(RockList{});
        jelly = db->GetJellyStarList(StageNum(), StepNum(), mode.missionStep).value_or(JellyList{});
    }
    CreateBalls(rocks, jelly);
}

void GameMaster::CreateBalls(const RockList& rockCounts, const JellyList& jellyCounts) {
    // Two fills must not run side by side: they would share firstFillScratch and the colour
    // counts.
    sequences.Stop("CreateBalls");
    sequences.Start("CreateBalls", PlayCreateBalls(rockCounts, jellyCounts));
}

// Both lists are taken by value because the fill counts them down and outlives its caller, whose
// own lists are gone after the first wait.
Sequence GameMaster::PlayCreateBalls(RockList rockCounts, JellyList jellyCounts) {
    int32_t rocksLeft = 0;
    for (int32_t count : rockCounts) {
        rocksLeft += std::max(count, 0);
    }
    // Roughly how many balls fall to one rock: 50 start balls and 10 rocks would give 5. The 1
    // only avoids a division by zero.
    const int32_t spacing = rocksLeft > 0 ? DataMaster::startBallCount / rocksLeft : 1;
    // The index in rockCounts is also the hp handed to CreateRockBall, so rocks with the least hp
    // are created first.
    auto lowestRock = [&]() {
        for (size_t h = 0; h < rockCounts.size(); ++h) {
            if (rockCounts[h] > 0) {
                return static_cast<int32_t>(h);
            }
        }
        return 0;
    };

    std::vector<BallType>& colours = firstFillScratch;
    colours.clear();
    // Rocks take the place of colour balls, so both together make startBallCount. If there are
    // more rocks than that, no colour is drawn.
    for (int32_t k = 0; k < DataMaster::startBallCount - rocksLeft; ++k) {
        const BallType type = GetRandomBallType(true, BallType::End);
        if (static_cast<int32_t>(type) < CountOf<BallType>()) {
            --board.ballTypeNumList[static_cast<size_t>(type)];
        }
        colours.push_back(type);
    }
    co_await WaitSeconds(createBallsStepSeconds);
    // The draws above follow the remaining counts, which gives a regular pattern of colours;
    // shuffling breaks it up.
    Shuffle(colours);
    co_await WaitSeconds(createBallsStepSeconds);
    Shuffle(colours);
    co_await WaitSeconds(createBallsStepSeconds);

    for (size_t k = 0; k < colours.size(); ++k) {
        Ball* ball = CreateTypeBall(colours[k]);
        if (ball == nullptr || rocksLeft <= 0) {
            continue;
        }
        // The step varies around the spacing, so rocks do not come at even distances. A spacing of
        // 1 can draw -1 or 0, which the next line raises to 1 to keep the remainder valid.
        const int32_t a = rand.Next(spacing - 2, spacing + 1);
        const int32_t divisor = a < 2 ? 1 : a;
        if (static_cast<int32_t>(k) % divisor == 0) {
            const int32_t h = lowestRock();
            CreateRockBall(h);
            --rockCounts[static_cast<size_t>(h)];
            --rocksLeft;
        }
    }
    // Creates the rocks that the random steps did not place. rocksLeft falls even when the pool is
    // empty, so the loop still ends.
    while (rocksLeft > 0) {
        const int32_t h = lowestRock();
        CreateRockBall(h);
        --rockCounts[static_cast<size_t>(h)];
        --rocksLeft;
    }

    PlaceJellyCovers(jellyCounts, false);
    if (std::any_of(jellyCounts.begin(), jellyCounts.end(), [](int32_t c) { return c > 0; })) {
        PlaceJellyCovers(jellyCounts, true);
    }
}

int32_t GameMaster::CoverIndexFor(const JellyList& jellyCounts, BallType colour) {
    // The remainder by 5 is the colour and the upper five entries are the stronger covers: index 7
    // is colour 2 with a cover of hp 2. Weaker covers of a colour are used up first, and -1 means
    // none is left.
    for (size_t i = 0; i < jellyCounts.size(); ++i) {
        if (jellyCounts[i] > 0 && static_cast<int32_t>(i % 5) == static_cast<int32_t>(colour)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void GameMaster::PlaceJellyCovers(JellyList& jellyCounts, bool isSecondPass) {
    // The first pass leaves four uncovered colour balls between two covers; the second covers
    // whatever the first could not place, on any uncovered ball of the colour.
    int32_t spacing = 0;
    for (Ball* ball : board.ballList) {
        if (!ball->IsColour() || ball->hp != 0) {
            continue;
        }
        if (!isSecondPass && spacing <= 3) {
            ++spacing;
            continue;
        }
        const int32_t index = CoverIndexFor(jellyCounts, ball->ballType);
        // The spacing is not reset here, so the very next uncovered colour ball is tried for a
        // cover.
        if (index < 0) {
            continue;
        }
        ball->AddCover(index < 5 ? 1 : 2);
        --jellyCounts[static_cast<size_t>(index)];
        spacing = 0;
    }
}

void GameMaster::Shuffle(std::vector<BallType>& list) {
    int32_t n = static_cast<int32_t>(list.size());
    while (n > 1) {
        // Drawn before n shrinks, so the last element may also stay in place; leaving it out would
        // make some orders impossible. Lists of zero or one element stay as they are.
        const int32_t k = rand.Next(n);
        --n;
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

// [SECTION] Removal

void GameMaster::KillBall(Ball* ball) {
    // Only sets the flag: the ball stays in its lists, but blinks and the board cursor pass over
    // it.
    if (ball != nullptr) {
        ball->Dead();
    }
}

void GameMaster::DestroyBall(Ball* ball, bool isCoin) {
    if (ball == nullptr) {
        return;
    }
    if (ball->IsColour()) {
        // Gives the ball's colour back to the count that CreateRandomBall takes from.
        ++board.ballTypeNumList[static_cast<size_t>(ball->ballType)];
    }
    if (isCoin) {
        ++limit.feverCount;
        if (UIManager* ui = UIManager::getInstance()) {
            ui->SetActiveFeverHand(false);
            ui->SetFeverCountText(limit.feverCount);
        }
    }
    // Starts the pop only. The ball stays in the board's lists until the animation ends and
    // ReturnBall removes it.
    ball->DestroyBall();
}

void GameMaster::RebornBall(Ball* ball, bool isCoin) {
    if (ball == nullptr) {
        return;
    }
    DestroyBall(ball, isCoin);
    // The new ball enters at once while the old one is still popping, so for a moment both are in
    // ballList.
    CreateRandomBall(false);
}

void GameMaster::ReturnBall(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    // The pool re-kinds the ball for its next life. Handles held elsewhere read null once its id
    // is gone; the board's own lists drop it at once so they never carry dead entries.
    for (std::vector<BallHandle>* list :
         {&board.ballList, &board.checkList, &board.recommandList, &board.recommandListTemp, &board.rockList,
          &board.rockCheckList, &board.seedBallList, &board.seedCheckList, &board.seedDropList,
          &board.bombList}) {
        // Must run before the id is cleared: the comparison goes through BallHandle::Get, which
        // gives null for a ball with id 0, and the entry would stay in the list.
        list->erase(std::remove(list->begin(), list->end(), ball), list->end());
    }
    for (BallHandle* held : {&touch.touchBall, &touch.lastCheckBall, &special.bossBall}) {
        if (held->Get() == ball) {
            *held = nullptr;
        }
    }
    ReleaseBadgesOf(ball);
    ball->id = 0;
    if (board.ballPool != nullptr) {
        board.ballPool->Push(ball->node);
    }
}

// [SECTION] Clearing and effects

void GameMaster::ClearAllBall() {
    // ReturnBall is no help here, since it erases from ballList and would break this loop. Setting
    // the id to 0 is enough to make the handles kept elsewhere read null.
    for (Ball* ball : board.ballList) {
        ReleaseBadgesOf(ball);
        ball->id = 0;
        if (board.ballPool != nullptr) {
            board.ballPool->Push(ball->node);
        }
    }
    board.ballList.clear();
}

void GameMaster::ClearAllWall() {
    for (Node* wall : board.wallList) {
        wall->SetActive(false); // its body goes now, not at the end of the frame
        wall->Destroy();
    }
    board.wallList.clear();
}

void GameMaster::ClearAllSeed() {
    for (Node* seed : board.seedList) {
        seed->Destroy();
    }
    board.seedList.clear();
}

void GameMaster::ShowSparkEffect(Point2 pos, BallType type) {
    // Other kinds, such as bombs or drops, burst without sparks and take nothing from the pool.
    const bool sparks = static_cast<int32_t>(type) < CountOf<BallType>() || type == BallType::Rock;
    if (!sparks || board.sparkPool == nullptr) {
        return;
    }
    Node* spark = board.sparkPool->Pop();
    if (spark == nullptr) {
        return;
    }
    if (auto* effect = spark->GetBehaviour<BallDestroyEffect>()) {
        effect->StartDestroyEffect(board.sparkPool, type);
    }
    spark->SetWorldPosition({pos.x, pos.y, 0.0f});
    // A burst that goes back by itself is not taken off this list, so a reused node can be listed
    // twice. ClearAllDestroyEffect therefore checks that a node is still active.
    board.destroyEffectList.push_back(spark);
}

void GameMaster::ClearAllDestroyEffect() {
    while (!board.destroyEffectList.empty()) {
        Node* spark = board.destroyEffectList.back();
        board.destroyEffectList.pop_back();
        if (spark->ActiveSelf()) {
            if (auto* effect = spark->GetBehaviour<BallDestroyEffect>()) {
                effect->DestroyEffect();
            }
        }
    }
    // Their return sequences must not push a reused effect back early.
    sequences.Stop("PlayRockHitEffect");
    while (!board.rockHitEffectList.empty()) {
        Node* hit = board.rockHitEffectList.back();
        board.rockHitEffectList.pop_back();
        if (hit->ActiveSelf() && board.rockHitEffectPool != nullptr) {
            board.rockHitEffectPool->Push(hit);
        }
    }
}

void GameMaster::ClearAllBombEffect() {
    // Pairs each list with the pool its effects came from, so every size returns to its own pool.
    // The lists are held by pointer because the loop empties the originals.
    const std::array<std::pair<std::vector<Node*>*, ObjectPool*>, 3> stacks = {{
        {&board.bombSEffectList, board.bombSPool},
        {&board.bombMEffectList, board.bombMPool},
        {&board.bombLEffectList, board.bombLPool},
    }};
    for (auto [list, pool] : stacks) {
        while (!list->empty()) {
            Node* effect = list->back();
            list->pop_back();
            // An inactive effect is only dropped from the list and not pushed again.
            if (effect->ActiveSelf() && pool != nullptr) {
                pool->Push(effect);
            }
        }
    }
}

// [SECTION] Blinks

void GameMaster::BlinkBalls() {
    Ball* boss = special.bossBall;
    // The boss is left out while its bombType is set, and the draw comes last, so it is made only
    // for a boss that can blink.
    if (boss != nullptr && !boss->isDead && boss->bombType == BombType::End && rand.Next(0, 3) == 1) {
        boss->BlinkEye();
    }
    for (Ball* ball : board.ballList) {
        if (!ball->IsColour() || ball->hp != 0 || ball->isDead) {
            continue;
        }
        // A closed eye gets its call without a draw; only open eyes wait for chance.
        if (ball->IsClosedEye() || rand.Next(0, 5) == 1) {
            ball->BlinkEye();
        }
    }
}

} // namespace nibbora
