#pragma once
// Fits the HUD canvas and the board camera to the screen's shape, again whenever the screen
// changes size (a resize, fullscreen), so that the whole HUD and the whole container stay in view.
//
// Tall screens (height over width of 16:9 or more) keep the canvas 720 units wide and see more
// of the world above and below; wider ones keep it 1280 units high and see more at the sides.
// The window's letterbox adds bars beyond the ratios it supports.

#include "platform/Behaviour.h"
#include "platform/Types.h"

namespace nibbora {

struct CanvasScaler;
struct Camera;

struct ScreenFitValues {
    Point2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.0f;
    float orthographicSize = 5.0f;
};

/// The fit for a screen of the given pixel size (an empty one counts as 9:16).
ScreenFitValues FitForScreen(Point2 screenPixels);

/// Applies FitForScreen of the camera's screen to the camera (centred on the container) and to
/// the canvas (may be null).
void ApplyScreenFit(Camera& camera, CanvasScaler* canvas);

/// Refits the engine's camera and one canvas at start and whenever the screen size changes.
class ScreenFitter : public Behaviour {
public:
    CanvasScaler* canvas = nullptr;

    void Start() override { Refit(); }
    void Update() override { Refit(); }
    /// Fits now if the screen changed since the last fit.
    void Refit();

private:
    Point2 fittedFor{-1.0f, -1.0f};
};

} // namespace nibbora
