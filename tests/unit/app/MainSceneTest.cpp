// The main scene: the composition root (every manager built once, a part without a manager it
// needs refused at build time, naming both), and its run-wide settings: the --lang language of
// one run, which the profile uses without storing it, and the picture sizes of native-size images.

#include "app/MainScene.h"

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "platform/NodeParts.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace nibbora {
namespace {

TEST(MainSceneCompositionTest, GivenAFullScene_WhenBuilt_ThenEveryManagerIsTheOneItsAccessorGives) {
    HeadlessGame game;

    // The message is evaluated only when the check fails, so front() is not called on the empty
    // list of a scene that was built.
    ASSERT_TRUE(game.Scene().IsBuilt()) << game.Scene().buildErrors.front();
    EXPECT_EQ(GameMaster::getInstance(), game.Scene().game);
    EXPECT_EQ(UIManager::getInstance(), game.Scene().ui);
    EXPECT_EQ(AudioManager::getInstance(), game.Scene().audio);
    EXPECT_EQ(PlayerInfoManager::getInstance(), game.Scene().profile);
}

TEST(MainSceneCompositionTest, GivenAManagerLeftOut_WhenTheSceneIsBuilt_ThenThePartsNeedingItFailNamingIt) {
    struct Case {
        const char* leftOut;
        const char* failedPart;
    };
    // Each pair names the manager left out and one part that cannot do without it. GameMaster
    // appears twice because it needs both the audio and the interface.
    for (const Case c : {Case{"AudioManager", "GameMaster"}, Case{"UIManager", "GameMaster"},
                         Case{"TextMaster", "UIManager"}, Case{"DBManager", "PlayerInfoManager"}}) {
        // Adds the missing manager's name to every failure in this round, since the checks
        // themselves do not show it.
        SCOPED_TRACE(c.leftOut);
        HeadlessGameOptions options;
        options.leaveOut = {c.leftOut};
        HeadlessGame game(options);

        EXPECT_FALSE(game.Scene().IsBuilt());
        const std::string expected =
            fmt::format("{} needs {}, which the scene lacks", c.failedPart, c.leftOut);
        const auto& errors = game.Scene().buildErrors;
        // One missing manager may stop several parts, so the expected line is searched for among
        // the errors and need not be the first or the only one.
        EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end())
            << (errors.empty() ? std::string("no build errors") : errors.front());
        EXPECT_EQ(game.Scene().game, nullptr) << "no board is built over a missing manager";
    }
}

// The run language is shared by the whole process, so it is taken back after each test, failed
// ones included; otherwise later scenes would start in Korean.
class MainSceneRunLanguageTest : public testing::Test {
protected:
    void TearDown() override { MainScene::SetRunLanguage(std::nullopt); }
};

TEST_F(MainSceneRunLanguageTest,
       GivenARunLanguage_WhenTheSceneIsBuilt_ThenTheProfileUsesItButStoresTheFirstChoice) {
    // Set before the game is constructed, because the profile picks its language while the scene
    // is built.
    MainScene::SetRunLanguage(LanguageType::Korean);

    HeadlessGame game;

    EXPECT_EQ(game.Profile().LangType(), LanguageType::Korean);
    EXPECT_NE(game.Settings().Get(StoreKeys::language), static_cast<int32_t>(LanguageType::Korean));
    // A value of at least 0 shows that a first choice was stored as usual, so the override did not
    // simply suppress the saving.
    EXPECT_GE(game.Settings().Get(StoreKeys::language), 0);
}

TEST_F(MainSceneRunLanguageTest, GivenNoRunLanguage_WhenTheSceneIsBuilt_ThenTheStoredLanguageIsUsed) {
    HeadlessGame first;
    // Goes through the profile so that the choice reaches the store; the second game shares
    // nothing with the first but the directory.
    first.Profile().SetLanguage(static_cast<int32_t>(LanguageType::German));
    const std::filesystem::path dir = first.ProfileDirectory();
    HeadlessGameOptions options;
    options.profileDir = dir;
    HeadlessGame second(options);

    EXPECT_EQ(second.Profile().LangType(), LanguageType::German);
}

TEST(MainSceneNativeSizeTest, GivenABuiltScene_WhenAnImageTakesItsNativeSize_ThenItHasItsPicturesSize) {
    // The probe node below is not part of this scene. The game is kept for what building it sets
    // up for the whole run: the picture sizes that native size is taken from.
    HeadlessGame game;
    Node node("probe");
    UIImage& image = node.AddImage();
    image.sprite = "ball_red";

    image.SetNativeSize();

    // Stops here when there is no rectangle, since the size checks below read through the pointer.
    ASSERT_NE(node.rect(), nullptr);
    EXPECT_GT(node.rect()->size.x, 0.0f);
    EXPECT_GT(node.rect()->size.y, 0.0f);
}

} // namespace
} // namespace nibbora
