#pragma once
// A running HUD for tests: an engine with the sprite table and the profile of the shipped
// content, and the HUD scene loaded and reset as at a play start. Time advances headless.

#include "board/Ball.h"
#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/SpriteManifest.h"
#include "presentation/HudOps.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nibbora::test {

struct HudScene {
    Engine engine;
    ResourceManager* art = nullptr;
    PlayerInfoManager* profile = nullptr;
    UIManager* ui = nullptr;
    std::vector<std::string> problems;

    HudScene() {
        Node& managers = engine.Root().AddChild("Managers");
        art = managers.AddBehaviour<ResourceManager>();
        const std::vector<std::string> tableErrors =
            art->Load(SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json")));
        problems.insert(problems.end(), tableErrors.begin(), tableErrors.end());
        profile = managers.AddBehaviour<PlayerInfoManager>();
        managers.AddBehaviour<TextMaster>();
        ui = UIManager::Create(engine.Root(), problems);
        if (ui != nullptr) {
            ui->Init();
        }
    }

    void Run(float seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60.0f))); }

    Node* Find(const std::string& name) const { return ui->node->FindDeep(name); }
    static bool Shown(const Node* node) { return node != nullptr && node->ActiveSelf(); }
    template <typename Widget> static bool Shown(Widget* widget) { return hud::IsShown(widget); }
    static std::string Text(const TextLabel* label) { return hud::TextOf(label); }
};

} // namespace nibbora::test
