#pragma once
// The game controller of the main scene: it owns the board (the balls in the container, their
// lists and pools, the colour distribution and the touch chaining) and the play state (flags,
// limits, combo and fever, goal counters). One class whose state is grouped in the small structs
// below and whose member functions are defined by subsystem:
//
//   board/GameMaster.cpp         scene binding, the fixed-step gate, the random source
//   board/BoardPopulation.cpp    colour weights and draws, creation, removal, clearing, blinks
//   board/TouchChaining.cpp      CheckTouchInput, marking, focus, glow, touch colliders
//   board/ChainResolution.cpp    MatchCheck, scores, DestroyBallPlay, group pop, BreakBall
//   board/Bombs.cpp              bomb creation, areas, the blast, BombPlay and ClearAllBombPlay
//   board/SpecialBalls.cpp       the boss and its shields, rocks, jelly covers, walls, link balls
//   board/Drops.cpp              seeds, flowers and fruits, the floor sensor, ground markers
//   board/UFOs.cpp               UFOs, their badges and the guide mark
//   board/MatchSearch.cpp        the group search behind the chain's candidate glow and the hint
//   board/Items.cpp              item selection and effects, the push and the shuffle gauge
//   play/*.cpp                   the play half (lifecycle, limits, fever, goals, results, the
//                                rank modes, the tutorial triggers and the tutorial scripts)
//
// Balls are never owned here: they live in `ballPool` and the lists hold handles (BallHandle). Everything
// runs on the engine's main thread; touch is read in the fixed step.
//
// Index: [SECTION] State, Scene and engine hooks, Board population, Touch chaining,
// Chain resolution, Special balls and bombs, Match search, Calls of the board into later issues,
// Play tuning, Play scene objects, Play lifecycle, Limits combo and fever, Goals and missions,
// Calls of the play into later issues, Bomb tuning, Bombs, Stage results, Calls of the bombs and
// results into later issues, Rank modes

#include "board/Ball.h"
#include "board/BallHandle.h"
#include "definitions/DataMaster.h"
#include "definitions/StageInfo.h"
#include "platform/Behaviour.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"
#include "platform/Sequence.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora {

class BombArea;
class Collider;
class Physics2D;

class GameMaster : public Behaviour {
public:
    // Tuning of the board, world units unless said otherwise.
    /// Radius of the neighbour query around a ball's centre (solid colliders overlapping it touch).
    static constexpr float neighbourRadius = 0.897f;
    static constexpr uint32_t ballLayerMask = 1u << 8;
    static constexpr uint32_t touchLayerMask = 1u << 10;
    /// Fixed steps between two refreshes of the candidate glow while a chain is held.
    static constexpr int32_t findMatchDelayMax = 20;
    /// Seconds between the pops of a resolved chain (one frame each when fast).
    static constexpr float destroyStepSeconds = 0.1f;
    /// Waits of the first fill between its draws and shuffles.
    static constexpr float createBallsStepSeconds = 0.05f;
    /// Pool sizes: copies made when the scene starts.
    static constexpr int16_t sparkPoolCount = 40;
    static constexpr int16_t bombEffectPoolCount = 4;
    static constexpr int16_t rockHitEffectPoolCount = 12;

    // Tuning of the special balls.
    /// Where a boss, a link ball, a drop row and a UFO row enter (board space, y).
    static constexpr float specialSpawnY = 4.0f;
    /// Seconds between two points a UFO loses, and the guide mark's 20 steps 0.05 s apart.
    static constexpr float ufoDamageStepSeconds = 0.125f;
    static constexpr int32_t helpMarkSteps = 20;
    static constexpr float helpMarkStepSeconds = 0.05f;
    /// Seconds a new UFO waits before the guide mark points at it.
    static constexpr float ufoHelpMarkDelaySeconds = 1.5f;
    static constexpr float bossHitSeconds = 0.3f;
    static constexpr float bossHitBombSeconds = 0.5f;
    static constexpr float rockHitSeconds = 0.5f;
    static constexpr float rockHitScale = 0.5f;
    /// A ground marker sits this far below the drop that made it.
    static constexpr float groundMarkerDrop = 0.3f;
    static constexpr Point2 wallPosition{0.0f, -0.5f};

    using BallStack = std::vector<BallHandle>; ///< a stack: back() is the top
    using DeadStack = std::shared_ptr<BallStack>;

    // [SECTION] State

    /// The board: lists, pools, colour distribution and placement counters.
    struct BoardLists {
        std::vector<BallHandle> ballList;
        std::vector<BallHandle> checkList;
        std::vector<BallHandle> recommandList;
        std::vector<BallHandle> recommandListTemp;
        std::vector<BallHandle> rockList;
        std::vector<BallHandle> rockCheckList;
        std::vector<Node*> wallList;
        std::vector<Node*> seedList;
        std::vector<BallHandle> seedBallList;
        std::vector<BallHandle> seedCheckList;
        std::vector<BallHandle> seedDropList;
        /// The stack of the latest resolution; each resolution starts a new one, which its pop
        /// sequence consumes (balls pushed later by the same resolution are popped too).
        DeadStack deadList = std::make_shared<BallStack>();
        BallStack bombList;
        std::vector<Node*> destroyEffectList;
        std::vector<Node*> bombSEffectList;
        std::vector<Node*> bombMEffectList;
        std::vector<Node*> bombLEffectList;
        std::vector<Node*> rockHitEffectList;

        ObjectPool* ballPool = nullptr;
        ObjectPool* sparkPool = nullptr;
        ObjectPool* bombSPool = nullptr;
        ObjectPool* bombMPool = nullptr;
        ObjectPool* bombLPool = nullptr;
        ObjectPool* rockHitEffectPool = nullptr;

        std::array<int32_t, 5> ballTypePerList{};
        std::array<int32_t, 5> ballTypeNumList{};
        int32_t ballTypePerSum = 0;
        BallType lastBallType = BallType::Yellow;
        int32_t ballCreateCount = 1;
        /// Last ball id handed out; ids are never reused within a scene.
        int64_t lastBallId = 0;
    };

    /// The touch reading.
    struct TouchState {
        Point2 clickPos;
        Collider* hit = nullptr;
        BallHandle touchBall;
        BallHandle lastCheckBall;
        int32_t findMatchDelay = findMatchDelayMax;
        /// An item took this press: nothing more is read from it until every finger is up.
        bool isPressUsed = false;
    };

    /// Mode and limit of the play.
    struct PlayMode {
        RankGameType rankGameType = RankGameType::End;
        LimitType limitType = LimitType::Turn;
        GoalTypeSet goalTypes;
        int32_t missionStep = 0;
        int32_t missionStepMax = 0;
        int32_t matchSuccessCount = DataMaster::matchSuccessCount;
        int32_t failCount = 0;
        int32_t retryCount = 0;
        bool isNewStageClear = false;
        bool isOpenNextStage = false;
        bool isDebugMode = false;
    };

    /// Play flags.
    struct PlayFlags {
        bool isGameMode = false;
        bool isPlayable = false;
        bool isStageClear = false;
        bool isWaitGameOver = false;
        bool isWaitTurnDelay = false;
        bool isFeverTime = false;
        bool isWarning = false;
        bool isTuturialMission = false;
        bool isTouched = false;
        bool isBombPlaying = false;
        bool isDestroyPlaying = false;
        bool isUseItemMode = false;
        bool isTargetBoss = false;
        bool isTargetUFO = false;
        bool isEnableRebornBall = true;
        /// The limit decision ended the play (GameSetReady ran); a continue opens it again.
        bool isGameSet = false;
        /// A pause or the tip holds the board closed; whether it was open when they came.
        bool isBoardHeld = false;
        bool isPlayableBeforeHold = false;
    };

    /// Limits, combo, fever and the play's running totals.
    struct LimitState {
        int32_t leftTurn = 0;
        int32_t leftTurnMax = 0;
        int32_t leftTime = 0;
        int32_t leftTimeMax = 0;
        bool isComboMode = false;
        int32_t comboCount = 0;
        int32_t comboCountTemp = 0;
        int32_t comboTimeCounter = 0;
        int32_t comboTimeMax = 0;
        int32_t feverCount = 0;
        int32_t getCoin = 0;
        int32_t rescueStarCount = 0;
        int32_t seCount = 0;
    };

    /// Goal flags and counters; a goal kind absent from the goal set starts complete.
    struct GoalState {
        bool isClearStarGoal = true;
        bool isClearSpecialGoal = true;
        bool isClearScoreGoal = true;
        bool isClearBossGoal = true;
        bool isClearRockGoal = true;
        bool isClearJellyGoal = true;
        bool isClearDropGoal = true;
        bool isClearUFOGoal = true;
        bool isClearOverGoal = true;
        bool isClearComboGoal = true;
        bool isClearAllStarGoal = true;
        std::array<int32_t, 5> starGoalCounts{};
        std::array<int32_t, 5> starGoalCountsMax{};
        std::array<int32_t, 3> bombGoalCounts{};
        std::array<int32_t, 3> bombGoalCountsMax{};
        std::array<int32_t, 5> ufoGoalCounts{};
        std::array<int32_t, 5> clearStarGoalCounts{};
        int32_t scoreGoal = 0;
        int32_t scoreMax = 0;
        int32_t bossHp = 0;
        int32_t leftBoss = 0;
        int32_t ufoHpMax = 0;
        int32_t leftUFOMax = 0;
        int32_t ufoCountAll = 0;
        int32_t leftUFO = 0;
        /// Chain count that counts as an over link; 99 when the step has no over goal.
        int32_t overCountLine = 99;
        int32_t leftOverMax = 0;
        int32_t leftOver = 0;
        int32_t rockGoalCount = 0;
        int32_t rockGoalCountMax = 0;
        int32_t jellyGoalCount = 0;
        int32_t jellyGoalCountMax = 0;
        int32_t dropGoalCount = 0;
        int32_t dropGoalCountAll = 0;
        int32_t dropGoalCountMax = 0;
        int32_t comboGoalCountMax = 0;
    };

    /// Bomb areas and the blast animation.
    struct BombState {
        BombType selectBomb = BombType::End;
        /// The three area objects, by bomb size.
        std::array<Node*, 3> objBombAreas{};
        Animator* aniBombDestroy = nullptr;
    };

    /// The boss, drops, walls and UFO badges.
    struct SpecialState {
        BallHandle bossBall;
        Node* objImageBossHp = nullptr;
        SpriteRenderer* spriteBossHPTen = nullptr;
        SpriteRenderer* spriteBossHPOne = nullptr;
        Animator* aniHitBoss = nullptr;
        Animator* aniHitBossBomb = nullptr;
        std::array<Node*, 5> objImageUFOHps{};
        std::array<SpriteRenderer*, 5> spriteUFOHPTens{};
        std::array<SpriteRenderer*, 5> spriteUFOHPOnes{};
        Node* objFlower = nullptr;
        Node* objWall = nullptr;
        int32_t seedTypeNum = 0;
    };

    /// Items and the shuffle gauge.
    struct ItemState {
        ItemType itemType = ItemType::End;
        float shuffleGaugeValue = 0.0f;
        Node* objShuffleGauge = nullptr;
        Node* objTutoboxButton = nullptr;
    };

    /// The hint countdown.
    struct HintState {
        int32_t autoFindTime = DataMaster::findMatchWaitTime;
    };

    struct TutorialState {
        int32_t tutorialStep = 0;
        /// A lesson holds the play timer: the seconds stay while its panels are up.
        bool isTimerFrozen = false;
        /// The ball the hand points at while the script waits for it to be touched.
        BallHandle handTarget;
        /// The lesson's latest row, for the hand's drag.
        std::vector<BallHandle> row;
    };

    BoardLists board;
    TouchState touch;
    PlayMode mode;
    PlayFlags flags;
    LimitState limit;
    GoalState goals;
    BombState bombs;
    SpecialState special;
    ItemState items;
    HintState hints;
    TutorialState tutorial;

    /// The controller's random source: every board draw (seeded per play, SeedRandom).
    Random rand;
    /// Where the start sequence places things that enter at the top.
    Point2 createPos{0.0f, 5.0f};
    /// The container: frame, floor and walls. Switched off to let the balls fall out.
    Node* objPhysicFrames = nullptr;

    // [SECTION] Scene and engine hooks

    static GameMaster* instance;
    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static GameMaster* getInstance();

    /// Binds the board scene's objects by name (errors name the widget) and prepares the pools.
    void Awake() override;
    void OnDestroy() override;
    /// The fixed-step gate: reads the touch while the board is playable.
    void FixedUpdate() override;
    /// Whether a layer drawn over the board (an overlay, a dark wait frame) takes the pointer at
    /// these screen pixels: a press that starts there belongs to that layer, never to a ball.
    /// Unset: nothing covers the board.
    std::function<bool(Point2 pixels)> isPointerCovered;

    void SeedRandom(uint64_t seed) { rand.Seed(seed); }
    /// Problems found while binding the board scene (empty when it bound cleanly).
    const std::vector<std::string>& BindErrors() const { return bindErrors; }
    /// The ball of that id on the board (alive or popping), or null.
    Ball* FindBall(int64_t id) const;

    // [SECTION] Board population

    /// Resets the board values a play starts from (counters, last colour, touch state).
    void InitBoardVariables();
    /// Empties the container: balls, walls, seeds, effects, then every list and stack.
    void ClearBoard();
    /// Colour weights of the current stage step (the stage record's shares).
    void SetBallTypePercent();
    /// Colour weights from the given shares (0 absent, 200 normal, above 200 favoured).
    void SetBallTypePercent(const ColourList& starPers);
    BallType GetRandomBallType(bool isFirstSet, BallType denyType);
    Ball* CreateTypeBall(BallType ballType);
    Ball* CreateRandomBall(bool isFirstSet);
    void CreateNormalBalls(int32_t ballCount);
    /// Starts the first fill of the current stage step (timed sequence "CreateBalls").
    void CreateBalls();
    /// Starts the first fill with these obstacle counts.
    void CreateBalls(const RockList& rockCounts, const JellyList& jellyCounts);
    Ball* CreateRockBall(int32_t hp);
    void SetBallCreatePos(Ball* ball);
    void KillBall(Ball* ball);
    void DestroyBall(Ball* ball, bool isCoin);
    void RebornBall(Ball* ball, bool isCoin);
    /// End of a ball's pop animation: off the board and back into the pool.
    void ReturnBall(Ball* ball);
    void ClearAllBall();
    void ClearAllWall();
    void ClearAllSeed();
    void ShowSparkEffect(Point2 pos, BallType type);
    void ClearAllDestroyEffect();
    void ClearAllBombEffect();
    void Shuffle(std::vector<BallType>& list);
    /// The once-a-second eye blink of the play timer (boss and uncovered colour balls).
    void BlinkBalls();
    /// A ball from the pool with a fresh id, not yet placed or set up; null when none is idle.
    Ball* PopBall();

    // [SECTION] Touch chaining

    void CheckTouchInput();
    void MarkBall(Ball* ball);
    void UnMarkBall(Ball* ball);
    void UnMarkAll();
    void FocusBall(Ball* ball);
    void UnFocusBall(Ball* ball);
    void UnFocusAllCheckedBall();
    void HideGlowBall(Ball* ball);
    void HideAllGlowBall();
    void HideAllUnCheckedGlowBall();
    void DisableCheckCol(BallType type);
    void EnableCheckCol();
    /// Whether `next` may follow `last` in a chain (kinds and UFO colours, not distance).
    static bool IsChainCompatible(const Ball& last, const Ball& next);
    /// Whether the two balls' centres are within connectDistance in the board's space.
    static bool IsNeighbour(const Ball& last, const Ball& next);
    /// Chain length a release needs to resolve now.
    int32_t RequiredChainLength() const;
    /// The count shown for the chain: uncovered non-UFO balls, plus link balls.
    int32_t ChainCount() const;

    // [SECTION] Chain resolution

    void MatchCheck();
    static int32_t GetBallScore(int32_t matchIndex);
    static int32_t GetBallsScore(int32_t matchBallCount);
    /// A score under a running combo: 20 % more per combo step above the first, 0 with no combo.
    /// Chains and blasts differ only in when they ask for it.
    static int32_t GetComboScore(int32_t comboCount, int32_t score);
    /// The pop sequence over `balls` (consumed from the top); start it with StartDestroyBallPlay.
    Sequence DestroyBallPlay(DeadStack balls, bool isFastAni);
    void StartDestroyBallPlay(DeadStack balls, bool isFastAni);
    void DestroyMatchBalls(Ball* ball);
    void BreakBall(Ball* ball, bool isShowScore, bool isCoinBall);
    void AddScore(int32_t value);

    // [SECTION] Special balls and bombs (built with the board)

    void AttackJelly(Ball* ball, bool isPlaySE);

    // Boss (SpecialBalls.cpp)
    /// The badge shown on the boss, upright at its centre.
    void SetBossHpTarget(Ball* ball);
    /// The living boss next to `ball` becomes the chain's target and glows.
    void CheckAttackBoss(Ball* ball);
    void CancelAttackBoss();
    /// A bomb's star reached the boss: an unshielded boss is hit by the bomb's size, a shield of
    /// any size breaks (the blast only sends a star when the size matches).
    void HitBossBomb(BombType bombType);
    /// The beaten boss scores and goes; the next one comes while bosses remain.
    Sequence PlayDestroyBossBall();
    void PlayBossHitEffect(Ball* ball);
    void PlayBossHitBombEffect(Ball* ball);
    /// Whether a destroy sequence of a beaten boss or a UFO's damage is still running.
    bool IsSpecialSequenceRunning() const;

    // Rocks
    void CheckAttackRock(Ball* ball);
    void CancelAttackRock();
    /// True when a living rock is next to the ball.
    bool IsAttackRock(Ball* ball);

    // Drops (Drops.cpp)
    void CheckAttackSeed(Ball* ball);
    void OnColExitDropBall(Ball* ball);

    // Walls and link balls
    Ball* CreateLinkBall();
    /// The Rainbow item: the ball becomes a link ball in place, with a small blast effect.
    void ChangeToLinkBall(Ball* ball);

    // UFOs (UFOs.cpp)
    Ball* CreateUFOBall(int32_t typeIndex);
    void SetUFOHpTarget(Ball* ball);
    void ChangeUFOHpUI(Ball* ufoBall);
    void DamageToUFO(Ball* ball, int32_t damage);

    /// Hides a badge carried by `ball` and gives it back to the board, so the ball can go back
    /// to its pool without taking the badge into its next life.
    void ReleaseBadgesOf(Ball* ball);

    Ball* CreateBomb(Ball* targetBall, BombType bombType);
    Ball* CreateBomb(Point2 pos, BombType bombType);

    // [SECTION] Match search (the chain's candidate glow)

    void FindMatchBalls(Ball* ball, bool isGlowImmediately);
    void StartFindMatchBalls(Ball* ball, bool isGlowImmediately);
    /// The held chain's periodic glow refresh: the unchecked glows hidden, `ball`'s group glowing.
    void RefreshChainGlow(Ball* ball);
    /// Whether the hinted group around `ball` still has the size it was shown with.
    bool IsMatchedBalls(Ball* ball);
    bool StartIsMatchedBalls(Ball* ball);
    /// The hint search over the board (a timed sequence spread over frames).
    Sequence PlayAutoFindMatchBall();
    void ResetFindMatchWaitTime() { hints.autoFindTime = DataMaster::findMatchWaitTime; }

    // [SECTION] Special balls called by the board (SpecialBalls.cpp, Drops.cpp, UFOs.cpp)
    /// The chain's targets: each re-evaluated from the whole chain (3 balls or more).
    void CheckAllAttackBoss();
    void CheckAllAttackRock();
    void CheckAllAttackSeed();
    void CancelAttackSeed();
    /// A touch on a rock in fever time: the rock goes (30 points), no goal changes.
    void BreakRock(Ball* ball);
    /// A blast or the Hammer: the rock goes at any strength (30 points, rock goal).
    void AttackRock(Ball* ball);
    void HitBoss(int32_t damage);
    /// Starts one damage sequence for this hit; several may run on one UFO.
    void PlayDamageUFO(Ball* ball, int32_t damageCount);
    void PlayRockHitEffect(Ball* ball);
    void ShowRockHitEffect(Ball* ball);
    void OnColEnterDropBall(Ball* ball);

    // [SECTION] Items (Items.cpp)

    // Items
    /// The selected item applied to the pressed ball, or the selection cancelled.
    void ApplyItem(Ball* ball);
    void CancelUseItem();
    void OnUsedItem(ItemType type);
    /// The item button of that index (0 to 3): select, deselect, or the offer when none is owned.
    void OnClickedUseItemButton(int32_t index);
    /// Lowers the gauge by one push (true) or empties it (false); a display only.
    void UseShuffle(bool isShotClick);

private:
    Physics2D* physics = nullptr;
    std::vector<std::string> bindErrors;
    /// Query results per recursion depth of the group search, reused so holding a chain
    /// allocates nothing.
    std::deque<std::vector<Collider*>> queryScratch;
    std::vector<BallType> firstFillScratch;
    std::vector<Ball*> glowScratch;
    std::vector<Collider*> targetScratch;
    uint32_t searchStampNow = 0;

    void BindScene();
    void PreparePools();
    Sequence PlayCreateBalls(RockList rockCounts, JellyList jellyCounts);
    void PlaceJellyCovers(JellyList& jellyCounts, bool isSecondPass);
    static int32_t CoverIndexFor(const JellyList& jellyCounts, BallType colour);
    Ball* BallOf(Collider* collider) const;
    std::vector<Collider*>& ScratchAt(size_t depth);
    /// The touching group of `current` (the group search's membership, the chain's marked balls
    /// left out) appended to `into`, each stamped with searchStampNow; glowing when `glow`.
    void CollectGroup(Ball* current, std::vector<BallHandle>& into, bool glow, size_t depth);
    void RefreshTargets();
    void PressBall(Ball* ball);
    void ExtendChain(Ball* ball);
    void BacktrackChain(Ball* ball);
    void HoldTouch();
    void ReleaseTouch();
    void MatchCheckTutorial();
    /// The released chain's hits on a targeted boss and UFOs (both resolutions share them).
    void HitChainTargets();
    void CollectMatchBalls(Ball* ball, size_t depth);
    /// The hint search's probe: the group of `ball` into recommandList, counted without UFOs.
    int32_t ProbeGroup(Ball* ball);
    /// The hint: the found group glows and the push hint goes off.
    void ShowHint();
    /// Whether a running hint search must stop (the player is back or the countdown was reset).
    bool IsHintCancelled();
    /// The dead clear-all check of the hint search: true when it ended the play.
    bool CheckDeadClearAll();
    /// One item taking effect on the pressed ball; false when the item cannot use it.
    bool UseItemOn(Ball* ball);
    void SpendItem(ItemType type);
    void BindSpecialScene();
    /// Off the rock lists at once: a killed rock comes back from the pool as another kind.
    void ForgetRock(Ball* rock);
    /// Kills the rock with its 30 points and effects; replaced while balls are reborn.
    void KillRock(Ball* rock);
    Sequence RunDamageUFO(BallHandle ufo, int32_t damageCount);
    Sequence RunHitAnimation(Animator* animator, Point2 pos, const char* state, float seconds, float scale);
    /// The balls whose solid collider overlaps the neighbour circle of `ball` (reused storage).
    const std::vector<Collider*>& NeighboursOf(const Ball& ball);
    /// Boss, rocks and drops no longer targeted (a chain shorter than three).
    void CancelChainTargets();

public:
    /// CheckAllAttackBoss, CheckAllAttackRock and CheckAllAttackSeed in one pass over the chain
    /// (the boss only while it has hit points, rocks and drops only when there are any).
    void CheckAllChainTargets();

private:
    Sequence RunRockHitEffect(Node* effect);

    // ---------------------------------------------------------------------------------------
    // The play half (play/*.cpp).
public:
    // [SECTION] Play tuning
    /// Moves and seconds a continue gives, and its price in gold.
    static constexpr int32_t continueTurns = 5;
    static constexpr int32_t continueSeconds = 20;
    static constexpr int32_t continueGold = 500;
    /// Seconds of fever time after a clear.
    static constexpr int32_t feverSeconds = 3;
    /// Longest combo window, in ticks of comboTickSeconds (4.5 s).
    static constexpr int32_t comboTimeMaxCap = 90;
    static constexpr float comboTickSeconds = 0.05f;
    /// Period of the score display's count-up, scaled seconds.
    static constexpr float scoreCounterSeconds = 0.04f;
    /// The first level target of the Survive mode, which is also its score scale.
    static constexpr int32_t survivalFirstTarget = 250;

    // [SECTION] Play scene objects (looked up by name in the board scene; absent ones are skipped)
    Animator* aniFever = nullptr;
    Node* objMissionClearEffect = nullptr;
    Node* objClearAllBlock = nullptr;
    Node* objClearAllBlockTop = nullptr;
    Node* objTutoFrameButton = nullptr;
    SpriteRenderer* spriteGround = nullptr;

    /// Binds the play's scene objects and installs the HUD's button handlers.
    void Start() override;

    // [SECTION] Play lifecycle (PlayLifecycle.cpp)
    /// Starts a play of the profile's stage and step: stops every sequence of the controller,
    /// resets the mission step, reads the stored stars and failures and runs the start sequence.
    void StartGame();
    /// The stage start button while a play is shown: the same as StartGame.
    void StartNextStage();
    /// A fresh play of the profile's selected step, as choosing the step does before its start
    /// button: the score goes back to 0 first, so nothing of the last play carries over.
    void StartSelectedStage();
    /// Restarts the stage step from mission step 0 (score back to 0; failures are kept).
    void Retry();
    /// Resumes a failed play with continueTurns moves or continueSeconds seconds; refused
    /// (logged) while the board is open, after a clear or when no continue is offered.
    void Continue();
    /// The next mission step of the same stage step: balls, score and limit carry over (a spent
    /// limit as 1). Refused on the last mission step.
    void NextMission();
    /// The game-set sequence: ends fever time, then the clear result or the failure.
    void GameSetReady();
    void Pause();
    void Resume();
    /// The game went to the background: pauses an open board, does nothing otherwise.
    void OnApplicationBackground();
    /// Popups over a play: time scale 1 or 0 and the board open or closed.
    void SetGameTimePass(bool isOn);
    /// Tears the play down: sequences stopped, container emptied, music off.
    void EndStage();
    bool IsGameMode() const;
    bool IsNewStageClear() const;
    RankGameType GetRankGameType() const;
    LimitType GetLimitType() const;

    // Buttons of the game layer
    void OnClickedPauseButton();
    void OnClickedResumeButton();
    void OnClickedShowTip();
    void OnClickedChangeTip();
    void OnClickedCloseTip();
    void OnClickCloseTutorialButton();
    void OnClickedFocusBoxButton();
    void OnClickedTutoFrameButton();
    /// Continue for continueGold gold; too little gold opens the top-up popup instead.
    void OnClickedContinueButton();
    void OnClickedNextStageButton();
    void OnClickedRetryButton();
    void OnClickedGiveUpButton();

    // Steps of a start
    void ResetMissionStepUI();
    /// InitVariable, then the container (mission step 0 only), the HUD and every goal counter.
    void Init();
    /// Play flags, limit type, goal set, background, goal flags and combo window of the step.
    void InitVariable();
    void SetGameLimitType();
    void SetGameGoalTypeMode();
    void SetBackground();
    void InitInfoUI();
    /// The start sequence: fill, obstacles, banner, then the board opens.
    Sequence StartProcess();
    Sequence PlayGameSetReady();
    Sequence PlayContinue();
    /// The stage music by limit: moves music, time music (not with a combo goal), or none.
    void PlayGameMusic();
    /// Ends the pops that a mission change cut short, so no killed ball stays in the container.
    void FinishPendingPops();
    void HideFeverAnimation();

    /// A tutorial script: PlayTutorial<number>(argument); number 0 is none, argument -1 none.
    struct TutorialScript {
        int32_t number = 0;
        int32_t argument = -1;
    };
    /// The full tutorial that replaces the start of a step (stage 15 only on the first start).
    static TutorialScript FullTutorialOf(int32_t stageNum, int32_t stepNum, bool isFirstStart);
    /// The small tutorial that runs beside the start sequence of a step.
    static TutorialScript SmallTutorialOf(int32_t stageNum, int32_t stepNum);
    /// Start the step's tutorial; false when it has none or its script is not in the game.
    bool StartFullTutorial(int32_t stageNum, int32_t stepNum, bool isFirstStart);
    bool StartSmallTutorial(int32_t stageNum, int32_t stepNum);

    // [SECTION] Limits, combo and fever (Limits.cpp, Fever.cpp)
    /// A chain spent a move: counts down, warns, and at 0 starts PlayWaitCheckGameOver.
    void FinishTurn();
    Sequence ComboCounter();
    void ResetGameLimiter();
    void ResetTurn();
    void ResetTimer();
    /// The once-a-second play timer in real time: hint countdown, blinks and seconds.
    Sequence TimeCounter();
    void StartTimeCounter();
    /// The score display's count-up toward the profile's score.
    Sequence ScoreCounter();
    void StartScoreCounter();
    /// The limit is spent: waits for pops and bombs, then clears or fails.
    Sequence PlayWaitCheckGameOver();
    void ShowWarningEffect();
    void HideWarningEffect();
    void RestartComboCounter();
    /// Starts the hint search afresh (PlayAutoFindMatchBall).
    void StartAutoFindMatchBall();
    /// Combo window in ticks by stage (90 up to stage 5 ... 50 above 24), longer after 3, 4 and
    /// 5 or more failures, never above comboTimeMaxCap.
    static int32_t GetComboTimeMax(int32_t stageNum, int32_t failCount);
    /// The score display's step for the gap between the real and the shown score.
    static int32_t GetScoreCounterStep(int32_t gap);
    /// Whether a cleared last mission step earns fever time (1-1 always; else a first clear of
    /// every third step but 3-4 and 7-1 with enough of the limit left).
    static bool IsFeverTimeEarned(int32_t stageNum, int32_t stepNum, bool isNewStageClear, int32_t leftLimit,
                                  int32_t limitMax);
    bool IsFeverTimeEarned() const;
    /// The clear sequence's last step: fever time when earned, else GameSetReady.
    void CheckFeverTime();
    Sequence PlayFeverTime();

    // [SECTION] Goals and missions (Goals.cpp)
    void ChangeGoalCount(BallType type, int32_t value);
    void ChangeBombGoalCount(BombType type, int32_t value);
    void ChangeRockGoalCount(int32_t value);
    void ChangeJellyGoalCount(int32_t value);
    void CheckCompleteGoal();
    void CheckCompleteBombGoal();
    void CheckCompleteScoreGoal();
    void CheckCompleteRockGoal();
    void CheckCompleteJellyGoal();
    void CheckCompleteOverGoal();
    void CheckCompleteClearStarGoal();
    void CheckCompleteAll();
    void ChangeUFOGoalCount(int32_t value);
    void ChangeDropGoalCount(int32_t value);
    void ChangeOverGoalCount(int32_t value);
    void ChangeScoreGoalCount();
    void CheckCompleteDropGoal();
    void CheckCompleteUFOGoal();
    void CheckCompleteComboGoal();
    /// Whether all eleven goal flags are set.
    bool IsAllGoalClear() const;
    /// With the board open, outside fever time: a complete goal set ends the mission.
    void CheckCompleteAllGoal();
    /// On a clear-all step with no chain left: true when the mission can no longer complete.
    bool IsEndAllClearMission() const;
    void ResetTargetCount();
    void ResetBombTargetCount();
    void ResetBossCount();
    void ResetUFOCount();
    void ResetOverCount();
    void ResetRockTargetCount();
    void ResetJellyTargetCount();
    void ResetDropTargetCount();
    void RefreshMaxScoreUI();
    void RefreshTargetScoreUI();
    void ResetScoreCountUI();
    void ResetTargetCombo();
    void ResetBestScoreCount();
    void ResetItemCountText();

    // [SECTION] Calls of the play into the board, the managers and the HUD
    // Items and the push (board/Items.cpp)
    void ResetShuffleGauge();
    void OnClickedAddForceButton(bool isCost);
    // Special balls (SpecialBalls.cpp, Drops.cpp, UFOs.cpp)
    void CreateWall();
    Ball* CreateBossBall();
    Ball* CreateDropBall();
    Sequence PlayCreateUFOBall(float delayTime);
    void ResetBossHpUI();
    void ResetUFOHpUI(int32_t slot);
    void ChangeBossHpUI(int32_t hp);
    // [SECTION] Tutorials (play/Tutorials.cpp)
    /// Starts the script as the sequence "PlayTutorial"; false for a script the game lacks.
    bool RunTutorialScript(TutorialScript script);
    /// Tutorial rows at height specialSpawnY, a ball's width apart, one ball per frame.
    static constexpr float tutorialRowGap = 0.8f;
    static constexpr float tutorialPollSeconds = 0.1f;
    Sequence CreateTutorialBalls(int32_t count);
    Sequence CreateTutorialUFONBalls(int32_t count);
    Sequence CreateItemTutorialBalls(int32_t count);
    /// Init, the push and item buttons off, the lesson step set and the play marked a lesson.
    void BeginLessonBoard(int32_t step);
    Sequence PlayTutorial1();
    Sequence PlayTutorial3();
    Sequence PlayTutorial4();
    Sequence PlayTutorial12();
    Sequence PlayTutorial16();
    /// The picture cards (PlayTutorial5 to 11, 20, 21): picture, then the small picture when
    /// smallPicture is not -1.
    Sequence PlayPictureCard(int32_t number, int32_t picture, int32_t smallPicture);
    Sequence PlayTutorial14(ItemType item);
    Sequence PlayTutorial17();
    Sequence PlayTutorial22();
    Sequence PlayTutorial24(int32_t smallPicture);
    Sequence PlayTutorial27();
    /// Polls every tutorialPollSeconds until tutorialStep is above `value`; meanwhile the hand
    /// follows handTarget, and a target that is gone is replaced by pick() (when given).
    Sequence WaitTutorialStepAbove(int32_t value, std::function<Ball*()> pick = nullptr);
    /// The bomb on the board to point at next, or null.
    Ball* FindTutorialBomb() const;
    /// A living colour ball whose fill number is above 16 (the item lessons' target), or null.
    Ball* FindItemLessonBall() const;
    /// The frame button or the focus box button, shown with the card's "tap" line.
    void ShowTutoFrameButton();
    void ShowTutoboxButton();
    /// Points the hand's drag along the lesson's row.
    void AimHandAtRow();
    void PointHandAt(Ball* ball);
    // Managers not in the game yet (menu, advertising) and the tutorial layer of the HUD
    void AdHideBannerAD();
    void AdShowInterstitialRankAD();
    void MenuOnClickStageEndButton();
    void MenuSetWaitFrameInvisible(bool isOn);
    void MenuSetWaitFrameBlack(bool isOn);
    void MenuSetActiveMissionStepTutoArrow(bool isOn);
    void HudHideTutoObject();
    void HudShowTutoObject(int32_t step);
    void HudSetActiveTutorialFrame(bool isOn);
    void HudMoveDefaultDepthForceButton();
    void HudShowTutoSmallObject(int32_t step);
    void HudShowTutoFocusObject(int32_t step);
    void HudHideTutoFocusObject();

private:
    void BindPlayScene();
    void WireHudButtons();
    /// The selected step's stored stars and failures: isNewStageClear and failCount.
    void ReadStoredStepRecords();
    /// A pause or the tip closes the board, remembering whether it was open (a second hold keeps
    /// the first answer).
    void HoldBoard();
    /// Ends the hold: the board opens again only when it was open at the hold and the play still
    /// goes on (not cleared, no game set), so a resume can never reopen a finished play.
    void ReleaseBoard();
    /// A killed ball whose pop was cut short: replaced (or only destroyed) at once, unscored.
    void FinishPop(Ball* ball);
    void TickHintCountdown();
    /// The seconds of a Time step; true when the timer must end.
    bool TickTime();

    // ---------------------------------------------------------------------------------------
    // Bombs (board/Bombs.cpp; CreateBomb is declared with the board above) and stage results
    // (play/StageResults.cpp).
public:
    // [SECTION] Bomb tuning (scaled seconds)
    /// Time an area is given to collect its balls before the blast, and the blast's show time.
    static constexpr float bombAreaSeconds = 0.2f;
    static constexpr float bombBlastSeconds = 0.2f;
    /// Pause between two bombs of one BombPlay.
    static constexpr float nextBombSeconds = 0.75f;
    /// How often the end-of-play bombs look again for running bomb or pop sequences.
    static constexpr float clearAllBombPollSeconds = 0.3f;
    /// Time a blast effect stays before it goes back to its pool.
    static constexpr float bombEffectSeconds = 1.0f;
    /// Hit points a blast takes from a UFO, whatever the bomb's size.
    static constexpr int32_t ufoBlastDamage = 3;

    // [SECTION] Bombs
    /// Arms `bomb`: its size's area switched on around it (selectBomb set). Null: nothing.
    void SetBombArea(Ball* bomb);
    /// Disarms: selectBomb back to End and the area's collected balls forgotten.
    void DisableBombArea(Ball* bomb);
    /// Every armed bomb disarmed and every area switched off, as when no bomb was pressed. A
    /// bomb held or going off when its sequence was stopped would otherwise block the touch.
    void DisarmBombs();
    /// While an armed bomb is held: the area's balls (and a living boss) glow as targets.
    void ShowBombArea();
    /// Sets off the armed bombs of bombList one after another (sequence "BombPlay").
    void BombPlay();
    /// The end of a play: every bomb left goes off in turn, then the container opens and
    /// GameClear runs. Waits for running bomb and pop sequences first.
    Sequence ClearAllBombPlay();
    /// The area sensor of a bomb size; null for End (or an area the scene lacks).
    BombArea* GetBombModel(BombType type) const;
    /// The blast of the area in use: pops what it holds, hits obstacles and the boss, scores and
    /// feeds the goals, then switches the area off (selectBomb back to End). Null: nothing.
    void Bomb(BombArea* bomb);
    /// Waits bombEffectSeconds, then returns the effect to the pool of its size. Null: nothing.
    Sequence PlayBombEffect(Node* bombEffect, BombType type);
    /// The Bomb item: the ball becomes an item bomb in place, with a small blast effect.
    void ChangeToItemBomb(Ball* ball);
    /// Points shown when a bomb of the shield's size hits a shielded boss (300, 200, 100).
    static int32_t GetShieldScore(BombType type);

    // [SECTION] Stage results
    /// The clear sequence: the next mission step, or fever time and the game set on the last.
    Sequence PlayStageClear();
    void GameOver();
    Sequence PlayGameOver();
    Sequence PlayOpenNextStageInfo();
    /// The clear result, at the end of the last bombs: gold, records, achievements, the panel.
    void GameClear();
    /// Stars of the play against the stored ones: star gold, the stored stars, the progress
    /// record and star-reward points when more were earned; "FailCount" back to 0.
    void SaveGameData();
    /// Gold a first clear pays for the balls popped in fever time (10 with none, up to 50).
    static int32_t GetFeverCoin(int32_t feverCount);
    /// Star gold for stars earned against stars stored: 2, 3 and 5 for the first to third star.
    static int32_t GetStarGold(int32_t stars, int32_t storedStars);
    /// The achievement a clear of that step unlocks, 0 for none.
    static int32_t GetStageAchievement(int32_t stageNum, int32_t stepNum);
    /// The highest rescue achievement a rescue total reaches, 0 below 100.
    static int32_t GetRescueAchievement(int32_t total);

    /// A blast on a drop: a grown one takes a hit (Drops.cpp).
    void AttackSeed(Ball* ball);

    // [SECTION] Calls of the bombs and results into the managers
    void AdShowBannerAD();
    void AdShowInterstitialAD();
    /// The advertising manager's interstitial pacing counter (1 until an interstitial shows).
    int32_t AdGetAdCount() const;
    void GameServiceOnUnlockAchievement(int32_t number);
    void GameServiceAddScoreToLeaderBoardRankStage(int32_t stage);
    void GameServiceAddScoreToLeaderBoardRankTurn(int32_t score);
    void GameServiceAddScoreToLeaderBoardRankTime(int32_t score);
    void GameServiceAddLevelToLeaderBoardRankLevel(int32_t level);
    void GameServiceAddLevelToLeaderBoardRankLink(int32_t score);
    void GameServiceAddLevelToLeaderBoardRankCombo(int32_t score);
    /// One report for the games service: the operation's name and the value it carries.
    struct GameServiceReport {
        std::string_view operation;
        int64_t value = 0;
    };
    /// The reports made since the scene started, oldest first; each also goes to the scene's
    /// GameServiceManager when it has one.
    std::vector<GameServiceReport> gameServiceReports;
    void MenuShowReviewPopup();
    void MenuOnClickPopupItemButton(int32_t stage, int32_t step);

    // [SECTION] Rank modes (play/RankModes.cpp)
    /// Highest over line of the Over mode: each level raises it by one until it reaches this.
    static constexpr int32_t overCountLineMax = 15;
    /// A rank score from which Turn, Time and Survive unlock their achievement with a new best.
    static constexpr int32_t rankAchievementScore = 5000;
    /// Real seconds the level-up text stays.
    static constexpr float levelUpTextSeconds = 2.0f;

    /// Next Survive level: the score above the target carries over, a higher target, 60 fresh
    /// seconds. One call is one level; AddScore calls it while the score passes the target.
    void LevelUpSurvive();
    /// Next Over level: the over line one longer (at most overCountLineMax), 60 fresh seconds.
    void LevelUpOver();
    /// The level-up text for levelUpTextSeconds of real time; a new level-up restarts it.
    Sequence PlayLevelUp();
    /// The limit of a rank play is spent: starts the finish sequence, refused (does nothing)
    /// once a finish has set isStageClear, so two finishes never run.
    void FinishRankGame();
    /// The finish sequence: board closed, win text, the last bombs, then GameClear.
    Sequence PlayFinishRankGame();
    /// The rank result panel with its music and marks; a new best is stored at once.
    Sequence PlayRankGameResultEffect();
    /// Stores the play's result as the mode's best when it beats the stored one: preference
    /// key, profile, the mode's progress entry, the leaderboard, the achievement at
    /// rankAchievementScore. Nothing when it does not beat it or on a map step.
    void SaveLocalRankGameData();
    /// What a rank play is judged by: the level reached in Survive, the score in the others.
    int32_t GetRankResultValue() const;
    /// The stored best of the play's rank mode (0 on a map step).
    int32_t GetRankBestValue() const;

private:
    /// A level-up gives the level fresh seconds; one landing in the wait after the limit ran
    /// out (a last blast or pop) calls that end off, and the timer runs again. After the
    /// finish (the last bombs) the level still counts but the clock stays out.
    void ResumeAfterLevelUp();
    /// Puts the area sensors on the three area objects and finds the blast animation.
    void PrepareBombAreas();
    Sequence RunBombPlay();
    /// The area of that size emptied and switched off, selectBomb back to End.
    void SwitchOffBombArea(BombType size);
    ObjectPool* BombEffectPool(BombType type) const;
    std::vector<Node*>* BombEffectList(BombType type);
    /// A blast effect of that size from its pool, pushed onto its stack; null when none is idle.
    Node* PopBombEffect(BombType type);
};

} // namespace nibbora
