#pragma once
// The optional parts a Node can carry: drawables, UI widgets and effects. Plain data the renderer
// and the game read and write; each part's `node` is its owner (set by Node). Sprite names are
// resolved to pictures by the art manifest.

#include "platform/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nibbora {

class SpriteManifest;

class Node;

/// A picture in world units, drawn in sorting order (higher on top).
struct SpriteRenderer {
    std::string sprite;
    int sortingOrder = 0;
    Color color = Color::White();
    bool flipX = false;
    Point2 size; ///< world units; 0 = the sprite's own size
    Node* node = nullptr;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// A UI picture filling its node's rect.
struct UIImage {
    std::string sprite;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0; ///< Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1
                        ///< right, 2 top, 3 left
    bool fillClockwise = true; ///< Radial360 only
    Color color = Color::White();
    bool raycastTarget = true;
    /// Drawn as a flat rectangle of `color` (the sprite is ignored): usable before any art is loaded.
    bool solid = false;
    Node* node = nullptr;

    /// Answers a sprite's own size in canvas units; set by the art loader.
    using SizeProvider = std::function<std::optional<Point2>(const std::string& sprite)>;
    static void SetSizeProvider(SizeProvider provider);
    /// Sizes from now on as that manifest gives them (a copy is kept, so it never outlives what
    /// it reads).
    static void UseSizesOf(const SpriteManifest& manifest);
    /// Sets the node's rect size to the sprite's own size; keeps it when the size is unknown.
    void SetNativeSize();
};

enum class TextAlign { Left, Center, Right };

struct TextLabel {
    std::string text;       ///< UTF-8
    float fontSize = 32.0f; ///< canvas units
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    float maxWidth = 0.0f; ///< wrap width in canvas units; 0 = one line
    int textCode = -1;     ///< the localised text shown, or -1
    std::string caption;   ///< key of the localised caption (content/text/captions.json), or empty
    std::vector<std::string> captionArgs; ///< fill the caption's "{0}", "{1}", ... (a stage number)
    /// Language code the text is shaped and its font chosen in ("ja", "ar"); empty: the renderer's.
    std::string language;
    /// The language the scene fixes this label to (a language's own name on its button); empty:
    /// the player's language.
    std::string ownLanguage;
    bool bold = false;
    float outline = 0.0f; ///< canvas units of outline around the glyphs; 0 = none
    Color outlineColor = {0.0f, 0.0f, 0.0f, 1.0f};
    Node* node = nullptr;
};

/// The frame a label must stay inside, in canvas units: its rect's size (0 = no limit on that
/// side) and, for a wrapped label, the wrap width. A text too big for it is drawn smaller, down
/// to minFitScale of its font size, never cut.
struct LabelFrame {
    float width = 0.0f;
    float height = 0.0f;
    static constexpr float minFitScale = 0.3f;
};

struct Button {
    std::function<void()> onClick; ///< not cloned
    bool interactable = true;
    Node* node = nullptr;

    /// Runs onClick when the node is active in the hierarchy and the button interactable.
    /// Returns whether it ran.
    bool Click();
};

/// The rectangle of a UI node in canvas units; the node's position is its pivot's position
/// relative to the parent's pivot.
struct UIRect {
    Point2 size;
    Point2 pivot{0.5f, 0.5f};
    /// Children are drawn and hit only inside this rect (a scroll view's viewport).
    bool clip = false;
};

/// Marks the root of a UI canvas and scales it by reference resolution: canvas units map to
/// pixels by ScaleFactor, the canvas origin is the screen centre.
struct CanvasScaler {
    Point2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.0f; ///< 0 matches the width, 1 the height (logarithmic blend between)
    /// Language code of the canvas's labels that name none themselves (a label made after the
    /// language was applied); empty: the renderer's.
    std::string language;

    /// Pixels per canvas unit on a screen of the given pixel size.
    float ScaleFactor(Point2 screenPixels) const;
    /// The canvas size in canvas units on that screen.
    Point2 CanvasSize(Point2 screenPixels) const;
};

/// A burst of particles flying out from the node. A deterministic state only: particle i of a
/// burst leaves at a fixed angle and fades over its lifetime; the renderer draws them.
struct ParticleBurst {
    Color startColor = Color::White();
    int count = 12;
    float lifetime = 0.5f; ///< seconds
    float speed = 2.0f;    ///< world units a second
    float size = 0.2f;     ///< world units
    bool playOnEnable = false;
    Node* node = nullptr;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    float Age() const { return age; }
    /// Particle i's offset from the node and alpha at the current age (alpha 0 when not playing).
    Point2 ParticleOffset(int i) const;
    float ParticleAlpha() const;
    /// Moves the burst by dt seconds (scaled time); stops after lifetime.
    void Advance(float dt);

private:
    bool playing = false;
    float age = 0.0f;
};

} // namespace nibbora
