#pragma once
// Draws a scene graph into an SDL_Renderer: the one drawing path of the game, used by the window
// (an accelerated renderer) and by headless screenshots (the software renderer on a surface).
//
// Per frame: the bars around the viewport are cleared, then world sprites and particle bursts
// are drawn through the camera sorted by sorting order (ties keep tree order), then every UI
// canvas in hierarchy order: images (tint, alpha, fill amount, 9-slice borders) and text labels.
// Inactive subtrees are skipped; node alpha multiplies down the tree.
//
// The renderer uploads the atlas pages to textures of its SDL_Renderer, and again whenever the
// atlas is rebuilt. It must be destroyed before its SDL_Renderer.

#include "platform/Camera.h"
#include "platform/Node.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/SpriteAtlas.h"

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace nibbora {

class TextRenderer;

class Renderer {
public:
    /// Neither the SDL renderer, the atlas nor the text renderer is owned; all must outlive this.
    /// `text` may be null: labels are then skipped.
    Renderer(SDL_Renderer* target, const SpriteAtlas& atlas, TextRenderer* text);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Colour of the bars outside the viewport and of the empty screen behind the scene.
    Color barColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color backgroundColor{0.05f, 0.04f, 0.12f, 1.0f};
    /// The picture of every particle (white, tinted by its burst); a soft dot when the atlas lacks it.
    std::string particleSprite = "fx_spark";
    /// Language of the labels' text (an ISO code such as "en", "ja", "ar"), for shaping and fonts.
    std::string languageCode = "en";

    /// Draws the tree under root into `viewport` (drawable pixels) of the whole target. The
    /// camera's screenSize is ignored: the viewport's size is the screen.
    void Draw(const Node& root, const Camera& camera, PixelRect viewport);

    struct Stats {
        int sprites = 0;
        int particles = 0;
        int images = 0;
        int labels = 0;
    };
    /// What the last Draw drew.
    Stats LastStats() const { return stats; }

private:
    struct Placement; // a node's rectangle in viewport pixels (see Renderer.cpp)
    struct TextKey {
        std::string text;
        std::string language;
        int pixelSize;
        int wrapPixels;
        int align;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastUsedFrame = 0;
    };

    SDL_Renderer* target;
    const SpriteAtlas& atlas;
    TextRenderer* text;
    std::vector<SDL_Texture*> pages;
    uint32_t uploadedGeneration = 0;
    SDL_Texture* dot = nullptr; // soft round particle
    std::map<TextKey, TextEntry> textCache;
    int64_t frame = 0;
    PixelRect viewport;
    Stats stats;
    /// The clip of the innermost clipping rect being drawn (viewport pixels); none outside one.
    struct ClipArea {
        float x, y, w, h;
    };
    std::optional<ClipArea> uiClip;

    void UploadPages();
    void FreePages();
    void DrawWorld(const Node& root, const Camera& camera);
    void DrawCanvas(const Node& canvasNode);
    void DrawUiNode(const Node& node, const Node& canvasNode, float scale);
    void DrawSprite(const SpriteAtlas::Region& region, const Placement& placement, Color color);
    void DrawSliced(const SpriteAtlas::Region& region, const Placement& placement, Color color);
    void DrawFilled(const SpriteAtlas::Region& region, const Placement& placement, Color color,
                    const struct UIImage& image);
    void DrawRadial(const SpriteAtlas::Region& region, const Placement& placement, Color color,
                    const struct UIImage& image);
    void DrawLabel(const struct TextLabel& label, const Node& node, const Node& canvasNode, float scale);
    const TextEntry* LabelTexture(const TextKey& key);
    void TrimTextCache();
    SDL_Texture* PageTexture(int page) const;
};

} // namespace nibbora
