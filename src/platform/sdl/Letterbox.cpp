/*
 * Places the portrait screen in a drawable, maps pointer and touch positions onto it, and picks
 * the opening window size. FitViewport's rectangle is what both mappings expect; they subtract its
 * left edge and measure up from its bottom edge, so it must be computed from the same output size
 * they are given.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace nibbora::Letterbox {
namespace {

// Room kept free for the title bar and the window frame when the display is small.
constexpr int kDecorationPixels = 64;

} // namespace

PixelRect FitViewport(PixelSize output) {
    if (output.w <= 0 || output.h <= 0)
        return {};
    const float width = static_cast<float>(output.w);
    const float height = static_cast<float>(output.h);
    const float ratio = height / width;
    if (ratio > maxRatio) {
        // Too tall, so bars go above and below: 1000 × 3000 gives a height of 2400 at y = 300.
        const int h = static_cast<int>(std::lround(width * maxRatio));
        return {0, (output.h - h) / 2, output.w, h};
    }
    if (ratio < minRatio) {
        // Too wide, so bars go left and right: 1920 × 1080 gives a width of 810 at x = 555.
        const int w = static_cast<int>(std::lround(height / minRatio));
        return {(output.w - w) / 2, 0, w, output.h};
    }
    return {0, 0, output.w, output.h};
}

Point2 WindowToScreen(Point2 windowPoint, PixelSize window, PixelSize output, PixelRect viewport) {
    const float sx = window.w > 0 ? static_cast<float>(output.w) / static_cast<float>(window.w) : 1.0f;
    const float sy = window.h > 0 ? static_cast<float>(output.h) / static_cast<float>(window.h) : 1.0f;
    const float x = windowPoint.x * sx;
    const float y = windowPoint.y * sy;
    // With a viewport at y = 300 and 2400 high, drawable row 2700 becomes 0 and row 300 becomes
    // 2400.
    return {x - static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h) - y};
}

Point2 NormalizedToScreen(Point2 normalized, PixelSize output, PixelRect viewport) {
    const float x = normalized.x * static_cast<float>(output.w);
    const float y = normalized.y * static_cast<float>(output.h);
    return {x - static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h) - y};
}

PixelSize DefaultWindowSize(PixelSize usable) {
    const int roomHeight = usable.h - kDecorationPixels;
    if (usable.w >= defaultWindow.w && roomHeight >= defaultWindow.h)
        return defaultWindow;
    // 9:16 from whichever side is short; heights in steps of 16 keep the ratio exact.
    int h = std::min(roomHeight, usable.w * 16 / 9);
    // A usable area of 1366 × 748 leaves 684, cut to 672, and the width is exactly 378. The
    // minimum height, 528, is itself a multiple of 16.
    h = h / 16 * 16;
    h = std::max(h, minimumWindow.h);
    return {h * 9 / 16, h};
}

} // namespace nibbora::Letterbox
