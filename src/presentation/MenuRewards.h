#pragma once
// The menu's rewards and outward buttons: the daily reward (a seven-day cycle counted in rewards
// taken), the review prompt after some first clears, and share, support mail and update through
// the desktop shell. Its popups are small widgets of its own over the HUD (the menu layer adopts
// them when it comes). A manager of the main scene reached through getInstance.

#include "platform/Behaviour.h"
#include "platform/Random.h"
#include "platform/ShellSettings.h"

#include "definitions/DataMaster.h"

#include <array>
#include <cstdint>

namespace nibbora {

class DesktopShell;
class GameClock;
class Node;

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
    /// Builds the popups under the HUD canvas (hidden); the review's and the daily reward's.
    void BuildPopups(Node& canvas);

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
    Node* objDailyRewardResultPopup = nullptr;
    Node* textDailyReward = nullptr;
    Node* imageDailyReward = nullptr;
    Node* objEventPopup = nullptr;
    Node* textToast = nullptr;

private:
    DesktopShell& shell;
    GameClock& clock;
    ShellSettings settings;
    Random rand;
    bool pausedPlay = false;
};

} // namespace nibbora
