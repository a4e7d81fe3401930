#pragma once
// The menu layer of the main scene (content/scenes/menu.json): the in-scene loading bar and the
// title that waits for a touch, the stage map (a StageScroll of SlotStage slots with stars, locks
// and the ready marker, and its unlock animations), and the switch between the menu and the game
// layer behind a fade to black. The game layer's nodes (objMainGame, objMainGameUI) are handed
// over by the scene that builds both layers.
//
// Outside the fades exactly one of objMainMenuUI and objMainGame is shown; the invisible touch
// block is up during every switch and the title sequence; the back key is blocked from StageStart
// until a play's way back ends.
//
// Index: [SECTION] Fields, Scene object, Layer switch, Title, Stage map, Calls of others

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/Sequence.h"
#include "presentation/SlotStage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nibbora {

class DesktopShell;
class LocalSettings;

/// The map's scroll view; its drag handlers only pass the event on.
class StageScroll : public ScrollView {};

class MenuManager : public Behaviour {
public:
    static constexpr const char* sceneFile = "menu.json";
    static constexpr float inchToCm = 2.54f;
    /// Height of one stage's band of the map, canvas units; stage 1 is the lowest band.
    static constexpr float stageBandHeight = 1280.0f;
    /// The ready marker stands this far above its slot.
    static constexpr float readyMarkRaise = 15.0f;
    static constexpr Color readyTintNormal{0.16f, 0.69f, 0.98f, 1.0f};
    static constexpr Color readyTintSpecial{0.91f, 0.47f, 0.95f, 1.0f};

    // [SECTION] Fields
    std::vector<std::unique_ptr<SlotStage>> slotStage;
    std::vector<std::unique_ptr<SlotStage>> slotSpecialStage;
    int32_t lastStage = 1;
    int32_t lastStep = 1;
    int32_t lastStepIndex = 0;
    SlotStage* lastStageSlot = nullptr;
    float dragThresholdCM = 0.5f;
    bool fastStart = false;
    /// Achievements the map asked the games service to unlock, in order (the service comes later).
    std::vector<int32_t> requestedAchievements;

    // Widgets (menu.json), bound by name.
    Node* objCanvas = nullptr;
    CanvasScaler* canvasScaler = nullptr;
    StageScroll* scrollRect = nullptr;
    Node* scrollContentRectTrans = nullptr;
    UIImage* imageCurrentStepMark = nullptr;
    Node* objEndStageMessage = nullptr;
    Node* objFirstFocusHand = nullptr;
    Node* objRankGameButtonArrow = nullptr;
    Node* objUnlockModePopup = nullptr;
    Node* objBackgroundBlack = nullptr;
    Node* objAllBlackFrame = nullptr;
    Tween* tweenAlphaAllBlackFrame = nullptr;
    Node* objTouchBlockInvisible = nullptr;
    Node* objTouchBlockBlack = nullptr;
    Node* ObjTitleUI = nullptr;
    Node* objTitleButton = nullptr;
    Node* objLoadBar = nullptr;
    UIImage* imageLoadBar = nullptr;
    TextLabel* textNowLoading = nullptr;
    Node* objSplines = nullptr;
    Node* objMenuStageUI = nullptr;
    Node* objMainMenuUI = nullptr;
    Node* objUnlockStageFrame = nullptr;
    Node* objRankGameFrame = nullptr;
    Node* objMissionStepTutoArrow = nullptr;
    TextLabel* textLastSaveTime = nullptr;
    TextLabel* textLastSaveDay = nullptr;
    // The popups of the map (popups.json), bound by name. Arrays are named field + index.
    static constexpr const char* popupsSceneFile = "popups.json";
    Node* objInfoPopup = nullptr;
    Tween* tweenPositionPopupInfo = nullptr;
    TextLabel* textStagePopupLevelNum = nullptr;
    TextLabel* textStagePopupStageNum = nullptr;
    std::array<TextLabel*, 3> textScoreStar{};
    std::array<Node*, 3> objScoreStar{};
    Node* objInfoLimitTime = nullptr;
    Node* objInfoLimitTurn = nullptr;
    TextLabel* textLimitTimeCount = nullptr;
    TextLabel* textLimitTurnCount = nullptr;
    Node* objInfoGoalStars = nullptr;
    Node* objInfoGoalSpecials = nullptr;
    Node* objInfoGoalScore = nullptr;
    Node* objInfoGoalBoss = nullptr;
    Node* objInfoGoalRock = nullptr;
    Node* objInfoGoalJelly = nullptr;
    Node* objInfoGoalDrop = nullptr;
    Node* objInfoGoalUFO = nullptr;
    Node* objInfoGoalOver = nullptr;
    Node* objInfoGoalCombo = nullptr;
    std::array<Node*, 6> transSlotGoalStars{};
    std::array<Node*, 3> transSlotGoalSpecials{};
    Node* transSlotGoalBoss = nullptr;
    Node* transSlotGoalRock = nullptr;
    Node* transSlotGoalJelly = nullptr;
    Node* transSlotGoalDrop = nullptr;
    Node* transSlotGoalUFO = nullptr;
    Node* transSlotGoalOver = nullptr;
    std::array<TextLabel*, 5> textGoalStarsCount{};
    std::array<TextLabel*, 3> textGoalSpecialsCount{};
    TextLabel* textGoalScoreCount = nullptr;
    TextLabel* textGoalBossCount = nullptr;
    TextLabel* textGoalRockCount = nullptr;
    TextLabel* textGoalJellyCount = nullptr;
    TextLabel* textGoalDropCount = nullptr;
    TextLabel* textGoalUFOCount = nullptr;
    TextLabel* textGoalOverCount = nullptr;
    std::array<Node*, 5> objInfoStarAllClearMark{};
    UIImage* imageOverGoalInfo = nullptr;
    UIImage* imageGoalComboCountTen = nullptr;
    UIImage* imageGoalComboCountOne = nullptr;
    std::array<Node*, 2> objMissionInfoStepLock{};
    std::array<Node*, 3> objMissionInfoStepMark{};
    std::array<Node*, 3> objMissionInfoStepButtons{};
    std::array<Node*, 3> objMissionInfoCountImage{};

    Node* objRankGameSelectPopup = nullptr;
    Tween* tweenPosRankGameSelect = nullptr;
    std::array<Node*, 5> objRankGameButtons{};
    std::array<Node*, 5> objRankGameFrames{};
    Node* objRankGamePopup = nullptr;
    Tween* tweenPositionPopupRankInfo = nullptr;
    Node* objRankGameTurn = nullptr;
    Node* objRankGameTime = nullptr;
    Node* objRankGameSurvive = nullptr;
    Node* objRankGameLink = nullptr;
    Node* objRankGameCombo = nullptr;
    TextLabel* textRankGameTurnBest = nullptr;
    TextLabel* textRankGameTimeBest = nullptr;
    TextLabel* textRankGameLevelBest = nullptr;
    TextLabel* textRankGameLinkBest = nullptr;
    TextLabel* textRankGameComboBest = nullptr;

    Node* objOptionPopup = nullptr;
    UIImage* ImageOptionLogin = nullptr;
    TextLabel* textOptionLogin = nullptr;
    UIImage* ImageOptionMusic = nullptr;
    UIImage* ImageOptionSE = nullptr;
    TextLabel* textOptionMotion = nullptr;
    Node* objExitGamePopup = nullptr;
    Node* objTipPopup = nullptr;
    Node* objUpdateGamePopup = nullptr;
    TextLabel* textDebug = nullptr;
    /// The star-reward counter of the map and its ready mark.
    TextLabel* textstarRewardMain = nullptr;
    Node* objStarRewardIconMark = nullptr;
    /// Quits the game (the exit popup's button); null: the button only closes the popups.
    DesktopShell* shell = nullptr;

    // The game layer, handed over by the scene. objMainGame may be null: the HUD then stands for
    // the game layer and the board stays live under the opaque menu.
    Node* objMainGame = nullptr;
    Node* objMainGameUI = nullptr;

    // [SECTION] Scene object
    static MenuManager* instance;
    static MenuManager* getInstance();
    /// Loads menu.json under `parent` and attaches the manager and its pointer; null (with the
    /// reason in `problems`) when the scene cannot be read.
    static MenuManager* Create(Node& parent, std::vector<std::string>& problems);
    const std::vector<std::string>& BindErrors() const { return bindErrors; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // [SECTION] Layer switch
    void Init();
    void SetDragThreshold();
    /// Canvas reference and match for a screen of that height over width.
    void FitCanvas(float ratio);
    void PlayFadeIn(float delay);
    void PlayFadeOut(float delay);
    void StageStart();
    void ChangeGameMode();
    void OnClickStageEndButton();
    void SetWaitFrameInvisible(bool isOn);
    void SetWaitFrameBlack(bool isOn);
    void OnTransperWait() { SetWaitFrameBlack(true); }
    void SetAllBlackFrame(bool isOn);
    void SetActiveRankGameFrame(bool isOn);
    void SetActiveMissionStepTutoArrow(bool isOn);
    /// Closes every popup of the map and the profile's; the rank-mode area comes back.
    void OnClickClosePopupButton();
    /// A play started before the title was touched (a script, --stage): the title is done with.
    void SkipTitle();
    /// Shows the game layer at once, no fade: the test harness starts plays this way.
    void ShowGameLayerNow();

    // [SECTION] Languages (MenuLanguage.cpp)
    static constexpr const char* languageSceneFile = "language.json";
    Node* objOptionLangPopup = nullptr;
    Node* objLangBackgroundBlack = nullptr;
    UIImage* imageOptionLangTitle = nullptr;
    std::array<Button*, DataMaster::languageCount> buttonLang{};
    /// The player's language on every label and text picture of the whole scene (every layer),
    /// with native sizes reapplied. Called at the title and after each language change.
    void SetLanguageUI();
    /// A language button: stores the choice (an index outside the fifteen is refused, logged)
    /// and shows the whole game in it at once.
    void OnClickedChangeLang(int index);
    void OnClickedChangeLanguageEN();
    void OnClickedChangeLanguageKR();
    /// The language popup's title picture for type (Korean lettering for Korean only).
    void SetImageOptionLang(LanguageType type);
    void OnClickedOpenLanguagePopup();
    void OnClickedCloseLanguagePopup();
    bool IsActivedLanguagePopup() const;

    // [SECTION] Title
    void OnClickTitleButton();
    bool IsActiveTitleUI() const;
    /// Whether PlayTitleUI or PlayTitleTouch is still running.
    bool IsTitleRunning() const;

    // [SECTION] Stage map
    void InitStageSlots();
    void UnlockLastStage();
    void SetScrollStagePosition(float upScrollValue);
    /// The normalized position that shows the slot (its own place in the list), in [0, 1].
    float ScrollPositionOfSlot(const SlotStage& slot) const;
    void OnClickedFocusButton();
    void OnClickedStartGame();
    /// A touched slot (or the next step after a clear): selects the step and opens its stage
    /// info popup, or for stages 98 and 99 the rank-mode information of the step.
    void OnClickPopupItemButton(int32_t stage, int32_t step);
    /// The slot of that stage step in slotStage, or null.
    SlotStage* FindSlot(int32_t stage, int32_t step) const;
    /// Stage keys of slotStage then slotSpecialStage: the one list the stores copy.
    std::vector<int32_t> SlotStageKeys() const;
    /// The highest map stage (1-50) with stars in the progress record: "RankStageMax" after a load.
    int32_t HighestClearedMapStage() const;
    /// The stores after a cloud load replaced the progress record (the slots take its stars).
    void CommitLocalData();
    void ShowChargePopup();
    void ShowItemAddPopup(ItemType type);
    void OnClickedMoreGameButton();

    // [SECTION] Popups (MenuPopups.cpp)
    /// The stage info popup of the selected step at mission 0; nothing above stage 50.
    void OnClickPopupInfoButton();
    void OnClickedMissionInfoStepButton(int32_t index);
    void SetMissionInfoButtonMark(int32_t index);
    /// Fills the stage info popup from the stage table for the selected step's mission.
    void SetMissionInfoFrameUI(int32_t missionStep);
    /// x of each of n goal icons laid out in one row (every icon at 0 for n outside 1-5).
    static std::vector<float> GoalIconPositions(int32_t n);
    void OnClickedOpenRankGameSelectPopup();
    void OnClickRankTurnGameButton();
    void OnClickRankTimeGameButton();
    void OnClickRankSurviveGameButton();
    void OnClickRankComboGameButton();
    void OnClickRankOverGameButton();
    void OpenRankGameInfo(RankGameType type);
    /// Stages 98 and 99 only: the touch block, the back key blocked, and the switch to the play.
    void OnClickStartRankGame();
    void ShowErrorPopup();
    void OnClickedShowTipPopupButton();
    void OnClickedCloseSavePopup();
    void OnClickedCloseReviewPopup();
    void OnClickedOptionButton();
    void SetOptionMusicButtonSprite();
    void SetOptionSEButtonSprite();
    void OnClickedOptionMusicButton();
    void OnClickedOptionSEButton();
    /// Reduced motion on or off: kept in the settings and applied to the HUD at once.
    void OnClickedOptionMotionButton();
    void SetOptionMotionCaption();
    void OnClickedOptionLoginButton();
    /// The login button's picture and label for the sign-in state, in the player's language.
    void SetOptionLoginButton();
    void ShowExitGamePopup();
    void OnClickedExitGameButton();
    void OnClickedCloseQuitPopupButton();
    void OnClickedClearDebugButton();
    /// "{0} /{1}" on the map's star-reward counter, its mark shown once the stars are enough.
    void SetStarRewardText(int32_t count, int32_t threshold);
    bool IsActivedPopup() const;
    bool IsActivedRewardPopup() const;
    bool IsActivedExitPopup() const;
    bool IsActivedInfoPopup() const;
    bool IsActivedRankGamePopup() const;
    bool IsActivedEventPopup() const;
    /// Every popup of the menu and the profile that is open, in drawing order (names).
    std::vector<std::string> OpenPopupNames() const;

    /// Which layer a player sees: "title", "menu", "game", or "switching" during a fade.
    std::string ShownLayer() const;
    bool IsSwitching() const;

private:
    std::vector<std::string> bindErrors;
    bool titleDone = false;
    Point2 fittedScreen;

    std::vector<std::string> Bind(Node& root);
    void WireButtons();
    LocalSettings* Settings() const;
    void ShowReadyMark(const SlotStage& slot);
    void UnlockItemsFor(const SlotStage& ready);
    bool PlayedStepHasStarsNow() const;
    void FinishTitleLoad();
    /// Loads popups.json into the canvas (below the fades) and binds the menu's and the
    /// profile's widgets in it.
    void LoadPopups(Node& root);
    void BindPopups(Node& popups, std::vector<std::string>& errors);
    void WirePopupButtons(Node& popups);
    void BuildLanguagePopup();
    void RaiseLanguagePopup();
    void MarkChosenLanguage();

    Sequence FadeIn(float delay);
    Sequence FadeOut(float delay);
    Sequence PlayFastStart();
    Sequence PlayTitleUI();
    Sequence PlayTitleTouch();
    Sequence PlayChangeGameMode();
    Sequence PlayStageEndChange();
    Sequence PlayUnlockNewMode();
    Sequence PlaySpecialStageUnlockStep(SlotStage* specialSlot);
    void PlayStageUnlockStep();
};

} // namespace nibbora
