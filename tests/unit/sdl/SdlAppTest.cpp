// The window loop on SDL's dummy video driver: fullscreen toggling and its saved choice, the
// background handler, and screenshots of what the window shows.

#include "platform/sdl/SdlApp.h"

#include "platform/PrefsStore.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace nibbora {
namespace {

// The folder is worked out from `__FILE__`, so the art is found beside this source and not
// relative to the directory the tests are started in.
const std::filesystem::path kArt = std::filesystem::path(__FILE__).parent_path() / "data" / "art";

// Goes through SDL's queue, so the key takes the route of a real one. The modifier travels inside
// the event and no key-up follows; SDL copies the event, so the local may go out of scope.
void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

class SdlAppTest : public testing::Test {
protected:
    void SetUp() override {
        // The window opens on SDL's dummy display; the game refuses an invisible one it was
        // not asked for by name.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The test's own name is part of the folder's name, which keeps the saved choices of two
        // tests in this fixture apart.
        profile = std::filesystem::temp_directory_path() /
                  ("nibbora_sdlapp_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left this folder behind, and a fullscreen
        // choice saved in it would break the first expectation of the next run.
        std::filesystem::remove_all(profile);
        std::filesystem::create_directories(profile);
        prefs = std::make_unique<PrefsStore>(profile);
    }
    void TearDown() override {
        // The store goes before its folder does, so no live store points at a deleted profile.
        prefs.reset();
        std::filesystem::remove_all(profile);
    }

    // Runs the loop for `frames` frames, calling `each` before every frame with its number.
    static void RunFrames(SdlApp& app, int frames, const std::function<void(int)>& each = {}) {
        int frame = 0;
        // The handler holds references to `frame` and `each` and stays on the app after Run
        // returns. It is valid until this function ends; calling Run again without setting a new
        // handler, as the next RunFrames does, would use dead locals.
        app.beforeFrame = [&](float) {
            if (each)
                each(frame);
            // Counts after `each` has run, so `each` is also called for the round that stops the
            // loop. With `frames` = 2 the calls see 0 and 1 and return true, then a third sees 2
            // and returns false.
            return ++frame <= frames;
        };
        app.Run();
    }

    std::filesystem::path profile;
    std::unique_ptr<PrefsStore> prefs;
    // The sprite list is written inline while `kArt` says where dot.svg lies. The fixture leaves
    // the atlas unbuilt; tests that look at sprites call LoadArt first.
    SpriteAtlas atlas{SpriteManifest::LoadText(R"({"sprites": [{"name": "dot", "file": "dot.svg", "width": 40,
                                                  "height": 40}]})",
                                               "sprites.json", kArt)};
};

TEST_F(SdlAppTest, GivenTheWindow_WhenF11AndAltEnterArePressed_ThenFullscreenTogglesAndTheChoiceIsSaved) {
    Engine engine;
    {
        // The inner scope destroys this app before the second one opens, so the fullscreen state
        // can reach that one through `prefs` alone.
        SdlApp app(engine, atlas);
        std::string error;
        ASSERT_TRUE(app.Open({.fullscreen = std::nullopt, .prefs = prefs.get()}, error)) << error;
        EXPECT_FALSE(app.GetWindow()->IsFullscreen());
        // The key is pushed before the first frame, which leaves a whole further frame for the
        // loop to read it and switch.
        RunFrames(app, 2, [](int frame) {
            if (frame == 0)
                PushKey(SDLK_F11);
        });
        EXPECT_TRUE(app.GetWindow()->IsFullscreen());
        // The fallback of -1 tells a choice that was not saved from a saved 0.
        EXPECT_EQ(prefs->GetInt(SdlApp::fullscreenKey, -1), 1);
        RunFrames(app, 2, [](int frame) {
            if (frame == 0)
                PushKey(SDLK_RETURN, KMOD_LALT);
        });
        EXPECT_FALSE(app.GetWindow()->IsFullscreen());
        EXPECT_EQ(prefs->GetInt(SdlApp::fullscreenKey, -1), 0);
        // A third toggle leaves 1 in the store (1, 0, 1). Ending on 0 would prove nothing below,
        // because a window without a saved choice starts windowed too.
        RunFrames(app, 2, [](int frame) {
            if (frame == 0)
                PushKey(SDLK_F11);
        });
    }
    // The next start takes the saved choice, unless the command line says otherwise.
    SdlApp again(engine, atlas);
    std::string error;
    ASSERT_TRUE(again.Open({.fullscreen = std::nullopt, .prefs = prefs.get()}, error)) << error;
    EXPECT_TRUE(again.GetWindow()->IsFullscreen());
}

TEST_F(SdlAppTest, GivenFocusLostAndRegained_WhenTheLoopReadsThem_ThenTheBackgroundHandlerHearsBoth) {
    Engine engine;
    SdlApp app(engine, atlas);
    std::string error;
    ASSERT_TRUE(app.Open({.fullscreen = false, .prefs = nullptr, .text = nullptr}, error)) << error;
    std::vector<bool> heard;
    app.onBackground = [&heard](bool background) { heard.push_back(background); };
    RunFrames(app, 2, [](int frame) {
        // Both events wait in the queue together. A loop that compared the focus just once a frame
        // would see no change and report nothing; the handler has to be told for each event, in
        // order.
        if (frame == 0) {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
    });
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.IsInBackground());
}

TEST_F(SdlAppTest,
       GivenTheWindowShowingASprite_WhenAScreenshotIsSaved_ThenThePngHasTheScreensSizeAndThePicture) {
    Engine engine;
    SdlApp app(engine, atlas);
    std::string error;
    ASSERT_TRUE(app.Open({.fullscreen = false, .prefs = nullptr, .text = nullptr}, error)) << error;
    app.LoadArt();
    ASSERT_TRUE(atlas.IsBuilt());
    SpriteRenderer& dot = engine.Root().AddChild("dot").AddSpriteRenderer();
    // The node keeps its default position, which puts the dot over the middle of the screen, where
    // the one pixel checked below is read.
    dot.sprite = "dot";
    dot.size = {4.0f, 4.0f};
    RunFrames(app, 1);
    const std::filesystem::path file = profile / "shot.png";
    ASSERT_TRUE(app.SaveScreenshot(file, error)) << error;
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr);
    // The size is compared with the viewport, the part of the window the game is drawn in, and not
    // with the window itself.
    const ScreenGeometry geometry = app.GetWindow()->Geometry();
    EXPECT_EQ(picture->w, geometry.viewport.w);
    EXPECT_EQ(picture->h, geometry.viewport.h);
    // A PNG may load in another pixel layout. Converting to ARGB8888 makes each pixel one 32-bit
    // number with red in bits 16 to 23, which the comparison below relies on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    // `pitch` is a row's length in bytes and may include padding, so it is divided by 4 to step in
    // pixels instead of using the width.
    const auto* centre =
        static_cast<const uint32_t*>(argb->pixels) + (argb->h / 2) * (argb->pitch / 4) + argb->w / 2;
    EXPECT_EQ(*centre & 0xFFFFFFu, 0xFF0000u); // the red dot
    SDL_FreeSurface(argb);
    SDL_FreeSurface(picture);
    // The folder "no" does not exist: the save has to fail with a message and not create the
    // folder.
    EXPECT_FALSE(app.SaveScreenshot(profile / "no" / "folder.png", error));
    EXPECT_NE(error.find("no folder"), std::string::npos);
}

TEST_F(SdlAppTest, GivenTheWindow_WhenShrunkFarBelowItsMinimum_ThenItKeepsTheMinimumSize) {
    Engine engine;
    SdlApp app(engine, atlas);
    std::string error;
    ASSERT_TRUE(app.Open({.fullscreen = false, .prefs = nullptr, .text = nullptr}, error)) << error;
    // The resize is asked for from inside the loop, so the app handles it as it would a player
    // dragging the border, and has another frame to settle before the geometry is read.
    RunFrames(app, 2, [&app](int frame) {
        if (frame == 0)
            SDL_SetWindowSize(app.GetWindow()->Handle(), 120, 90);
    });
    const ScreenGeometry geometry = app.GetWindow()->Geometry();
    EXPECT_GE(geometry.window.w, Letterbox::minimumWindow.w);
    EXPECT_GE(geometry.window.h, Letterbox::minimumWindow.h);
}

TEST_F(SdlAppTest, GivenAStillScene_WhenFramesRun_ThenOnlyFramesThatChangeThePictureArePresented) {
    Engine engine;
    SdlApp app(engine, atlas);
    std::string error;
    ASSERT_TRUE(app.Open({.fullscreen = false, .prefs = nullptr, .text = nullptr}, error)) << error;
    app.LoadArt();
    Node& node = engine.Root().AddChild("dot");
    SpriteRenderer& dot = node.AddSpriteRenderer();
    dot.sprite = "dot";
    dot.size = {2.0f, 2.0f};

    // Something falling far below the screen does not change the picture either.
    Node& faller = engine.Root().AddChild("faller");
    faller.AddSpriteRenderer().sprite = "dot";
    faller.SetLocalPosition({0.0f, -60.0f, 0.0f});

    // A second of frames on a picture that never changes: the first is shown, nothing after.
    RunFrames(app, 60, [&](int frame) {
        // The node moves in every frame, from -60 down to -120, so skipping frames has to depend
        // on what is visible and not on whether any node has changed.
        faller.SetLocalPosition({0.0f, -60.0f - static_cast<float>(frame), 0.0f});
    });
    EXPECT_EQ(app.PresentCount(), 1);
    // Once presented, the window keeps only the textures of the art.
    EXPECT_FALSE(atlas.HasPixels());

    // A move, a tint and an uncovered window each need one new picture.
    RunFrames(app, 30, [&](int frame) {
        // The three changes fall in frames of their own with still ones between them; two in the
        // same frame would share one picture. The count carries on from the first run, so 1 + 3
        // gives 4.
        if (frame == 5)
            node.SetLocalPosition({1.0f, 0.0f, 0.0f});
        if (frame == 15)
            dot.color = {0.5f, 1.0f, 1.0f, 1.0f};
        // Nothing in the scene changes here, yet the system may have lost the window's contents,
        // so this event alone must cause a new picture.
        if (frame == 25)
            PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    });
    EXPECT_EQ(app.PresentCount(), 4);

    // A screenshot is drawn for itself, whether or not the frame was skipped.
    ASSERT_TRUE(app.SaveScreenshot(profile / "still.png", error)) << error;
}

TEST(SdlAppLocalesTest, GivenTheDesktopsLocaleList_WhenRead_ThenItKeepsItsOrderAsLanguageAndCountry) {
    // The hint stands in for the desktop's own list. "de" has no country, so it must come back
    // bare, without an underscore.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "pt_BR,de,zh_TW");

    const std::vector<std::string> locales = SdlApp::PreferredLocales();

    // Hints belong to the whole process, so this one is taken back before the check and cannot
    // reach later tests.
    SDL_ResetHint(SDL_HINT_PREFERRED_LOCALES);
    EXPECT_EQ(locales, (std::vector<std::string>{"pt_BR", "de", "zh_TW"}));
}

} // namespace
} // namespace nibbora
