#pragma once
// The main scene: the manager objects (stage table, texts, profile, sprite table, HUD, audio),
// the game layer with the board (content/scenes/board.json) and its controller GameMaster, and
// the menu layer above it (content/scenes/menu.json, MenuManager), which opens on the title.
// The same scene runs in the window and headless; tests build and drop whole scenes.
//
// This is the composition root: Create builds every manager once, in waking order, and checks
// that each part finds the managers it uses. A part that lacks one is not built and the scene
// reports "<part> needs <manager>, which the scene lacks" in `buildErrors`: the error is found
// here, once, never as silence at each call. The managers' getInstance() accessors are thin
// reads of what this scene built. The scene's nodes belong to the engine's root; this struct
// only points at its managers.

#include "definitions/DataMaster.h"
#include "platform/Node.h"
#include "services/local/LocalGameService.h"

#include <optional>
#include <string>
#include <vector>

namespace nibbora {

class AdManager;
class AudioDevice;
class AudioManager;
class BoardCursor;
class DesktopShell;
class GameClock;
class LocalAdNetwork;
class DBManager;
class FocusNavigator;
class Engine;
class GameMaster;
class GameProgress;
class GameServiceManager;
class ServicePanel;
class MenuManager;
class MenuRewards;
class Physics2D;
class PlayerInfoManager;
class ResourceManager;
class SpriteManifest;
class TextMaster;
class UIManager;

struct MainSceneOptions {
    /// The stage table text to serve; none: the shipped table.
    std::optional<std::string> stageTableText;
    /// Managers the scene is built without (by class name, e.g. "AudioManager"), for tests that
    /// check what a missing one does; the parts that need them are then not built.
    std::vector<std::string> leaveOut;
    /// The local games service; an empty cloud directory: no service in the scene (the play's
    /// reports then go nowhere).
    LocalGameServiceOptions services;
    /// Ads on: the local ad network is built and started. Off (--no-ads): it never starts.
    bool ads = true;
    /// The desktop shell and the clock of the run (owned by the caller, outliving the scene);
    /// none: a recording shell and the system clock of the scene's own.
    DesktopShell* shell = nullptr;
    GameClock* clock = nullptr;
    /// The sound output the audio manager plays on; it must outlive the scene. Null: a silent
    /// one of the manager's own.
    AudioDevice* audioDevice = nullptr;
};

struct MainScene {
    Node* root = nullptr;
    Node* gameLayer = nullptr;
    Node* board = nullptr;
    DBManager* db = nullptr;
    TextMaster* text = nullptr;
    PlayerInfoManager* profile = nullptr;
    GameProgress* progress = nullptr;
    ResourceManager* resources = nullptr;
    GameMaster* game = nullptr;
    /// Plays the board from a pad or the keyboard; on the board, built with the game.
    BoardCursor* cursor = nullptr;
    UIManager* ui = nullptr;
    AudioManager* audio = nullptr;
    /// The menu layer (title, stage map, fades), drawn above the game layer; null without menu.json.
    Node* menuLayer = nullptr;
    MenuManager* menu = nullptr;
    /// Slots of the managers later parts of the game fill (null until they exist).
    AdManager* ads = nullptr;
    /// The sponsor cards behind AdManager; null with ads off.
    LocalAdNetwork* adNetwork = nullptr;
    /// The daily reward, the review prompt and the outward buttons.
    MenuRewards* rewards = nullptr;
    DesktopShell* shell = nullptr;
    GameClock* clock = nullptr;
    GameServiceManager* gameService = nullptr;
    /// The menu's sign-in button, save panel, overlays and toasts of the games service.
    ServicePanel* servicePanel = nullptr;
    /// Keyboard and pad focus over every layer's buttons, drawn over everything.
    FocusNavigator* focus = nullptr;
    /// Parts not built for lack of a manager they use, each naming the part and the manager;
    /// also in `problems`. A scene with any is not fit to play (IsBuilt false).
    std::vector<std::string> buildErrors;
    /// Everything that went wrong while building (scene file, colliders, sprite table, binding),
    /// each also logged. The scene still runs with what it could build.
    std::vector<std::string> problems;

    /// Builds the scene under the engine's root. The engine must have `physics` set already.
    /// `manifest` fills the sprite table. Without a readable board scene the game layer is empty
    /// and `game` is null.
    bool IsBuilt() const { return buildErrors.empty(); }

    static MainScene Create(Engine& engine, Physics2D& physics, const SpriteManifest& manifest,
                            const MainSceneOptions& options = {});

    /// The manager of that class name this scene built, or null (also for unknown names).
    const void* ManagerOf(const std::string& name) const;

    /// The language of every scene built from now on, for this run only (--lang): the profile
    /// stores nothing, its own choice comes back with the next run. None: the profile's choice.
    static void SetRunLanguage(std::optional<LanguageType> language);
    static std::optional<LanguageType> RunLanguage();

private:
    /// Whether `part` may be built now: not left out, and every manager it uses built already
    /// (each one missing is added to buildErrors, naming both).
    bool CanBuild(const std::string& part, const std::vector<std::string>& leaveOut);
};

} // namespace nibbora
