// The screen fit through resizes: after the window takes any size, every HUD button lies inside
// the game's screen and the camera shows the whole container.

#include "app/ScreenFit.h"

#include "app/HeadlessGame.h"
#include "platform/Camera.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "platform/sdl/Letterbox.h"
#include "presentation/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nibbora {
namespace {

// Buttons of the HUD, shown or not, at the places they rest when shown.
void CollectButtons(const Node& node, std::vector<const Node*>& buttons) {
    if (node.button() != nullptr && node.rect() != nullptr)
        buttons.push_back(&node);
    for (const auto& child : node.Children())
        CollectButtons(*child, buttons);
}

TEST(ScreenFitTest, GivenAWindowOfAnySize_WhenTheScreenRefits_ThenEveryHudButtonAndTheContainerAreInView) {
    HeadlessGame game;
    Engine& engine = game.GetEngine();
    const Node& hud = *game.Scene().ui->node;
    std::vector<const Node*> buttons;
    CollectButtons(hud, buttons);
    ASSERT_GT(buttons.size(), 20u) << "the HUD's buttons are found";

    // The default window, the smallest, fullscreen on common displays and odd window shapes, in
    // an order that goes from wide to tall and back.
    const PixelSize windows[] = {{540, 960},  {297, 528},  {1920, 1080}, {1024, 600},  {900, 900},
                                 {1200, 700}, {500, 1000}, {270, 480},   {1080, 2400}, {720, 1280},
                                 {600, 800},  {1366, 768}, {400, 1200},  {2560, 1440}};
    for (const PixelSize window : windows) {
        const PixelRect viewport = Letterbox::FitViewport(window);
        engine.camera.screenSize = {static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
        game.RunFrames(1);
        const std::string size = std::to_string(window.w) + "x" + std::to_string(window.h);

        const Point2 canvas = hud.canvas()->CanvasSize(engine.camera.screenSize);
        for (const Node* button : buttons) {
            const Point3 centre = button->WorldPosition() - hud.WorldPosition();
            const Point3 scale = button->WorldScale();
            const float halfW = button->rect()->size.x * std::fabs(scale.x) * 0.5f;
            const float halfH = button->rect()->size.y * std::fabs(scale.y) * 0.5f;
            EXPECT_LE(std::fabs(centre.x) + halfW, canvas.x * 0.5f + 0.01f) << size << " " << button->name;
            EXPECT_LE(std::fabs(centre.y) + halfH, canvas.y * 0.5f + 0.01f) << size << " " << button->name;
        }
        // The authored view of the container: ten units high and about 5.6 across.
        const Camera& camera = engine.camera;
        EXPECT_GE(camera.orthographicSize, 5.0f - 0.01f) << size;
        EXPECT_GE(camera.orthographicSize * camera.Aspect(), 2.79f) << size;
    }
}

TEST(ScreenFitTest, GivenTheHeadlessScreen_WhenFitted_ThenItIsTheAuthoredCanvasAndCamera) {
    const ScreenFitValues fit = FitForScreen({720.0f, 1280.0f});
    EXPECT_FLOAT_EQ(fit.referenceResolution.x, 720.0f);
    EXPECT_FLOAT_EQ(fit.matchWidthOrHeight, 0.0f);
    EXPECT_NEAR(fit.orthographicSize, 5.0f, 0.01f);
}

} // namespace
} // namespace nibbora
