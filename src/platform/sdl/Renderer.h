#pragma once
// Draws a scene graph into an SDL_Renderer: the one drawing path of the game, used by the window
// (an accelerated renderer, or SDL's software renderer where OpenGL is drawn on the CPU) and by
// headless screenshots (the software renderer on a surface).
//
// Per frame: the bars around the viewport are cleared, then world sprites and particle bursts
// are drawn through the camera sorted by sorting order (ties keep tree order), then every UI
// canvas in hierarchy order: images (tint, alpha, fill amount, 9-slice borders) and text labels.
// Inactive subtrees are skipped; node alpha multiplies down the tree.
//
// The renderer uploads the atlas pages to textures of its SDL_Renderer, and again whenever the
// atlas is rebuilt. A sprite loaded on demand becomes a texture of its own when it is first drawn
// and is freed once it has not been drawn for a while. It must be destroyed before its SDL_Renderer.

#include "platform/Camera.h"
#include "platform/Node.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/SpriteAtlas.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_FPoint;
struct SDL_Vertex;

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
    /// Keeps each atlas picture drawn turned, or stretched to a large size, that is drawn again
    /// the same way (size, turn, flip) as a picture of its own, drawn with a plain copy. For
    /// SDL's software renderer, which turns and stretches pixel by pixel at every draw: the
    /// balls of a settled heap and the backgrounds then cost a copy each.
    bool keepShapedPictures = false;

    /// Draws the tree under root into `viewport` (drawable pixels) of the whole target. The
    /// camera's screenSize is ignored: the viewport's size is the screen.
    void Draw(const Node& root, const Camera& camera, PixelRect viewport);
    /// Draws as Draw does unless the picture would be exactly the one the last call drew (same
    /// viewport, textures, rectangles, angles, colours and texts); returns whether it drew. The
    /// window presents only what was drawn, so a still screen costs no GPU work.
    bool DrawIfChanged(const Node& root, const Camera& camera, PixelRect viewport);
    /// The next DrawIfChanged draws whatever it finds (the window was uncovered or resized).
    void ForceRedraw() { hasDrawn = false; }
    /// The device lost its textures: pages and labels are made again at the next draw.
    void OnDeviceReset();
    /// Hears each atlas page once it is a texture (the window frees its pixels there, so that
    /// the pixels and the textures of every page never coexist).
    std::function<void(int page)> onPageUploaded;
    /// How many on-demand pages are textures now.
    int OnDemandTextureCount() const;
    /// How many shaped pictures are kept now (keepShapedPictures).
    int KeptPictureCount() const;
    /// True once the pages of the atlas's current build are textures of this renderer.
    bool HasUploaded(uint32_t generation) const { return !pages.empty() && uploadedGeneration == generation; }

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
        int frameWidth; // drawable pixels the label must fit in; 0: no limit
        int frameHeight;
        bool bold;
        int outlinePixels;
        uint32_t outlineColor;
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
    std::vector<SDL_Texture*> pages; // null for an on-demand page not drawn lately
    std::vector<int64_t> pageUsedFrame;
    uint32_t uploadedGeneration = 0;
    SDL_Texture* dot = nullptr; // soft round particle
    std::map<TextKey, TextEntry> textCache;
    // A turned or stretched picture as the software renderer places it: whole-pixel size, turn
    // and pivot (both 0 for a stretched one).
    struct TurnKey {
        SDL_Texture* texture;
        int srcX, srcY, srcW, srcH;
        int w, h;
        double angle;
        float pivotX, pivotY;
        int flip;
        auto operator<=>(const TurnKey&) const = default;
    };
    struct TurnEntry {
        SDL_Texture* image = nullptr; // made at the second draw; null after the first
        int width = 0;                // the image's size
        int height = 0;
        int offsetX = 0;              // where the unturned rectangle sat in it
        int offsetY = 0;
        int64_t lastUsedFrame = 0;
    };
    std::map<TurnKey, TurnEntry> turnCache;
    int64_t frame = 0;
    PixelRect viewport;
    Stats stats;
    /// The clip of the innermost clipping rect being drawn (viewport pixels); none outside one.
    struct ClipArea {
        float x, y, w, h;
    };
    std::optional<ClipArea> uiClip;

    // While fingerprinting, the drawing calls below only mix what they would draw into
    // `fingerprint`: one walk of the tree tells whether the picture changed.
    bool fingerprinting = false;
    uint64_t fingerprint = 0;
    bool hasDrawn = false;
    uint64_t drawnFingerprint = 0;

    void UploadPages();
    void FreePages();
    void Pass(const Node& root, const Camera& camera);
    void Mix(const void* data, size_t size);
    void Tint(SDL_Texture* texture, Color color);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    void CopySnapped(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst);
    void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                const SDL_FPoint& centre, int flip);
    /// Draws a turned or stretched atlas picture from turnCache; false when it is not (yet) kept.
    bool CopyKept(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                             const SDL_FPoint& centre, int flip);
    bool MakeTurnedImage(const TurnKey& key, TurnEntry& entry, const SDL_Rect& src, const SDL_FPoint& centre);
    void TrimTurnCache(bool all);
    static bool IsKeptStretch(const SDL_Rect& src, int w, int h);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                  int indexCount);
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
    /// The page's texture; an on-demand page is made now if need be, and counts as drawn.
    SDL_Texture* PageTexture(int page);
    void TrimOnDemandPages();
    /// Whether a placement lies wholly outside the viewport, whatever its turn.
    bool OffScreen(const Placement& placement) const;
};

} // namespace nibbora
