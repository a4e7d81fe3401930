#pragma once
// Where the game's portrait screen sits in a window, and how window points map onto it.
//
// The canvas adapts to the window's ratio (height over width) between minRatio and maxRatio,
// filling the whole drawable; a window taller or wider than that shows bars on two sides. The
// scale is fractional: a 1280-unit canvas on a 1080-pixel screen is scaled by 0.84, not cropped.
// No SDL here: plain arithmetic on pixel sizes, so it can be tested alone.

#include "platform/Types.h"

namespace nibbora {

/// An axis-aligned rectangle in drawable pixels, origin at the top-left (SDL's convention).
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
    int w = 0;
    int h = 0;
    bool operator==(const PixelSize&) const = default;
};

namespace Letterbox {

/// Widest ratio shown without bars: 3:4, a tablet held upright.
constexpr float minRatio = 4.0f / 3.0f;
/// Tallest ratio shown without bars: taller than any phone screen of 9:21.
constexpr float maxRatio = 2.4f;
/// The default window, 9:16, when the display has room for it.
constexpr PixelSize defaultWindow{540, 960};
/// The smallest window, where the HUD's smallest labels stay readable: 9:16 on a display
/// 600 pixels high (a netbook), the smallest default window.
constexpr PixelSize minimumWindow{297, 528};

/// The game's screen inside a drawable of `output` pixels: all of it when the ratio is in range,
/// else the largest centred rectangle of the nearest allowed ratio. Empty for an empty drawable.
PixelRect FitViewport(PixelSize output);

/// A window point (window coordinates, origin top-left; with HiDPI the drawable has more pixels
/// than the window has points) as a screen pixel of the game: origin at the viewport's
/// bottom-left, y up, in drawable pixels. Points outside the viewport map outside the screen.
Point2 WindowToScreen(Point2 windowPoint, PixelSize window, PixelSize output, PixelRect viewport);

/// A touch position as SDL reports it (0..1 across the window) as a screen pixel of the game.
Point2 NormalizedToScreen(Point2 normalized, PixelSize output, PixelRect viewport);

/// The window size to open with: the default when it fits `usable` (the display's usable area
/// less room for the title bar), else the largest 9:16 size that fits, never below the minimum.
PixelSize DefaultWindowSize(PixelSize usable);

} // namespace Letterbox
} // namespace nibbora
