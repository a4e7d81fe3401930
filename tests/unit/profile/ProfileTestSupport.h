#pragma once
// A profile on a fresh temporary directory: the stores, an engine, and the profile and progress
// record as the main scene holds them. Reopen() ends the run and starts the next one on the same
// directory, as a player restarting the game.

#include "platform/Engine.h"
#include "platform/ProtectedStore.h"
#include "profile/GameProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace nibbora::test {

class ProfileTest : public testing::Test {
protected:
    void SetUp() override {
        setenv(ProtectedStore::keyVariable,
               "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
        Open();
    }
    void TearDown() override {
        Close();
        unsetenv(ProtectedStore::keyVariable);
    }

    void Open() {
        settings = std::make_unique<LocalSettings>(dir.Path());
        engine = std::make_unique<Engine>();
        Node& scene = engine->Root().AddChild("MainScene");
        profile = scene.AddChild("PlayerInfoManager").AddBehaviour<PlayerInfoManager>();
        progress = scene.AddChild("GameProgress").AddBehaviour<GameProgress>();
        profile->Init();
    }
    void Close() {
        engine.reset();
        settings.reset();
        profile = nullptr;
        progress = nullptr;
    }
    void Reopen() {
        Close();
        Open();
    }

    TemporaryDirectory dir;
    std::unique_ptr<LocalSettings> settings;
    std::unique_ptr<Engine> engine;
    PlayerInfoManager* profile = nullptr;
    GameProgress* progress = nullptr;
};

} // namespace nibbora::test
