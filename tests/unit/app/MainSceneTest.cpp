// The main scene's run-wide settings: the --lang language of one run, which the profile uses
// without storing it, and the picture sizes that images asked for their native size take.

#include "app/MainScene.h"

#include "app/HeadlessGame.h"
#include "platform/NodeParts.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

class MainSceneRunLanguageTest : public testing::Test {
protected:
    void TearDown() override { MainScene::SetRunLanguage(std::nullopt); }
};

TEST_F(MainSceneRunLanguageTest,
       GivenARunLanguage_WhenTheSceneIsBuilt_ThenTheProfileUsesItButStoresTheFirstChoice) {
    MainScene::SetRunLanguage(LanguageType::Korean);

    HeadlessGame game;

    EXPECT_EQ(game.Profile().LangType(), LanguageType::Korean);
    EXPECT_NE(game.Settings().Get(StoreKeys::language), static_cast<int32_t>(LanguageType::Korean));
    EXPECT_GE(game.Settings().Get(StoreKeys::language), 0);
}

TEST_F(MainSceneRunLanguageTest, GivenNoRunLanguage_WhenTheSceneIsBuilt_ThenTheStoredLanguageIsUsed) {
    HeadlessGame first;
    first.Profile().SetLanguage(static_cast<int32_t>(LanguageType::German));
    const std::filesystem::path dir = first.ProfileDirectory();
    HeadlessGameOptions options;
    options.profileDir = dir;
    HeadlessGame second(options);

    EXPECT_EQ(second.Profile().LangType(), LanguageType::German);
}

TEST(MainSceneNativeSizeTest, GivenABuiltScene_WhenAnImageTakesItsNativeSize_ThenItHasItsPicturesSize) {
    HeadlessGame game;
    Node node("probe");
    UIImage& image = node.AddImage();
    image.sprite = "ball_red";

    image.SetNativeSize();

    ASSERT_NE(node.rect(), nullptr);
    EXPECT_GT(node.rect()->size.x, 0.0f);
    EXPECT_GT(node.rect()->size.y, 0.0f);
}

} // namespace
} // namespace nibbora
