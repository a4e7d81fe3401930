#pragma once
// The main scene: the manager objects (stage table, texts, profile, sprite table, HUD, audio)
// and the game layer with the board (content/scenes/board.json) and its controller GameMaster.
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

#include <optional>
#include <string>
#include <vector>

namespace nibbora {

class AdManager;
class AudioDevice;
class AudioManager;
class DBManager;
class Engine;
class GameMaster;
class GameProgress;
class GameServiceManager;
class MenuManager;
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
    UIManager* ui = nullptr;
    AudioManager* audio = nullptr;
    /// Slots of the managers later parts of the game fill (null until they exist).
    MenuManager* menu = nullptr;
    AdManager* ads = nullptr;
    GameServiceManager* gameService = nullptr;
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

    /// Images asked to take their picture's own size (UIImage::SetNativeSize) learn it from this
    /// manifest from now on; a copy is kept. Create does it with its own manifest.
    static void ProvideNativeSizes(const SpriteManifest& manifest);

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
