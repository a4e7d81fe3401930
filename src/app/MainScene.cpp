#include "app/MainScene.h"

#include "app/ScreenFit.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "definitions/TextMaster.h"
#include "platform/ColliderBuilder.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SpriteManifest.h"
#include "presentation/AudioManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/GameProgress.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>
#include <memory>

namespace nibbora {

namespace {
template <typename T, typename... Args> T* AddManager(Node& parent, const char* name, Args&&... args) {
    Node& node = parent.AddChild(name);
    return node.AddBehaviour<T>(std::forward<Args>(args)...);
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The managers each part of the scene uses; a part is built only when all of them are there.
struct PartNeeds {
    const char* part;
    std::vector<const char*> managers;
};
const std::vector<PartNeeds>& NeedsOfParts() {
    static const std::vector<PartNeeds> needs = {
        {"PlayerInfoManager", {"DBManager"}},
        {"GameProgress", {"PlayerInfoManager"}},
        {"UIManager", {"ResourceManager", "TextMaster", "PlayerInfoManager"}},
        {"GameMaster", {"DBManager", "PlayerInfoManager", "ResourceManager", "AudioManager", "UIManager"}},
    };
    return needs;
}

std::optional<LanguageType>& RunLanguageSlot() {
    static std::optional<LanguageType> language;
    return language;
}
} // namespace

const void* MainScene::ManagerOf(const std::string& name) const {
    if (name == "DBManager")
        return db;
    if (name == "TextMaster")
        return text;
    if (name == "PlayerInfoManager")
        return profile;
    if (name == "GameProgress")
        return progress;
    if (name == "ResourceManager")
        return resources;
    if (name == "AudioManager")
        return audio;
    if (name == "UIManager")
        return ui;
    if (name == "GameMaster")
        return game;
    if (name == "MenuManager")
        return menu;
    if (name == "AdManager")
        return ads;
    if (name == "GameServiceManager")
        return gameService;
    return nullptr;
}

bool MainScene::CanBuild(const std::string& part, const std::vector<std::string>& leaveOut) {
    if (std::find(leaveOut.begin(), leaveOut.end(), part) != leaveOut.end()) {
        return false;
    }
    bool ready = true;
    for (const PartNeeds& needs : NeedsOfParts()) {
        if (part != needs.part) {
            continue;
        }
        for (const char* manager : needs.managers) {
            if (ManagerOf(manager) == nullptr) {
                buildErrors.push_back(fmt::format("{} needs {}, which the scene lacks", part, manager));
                Log::Error("{}", buildErrors.back());
                ready = false;
            }
        }
    }
    return ready;
}

MainScene MainScene::Create(Engine& engine, Physics2D& physics, const SpriteManifest& manifest,
                            const MainSceneOptions& options) {
    MainScene scene;
    scene.root = &engine.Root().AddChild("MainScene");
    Node& managers = scene.root->AddChild("Managers");
    const std::vector<std::string>& leaveOut = options.leaveOut;

    // The stage table, the texts and the profile wake first: everything else reads them.
    if (scene.CanBuild("DBManager", leaveOut)) {
        scene.db = options.stageTableText
                       ? AddManager<DBManager>(managers, "DBManager", *options.stageTableText)
                       : AddManager<DBManager>(managers, "DBManager");
    }
    if (scene.CanBuild("TextMaster", leaveOut)) {
        scene.text = AddManager<TextMaster>(managers, "TextMaster");
    }
    if (scene.CanBuild("PlayerInfoManager", leaveOut)) {
        scene.profile = AddManager<PlayerInfoManager>(managers, "PlayerInfoManager");
        // Before the HUD and the texts read the language.
        if (const std::optional<LanguageType> language = RunLanguage())
            scene.profile->SetLangType(*language);
    }
    if (scene.CanBuild("GameProgress", leaveOut)) {
        scene.progress = AddManager<GameProgress>(managers, "GameProgress");
    }
    if (scene.CanBuild("ResourceManager", leaveOut)) {
        scene.resources = AddManager<ResourceManager>(managers, "ResourceManager");
        Append(scene.problems, scene.resources->Load(manifest));
    }
    ProvideNativeSizes(manifest);
    if (scene.CanBuild("AudioManager", leaveOut)) {
        // After the profile: the two sound settings are read from its stores before any sound.
        scene.audio = AddManager<AudioManager>(managers, "AudioManager",
                                               AudioManagerSetup{.device = options.audioDevice});
    }

    scene.gameLayer = &scene.root->AddChild("GameLayer");
    if (scene.CanBuild("UIManager", leaveOut)) {
        scene.ui = UIManager::Create(*scene.gameLayer, scene.problems);
    }
    if (scene.CanBuild("GameMaster", leaveOut)) {
        Scene boardScene = SceneLoader::LoadFile(ContentPaths::Content("scenes/board.json"));
        Append(scene.problems, boardScene.errors);
        if (boardScene.root) {
            scene.board = &scene.gameLayer->AddChild(std::move(boardScene.root));
            Append(scene.problems, ColliderBuilder::BuildTree(physics, *scene.board));
            scene.game = scene.board->AddBehaviour<GameMaster>();
            Append(scene.problems, scene.game->BindErrors());
        } else {
            Log::Error("board.json cannot be read; the game layer is empty");
        }
    }
    Append(scene.problems, scene.buildErrors);
    // The camera and the HUD follow the screen's shape from now on, through every resize.
    ScreenFitter* fitter = scene.root->AddBehaviour<ScreenFitter>();
    fitter->canvas = scene.ui != nullptr ? scene.ui->node->canvas() : nullptr;
    ApplyScreenFit(engine.camera, fitter->canvas);
    return scene;
}

void MainScene::ProvideNativeSizes(const SpriteManifest& manifest) {
    // The provider keeps its own copy, so it never outlives what it reads.
    auto copy = std::make_shared<const SpriteManifest>(manifest);
    UIImage::SetSizeProvider([copy](const std::string& name) -> std::optional<Point2> {
        const SpriteInfo* sprite = copy->Find(name);
        if (!sprite)
            return std::nullopt;
        return Point2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
    });
}

void MainScene::SetRunLanguage(std::optional<LanguageType> language) {
    RunLanguageSlot() = language;
}

std::optional<LanguageType> MainScene::RunLanguage() {
    return RunLanguageSlot();
}

} // namespace nibbora
