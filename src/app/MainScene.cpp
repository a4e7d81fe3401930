#include "app/MainScene.h"

#include "app/ScreenFit.h"
#include "board/BoardCursor.h"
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
#include "presentation/CanvasPointer.h"
#include "presentation/FocusNavigator.h"
#include "presentation/MenuManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/GameProgress.h"
#include "profile/PlayerInfoManager.h"
#include "presentation/ServicePanel.h"
#include "services/GameServiceManager.h"
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "platform/ShellSettings.h"
#include "presentation/MenuRewards.h"
#include "services/AdManager.h"
#include "services/local/LocalAdNetwork.h"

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
        {"ServicePanel", {"GameServiceManager", "GameProgress", "PlayerInfoManager"}},
        {"GameMaster", {"DBManager", "PlayerInfoManager", "ResourceManager", "AudioManager", "UIManager"}},
        {"AdManager", {"PlayerInfoManager", "UIManager"}},
        {"MenuRewards", {"PlayerInfoManager", "UIManager"}},
        // The map reads the stars of the record and the goals of the table; it switches to the
        // play and hides the profile's popups.
        {"MenuManager", {"DBManager", "PlayerInfoManager", "GameProgress", "ResourceManager"}},
    };
    return needs;
}

// A shell and a clock for a scene whose caller brought none: they live as long as the scene.
struct OwnedServices : Behaviour {
    std::unique_ptr<RecordingShell> shell = std::make_unique<RecordingShell>();
    GameClock clock{true};
};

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
    if (name == "MenuRewards")
        return rewards;
    if (name == "GameServiceManager")
        return gameService;
    if (name == "ServicePanel")
        return servicePanel;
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
    OwnedServices* owned = nullptr;
    if (options.shell == nullptr || options.clock == nullptr) {
        owned = managers.AddBehaviour<OwnedServices>();
    }
    scene.shell = options.shell != nullptr ? options.shell : owned->shell.get();
    scene.clock = options.clock != nullptr ? options.clock : &owned->clock;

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
    UIImage::UseSizesOf(manifest);
    if (scene.CanBuild("AudioManager", leaveOut)) {
        // After the profile: the two sound settings are read from its stores before any sound.
        scene.audio = AddManager<AudioManager>(managers, "AudioManager",
                                               AudioManagerSetup{.device = options.audioDevice});
    }

    if (!options.services.cloudDir.empty() && scene.CanBuild("GameServiceManager", leaveOut)) {
        scene.gameService = AddManager<GameServiceManager>(
            managers, "GameServiceManager", std::make_unique<LocalGameService>(options.services));
    }
    if (scene.gameService != nullptr && scene.CanBuild("ServicePanel", leaveOut)) {
        scene.servicePanel = AddManager<ServicePanel>(managers, "ServicePanel");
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
            scene.cursor = scene.board->AddChild("BoardCursor").AddBehaviour<BoardCursor>();
            Append(scene.problems, scene.game->BindErrors());
        } else {
            Log::Error("board.json cannot be read; the game layer is empty");
        }
    }
    // Ads come last: the sponsor cards are drawn over the whole HUD.
    if (scene.CanBuild("AdManager", leaveOut)) {
        if (options.ads) {
            scene.adNetwork = AddManager<LocalAdNetwork>(managers, "LocalAdNetwork");
            scene.adNetwork->cardParent = scene.ui->node;
        }
        scene.ads = AddManager<AdManager>(managers, "AdManager", scene.adNetwork);
    }
    // The menu is drawn over the game layer: its fades and touch blocks cover the HUD's buttons.
    scene.menuLayer = &scene.root->AddChild("MenuLayer");
    if (scene.CanBuild("MenuManager", leaveOut)) {
        scene.menu = MenuManager::Create(*scene.menuLayer, scene.problems);
    }
    if (scene.menu != nullptr) {
        // The board is never deactivated under the menu (its bodies would rejoin the world in
        // another order and seeded plays would go otherwise): the opaque menu covers it, and
        // without a play it reads no touch. The HUD is the game layer the switch shows and hides.
        scene.menu->objMainGame = nullptr;
        scene.menu->objMainGameUI = scene.ui != nullptr ? scene.ui->node : nullptr;
        if (scene.ui != nullptr) {
            if (auto* pointer = scene.ui->node->GetBehaviour<CanvasPointer>()) {
                pointer->covers.push_back(scene.menu->node);
            }
        }
        scene.menu->shell = scene.shell;
        scene.menu->Init();
        // The sponsor cards and the banner show on the map too: the menu's canvas is always drawn,
        // over the HUD.
        if (scene.adNetwork != nullptr) {
            scene.adNetwork->cardParent = scene.menu->node;
        }
    }
    if (scene.profile != nullptr) {
        scene.profile->shell = scene.shell;
        scene.profile->moreGameLinks = ShellSettings::LoadDefault().moreGameLinks;
    }
    if (scene.menu != nullptr && scene.profile != nullptr) {
        // The map's star-reward counter shows the stored count from the start.
        scene.menu->SetStarRewardText(scene.profile->StarRewardCount(),
                                      PlayerInfoManager::StarRewardThreshold(scene.profile->StarRewardCountNum()));
    }
    // The reward and review popups belong to the map: drawn on the menu's canvas when there is one.
    if (scene.CanBuild("MenuRewards", leaveOut)) {
        scene.rewards = AddManager<MenuRewards>(managers, "MenuRewards", *scene.shell, *scene.clock,
                                                ShellSettings::LoadDefault());
        // The in-play counter rides on the HUD's top frame; the map's part over the map.
        Node* mapParent = scene.menu != nullptr && scene.menu->objMenuStageUI != nullptr
                              ? scene.menu->objMenuStageUI
                              : nullptr;
        Node* hudParent = scene.ui != nullptr ? scene.ui->node->FindDeep("objTopFrame") : nullptr;
        Node* popupCanvas =
            scene.menu != nullptr ? scene.menu->node : (scene.ui != nullptr ? scene.ui->node : nullptr);
        if (popupCanvas != nullptr) {
            scene.rewards->BuildWidgets(*popupCanvas, mapParent, hudParent, scene.problems);
        }
    }
    // The canvases drawn over the board: where one shows a panel or a touch block (the menu's
    // black wait frame, the service overlays), a press is theirs and never the board's.
    std::vector<const Node*> boardCovers;
    if (scene.menu != nullptr) {
        boardCovers.push_back(scene.menu->node);
    }
    if (scene.servicePanel != nullptr) {
        // Built last so it is drawn over the menu, the HUD and the board: the dark frame must
        // cover them all.
        if (const Node* layer = scene.servicePanel->CreateWidgets(*scene.root, scene.problems)) {
            // Its panels and dark frame take the pointer from every layer under them.
            for (Node* under : {scene.ui != nullptr ? scene.ui->node : nullptr,
                                scene.menu != nullptr ? scene.menu->node : nullptr}) {
                if (auto* pointer = under != nullptr ? under->GetBehaviour<CanvasPointer>() : nullptr) {
                    pointer->covers.push_back(layer);
                }
            }
            boardCovers.push_back(layer);
        }
    }
    if (scene.game != nullptr && !boardCovers.empty()) {
        scene.game->isPointerCovered = [boardCovers](Point2 pixels) {
            const Engine* engine = Engine::Current();
            return engine != nullptr &&
                   std::any_of(boardCovers.begin(), boardCovers.end(), [&](const Node* cover) {
                       return CanvasPointer::IsCoveredAt(
                           *cover, CanvasPointer::ScreenToCanvas(*cover, pixels, engine->camera.screenSize));
                   });
        };
    }
    // Last of all, so its ring and tips are drawn over every layer and cover none of them.
    scene.focus = FocusNavigator::Create(*scene.root, scene.problems);
    scene.focus->game = scene.game;
    if (scene.cursor != nullptr) {
        scene.cursor->focus = scene.focus;
    }
    Append(scene.problems, scene.buildErrors);
    // The camera and the HUD follow the screen's shape from now on, through every resize.
    ScreenFitter* fitter = scene.root->AddBehaviour<ScreenFitter>();
    fitter->canvas = scene.ui != nullptr ? scene.ui->node->canvas() : nullptr;
    ApplyScreenFit(engine.camera, fitter->canvas);
    return scene;
}

void MainScene::SetRunLanguage(std::optional<LanguageType> language) {
    RunLanguageSlot() = language;
}

std::optional<LanguageType> MainScene::RunLanguage() {
    return RunLanguageSlot();
}

} // namespace nibbora
