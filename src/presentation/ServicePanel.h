#pragma once
// The menu's side of the games service: the option popup's sign-in button, the save panel
// (save, load with its question, the finish panels and the save-time labels), the dark frame
// that blocks touches while a cloud request is out, the leaderboard and achievement overlays
// and the toasts. The operations keep the menu's names so the menu layer can call them as its
// own. The state below is what the widgets show; RefreshWidgets puts it on screen each frame.

#include "platform/Behaviour.h"
#include "platform/Types.h"
#include "services/GameServiceManager.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace nibbora {

class GameProgress;
class PlayerInfoManager;

class ServicePanel : public Behaviour {
public:
    static constexpr float toastSeconds = 2.5f;
    static constexpr const char* loginSprite = "LoginSprite";
    static constexpr const char* logoutSprite = "LogoutSprite";

    enum class Overlay { None, Leaderboards, Achievements };

    static ServicePanel* getInstance();

    // [SECTION] What the widgets show
    std::string loginButtonText;
    std::string loginButtonSprite = loginSprite;
    bool isWaitFrameShown = false;
    bool isSavePopupShown = false;
    bool isLoadQuestionShown = false;
    bool isSaveFinishShown = false;
    bool isLoadFinishShown = false;
    bool isSaveTimeLabelShown = false;
    std::string saveDayLabel;
    std::string saveTimeLabel;
    /// Error popups shown (the profile's own popup is shown too).
    int32_t errorPopupCount = 0;
    std::string toastText;
    float toastRemaining = 0.0f;
    /// The achievement the toast announces (its medal shows), or 0.
    int32_t toastAchievement = 0;
    Overlay overlay = Overlay::None;
    /// The board tab shown; nullopt: the list of boards.
    std::optional<GameServiceManager::Board> overlayBoard;
    std::vector<LeaderboardRow> overlayRows;
    /// The list of boards: the player's own row on each, when the board has one.
    std::array<std::optional<LeaderboardRow>, GameServiceManager::boardCount> overlaySummaries;
    std::vector<AchievementState> overlayAchievements;

    // [SECTION] Sign-in
    /// Makes LoginSuccess the sign-in callback and applies "LoginLog": 1 signs in at once, 0
    /// becomes -1, -1 does nothing.
    void LoginEventConnect();
    void LoginSuccess(bool success);
    Sequence PlayLoginSuccess();
    /// Signed in: signs out of the service and stores "LoginLog" 0. Else signs in.
    void OnClickedLoginButton();
    /// The button's look follows the service's state.
    void RefreshLoginButton();

    // [SECTION] Boards and achievements
    void OnClickShowLeaderBoardButton();
    void OnClickShowBoardButton(GameServiceManager::Board board);
    void OnClickShowAchievementsButton();
    void CloseOverlay();
    /// The back key closes the topmost service panel (the dark wait frame only swallows it).
    /// Returns whether a panel took the key.
    bool OnBackKey();

    // [SECTION] Cloud save
    /// Opens the save panel (save and load buttons, the last save's day and time): what the
    /// option popup's cloud button calls.
    void ShowSavePopup();
    void OnClickSaveGameButton();
    void ShowLoadQuestionPopup();
    void OnClickLoadGameButton();
    void OnClickedCloseSavePopup();
    void OnTransperWait();
    void OnSavedData(const std::string& day, const std::string& time, bool success);
    void OnLoadedData(const std::optional<std::vector<uint8_t>>& bytes, bool success);
    void OnLoadedInfoData(const std::string& day, const std::string& time, bool success);
    void LoadGameSavedTime();
    void ShowSaveFinishPopup();
    void ShowLoadFinishPopup();
    /// The menu's InitStageSlots once the stage map exists.
    std::function<void()> initStageSlots;

    void ShowToast(std::string text, int32_t achievement = 0);
    /// The unlock toast of achievement `number` (1-17), in the player's language.
    void ShowAchievementToast(int32_t number);
    /// The localised caption `key` (content/text/captions.json) in the player's language;
    /// `fallback` when the table lacks it.
    static std::string Caption(const std::string& key, const std::string& fallback);

    // [SECTION] Widgets (content/scenes/services.json)
    static constexpr const char* sceneFile = "services.json";
    /// Loads the service layer under `parent` and binds it; problems are added to `problems`.
    Node* CreateWidgets(Node& parent, std::vector<std::string>& problems);
    /// The option popup's service buttons, until the popups exist: shown or hidden (the O key).
    void SetButtonsShown(bool shown);
    bool AreButtonsShown() const { return areButtonsShown; }
    /// The layer's canvas root (drawn over every other layer), or null before CreateWidgets.
    const Node* WidgetRoot() const { return widgetRoot; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    ~ServicePanel() override;

private:
    static ServicePanel* instance;
    /// Puts the state above into the widgets.
    void RefreshWidgets();
    /// The layer's widget of that name (null when there is none), looked up once: the layer's
    /// nodes never change, and the refresh runs every frame.
    Node* Widget(const std::string& name);
    std::unordered_map<std::string, Node*> widgets;
    Node* widgetRoot = nullptr;
    bool areButtonsShown = false;
    void RefreshOverlay();
    void LoadOverlaySummaries();
    void ShowError();
    void StoreSaveTime(const std::string& day, const std::string& time);
    GameServiceManager* Service() const { return GameServiceManager::getInstance(); }
};

} // namespace nibbora
