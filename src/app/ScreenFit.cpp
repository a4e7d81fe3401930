#include "app/ScreenFit.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/NodeParts.h"

namespace nibbora {
namespace {

constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;
// The authored screen: 720 × 1280 units with the container's camera of half-height 5.
constexpr float kReferenceRatio = 1.78f;
// From 16:9 up the canvas keeps its width; below, its height, so a 720 × 1280 screen is exact.
constexpr float kTallRatio = kReferenceHeight / kReferenceWidth;

} // namespace

ScreenFitValues FitForScreen(Point2 screenPixels) {
    const float ratio =
        screenPixels.x > 0.0f && screenPixels.y > 0.0f ? screenPixels.y / screenPixels.x : kReferenceRatio;
    ScreenFitValues fit;
    if (ratio >= kTallRatio) {
        fit.referenceResolution = {kReferenceWidth, ratio / kReferenceRatio * kReferenceHeight};
        fit.matchWidthOrHeight = 0.0f;
        // Taller screens see more above and below; the container keeps its width on screen.
        fit.orthographicSize = (ratio - kReferenceRatio) * 2.77f + 5.0f;
    } else {
        fit.referenceResolution = {kReferenceRatio / ratio * kReferenceWidth, kReferenceHeight};
        fit.matchWidthOrHeight = 1.0f;
        fit.orthographicSize = 5.0f;
    }
    return fit;
}

void ApplyScreenFit(Camera& camera, CanvasScaler* canvas) {
    const ScreenFitValues fit = FitForScreen(camera.screenSize);
    camera.orthographicSize = fit.orthographicSize;
    camera.position = {0.0f, 0.0f};
    if (canvas != nullptr) {
        canvas->referenceResolution = fit.referenceResolution;
        canvas->matchWidthOrHeight = fit.matchWidthOrHeight;
    }
}

void ScreenFitter::Refit() {
    Engine* engine = Engine::Current();
    if (engine == nullptr || engine->camera.screenSize == fittedFor)
        return;
    fittedFor = engine->camera.screenSize;
    ApplyScreenFit(engine->camera, canvas);
}

} // namespace nibbora
