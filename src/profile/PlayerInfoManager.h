#pragma once
// The player's profile: the selected stage and step, the score of the play in progress, gold,
// items, rank-mode bests and counters, star-reward counters and the UI language. A manager of
// the main scene reached through getInstance.
//
// Its member functions are defined by subsystem: PlayerInfoManager.cpp (selection and score),
// PlayerInfoEconomy.cpp (gold, items, unlocks, counters, selection moves), PlayerInfoStartup.cpp
// (language and start-up), PlayerInfoPopups.cpp (popups and the back key) and PlayerInfoCalls.cpp
// (the calls into the other managers).
//
// Index: [SECTION] Fields, Selection and score, Scene object, Economy and unlocks, Star-reward
// counters, Rank bests and counters, Language, start-up and flags, Selection moves, Popups, top
// bar and back key, Calls into other managers

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/Random.h"

#include <array>
#include <optional>
#include <utility>

#include <cstdint>
#include <string>
#include <vector>

namespace nibbora {

class DesktopShell;
struct TextLabel;
struct UIImage;
struct Tween;

class PlayerInfoManager : public Behaviour {
public:
    // [SECTION] Fields
    ItemType selectedItem = ItemType::End;
    bool isClickDelay = false;
    bool isRemovedAds = false;
    int32_t stageNum = 1;
    int32_t stepNum = 1;
    int32_t gold = 0;
    int32_t score = 0;
    int32_t rankMaxStage = 0;
    int32_t rankGameTimeMaxScore = 0;
    int32_t rankGameTurnMaxScore = 0;
    int32_t rankGameSurvivalMaxLevel = 0;
    int32_t rankGameSurviveLevel = 0;
    int32_t rankGameSurviveScore = 0;
    int32_t rankGameOverMaxScore = 0;
    int32_t rankGameComboMaxScore = 0;
    int32_t rankGameOverLevel = 0;
    int32_t selectedStageSlotIndex = 0;
    bool isGaming = false;
    bool isBackKeyBlock = false;
    int32_t item1Count = 0;
    int32_t item2Count = 0;
    int32_t item3Count = 0;
    int32_t item4Count = 0;
    bool item1Unlock = false;
    bool item2Unlock = false;
    bool item3Unlock = false;
    bool item4Unlock = false;
    int32_t starRewardCount = 0;
    int32_t starRewardCountNum = 0;
    int32_t starRewardTextGameValue = 0;
    LanguageType langType = LanguageType::English;

    int32_t StageNum() const { return stageNum; }
    int32_t StepNum() const { return stepNum; }
    int32_t Score() const { return score; }

    // [SECTION] Selection and score
    /// Selects a stage step and sets the score back to 0.
    void InitStageInfo(int32_t stage, int32_t step);
    /// The stage key of the selection: stage × 100 + step (1205 for stage 12 step 5).
    int32_t GetStageKey() const;
    void AddScore(int32_t value);
    /// Replaces the score (the spelling is the game's own).
    void Setcore(int32_t value);
    /// Stars of the score against the three-star score: 3 from 1.0 of it, 2 from 0.66, else 1.
    int32_t GetStarNum(int32_t scoreMax) const;

    // [SECTION] Scene object
    static PlayerInfoManager* instance;
    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static PlayerInfoManager* getInstance();
    void Awake() override;
    void OnDestroy() override;

    // [SECTION] Economy and unlocks
    // Every change of gold, an item count, the star-reward counter or the ad-free setting is
    // written to the stores at once (LocalSettings::Current()); with no stores open it changes
    // memory only and logs that. Counts and gold add with saturation at the 32-bit limits.
    int32_t Gold() const { return gold; }
    int32_t Item1Count() const { return item1Count; }
    int32_t Item2Count() const { return item2Count; }
    int32_t Item3Count() const { return item3Count; }
    int32_t Item4Count() const { return item4Count; }
    bool Item1Unlock() const { return item1Unlock; }
    bool Item2Unlock() const { return item2Unlock; }
    bool Item3Unlock() const { return item3Unlock; }
    bool Item4Unlock() const { return item4Unlock; }
    bool IsRemovedAds() const { return isRemovedAds; }
    /// The count of an item; 0 for a type outside Hammer..Bomb.
    int32_t ItemCount(ItemType type) const;
    bool IsItemUnlock(ItemType type) const;
    /// Refill price in gold: 500, 1000, 1500, 3000 for Hammer, Rainbow, Pallette, Bomb; 0 otherwise.
    static int32_t ItemValue(ItemType type);

    /// Replaces the balance, shows it in the gold counter and stores it (the two are the same).
    void ChangeGoldCount(int32_t count);
    void ChangeGold(int32_t count);
    void AddGold(int32_t count);
    /// Spends count when gold is above 0 and would not go below 0; a negative count or too
    /// little gold changes nothing. True when spent.
    bool UseGold(int32_t count);

    /// One item less when the count is above 0. A type outside the four changes no count but
    /// still saves, as do the three below.
    void UseItem(ItemType type);
    /// Adds with no upper cap (rewards may lift a count above 3).
    void AddItemCount(ItemType type, int32_t count);
    void SetItemCount(ItemType type, int32_t count);
    /// Sets the count to itemCountMax (3).
    void MaxItemCount(ItemType type);
    /// Buys a refill of an item whose count is 0 or less: with gold below the price it opens the
    /// gold top-up popup and spends nothing; else count 3 and the price taken, saved together,
    /// then OnSuccessRechargedItem. True when bought.
    bool ReChargeItem(ItemType type);
    void OnClickedReChargeButton() { ReChargeItem(selectedItem); }
    /// Closes the refill popup, plays the popup sound and refreshes the HUD button of selectedItem.
    void OnSuccessRechargedItem();
    /// The four unlock flags from a stage step: Hammer from stage 2, Rainbow from 2-7, Pallette
    /// from 4-3 (and 98-3), Bomb from 5-4 (and 98-4); stage 99 offers Hammer and Rainbow only.
    void SetItemUnlock(int32_t lastStage, int32_t lastStep);
    /// Switching on stores "RemoveAds" = 1 and hides all ads; the game never switches it off.
    void SetRemoveAds(bool on);

    // [SECTION] Star-reward counters
    int32_t StarRewardCount() const { return starRewardCount; }
    int32_t StarRewardCountNum() const { return starRewardCountNum; }
    int32_t StarRewardTextGameValue() const { return starRewardTextGameValue; }
    /// Stars needed for the next star reward after rewardsOpened: 5, 15, 30, then 50.
    static int32_t StarRewardThreshold(int32_t rewardsOpened);
    /// Sets the counter and the in-play counter's value, stores "StarReward", refreshes displays.
    void SetStarReward(int32_t count);
    void AddStarReward(int32_t count);

    // [SECTION] Star reward (StarReward.cpp)
    /// The prizes of a first draw r (0-6199) and a second s (0-9199): 0 Bomb, 1 Pallette,
    /// 2 Rainbow, 3 Hammer, 4 and 5 200 gold. A second equal to the first is lowered by 1, so
    /// two Bombs leave a second of -1, which grants nothing.
    static std::pair<int32_t, int32_t> StarRewardPrizes(int32_t firstDraw, int32_t secondDraw);
    /// Opens the gift box popup when starRewardCount reaches the threshold.
    void ShowStarRewardPopup();
    void OnClickedGetStarReward() { ShowStarRewardPopup(); }
    /// The OK button: hides the buttons and opens the box (UseStarReward).
    void OnClickedOpenStarReward();
    /// Spends the threshold's stars and grants two drawn prizes, in one batch; none below it.
    std::optional<std::pair<int32_t, int32_t>> UseStarReward();
    /// UseStarReward with the two draws given (tests, and the driver's checks).
    std::optional<std::pair<int32_t, int32_t>> UseStarRewardWithDraws(int32_t firstDraw, int32_t secondDraw);
    void OnClickedCloseStarReward() { HideStarRewardPopup(); }
    void SeedStarReward(uint64_t seed) { starRewardRandom.Seed(seed); }
    Node* imageStarRewardBox = nullptr;
    std::array<Node*, 2> imageStarRewardCards{};
    std::array<Node*, 2> imageStarRewardCardIcons{};

    // [SECTION] Rank bests and counters
    int32_t RankMaxStage() const { return rankMaxStage; }
    int32_t RankGameTimeMaxScore() const { return rankGameTimeMaxScore; }
    int32_t RankGameTurnMaxScore() const { return rankGameTurnMaxScore; }
    int32_t RankGameSurvivalMaxLevel() const { return rankGameSurvivalMaxLevel; }
    int32_t RankGameSurviveLevel() const { return rankGameSurviveLevel; }
    int32_t RankGameSurviveScore() const { return rankGameSurviveScore; }
    int32_t RankGameOverMaxScore() const { return rankGameOverMaxScore; }
    int32_t RankGameComboMaxScore() const { return rankGameComboMaxScore; }
    int32_t RankGameOverLevel() const { return rankGameOverLevel; }
    int32_t SelectedStageSlotIndex() const { return selectedStageSlotIndex; }
    // Plain setters: they store nothing (the play and the menu write the keys).
    void SetRankMaxStage(int32_t value) { rankMaxStage = value; }
    void SetRankTimeMaxScore(int32_t value) { rankGameTimeMaxScore = value; }
    void SetRankTurnMaxScore(int32_t value) { rankGameTurnMaxScore = value; }
    void SetRankSurviveLevelMax(int32_t value) { rankGameSurvivalMaxLevel = value; }
    void SetRankSurviveLevel(int32_t value) { rankGameSurviveLevel = value; }
    void SetRankSurviveScore(int32_t value) { rankGameSurviveScore = value; }
    void SetRankOverMaxScore(int32_t value) { rankGameOverMaxScore = value; }
    void SetRankComboMaxScore(int32_t value) { rankGameComboMaxScore = value; }
    void SetRankOverLevel(int32_t value) { rankGameOverLevel = value; }
    void SetSelectedStageSlotIndex(int32_t value) { selectedStageSlotIndex = value; }
    /// Survive: score minus the level target, one level up, the target raised by 500 above
    /// level 4, else by 250.
    void LevelUpSurvive();
    void LevelUpOver() { ++rankGameOverLevel; }

    // [SECTION] Language, start-up and flags
    /// Wakes the profile: the language at first start (the stored one, else the system's,
    /// stored at once) and the three flags cleared.
    PlayerInfoManager();
    /// Init, at the scene's start.
    void Start() override;
    /// Reads gold, items, star-reward counters and the ad-free setting from the stores and
    /// refreshes their displays; runs again after a cloud load.
    void Init();
    /// Stores the language and sets langType; an index outside the fifteen is refused (logged).
    void SetLanguage(int32_t index);
    void SetEnglish() { SetLanguage(static_cast<int32_t>(LanguageType::English)); }
    void SetKorean() { SetLanguage(static_cast<int32_t>(LanguageType::Korean)); }
    LanguageType LangType() const { return langType; }
    /// For this run only (--lang): nothing is stored.
    void SetLangType(LanguageType lang) { langType = lang; }
    bool IsGaming() const { return isGaming; }
    void SetIsGaming(bool on) { isGaming = on; }
    bool IsBackKeyBlock() const { return isBackKeyBlock; }
    void SetIsBackKeyBlock(bool on) { isBackKeyBlock = on; }
    /// Stops the profile's timed sequences.
    void DestroyManager();

    // [SECTION] Selection moves
    /// One step forward after a clear: the next stage's step 1 past the last step of a map
    /// stage; stages 98 and 99 keep their step; the last step of stage 50 stays selected.
    void SetNextStageInit();
    /// One step back (the player declined the next step): the previous stage's last step
    /// before step 1 of stages 2-50; stage 1 step 1 stays selected.
    void SetPrevStageInit();

    // [SECTION] Popups, top bar and back key
    // Scene references, bound by name when the scene loads; null until then (a popup that is
    // not bound counts as closed).
    Node* objHeartUI = nullptr;
    Node* textGoldCount = nullptr;
    Node* objChargePopup = nullptr;
    Node* objItemAddPopup = nullptr;
    Node* objErrorPopup = nullptr;
    Node* objOptionPopup = nullptr;
    Node* objOptionLangPopup = nullptr;
    Node* objRewardStepPopup = nullptr;
    Node* objStarRewardPopup = nullptr;
    Node* objStarRewardOKButton = nullptr;
    Node* objStarRewardCloseButton = nullptr;
    Node* objMoreGameFrame = nullptr;
    Node* textTimeCount = nullptr;
    TextLabel* textUseGoldCount = nullptr;
    std::array<Node*, 4> textItemName{};
    std::array<Node*, 4> textItemText{};
    UIImage* imageItemName = nullptr;
    UIImage* imageItemIcon = nullptr;
    UIImage* imageItemText = nullptr;
    Tween* tweenPositionPopupItemAdd = nullptr;
    UIImage* imageErrorText = nullptr;
    /// The more-games popup's seven buttons open these through the shell (null: nothing opens).
    static constexpr int32_t moreGameCount = 7;
    std::array<std::string, moreGameCount> moreGameLinks{};
    DesktopShell* shell = nullptr;

    /// Binds the top bar and the popups above from a loaded scene (the menu's popups.json);
    /// returns one line per widget it lacks, naming the scene file.
    std::vector<std::string> BindSceneWidgets(Node& root, const std::string& sceneFile);
    /// The error popup's picture for a language (the one place that chooses it).
    static std::string ErrorTextSprite(LanguageType language);

    /// Shows count in the gold counter.
    void SetGoldUI(int32_t count);
    void ShowHeartUI();
    void HideHeartUI();
    void ShowItemAddPopup(ItemType type);
    void HideItemAddPopup();
    void ShowChargePopup();
    void HideChargePopup();
    void ShowErrorPopup();
    void HideErrorPopup();
    /// The error popup's OK button: on the map the dimming the menu put under it goes too.
    void OnClickedCloseErrorPopup();
    void ShowOptionPopup();
    void HideOptionPopup();
    void ShowOptionLangPopup();
    void HideOptionLangPopup();
    void ShowRewardStepPopup();
    void HideRewardStepPopup();
    void ShowMoreGamePopup();
    void HideMoreGamePopup();
    void OnClickedCloseMoreGame() { HideMoreGamePopup(); }
    /// One of the seven more-games buttons: opens its store page.
    void OnClickedMoreGameLink(int32_t index);
    void HideStarRewardPopup();
    bool IsActivedChargePopup() const;
    bool IsActivedErrorPopup() const;
    bool IsActivedItemAddPopup() const;
    bool IsActivedRewardStepPopup() const;
    bool IsActivedStarRewardPopup() const;
    bool IsActivedMoreGamePopup() const;
    /// Whether the OK or the close button of the star-reward popup is shown.
    bool IsActivedStarRewardButton() const;
    /// Stage-info popup buttons: start (or the next step during a play), and close.
    void OnClickStageStartButton();
    void OnClickedCloseReadyInfoButton();
    /// A top-up popup button: on the map, opens the rank-mode select popup.
    void OnClickedGoRankGame();
    /// Reward-step popup buttons: ask for a rewarded ad for gold, or for a continue.
    void OnClickedRewardToGoldButton() { AdShowRewardAD(AdRequestType::HeartCharge); }
    void OnClickedRewardToContinueButton() { AdShowRewardAD(AdRequestType::ContinueGame); }
    /// The text of textTimeCount (hidden at start and never shown).
    std::string GetTimeCountersText() const;

    /// Real seconds after a handled back key during which the key is ignored.
    static constexpr float backKeyDelaySeconds = 0.5f;
    /// Each frame: when the back key is down and neither isClickDelay nor isBackKeyBlock is
    /// set, starts the delay and takes the first matching back action.
    void Update() override;
    /// The back action: closes the topmost popup or panel, in the play's order or the map's.
    void OnBackKey();

private:
    Sequence PlayClickDelayCheck();
    Sequence PlayShowStarRewardPopup();
    Sequence PlayOpenStarRewardPopup(int32_t item1, int32_t item2);
    Random starRewardRandom;
    void ChooseLanguage();
    void StoreItemCount(ItemType type);
    int32_t* ItemCountField(ItemType type);

    // [SECTION] Calls into other managers
    // The operations of GameMaster, UIManager, MenuManager, AudioManager and AdManager that the
    // profile uses; all calls go through these, defined in PlayerInfoCalls.cpp.
    void GameSetGameTimePass(bool isPass);
    void GameOnClickedResumeButton();
    void GameOnClickedPauseButton();
    void GameOnClickedGiveUpButton();
    void GameOnClickedCloseTip();
    void GameStartNextStage();
    bool HudIsActivedPausePanel() const;
    bool HudIsActivedTipPopup() const;
    bool HudIsActivedStageClearPanel() const;
    bool HudIsActivedContinuePanel() const;
    bool HudIsActivedGameOverPanel() const;
    bool HudIsActivedRankClearPanel() const;
    void HudSetActiveAllBlackFrame(bool isOn);
    void HudSetItemCountText(ItemType type, int32_t count);
    void HudSetStarRewardText(int32_t count, int32_t threshold);
    void MenuStageStart();
    void MenuOnClickStageEndButton();
    void MenuOnClickClosePopupButton();
    void MenuOnClickedOpenRankGameSelectPopup();
    void MenuSetActiveRankGameFrame(bool isOn);
    void MenuShowExitGamePopup();
    void MenuOnClickedCloseRewardButton();
    void MenuOnClickedCloseQuitPopupButton();
    void MenuOnClickedCloseReviewPopup();
    bool MenuIsActivedRewardPopup() const;
    bool MenuIsActivedExitPopup() const;
    bool MenuIsActivedInfoPopup() const;
    bool MenuIsActivedRankGamePopup() const;
    bool MenuIsActivedEventPopup() const;
    bool MenuIsActivedPopup() const;
    void AudioPlayRankPopupOpenSE();
    void AdShowRewardAD(AdRequestType type);
    void AdHideAllAds();
    void AdSetRemovedAds(bool on);
};

} // namespace nibbora
