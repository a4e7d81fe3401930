#pragma once
// The in-game head-up display: every number, pop-up, panel and banner the board and the play
// push to the screen, over the board of the game layer. A manager of the main scene reached
// through getInstance; its node is the root of the HUD scene (content/scenes/hud.json), whose
// widgets it binds by name when it wakes (HudWidgets).
//
// The HUD never drives the play: its buttons call the handlers the play installs (Handlers) and
// a bomb's star flight reports its arrival through Handlers::hitBossBomb. Every effect that
// unfolds over time is a timed sequence of this behaviour; Init and DestroyManager stop them all.
// Positions named `pos` are world positions of the board; HUD positions are canvas units with the
// origin at the screen centre.
//
// Member functions are defined by subsystem:
//   UIManager.cpp         scene object, Init, frames, buttons, items, gauges
//   UIManagerScore.cpp    score family, chain and combo, bomb-to-come icon, count-up
//   UIManagerGoals.cpp    limits, stage label, mission steps, goal row, star flights, damage labels
//   UIManagerPanels.cpp   stage clear, rank result, game over, continue, pause, mission card, tips
//   UIManagerBanners.cpp  start effect, banners, marks, fever displays, character effects
//
// Index: [SECTION] Scene object, Handlers, State, Lifecycle, Score, Chain and combo, Limits and
// stage, Goal row, Star flights, Damage labels, Gauges and items, Frames, Panels, Banners,
// Marks and fever, Tutorial layer, Timed sequences

#include "board/BallHandle.h"
#include "definitions/DataMaster.h"
#include "definitions/StageInfo.h"
#include "definitions/TextTable.h"
#include "platform/Behaviour.h"
#include "platform/Sequence.h"
#include "platform/Types.h"
#include "presentation/HudWidgets.h"

#include <functional>
#include <string>
#include <vector>

namespace nibbora {

class Ball;
class ObjectPool;

class UIManager : public Behaviour, public HudWidgets {
public:
    using Sprite = std::string;

    /// Distance between neighbouring goal slots, HUD units.
    static constexpr float xMargin = 90.0f;
    /// Where the first goal slot of a play goes, and the height of the goal row, HUD units.
    static constexpr float goalRowStartX = -170.0f;
    static constexpr float goalRowY = 50.0f;
    /// Where a goal line sits under the slots, and how large it is drawn when it is alone.
    static constexpr float goalLineUnderSlotsY = -12.0f;
    static constexpr float goalLineAloneScale = 1.4f;
    /// The score display, where the expected score flies to (HUD units).
    static constexpr Point2 scoreDisplayPos{310.0f, 545.0f};
    /// Star flights that leave the screen go to these heights (HUD units).
    static constexpr float flightTopY = 800.0f;
    static constexpr float flightBottomY = -662.5f;
    /// Copies made for the two pools; one star per popped ball, in flight for 0.8 s.
    static constexpr int16_t starPoolCount = 64;
    static constexpr int16_t scoreUpEffectPoolCount = 32;
    static constexpr const char* sceneFile = "hud.json";
    static constexpr const char* tutorialSceneFile = "tutorial.json";

    // [SECTION] Scene object
    static UIManager* instance;
    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static UIManager* getInstance();
    /// Loads content/scenes/hud.json under parent and makes its root the HUD, with a
    /// CanvasPointer so that its buttons take mouse and touch clicks. Problems (scene errors,
    /// missing widgets) are appended to `problems` and logged; the HUD still works with what
    /// loaded. Null only when the file cannot be read at all.
    static UIManager* Create(Node& parent, std::vector<std::string>& problems);
    /// Binds the widgets, fills the pools, wires the buttons and hides what a play starts without.
    void Awake() override;
    void OnDestroy() override;
    /// Missing widgets found when the HUD woke (empty when the scene bound cleanly).
    const std::vector<std::string>& BindErrors() const { return bindErrors; }

    // [SECTION] Handlers
    /// What the HUD's buttons do. The play installs them; a button without a handler logs that
    /// it is not wired and does nothing.
    struct Handlers {
        std::function<void()> onClickedPauseButton;
        std::function<void()> onClickedResumeButton;
        std::function<void()> onClickedRetryButton;
        std::function<void()> onClickedNextStageButton;
        std::function<void()> onClickedContinueButton;         ///< continue for gold
        std::function<void()> onClickedRewardToContinueButton; ///< continue for a rewarded ad
        std::function<void()> onClickedGiveUpButton;
        std::function<void()> onClickStageEndButton; ///< back to the stage map
        std::function<void()> onClickedShowTip;
        std::function<void()> onClickedChangeTip;
        std::function<void()> onClickedCloseTip;
        std::function<void()> onClickedAddForceButton; ///< the push button (a push that may cost)
        std::function<void(int)> onClickedUseItemButton;
        std::function<void()> onClickedFocusBoxButton; ///< the tutorial focus box button
        std::function<void()> onClickedTutoFrameButton; ///< the tutorial frame button
        /// The pause panel's save-replay button (set through SetSaveReplayHandler).
        std::function<void()> onClickedSaveReplayButton;
        /// A bomb's star flight reached the boss (GameMaster::HitBossBomb).
        std::function<void(BombType)> hitBossBomb;
    };
    Handlers handlers;
    /// HUD button node names and the handler each calls, for the driver and for checks.
    static const std::vector<std::pair<std::string, std::string>>& ButtonTable();

    // [SECTION] State
    /// The player's reduced-motion choice: star flights fly unseen (they still arrive on time)
    /// and the limit warning stays lit instead of flashing.
    bool reducedMotion = false;
    int32_t uiScore = 0;
    int32_t uiScoreMax = 1;
    float xPos = goalRowStartX;
    float sizeFix = 1.0f;
    bool isOnFeverGauge = false;
    int32_t uiOverCount = 0;
    int32_t uiOverCountMax = 0;
    std::vector<Node*> scoreUpEffectList; ///< a stack: pop-up labels handed out since Init
    std::vector<Node*> releaseEffectList; ///< a stack: star flights handed out since Init
    ObjectPool* scoreUpEffectPool = nullptr;
    ObjectPool* starPool = nullptr;

    int32_t UiScore() const { return uiScore; }
    int32_t UiScoreMax() const { return uiScoreMax; }

    // [SECTION] Lifecycle
    /// Resets the whole HUD for a new play, retry or mission step; stops every HUD effect first.
    void Init();
    /// Stops every running HUD timed sequence.
    void DestroyManager();

    // [SECTION] Score
    /// Shows `value` as the score and fills the bar and its stars (stars only ever switch on).
    void DrawScore(int value);
    void DrawScoreWithEffect(int value);
    /// The score that fills the bar (no redraw); 0 is taken as 1 when drawing.
    void SetMaxScore(int value);
    void ResetUIScore();
    void ShowScoreBarStar(bool isOn);
    void DrawClearScore(int value);
    void SetTargetScore(int score);
    void SetClearScoreGoalUI();
    /// A pooled "+score" pop-up above `pos` for 0.5 s; nothing when the pool is empty.
    void ShowScoreUpUI(Point2 pos, int score);
    /// The expected score of the chain being drawn, rising from it and flying to the score.
    void DrawScoreUpExpect(int count, Point2 pos);
    void OnFinishedScoreUpExpectTweenPos();
    void OnFinishedScoreUpExpectTweenAlpha();
    /// Returns every pop-up still out to its pool and empties the stack.
    void ClearAllScoreUI();

    // [SECTION] Chain and combo
    void ShowChainUI(int count, Point2 pos);
    void HideChainUI();
    /// The praise picture of a long chain for 1.5 s.
    void ShowChainEffect(KillEffectType type);
    void ClearChainEffect();
    /// Combo digits: one digit up to 9, two from 10 (tens clamped to 9).
    void SetComboEffect(bool isOn, int count, bool isClearGame);
    void SetTargetComboCount(int count);
    void ChangeComboGoalClear();
    /// The icon of the bomb a chain of `ballCount` would leave; hidden below 6.
    void SetBombBornExpect(int ballCount, Point2 pos);
    void HideBornBomb();

    // [SECTION] Limits and stage
    void SetGameLimitUI(LimitType limitType);
    void DrawLeftTurn(int value);
    void DrawTimeCount(double second);
    void ShowWarning(LimitType limitType);
    void HideWarning();
    /// "Level {0}\nStage {1}" on map stages, the mode's name on the rank pseudo-stages (98, 99).
    void SetStageNumText(int stageNum, int stepNum);
    void SetStageInfoUI(int stageNum, int stepNum);
    void SetJumpButtonUI(int stageNum);
    void SetMissionStepUI(int step, int totalStep);
    void SetActiveMissionStepFrame(bool isOn);

    // [SECTION] Goal row
    // Every Init…Slots call whose goal is present places its slot at (xPos, 50) and moves xPos
    // on by xMargin; the play calls them after Init in colour, bomb, boss, UFO, over, rock,
    // jelly, drop order.
    void SetGameGoalUI(const GoalTypeSet& goalTypes);
    void SetRankGameGoalUI(RankGameType type);
    void InitBallCountSlots(const ColourList& goalCounts, const ColourList& clearCounts);
    void InitBombCountSlots(const BombList& goalCount);
    void InitBossHpSlots(int leftBoss);
    void InitRockCountSlots(int rockCount);
    void InitJellyCountSlots(int count);
    void InitDropCountSlots(int count);
    void InitUFOCountSlots(int count);
    void InitOverCountSlots(int count, int overCountLine);
    void SetBallCount(BallType ballType, int value);
    void ChangeBombCount(BombType type, int count);
    void ChangeAllClearGoalCount(int index, bool isClear);
    void SetTargetBossCount(int count);
    void SetBosssGoalUI(int leftBoss, int bossHp);
    void ChangeRockGoalCount(int count);
    void ChangeJellyGoalCount(int count);
    void ChangeDropGoalCount(int count);
    void ChangeUFOGoalCount(int count);
    void ChangeOverGoalCount(int count);
    /// Counts the drop (over) label down by one: at 1 or less the clear mark shows instead.
    void ChangeDropGoalCount();
    void ChangeOverGoalCount();
    void ChangeBestScoreCount(int count);
    void ChangeSurviveLevelCount(int count);
    void ChangeSurviveScoreCount(int count);

    // [SECTION] Star flights
    /// A star flight of `type` from `pos` to its goal slot, its target ball or off the screen.
    /// targetBall may be null, spritePick empty. Only colours, Bomb, Drop, UFO and Over fly.
    void ShowReleaseEffect(BallType type, Point2 pos, Ball* targetBall, BombType bombType,
                           const Sprite& spritePick);
    /// Three stars 0.2 s apart into a UFO (a bomb's flight).
    void PlayHitUFOBombEffect(BallType type, Point2 fromPos, Point2 toPos, Ball* targetBall);
    /// A star landed: the colour, drop or over counter of the goal row counts down by one.
    void OnFinishedReleaseEffect(BallType type, bool isUfoHit);
    /// A coin flight from `pos` straight down off the screen.
    void ShowGetCoinEffect(Point2 pos);
    /// Returns every flight still out to its pool and empties the stack.
    void ClearAllReleaseEffect();

    // [SECTION] Damage labels
    void ShowBossDamage(Ball* ball, int damage);
    /// The first hidden UFO damage label rises from the UFO; nothing when all are shown.
    void ShowUFODamage(Ball* ball, int damage);

    // [SECTION] Gauges and items
    void SetOverLinkGauge(int count, int countMax);
    void ResetOverLinkGauge();
    void SetActiveOverLinkGauge(bool isOn);
    void SetOverLinkGaugeIcon();
    /// `value`: free pushes left, 0 to 2.
    void DrawShuffleGauge(float value);
    void SetVisibleMoveMinusMark(bool isOn);
    void ShowMoveMinusEffect();
    void OnFinishedMoveMinusEffect();
    void SetFeverCountText(int count);
    void SetItemButton(int index, bool isOn);
    void SetActiveItemFreeImage(int index, bool isOn);
    /// Marks the item chosen for use; an index above 3 is ignored.
    void SetItemButtonEffect(int index, bool isOn);
    /// The item's count; its charge mark shows at 0 or less. Types outside Hammer..Bomb are ignored.
    void SetItemCountText(ItemType type, int count);
    void SetActiveForceButton(bool isOn);
    void SetActiveForceButtonEffect(bool isOn);
    bool IsActivedForceButtonEffect() const;
    void SetActiveRetryButton(bool isOn);

    // [SECTION] Frames
    void SetActiveMainUI(bool isOn);
    void SetActiveBlackFrame(bool isOn);
    void SetActiveAllBlackFrame(bool isOn);
    void SetActiveTopFrameBack(bool isOn);
    void ResetGameUIAnim();
    void HideGameUIAnim();
    /// A world position as a HUD position, through the main camera's viewport.
    Point2 ChangeUIVector(Point2 pos) const;

    // [SECTION] Panels
    /// The Ready/Go start; Ready only when delayTime > 0.
    void ShowStartUI(float delayTime);
    /// The stage-clear panel: stars (at least one; those earned before shown at once), score
    /// count-up and fever coins.
    void ShowStageClearUI(int score, int getCoin, int starNum, int preStarNum, int stageNum, int stepNum);
    void HideStageClearUI();
    void SetActiveGameClearFrame(bool isOn);
    /// The rank result panel; `isMission` for a mode started from the map (stage 98).
    void ShowRankStageClearUI(RankGameType type, bool isNewRecord, bool isMission);
    void HideRankStageClearUI();
    void SetActiveRankGameClearFrame(bool isOn);
    void ShowGameOverUI();
    void HideGameOverUI();
    void ShowGameContinueUI(LimitType type);
    /// Hides the continue panel; the dimming stays as it is.
    void HideGameContinueUI();
    void ShowGamePauseUI();
    void HideGamePauseUI();
    /// While a play is recorded the pause panel offers to save its replay for a bug report:
    /// `save` is what its button does; empty hides the button again.
    void SetSaveReplayHandler(std::function<void()> save);
    /// The card that introduces a mission step, from the stage table of the selected step.
    void ShowMissionPlayInfo(int missionStep);
    void SetActiveTipPopup(bool isOn);
    void ChangeTipFrame();
    bool IsOpenContinuePopup() const;
    bool IsActivedContinuePopup() const;
    bool IsActivedPausePopup() const;
    bool IsActivedClearPopup() const;
    bool IsActivedTipPopup() const;
    bool IsActivedGameOverPopup() const;
    bool IsActivedRankGameClearPopup() const;
    /// x of icon `index` of `count` laid out in one row on the mission card (all at 0 past 5).
    static float MissionCardIconX(int count, int index);

    // [SECTION] Banners
    // Each …Anim operation shows its banner and slides it in; given false, it slides it out and
    // leaves it shown. SetActive… only shows or hides.
    void SetActiveClearText(bool isOn);
    void SetClearTextAnim(bool isOn);
    void SetActiveFeverTimeText(bool isOn);
    void SetFeverTimeTextAnim();
    void SetActiveTimeUpText(bool isOn);
    void SetTimeUpTextAnim();
    void SetActiveMissionFailText(bool isOn);
    void SetMissionFailTextAnim();
    void SetActiveLevelUpText(bool isOn);
    void SetLevelUpTextAnim();
    void SetActiveRankGameWinText(bool isOn);
    void SetRankGameWinTextAnim(bool isOn);

    // [SECTION] Marks and fever
    void ShowNewRecordMarkEffect();
    void ShowNewRecordTextEffect();
    void HideNewRecordEffect();
    void ShowCompleteEffect();
    void ResetCompleteEffect();
    void HideRankCompleteMark();
    void SetActiveFeverCountUI(bool isOn);
    /// Stops every tween in the subtree at rest: fades fully lit, moves and scales at their start.
    static void CalmTweens(Node& subtree);
    /// The last five seconds of fever time, counted in real time.
    void StartFeverCountDown();
    bool IsActiveFeverCountDown() const;
    void SetActiveFeverCountText(bool isOn);
    void SetActiveFeverHand(bool isOn);
    void ShowFeverHandAni();
    void StartGetFeverCoinEffect(int starIndex);
    void ResetGetFeverCoinEffect();
    void ShowClearCharEffect();
    void ShowTimeWarnCharEffect();

    // [SECTION] Tutorial layer (UIManagerTutorial.cpp; Init hides it)
    /// Where the hand waits out of sight, HUD units.
    static constexpr Point2 handParkPos{0.0f, -740.0f};
    /// The hand picture's fingertip, from its centre: a hand placed at P points at P + this.
    static constexpr Point2 handFingertip{-12.0f, 65.0f};
    /// Targets below this height (the bottom bar) are tapped from above.
    static constexpr float handFromAboveY = -500.0f;
    /// Where the frame rests with a text card, with a small picture, and with a caption alone.
    static constexpr float tutoCardY = 100.0f;
    static constexpr float tutoCardLowY = -90.0f;
    static constexpr float tutoSmallY = 262.0f;
    static constexpr float tutoCaptionY = 250.0f;
    /// The text card `step` (the instruction picture, the hand and its caption), see the table
    /// in the source; the frame slides in half a second later.
    void ShowTutoObject(int step);
    /// The small picture `step` with its caption above the board; the hand is parked.
    void ShowTutoSmallObject(int step);
    /// Slides the frame out; half a second later the frame and the black frame are hidden.
    void HideTutoObject();
    void SetActiveTutorialFrame(bool isOn);
    /// The frame and the hand gone at once, the dimming left as it is (a result panel comes).
    void ClearTutoObject();
    /// The row the hand drags across on the chain cards, as board positions of its two ends.
    /// Cleared by Init; without one the hand drags along the bottom of the container.
    void SetTutorialHandRow(Point2 fromPos, Point2 toPos);
    /// Hand positions are the points its fingertip touches, HUD units.
    void PlayTutorialHandMove(Point2 from, Point2 to, float duration);
    void StopTutorialHandMove();
    void PlayTutorialHandClick(Point2 pos);
    void SetPositionTutorialHandClick(Point2 pos);
    void StopTutorialHandClick();
    /// Stops the drag and parks the hand (handParkPos).
    void HideTutorialHand();
    /// Whether the hand is in sight, and the point its fingertip touches (HUD units).
    bool IsTutorialHandShown() const;
    Point2 TutorialHandTarget() const;
    /// The focus box `step` around the widget it explains, with its arrow and popup.
    void ShowTutoFocusObject(int step);
    /// Down: the arrow under the box pointing up at it; up: over the box pointing down.
    void SetFocusArrowPos(bool isDownPos);
    void HideTutoFocusObject();
    /// The "tap to continue" line under a card while its frame button waits.
    void SetActiveTutoTapHint(bool isOn);
    void SetActiveHelpMark(bool isOn, int index);
    /// While the guide mark is shown: places it just above a board position.
    void SetTargetHelpMark(Point2 pos);
    /// The push button onto the tutorial layer (over the cards), keeping its place on screen,
    /// and back under the bottom frame.
    void MoveFrontDepthForceButton();
    void MoveDefaultDepthForceButton();
    /// The centre of a widget in HUD units (canvas origin at the screen centre).
    Point2 CanvasPositionOf(const Node* widget) const;
    /// Whether a shown tutorial button (the frame or focus box button) is under the pointer:
    /// the board leaves such a press alone, it belongs to the button.
    bool IsTutorialButtonAt(Point2 screenPixels) const;
    /// What the tutorial layer shows: the card step, small picture and focus box (-1 for none).
    int shownTutoStep = -1;
    int shownTutoSmall = -1;
    int shownTutoFocus = -1;
    /// The caption label of the card or small picture shown, or null.
    const TextLabel* ShownTutoCaption() const;

    // [SECTION] Timed sequences (started by the operations above; public for tests and the play)
    /// Counts `text` up from `from` to `to` in growing steps every 0.05 s; ends exactly on `to`.
    Sequence PlayScoreUpEffect(TextLabel* text, int from, int to, bool isNewRecord);
    Sequence ShowStageStartEffect(float delayTime);
    Sequence PlayClearStars(int starCount, int preStarCount);
    Sequence PlayGetFeverCoinEffect(int starIndex);
    Sequence PlayMissionInfoUI(int missionStep);
    Sequence PlayFeverCountDown();
    Sequence PlayFeverHandAni();
    Sequence PlayClearCharEffect();
    Sequence PlayTimeWarnCharEffect();
    Sequence PlayShowTutoObject(int step);
    Sequence PlayShowTutoSmallObject(int index);
    Sequence PlayHideTutoObject();

private:
    std::vector<std::string> bindErrors;
    /// The chain cards' row (board positions) while one is set.
    bool hasTutorialHandRow = false;
    Point2 tutorialHandRowFrom;
    Point2 tutorialHandRowTo;
    /// The push button's place under the bottom frame, kept while it is lifted.
    Point3 forceButtonHomePos;
    bool isForceButtonLifted = false;
    void ShowTutoCaption(const std::string& name);
    void SetFocusBoxText(TextCode code);
    void PointTutorialHand(Point2 pos);
    void SlideTutoFrameIn(float restY);

    void PreparePools();
    void WireButtons();
    void WireTweenHandlers();
    void PlaceGoalSlot(Node* slot, Node* clearMark);
    void HideGoalSlot(Node* slot);
    void LayOutGoalLines();
    void ChangeKindGoalCount(TextLabel* label, Node* clearMark, int count);
    void CountDownKindLabel(TextLabel* label, Node* clearMark);
    void StartFlight(Node* star, BallType type, Point2 from, Point2 to, BombType bombType, bool isUfoHit,
                     const Sprite& spritePick);
    Point2 SlotFlightTarget(const Node* slot) const;
    void ShowComboDigits(UIImage* ten, UIImage* one, int count);
    void SetInfoIcon(Node* icon, int count, int& index);

    Sequence DrawScoreUpPlay(Node* label);
    Sequence PlayChainEffect();
    Sequence PlayBossDamage();
    Sequence PlayUFODamage(TextLabel* label, Point2 from);
    Sequence PlayHitUFOBombSequence(BallType type, Point2 fromPos, Point2 toPos, BallHandle targetBall);
};

} // namespace nibbora
