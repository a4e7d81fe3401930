// The one drawing path, checked through the offscreen (software) screen: what is drawn where,
// in which order, and what is left out.

#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace nibbora {
namespace {

// Built from the compiler's path to this source, so the pictures must still lie beside it when the
// tests run.
const std::filesystem::path kArt = std::filesystem::path(__FILE__).parent_path() / "data" / "art";

// The fixture's two drawable pictures (its broken ones are the atlas test's business).
SpriteManifest DrawableFixture() {
    // The order matters, because the on-demand test picks the dot as sprites[0]. The panel's
    // border makes it a nine-slice picture, and its pivot at the bottom centre makes it extend
    // upwards from its node.
    return SpriteManifest::LoadText(R"({"sprites": [
        {"name": "dot", "file": "dot.svg", "width": 40, "height": 40},
        {"name": "panel", "file": "panel.svg", "width": 48, "height": 24, "pivot": [0.5, 0], "border": [6, 6, 6, 6]}]})",
                                    "render.json", kArt);
}

struct Rgb {
    int r, g, b;
};

// Reads one pixel, with y counted from the top. It assumes four bytes a pixel with red in bits 16
// to 23 and does not check bounds, so x and y must lie on the surface.
Rgb PixelAt(SDL_Surface* surface, int x, int y) {
    // The pitch is in bytes and may exceed the visible width, so the row is found through a byte
    // pointer before the cast.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                                        y * surface->pitch);
    const uint32_t p = row[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// These colour tests leave some slack for filtering and blending, so sample points should stay
// well away from a shape's edges.
bool IsRed(Rgb c) {
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool IsBlue(Rgb c) {
    return c.b > 200 && c.r < 80 && c.g < 100;
}
bool IsBlack(Rgb c) {
    return c.r < 10 && c.g < 10 && c.b < 10;
}

// Holds a scene that each test fills and then draws through its own OffscreenRenderer. The default
// screen is 720x1280, so its centre is pixel (360, 640), which the sample points are offset from.
class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        atlas.Build(1.0f);
        ASSERT_TRUE(atlas.IsBuilt());
        // This is half the visible height in world units: 1280 pixels show 10 units, or 128 pixels
        // a unit.
        camera.orthographicSize = 5.0f;
    }

    // Adds a sprite of 2 by 2 units, 256 pixels square on the default screen. The sprite's name
    // also names the node, and the returned reference lets a test move, hide or restyle it between
    // frames.
    Node& WorldSprite(const char* sprite, int order, Point3 at = {}) {
        Node& node = root.AddChild(sprite);
        node.SetLocalPosition(at);
        SpriteRenderer& renderer = node.AddSpriteRenderer();
        renderer.sprite = sprite;
        renderer.sortingOrder = order;
        renderer.size = {2.0f, 2.0f};
        return node;
    }

    // Rects under the canvas are measured in units that equal one pixel on the default screen, so
    // the tests use sizes and offsets as pixel distances directly.
    Node& Canvas() {
        Node& canvas = root.AddChild("HUD");
        canvas.AddCanvas();
        return canvas;
    }

    // As a fixture member it outlives the renderers, which are locals of the test bodies.
    SpriteAtlas atlas{DrawableFixture()};
    Node root{"Root"};
    Camera camera;
};

TEST_F(RendererTest,
       GivenTwoOverlappingSprites_WhenDrawn_ThenTheHigherSortingOrderIsOnTopWhateverTheTreeOrder) {
    OffscreenRenderer screen(atlas, nullptr);
    ASSERT_TRUE(screen.Ok());
    Node& dot = WorldSprite("dot", 5);
    Node& panel = WorldSprite("panel", 1); // pivot at its bottom: it covers the upper half of the dot
    // The dot covers rows 512 to 768 and the panel rows 384 to 640. Row 600 lies in both and shows
    // which is on top; row 680 lies in the dot alone.
    EXPECT_TRUE(IsRed(PixelAt(screen.Render(root, camera), 360, 600)));
    dot.sprite()->sortingOrder = 0;
    EXPECT_TRUE(IsBlue(PixelAt(screen.Render(root, camera), 360, 600)));
    EXPECT_TRUE(IsRed(PixelAt(screen.Render(root, camera), 360, 680)));
    panel.SetActive(false);
    EXPECT_TRUE(IsRed(PixelAt(screen.Render(root, camera), 360, 600)));
    // The hidden panel is not counted, which shows that it was skipped and not just covered.
    EXPECT_EQ(screen.Drawing()->LastStats().sprites, 1);
}

TEST_F(RendererTest,
       GivenAPictureLoadedOnDemand_WhenShownHiddenAndGone_ThenItsTextureLivesOnlyWhileItIsDrawn) {
    SpriteManifest manifest = DrawableFixture();
    // Must be set before the manifest is moved into the atlas, which is built from it.
    manifest.sprites[0].onDemand = true; // the dot
    SpriteAtlas lazy(std::move(manifest));
    lazy.Build(1.0f);
    OffscreenRenderer screen(lazy, nullptr);
    Node& dot = WorldSprite("dot", 0);
    // Off the screen or fully transparent, it is not even loaded.
    dot.SetLocalPosition({0.0f, 40.0f, 0.0f});
    screen.Render(root, camera);
    // Back at the centre but with zero alpha, the dot is now ruled out by its transparency and no
    // longer by its position; 40 units up was far beyond the 5 that are visible.
    dot.SetLocalPosition({});
    dot.sprite()->color.a = 0.0f;
    screen.Render(root, camera);
    EXPECT_EQ(screen.Drawing()->OnDemandTextureCount(), 0);
    dot.sprite()->color.a = 1.0f;
    EXPECT_TRUE(IsRed(PixelAt(screen.Render(root, camera), 360, 640)));
    EXPECT_EQ(screen.Drawing()->OnDemandTextureCount(), 1);
    // Gone from the screen, it is kept a while (a blink does not reload it), then freed.
    dot.SetActive(false);
    for (int frame = 0; frame < 60; ++frame)
        screen.Render(root, camera);
    EXPECT_EQ(screen.Drawing()->OnDemandTextureCount(), 1);
    // Together the two loops bound the wait: after 60 hidden frames the texture is still held, and
    // by 180 it must be gone.
    for (int frame = 0; frame < 120; ++frame)
        screen.Render(root, camera);
    EXPECT_EQ(screen.Drawing()->OnDemandTextureCount(), 0);
    // Showing the dot again after its texture was freed must load it once more.
    dot.SetActive(true);
    EXPECT_TRUE(IsRed(PixelAt(screen.Render(root, camera), 360, 640)));
}

TEST_F(RendererTest, GivenAWorldSpriteAwayFromTheCentre_WhenDrawn_ThenItLandsWhereTheCameraPutsIt) {
    OffscreenRenderer screen(atlas, nullptr);
    WorldSprite("dot", 0, {2.0f, -3.0f, 0.0f}); // 128 pixels a unit on a 1280-high screen
    SDL_Surface* picture = screen.Render(root, camera);
    // Two units right are 256 pixels, and three units down are 384. World y points up while
    // surface rows count downwards, hence the plus sign.
    EXPECT_TRUE(IsRed(PixelAt(picture, 360 + 256, 640 + 384)));
    EXPECT_FALSE(IsRed(PixelAt(picture, 360, 640)));
}

TEST_F(RendererTest, GivenAHorizontallyFilledImage_WhenHalfFull_ThenOnlyItsLeftHalfShows) {
    OffscreenRenderer screen(atlas, nullptr);
    Node& canvas = Canvas();
    Node& bar = canvas.AddChild("bar");
    bar.AddRect().size = {400.0f, 200.0f};
    UIImage& image = bar.AddImage();
    image.sprite = "panel";
    image.fillMethod = FillMethod::Horizontal;
    image.fillAmount = 0.5f;
    SDL_Surface* picture = screen.Render(root, camera);
    // The bar spans columns 160 to 560, and half of it ends at 360. The samples at 260 and 460 sit
    // in the middle of each half.
    EXPECT_TRUE(IsBlue(PixelAt(picture, 360 - 100, 640)));
    EXPECT_FALSE(IsBlue(PixelAt(picture, 360 + 100, 640)));
    image.fillOrigin = 1; // from the right
    picture = screen.Render(root, camera);
    EXPECT_FALSE(IsBlue(PixelAt(picture, 360 - 100, 640)));
    EXPECT_TRUE(IsBlue(PixelAt(picture, 360 + 100, 640)));
}

TEST_F(RendererTest, GivenAClippingRect_WhenItsChildrenStickOut_ThenOnlyWhatLiesInsideIsDrawn) {
    OffscreenRenderer screen(atlas, nullptr);
    Node& viewport = Canvas().AddChild("viewport");
    viewport.AddRect().size = {400.0f, 400.0f};
    // Clipping acts on the node's descendants and cuts to its own rect, here columns 160 to 560
    // and rows 440 to 840.
    viewport.rect()->clip = true;
    Node& wide = viewport.AddChild("wide"); // 600 wide: 100 units stick out on each side
    wide.AddRect().size = {600.0f, 100.0f};
    wide.AddImage().sprite = "panel";
    Node& far = viewport.AddChild("far"); // wholly outside, below the viewport
    far.SetLocalPosition({0.0f, -450.0f, 0.0f});
    far.AddRect().size = {100.0f, 100.0f};
    far.AddImage().sprite = "dot";
    Node& solid = viewport.AddChild("solid"); // a flat fill, drawn without any picture
    solid.SetLocalPosition({0.0f, 150.0f, 0.0f});
    solid.AddRect().size = {100.0f, 40.0f};
    solid.AddImage().solid = true;
    solid.image()->color = Color{1.0f, 0.0f, 0.0f, 1.0f};

    SDL_Surface* picture = screen.Render(root, camera);
    EXPECT_TRUE(IsBlue(PixelAt(picture, 360 + 150, 640)));
    // Column 610 is inside the wide child, which reaches 660, but past the viewport's edge at 560,
    // so only clipping can keep it from being blue.
    EXPECT_FALSE(IsBlue(PixelAt(picture, 360 + 250, 640))) << "clipped at the viewport's edge";
    EXPECT_FALSE(IsRed(PixelAt(picture, 360, 640 + 450))) << "a child outside is not drawn";
    EXPECT_TRUE(IsRed(PixelAt(picture, 360, 640 - 150))) << "the flat fill";
    // The two are the wide child and the flat fill. A picture that is partly clipped still counts,
    // while one wholly outside is dropped before drawing.
    EXPECT_EQ(screen.Drawing()->LastStats().images, 2) << "the child far outside was skipped";
}

TEST_F(RendererTest, GivenARadialFillOfHalf_WhenDrawnClockwiseFromTheBottom_ThenTheLeftHalfShows) {
    OffscreenRenderer screen(atlas, nullptr);
    Node& dial = Canvas().AddChild("dial");
    dial.AddRect().size = {400.0f, 400.0f};
    UIImage& image = dial.AddImage();
    image.sprite = "panel";
    image.fillMethod = FillMethod::Radial360;
    image.fillAmount = 0.5f;
    SDL_Surface* picture = screen.Render(root, camera);
    // Clockwise from the bottom, the sweep passes the left side and reaches the top at one half.
    // One sample in each quarter tells this from a fill that runs the other way or starts at
    // another side.
    EXPECT_TRUE(IsBlue(PixelAt(picture, 360 - 120, 640 - 120)));
    EXPECT_TRUE(IsBlue(PixelAt(picture, 360 - 120, 640 + 120)));
    EXPECT_FALSE(IsBlue(PixelAt(picture, 360 + 120, 640 - 120)));
    EXPECT_FALSE(IsBlue(PixelAt(picture, 360 + 120, 640 + 120)));
}

TEST_F(RendererTest, GivenNodeAlphaAndTint_WhenDrawn_ThenTheyMultiplyTheColour) {
    OffscreenRenderer screen(atlas, nullptr);
    // Black adds nothing to a blended pixel, so the red value read back is the picture's own
    // share.
    screen.Drawing()->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    Node& holder = Canvas().AddChild("holder");
    Node& picture = holder.AddChild("picture");
    picture.AddRect().size = {200.0f, 200.0f};
    UIImage& image = picture.AddImage();
    image.sprite = "dot";
    // The alpha is set on the parent, so the test also shows that it reaches the child: 255 * 0.5
    // is about 128.
    holder.alpha = 0.5f;
    const Rgb half = PixelAt(screen.Render(root, camera), 360, 640);
    EXPECT_NEAR(half.r, 128, 3);
    image.color = {0.0f, 1.0f, 1.0f, 1.0f}; // no red left to show
    EXPECT_TRUE(IsBlack(PixelAt(screen.Render(root, camera), 360, 640)));
}

TEST_F(RendererTest, GivenAPlayingBurst_WhenDrawn_ThenEachParticleShowsInTheBurstsColour) {
    OffscreenRenderer screen(atlas, nullptr);
    screen.Drawing()->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    ParticleBurst& burst = root.AddChild("sparks").AddParticles();
    burst.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    burst.count = 6;
    burst.size = 0.5f;
    // A burst that has not been played must draw nothing.
    EXPECT_TRUE(IsBlack(PixelAt(screen.Render(root, camera), 360, 640)));
    burst.Play();
    // No time is advanced after Play, so the centre sample relies on the particles still lying
    // over their node.
    SDL_Surface* picture = screen.Render(root, camera);
    EXPECT_EQ(screen.Drawing()->LastStats().particles, 6);
    EXPECT_GT(PixelAt(picture, 360, 640).r, 200);
    EXPECT_LT(PixelAt(picture, 360, 640).g, 40);
}

TEST_F(RendererTest, GivenALandscapeScreen_WhenDrawn_ThenBarsFlankThePortraitViewport) {
    OffscreenRenderer screen(atlas, nullptr, {1280, 720});
    screen.Drawing()->barColor = {0.0f, 0.0f, 0.0f, 1.0f};
    // With the 3:4 limit a height of 720 allows a viewport 540 wide, leaving bars of 370 on each
    // side. Column 10 is in a bar and column 640 in the middle of the viewport.
    SDL_Surface* picture = screen.Render(root, camera);
    EXPECT_TRUE(IsBlack(PixelAt(picture, 10, 360)));
    EXPECT_FALSE(IsBlack(PixelAt(picture, 640, 360)));
}

TEST_F(RendererTest, GivenALabel_WhenDrawnWithFonts_ThenGlyphsAppearAroundItsNode) {
    // Declared before the screen, which gets only a raw pointer to it, so that it is destroyed
    // after the screen.
    TextRendererPtr text = MakeTextRenderer();
    OffscreenRenderer screen(atlas, text.get());
    screen.Drawing()->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    Node& label = Canvas().AddChild("label");
    TextLabel& part = label.AddText();
    part.text = "HHHH";
    part.fontSize = 80.0f;
    SDL_Surface* picture = screen.Render(root, camera);
    ASSERT_EQ(screen.Drawing()->LastStats().labels, 1);
    int lit = 0;
    // Counts bright pixels along the centre row rather than testing one, since the exact glyph
    // positions depend on the font. An H has ink at its middle height, so the row cannot slip
    // between strokes.
    for (int x = 200; x < 520; ++x)
        lit += PixelAt(picture, x, 640).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 20);
}

} // namespace
} // namespace nibbora

namespace nibbora {
namespace {

// Copies the visible pixels into a vector of their own, so a frame can still be compared after the
// renderer has drawn another.
std::vector<uint32_t> Pixels(SDL_Surface* surface) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                                            y * surface->pitch);
        // Goes row by row and takes only the width, because bytes between the end of a row and the
        // pitch are not part of the picture and could differ.
        pixels.insert(pixels.end(), row, row + surface->w);
    }
    return pixels;
}

// Draws one scene with two renderers, one keeping turned pictures and one shaping them anew, and
// demands equal pixels. The number of frames matters, since a picture is kept only from its second
// frame on.
TEST_F(RendererTest, GivenShapedPicturesKept_WhenTheyStayOrMove_ThenEveryFrameHasThePixelsOfShapingThemAnew) {
    OffscreenRenderer kept(atlas, nullptr);
    OffscreenRenderer plain(atlas, nullptr);
    kept.Drawing()->keepShapedPictures = true;
    // Off-centre pivots, fractional positions, a tint with alpha and a flip: what the placement
    // of a kept picture must get right.
    Node& panel = WorldSprite("panel", 1, {0.313f, -0.27f, 0.0f});
    // The angles compared directly are multiples of 0.25, the step in which kept pictures turn.
    // Any other would be rounded in one renderer only, and the pixels would differ.
    panel.SetLocalRotation(23.75f);
    panel.sprite()->color = {1.0f, 0.6f, 0.8f, 0.7f};
    Node& dot = WorldSprite("dot", 2, {-1.41f, 0.77f, 0.0f});
    dot.SetLocalRotation(-131.0f);
    dot.sprite()->flipX = true;
    // Stretched from 40 pixels to 256, unturned, at the edge of the screen.
    Node& still = WorldSprite("dot", 3, {2.71f, -4.37f, 0.0f});
    // Its centre is near pixel (707, 1199), so a square of 256 runs past both the right and the
    // bottom edge, and the kept picture has to be cut there too.
    still.sprite()->color = {0.3f, 0.9f, 1.0f, 0.9f};
    // Each call draws exactly one frame on both renderers, so the calls also step the kept
    // pictures' ages.
    const auto expectSame = [&](const char* when) {
        EXPECT_EQ(Pixels(kept.Render(root, camera)), Pixels(plain.Render(root, camera))) << when;
    };
    expectSame("first frame");
    EXPECT_EQ(kept.Drawing()->KeptPictureCount(), 0); // seen once: turned as usual
    expectSame("second frame");
    EXPECT_EQ(kept.Drawing()->KeptPictureCount(), 11); // the panel in nine slices, two dots
    expectSame("third frame");
    // Kept pictures turn in quarter degrees: a heap creeping by less keeps them.
    panel.SetLocalRotation(23.76f);
    // 23.76 rounds to 23.75, so the kept frame must match the plain one drawn after the angle is
    // set back.
    const std::vector<uint32_t> crept = Pixels(kept.Render(root, camera));
    panel.SetLocalRotation(23.75f);
    EXPECT_EQ(crept, Pixels(plain.Render(root, camera)));
    // Moving keeps the turned picture; turning or tinting anew must not show a stale one.
    panel.SetLocalPosition({-0.52f, 1.118f, 0.0f});
    expectSame("moved");
    dot.SetLocalRotation(-130.0f);
    dot.sprite()->color = {0.5f, 1.0f, 1.0f, 0.4f};
    expectSame("turned and tinted");
    // The first frame after the turn shapes the dot anew; this second one draws it from the newly
    // kept picture, which must look the same.
    expectSame("turned and tinted, again");
    // Still 11, so the dot's picture at the old angle was replaced and not kept beside the new
    // one.
    EXPECT_EQ(kept.Drawing()->KeptPictureCount(), 11); // the panel in nine slices, two dots
    // A picture no longer drawn is let go at once.
    dot.SetActive(false);
    expectSame("one hidden");
    // A single hidden frame is enough here, unlike on-demand textures, which linger for a while.
    EXPECT_EQ(kept.Drawing()->KeptPictureCount(), 10);
}

} // namespace
} // namespace nibbora
