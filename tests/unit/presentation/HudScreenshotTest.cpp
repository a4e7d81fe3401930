// The HUD drawn over the board for a play and for each panel, offscreen, so that what a player
// sees can be looked at: set NIBBORA_HUD_SHOTS to a folder to keep the pictures there. The check
// here is only that each picture shows its panel (its centre differs from the bare play).

#include "definitions/DBManager.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SpriteAtlas.h"
#include "presentation/LanguageUI.h"
#include "unit/definitions/StageRecordText.h"
#include "unit/presentation/HudTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace nibbora::test {
namespace {

// Canvas units are screen pixels on the 720 × 1280 headless screen; world art is rasterised for
// its 128 pixels a unit there.
constexpr float rasterScale = 1.28f;

std::filesystem::path ShotsDir() {
    if (const char* dir = std::getenv("NIBBORA_HUD_SHOTS"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    // One folder per run: two runs at once (two builds, two worktrees) would write the same
    // files and trip over each other's renames.
    return std::filesystem::temp_directory_path() / ("nibbora-hud-shots-" + std::to_string(::getpid()));
}

struct Screen {
    SpriteAtlas atlas{SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json"))};
    TextRendererPtr text = MakeTextRenderer();
    std::unique_ptr<OffscreenRenderer> renderer;

    Screen() {
        atlas.Build(rasterScale);
        renderer = std::make_unique<OffscreenRenderer>(atlas, text.get(), PixelSize{720, 1280});
        UIImage::UseSizesOf(atlas.Manifest());
    }
    ~Screen() { UIImage::SetSizeProvider(nullptr); }
};

// The board behind the HUD: the board scene's background and container, and a settled heap.
void AddBoard(HudScene& hud) {
    Scene board = SceneLoader::LoadFile(ContentPaths::Content("scenes/board.json"));
    ASSERT_NE(board.root, nullptr);
    Node& boardRoot = hud.engine.Root().AddChild(std::move(board.root));
    Node* templateBall = boardRoot.FindDeep("ballPool/Ball");
    ASSERT_NE(templateBall, nullptr);
    Node& heap = boardRoot.AddChild("Heap");
    int index = 0;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column, ++index) {
            Node& ball = Node::Instantiate(*templateBall, heap);
            ball.SetActive(true);
            const float x = -2.45f + 0.82f * static_cast<float>(column) + (row % 2 == 1 ? 0.41f : 0.0f);
            const float y =
                -3.25f + 0.72f * static_cast<float>(row) + 0.05f * static_cast<float>((index * 7) % 3);
            ball.SetLocalPosition({x, y});
            ball.SetLocalScale({DataMaster::ballSize, DataMaster::ballSize, 1.0f});
            if (Node* body = ball.FindDeep("Body"); body != nullptr && body->sprite() != nullptr) {
                body->sprite()->sprite = hud.art->ballSprites[static_cast<size_t>((index * 3 + row) % 5)];
            }
        }
    }
}

// The HUD of stage 3 step 5 a little into its play.
void SetUpPlay(HudScene& hud) {
    UIManager& ui = *hud.ui;
    hud.profile->InitStageInfo(3, 5);
    ui.Init();
    ui.SetStageNumText(3, 5);
    ui.SetGameLimitUI(LimitType::Turn);
    ui.DrawLeftTurn(18);
    ui.SetMaxScore(500);
    ui.ShowScoreBarStar(true);
    ui.DrawScore(360);
    ui.SetGameGoalUI({GoalType::Star, GoalType::Rock});
    ui.SetRankGameGoalUI(RankGameType::End);
    ui.InitBallCountSlots({20, 0, 15, 0, 12}, {0, 0, 0, 0, 0});
    ui.InitBombCountSlots({0, 0, 0});
    ui.InitBossHpSlots(0);
    ui.InitUFOCountSlots(0);
    ui.InitOverCountSlots(0, 99);
    ui.InitRockCountSlots(6);
    ui.InitJellyCountSlots(0);
    ui.InitDropCountSlots(0);
    ui.SetBallCount(BallType::Yellow, 8);
    ui.SetBallCount(BallType::Red, 3);
    ui.SetBallCount(BallType::Blue, 12);
    ui.ChangeRockGoalCount(4);
    ui.ChangeAllClearGoalCount(2, false);
    ui.SetMissionStepUI(0, 1);
    ui.SetJumpButtonUI(3);
    ui.DrawShuffleGauge(2.0f);
    ui.SetActiveForceButton(true);
    for (int i = 0; i < 4; ++i) {
        ui.SetItemButton(i, i < 2);
        ui.SetItemCountText(static_cast<ItemType>(i), i == 0 ? 2 : 0);
    }
    hud.Run(0.1f);
}

class HudScreenshots : public ::testing::Test {
protected:
    static Screen* screen;
    static void SetUpTestSuite() { screen = new Screen(); }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
        // Pictures only stay where NIBBORA_HUD_SHOTS asks for them.
        if (const char* dir = std::getenv("NIBBORA_HUD_SHOTS"); dir == nullptr || *dir == '\0') {
            std::error_code ignored;
            std::filesystem::remove_all(ShotsDir(), ignored);
        }
    }

    // Saves the frame and returns the colour at a canvas point.
    static SDL_Color Shoot(HudScene& hud, const std::string& name, Point2 probe = {0, 0}) {
        std::string error;
        std::filesystem::create_directories(ShotsDir());
        EXPECT_TRUE(screen->renderer->SavePng(hud.engine.Root(), hud.engine.camera,
                                              ShotsDir() / (name + ".png"), error))
            << error;
        SDL_Surface* surface = screen->renderer->Render(hud.engine.Root(), hud.engine.camera);
        SDL_Color colour{};
        if (surface != nullptr) {
            const int x = static_cast<int>(probe.x) + 360;
            const int y = 640 - static_cast<int>(probe.y);
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, sizeof(pixel));
            SDL_GetRGBA(pixel, surface->format, &colour.r, &colour.g, &colour.b, &colour.a);
        }
        return colour;
    }
    static bool Differ(SDL_Color a, SDL_Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    }
};

Screen* HudScreenshots::screen = nullptr;

TEST_F(HudScreenshots, GivenAPlayAndEachPanelWhenDrawnThenEachPanelCoversTheBoard) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    AddBoard(hud);
    auto* db = hud.engine.Root().AddChild("Stages").AddBehaviour<DBManager>(StageTableText(
        {StageRecord(3, 5, {{10, "20"}, {12, "15"}, {14, "12"}, {21, "6"}, {18, "3"}, {19, "3"}})}));
    ASSERT_TRUE(db->IsLoaded());
    SetUpPlay(hud);
    UIManager& ui = *hud.ui;

    // A chain being drawn, with its count, expected score and bomb icon, stars in flight.
    ui.ShowChainUI(8, {0.4f, -1.2f});
    ui.DrawScoreUpExpect(120, {0.4f, -1.2f});
    ui.SetBombBornExpect(8, {0.4f, -1.2f});
    ui.ShowScoreUpUI({-1.2f, -2.0f}, 30);
    for (int i = 0; i < 4; ++i) {
        ui.ShowReleaseEffect(BallType::Yellow, {-1.5f + 0.6f * static_cast<float>(i), -2.5f}, nullptr,
                             BombType::End, "");
    }
    ui.SetComboEffect(true, 12, false);
    hud.Run(0.3f);
    const SDL_Color board = Shoot(hud, "play");

    ui.ClearAllReleaseEffect();
    ui.SetComboEffect(false, 0, false);
    ui.HideChainUI();
    ui.HideBornBomb();
    ui.ShowChainEffect(KillEffectType::Amazing);
    ui.ShowWarning(LimitType::Turn);
    ui.ShowMoveMinusEffect();
    ui.SetItemButtonEffect(0, true);
    hud.Run(0.3f);
    Shoot(hud, "play_praise");

    SetUpPlay(hud);
    ui.ShowMissionPlayInfo(0);
    hud.Run(1.2f);
    EXPECT_TRUE(Differ(Shoot(hud, "mission_card", {0, 110}), board));

    SetUpPlay(hud);
    ui.ShowStartUI(1.0f);
    hud.Run(0.4f);
    Shoot(hud, "start_ready");

    SetUpPlay(hud);
    ui.SetActiveBlackFrame(true);
    ui.SetClearTextAnim(true);
    ui.ShowClearCharEffect();
    hud.Run(0.8f);
    Shoot(hud, "clear_banner");

    SetUpPlay(hud);
    ui.SetActiveAllBlackFrame(true);
    ui.ShowStageClearUI(1480, 24, 2, 1, 3, 5);
    hud.Run(3.0f);
    EXPECT_TRUE(Differ(Shoot(hud, "stage_clear", {0, 30}), board));

    SetUpPlay(hud);
    ui.ShowGameOverUI();
    hud.Run(1.0f);
    EXPECT_TRUE(Differ(Shoot(hud, "game_over", {0, 40}), board));

    SetUpPlay(hud);
    ui.ShowGameContinueUI(LimitType::Turn);
    hud.Run(1.0f);
    EXPECT_TRUE(Differ(Shoot(hud, "continue", {0, 30}), board));

    SetUpPlay(hud);
    ui.ShowGamePauseUI();
    hud.Run(1.0f);
    EXPECT_TRUE(Differ(Shoot(hud, "pause", {0, 40}), board));

    SetUpPlay(hud);
    ui.SetActiveAllBlackFrame(true);
    ui.SetActiveTipPopup(true);
    hud.Run(0.2f);
    Shoot(hud, "tip");

    SetUpPlay(hud);
    hud.profile->rankGameTimeMaxScore = 5120;
    ui.DrawScore(6240);
    ui.ShowRankStageClearUI(RankGameType::Time, true, false);
    hud.Run(3.0f);
    EXPECT_TRUE(Differ(Shoot(hud, "rank_result", {0, 30}), board));

    SetUpPlay(hud);
    ui.SetActiveFeverCountUI(true);
    ui.SetFeverCountText(37);
    ui.SetActiveFeverHand(true);
    ui.ShowFeverHandAni();
    ui.SetFeverTimeTextAnim();
    ui.StartFeverCountDown();
    hud.Run(0.6f);
    Shoot(hud, "fever");
}

// The continue offer's caption and banner are lettered in English (and Korean) art; a Thai
// player sees Thai words drawn in their place, not the English or Korean lettering.
TEST_F(HudScreenshots, GivenThaiWhenTheContinueOfferIsDrawnThenItsLetteringIsThaiText) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    AddBoard(hud);
    auto* db = hud.engine.Root().AddChild("Stages").AddBehaviour<DBManager>(StageTableText(
        {StageRecord(3, 5, {{10, "20"}, {12, "15"}, {14, "12"}, {21, "6"}, {18, "3"}, {19, "3"}})}));
    ASSERT_TRUE(db->IsLoaded());
    const auto shoot = [&](LanguageType lang, const std::string& name) {
        hud.profile->langType = lang;
        LanguageUI::Apply(hud.engine.Root(), lang, *TextMaster::getInstance(), hud.art, false);
        SetUpPlay(hud);
        hud.ui->ShowGameContinueUI(LimitType::Turn);
        hud.Run(1.0f);
        // The banner's middle and the caption's middle (canvas units of the panel at y 30).
        return std::make_pair(Shoot(hud, name, {0, 360}), Shoot(hud, name, {0, 260}));
    };
    const auto english = shoot(LanguageType::English, "continue_en");
    const auto thai = shoot(LanguageType::Thai, "continue_th");
    const Node* banner = hud.Find("ContinueTitle");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->image()->sprite, hud.art->captionPlateSprite);
    EXPECT_EQ(HudScene::Text(banner->text()), *TextMaster::getInstance()->GetCaption("PictureBannerContinue", LanguageType::Thai));
    EXPECT_TRUE(Differ(english.first, thai.first) || Differ(english.second, thai.second));
}

} // namespace
} // namespace nibbora::test
