#pragma once
// The menu's rewards and outward buttons: the daily reward (a seven-day cycle counted in rewards
// taken), the review prompt after some first clears, and share, support mail and update through
// the desktop shell. Its widgets come from content/scenes/rewards.json: the popups go on the
// menu's canvas (over the map and the play, under the menu's fades and touch blocks), the star
// counter and the outward buttons over the map, the in-play star counter on the HUD's top frame.
// A manager of the main scene reached through getInstance.

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/Random.h"
#include "platform/ShellSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nibbora {

class DesktopShell;
class GameClock;
class Node;
struct Tween;

class MenuRewards : public Behaviour {
public:
    /// What a day of the cycle grants; `item` End means gold.
    struct DailyGrant {
        int32_t rewardIndex = 0;
        ItemType item = ItemType::End;
        int32_t amount = 0;
    };
    /// The grant of cycle day d (0-6); `draw` (0-2) picks day 6's prize: 2000 gold, 3 Hammer, 3 Rainbow.
    static DailyGrant DailyGrantOf(int32_t day, int32_t draw);
    /// The cycle day of n rewards taken: n mod 7, 0 for a negative n.
    static int32_t DailyCycleDay(int32_t rewardsTaken);
    /// Whether the review prompt may show for the selected stage and step (stores and adCount aside).
    static bool IsReviewStep(int32_t stageNum, int32_t stepNum);

    /// shell and clock must outlive the manager.
    MenuRewards(DesktopShell& shell, GameClock& clock, ShellSettings settings);
    static MenuRewards* instance;
    static MenuRewards* getInstance();
    void Awake() override;
    void OnDestroy() override;
    void SeedRandom(uint64_t seed) { rand.Seed(seed); }
    static constexpr const char* sceneFile = "rewards.json";
    /// Loads rewards.json: its popups go under `popupCanvas` (before the touch blocks and the fade
    /// when it holds them), the map's part under `mapParent` and the in-play counter under
    /// `hudParent` (either may be null: that part is left out). Binds the profile's star-reward
    /// widgets that no other scene bound. Problems (a missing file, a widget not found) are
    /// appended to `problems`; what could be built works.
    void BuildWidgets(Node& popupCanvas, Node* mapParent, Node* hudParent,
                      std::vector<std::string>& problems);

    // [SECTION] Daily reward
    /// Grants today's reward when the stored date is before today; returns its rewardIndex,
    /// or -1 when nothing was granted (taken today, or a stored date in the future).
    int32_t OpenDailyReward();
    Sequence PlayShowDailyRewardResult(int32_t rewardIndex);
    Sequence PlayHideToast();
    /// Closes the reward popups; on a first start (the ready step still 1-1) starts that play.
    void OnClickedCloseRewardButton();
    bool IsActivedRewardPopup() const;
    /// Closes every popup of these menus.
    void ClosePopups();

    // [SECTION] Review
    void ShowReviewPopup();
    Sequence PlayReviewPopup();
    /// Opens the store page, stores "ReviewCheckTotal" = 1 and closes the prompt.
    void OnClickedReviewOKButton();
    void OnClickedCloseReviewPopup();
    bool IsActivedEventPopup() const;

    // [SECTION] Ads of the menu
    /// Half a second later, an unpaced interstitial when the selected stage is above 1.
    void LoadEndGameAd();
    Sequence PlayLoadEndGameAd();

    // [SECTION] Links
    void OnClickedSharedButton();
    Sequence ShareAndroidText();
    void OnClickedMailButton() { OnClickedSendMail(); }
    void OnClickedSendMail();
    void OnClickedUpdateGameButton();
    /// The share text for a language: its line, a line break, a space and the store link.
    std::string ShareText(LanguageType language) const;
    /// A line of text over the bottom of the screen for a few seconds (the shell's messages).
    void ShowToast(const std::string& message);
    static constexpr float toastSeconds = 2.5f;

    Node* objBackgroundBlack = nullptr;
    Node* objDailyRewardPopup = nullptr;
    std::array<Node*, 7> objGetDailyRewardMarks{};
    std::array<Tween*, 7> tweenScaleGetDailyRewards{};
    std::array<Tween*, 7> tweenAlphaGetDailyRewards{};
    Node* objDailyRewardResultPopup = nullptr;
    Node* textDailyReward = nullptr;
    Node* imageDailyReward = nullptr;
    Node* objEventPopup = nullptr;
    /// The toast's frame and its line.
    Node* objToast = nullptr;
    Node* textToast = nullptr;

private:
    /// Shows a popup and restarts its pop-in tween (its first scale tween).
    static void ShowPopup(Node* popup);
    void WireButtons(Node& root);
    void BindProfileWidgets(Node& root);

    DesktopShell& shell;
    GameClock& clock;
    ShellSettings settings;
    Random rand;
    bool pausedPlay = false;
};

} // namespace nibbora
