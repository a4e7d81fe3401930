#include "presentation/FocusNavigator.h"

#include "board/GameMaster.h"
#include "platform/ContentPaths.h"
#include "platform/DirectionPick.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "platform/SceneLoader.h"
#include "platform/ScrollView.h"
#include "presentation/CanvasPointer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace nibbora {

// Index: [SECTION] Geometry, Reach, Frame, Ring and tips

namespace {

// A centre off the pushed line counts as this much farther per pixel it lies off it: a button
// straight below wins over a nearer one far to the side.
constexpr float offLineWeight = 2.0f;
// A target at the board's centre at least this big (canvas units each way) is a popup's back or
// a fade, which takes the keys from the board; smaller ones (banners) do not.
constexpr float coverSize = 400.0f;
// The ring: its thickness and gap around the button, in overlay canvas units.
constexpr float ringThickness = 6.0f;
constexpr float ringGap = 6.0f;
// The tips bar's height in overlay canvas units (as in focus.json): it sits on the screen's bottom edge.
constexpr float tipsHeight = 60.0f;

struct Area {
    float left = -std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();
    float right = std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();

    bool Contains(Point2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    Area Intersect(const Area& other) const {
        return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
                std::min(top, other.top)};
    }
};

// The node's rect in canvas units of `canvasRoot` (origin at the screen centre).
std::optional<Area> AreaOf(const Node& node, const Node& canvasRoot) {
    const UIRect* rect = node.rect();
    if (rect == nullptr) {
        return std::nullopt;
    }
    const Point3 centre = node.WorldPosition() - canvasRoot.WorldPosition();
    const Point3 scale = node.WorldScale();
    const float width = rect->size.x * std::fabs(scale.x);
    const float height = rect->size.y * std::fabs(scale.y);
    const float left = centre.x - rect->pivot.x * width;
    const float bottom = centre.y - rect->pivot.y * height;
    return Area{left, bottom, left + width, bottom + height};
}

struct Found {
    Node* node;
    Area area;
    ScrollView* scroll;
};

// Buttons of one canvas in drawing order; those a clipping rect hides are left out.
void CollectButtons(Node& node, const Node& canvasRoot, Area clip, ScrollView* scroll,
                    std::vector<Found>& out) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    const std::optional<Area> area = &node != &canvasRoot ? AreaOf(node, canvasRoot) : std::nullopt;
    if (const Button* button = node.button();
        button != nullptr && button->interactable && area && node.WorldAlpha() > 0.01f) {
        const Point2 centre{(area->left + area->right) * 0.5f, (area->bottom + area->top) * 0.5f};
        if (clip.Contains(centre) && area->right > area->left && area->top > area->bottom) {
            out.push_back({&node, *area, scroll});
        }
    }
    if (area && node.rect()->clip) {
        clip = clip.Intersect(*area);
    }
    if (ScrollView* view = node.GetBehaviour<ScrollView>()) {
        scroll = view;
    }
    for (const auto& child : node.Children()) {
        CollectButtons(*child, canvasRoot, clip, scroll, out);
    }
}

// Top-level canvases in drawing order (a canvas inside another is drawn as part of it).
void CollectCanvases(const Node& node, std::vector<const Node*>& out) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    if (node.canvas() != nullptr) {
        out.push_back(&node);
        return;
    }
    for (const auto& child : node.Children()) {
        CollectCanvases(*child, out);
    }
}

float ScaleOf(const Node& canvasRoot, Point2 screenSize) {
    return canvasRoot.canvas()->ScaleFactor(screenSize);
}

Point2 CanvasToScreen(Point2 canvasPoint, float scale, Point2 screenSize) {
    return {canvasPoint.x * scale + screenSize.x * 0.5f, canvasPoint.y * scale + screenSize.y * 0.5f};
}

// Whether a big raycast target of that canvas lies at the point (canvas units).
bool BigTargetAt(const Node& node, const Node& canvasRoot, Point2 point) {
    if (!node.ActiveInHierarchy()) {
        return false;
    }
    if (&node != &canvasRoot) {
        if (const std::optional<Area> area = AreaOf(node, canvasRoot)) {
            const UIImage* image = node.image();
            const bool target = image != nullptr && image->raycastTarget && !image->sprite.empty() &&
                                image->color.a > 0.0f && node.WorldAlpha() > 0.0f;
            if (target && area->Contains(point) && area->right - area->left >= coverSize &&
                area->top - area->bottom >= coverSize) {
                return true;
            }
            if (!area->Contains(point) && node.rect()->clip) {
                return false;
            }
        }
    }
    for (const auto& child : node.Children()) {
        if (BigTargetAt(*child, canvasRoot, point)) {
            return true;
        }
    }
    return false;
}

} // namespace

// [SECTION] Geometry

std::optional<size_t> FocusNavigator::NearestInDirection(Point2 from, Point2 direction,
                                                         const std::vector<Point2>& centres) {
    // The focused button itself is where the push starts; buttons are ranked along the push.
    return PickInDirection(from, direction, centres,
                           {.maxAngleDegrees = maxAngle, .offLineWeight = offLineWeight, .minDistance = 1.0f,
                            .byDistance = false});
}

// [SECTION] Reach

namespace {
// The button as a target when a click at its centre would press it: on screen, topmost on its
// own canvas, and under no target of a canvas drawn later.
std::optional<FocusNavigator::Target> InReach(const Found& f, const std::vector<const Node*>& canvases,
                                              size_t canvasIndex, Point2 screenSize) {
    const Node& canvas = *canvases[canvasIndex];
    const float scale = ScaleOf(canvas, screenSize);
    const Point2 centre{(f.area.left + f.area.right) * 0.5f, (f.area.bottom + f.area.top) * 0.5f};
    const Point2 pixels = CanvasToScreen(centre, scale, screenSize);
    if (pixels.x < 0.0f || pixels.y < 0.0f || pixels.x > screenSize.x || pixels.y > screenSize.y) {
        return std::nullopt;
    }
    if (CanvasPointer::ButtonAt(canvas, centre) != f.node->button()) {
        return std::nullopt; // something of its own canvas is drawn over it
    }
    for (size_t above = canvasIndex + 1; above < canvases.size(); ++above) {
        if (CanvasPointer::IsCoveredAt(*canvases[above],
                                       CanvasPointer::ScreenToCanvas(*canvases[above], pixels, screenSize))) {
            return std::nullopt;
        }
    }
    const Point2 size{(f.area.right - f.area.left) * scale, (f.area.top - f.area.bottom) * scale};
    return FocusNavigator::Target{f.node, pixels, size, f.scroll};
}
} // namespace

std::vector<FocusNavigator::Target> FocusNavigator::Reachable(const Node& root, Point2 screenSize) {
    std::vector<const Node*> canvases;
    CollectCanvases(root, canvases);
    std::vector<Target> targets;
    for (size_t i = 0; i < canvases.size(); ++i) {
        std::vector<Found> found;
        CollectButtons(const_cast<Node&>(*canvases[i]), *canvases[i], Area{}, nullptr, found);
        for (const Found& f : found) {
            if (const std::optional<Target> target = InReach(f, canvases, i, screenSize)) {
                targets.push_back(*target);
            }
        }
    }
    return targets;
}

std::optional<FocusNavigator::Target> FocusNavigator::TargetOf(const Node& root, Node& button,
                                                               Point2 screenSize) {
    const Button* part = button.button();
    if (part == nullptr || !part->interactable || !button.ActiveInHierarchy() ||
        button.WorldAlpha() <= 0.01f) {
        return std::nullopt;
    }
    std::vector<const Node*> canvases;
    CollectCanvases(root, canvases);
    // Its canvas is the outermost one above it, as drawn.
    const Node* canvas = nullptr;
    for (const Node* n = &button; n != nullptr; n = n->Parent()) {
        if (n->canvas() != nullptr) {
            canvas = n;
        }
    }
    const auto at = std::find(canvases.begin(), canvases.end(), canvas);
    const std::optional<Area> area = canvas != nullptr ? AreaOf(button, *canvas) : std::nullopt;
    if (at == canvases.end() || !area) {
        return std::nullopt;
    }
    const Point2 centre{(area->left + area->right) * 0.5f, (area->bottom + area->top) * 0.5f};
    for (const Node* n = button.Parent(); n != nullptr && n != canvas; n = n->Parent()) {
        if (n->rect() != nullptr && n->rect()->clip && !AreaOf(*n, *canvas)->Contains(centre)) {
            return std::nullopt; // scrolled out of its list's view
        }
    }
    const Found found{&button, *area, button.GetBehaviourInParent<ScrollView>()};
    return InReach(found, canvases, static_cast<size_t>(at - canvases.begin()), screenSize);
}

bool FocusNavigator::BoardHasInput() const {
    const Engine* engine = Engine::Current();
    if (game == nullptr || engine == nullptr || !game->flags.isGameMode) {
        return false;
    }
    const Point2 screenSize = engine->camera.screenSize;
    const Point2 centre = screenSize * 0.5f;
    std::vector<const Node*> canvases;
    CollectCanvases(*node->Parent(), canvases);
    return std::none_of(canvases.begin(), canvases.end(), [&](const Node* canvas) {
        return BigTargetAt(*canvas, *canvas, CanvasPointer::ScreenToCanvas(*canvas, centre, screenSize));
    });
}

Node* FocusNavigator::DefaultOf(const std::vector<Target>& targets) {
    Node* best = nullptr;
    float bestArea = -1.0f;
    for (const Target& target : targets) {
        const float area = target.size.x * target.size.y;
        if (area > bestArea + 0.5f) {
            bestArea = area;
            best = target.node;
        }
    }
    return best;
}

// [SECTION] Frame

Point2 FocusNavigator::PushedDirection(const Input& input, float deltaTime) {
    if (const Point2 keys = input.ArrowsDown(); keys.x != 0.0f || keys.y != 0.0f) {
        return keys;
    }
    const Point2 stick = input.Stick();
    if (!stickHold.Pushes(stick, deltaTime)) {
        return {};
    }
    // A menu moves along one axis at a time: the stick's stronger one.
    return std::abs(stick.x) >= std::abs(stick.y) ? Point2{stick.x > 0 ? 1.0f : -1.0f, 0.0f}
                                                  : Point2{0.0f, stick.y > 0 ? 1.0f : -1.0f};
}

void FocusNavigator::Move(std::vector<Target>& targets, Point2 direction, Point2 screenSize) {
    const auto at =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.node == focused; });
    if (at == targets.end()) {
        return;
    }
    const Target from = *at;
    const auto search = [&](bool sameScrollOnly) -> std::optional<size_t> {
        std::vector<Point2> centres;
        std::vector<size_t> index;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!sameScrollOnly || targets[i].scroll == from.scroll) {
                centres.push_back(targets[i].centre);
                index.push_back(i);
            }
        }
        const Point2 origin = std::find_if(targets.begin(), targets.end(), [&](const Target& t) {
                                  return t.node == focused;
                              })->centre;
        const auto nearest = NearestInDirection(origin, direction, centres);
        return nearest ? std::optional<size_t>(index[*nearest]) : std::nullopt;
    };
    // In a scroll view the view scrolls on before the focus leaves it.
    if (from.scroll != nullptr && direction.y != 0.0f && !search(true)) {
        const float before = from.scroll->VerticalNormalizedPosition();
        from.scroll->StopMovement();
        from.scroll->ScrollBy((direction.y > 0.0f ? 1.0f : -1.0f) * from.scroll->ViewportHeight() *
                              scrollShare);
        if (from.scroll->VerticalNormalizedPosition() != before) {
            targets = Reachable(*node->Parent(), screenSize);
            if (std::none_of(targets.begin(), targets.end(),
                             [&](const Target& t) { return t.node == focused; })) {
                return;
            }
            if (const auto next = search(true)) {
                focused = targets[*next].node;
            }
            return;
        }
    }
    if (const auto next = search(false)) {
        focused = targets[*next].node;
    }
}

void FocusNavigator::Step(const std::vector<Target>& targets, int by) {
    const auto at =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.node == focused; });
    if (at == targets.end() || targets.empty()) {
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(targets.size());
    const std::ptrdiff_t index = ((at - targets.begin()) + by + count) % count;
    focused = targets[static_cast<size_t>(index)].node;
}

void FocusNavigator::Update() {
    Engine* engine = Engine::Current();
    if (engine == nullptr || node->Parent() == nullptr) {
        return;
    }
    Input& input = engine->input;
    const Point2 screenSize = engine->camera.screenSize;
    if (focused == nullptr && !playButtons && !shown && !stickHold.IsHeld() && input.LastDevice() == InputDevice::Pointer &&
        input.KeysAndPadIdle()) {
        // The mouse or touch is in use and no key is: nothing is in focus, and looking at what
        // covers the board would change nothing.
        ShowTips(input, false);
        ring->SetActive(false);
        return;
    }
    const bool boardHasInput = BoardHasInput();
    const bool keysUsed = input.LastDevice() != InputDevice::Pointer;
    ShowTips(input, boardHasInput);
    Point2 direction = PushedDirection(input, engine->time.unscaledDeltaTime);
    const int step =
        (input.GetButtonDown(PadButton::Next) ? 1 : 0) - (input.GetButtonDown(PadButton::Previous) ? 1 : 0);
    const bool accept = input.GetButtonDown(PadButton::Chain) || input.GetButtonDown(PadButton::Accept);
    if (boardHasInput) {
        // In a play Tab / Y reach the play's own buttons (the push, the tip, the items); the
        // arrows, the stick and the back key give the keys back to the board cursor.
        playButtons = playButtons || step != 0;
        if (direction.x != 0.0f || direction.y != 0.0f || input.BackKeyDown()) {
            playButtons = false;
        }
        if (!playButtons) {
            shown = false;
            focused = nullptr;
            ring->SetActive(false);
            return;
        }
        direction = {};
    } else {
        playButtons = false;
    }
    const bool pushed = direction.x != 0.0f || direction.y != 0.0f || step != 0;
    if (!pushed && !accept && !(shown && keysUsed)) {
        shown = shown && keysUsed;
        ring->SetActive(false);
        return;
    }
    // With no key this frame only the focused button is looked at (the map holds hundreds):
    // the ring follows it as it scrolls or moves, and the biggest button takes over when it goes.
    if (!pushed && !accept && focused != nullptr) {
        if (const std::optional<Target> target = TargetOf(*node->Parent(), *focused, screenSize)) {
            ShowRing({*target}, screenSize);
            return;
        }
    }
    std::vector<Target> targets = Reachable(*node->Parent(), screenSize);
    const bool stillThere =
        std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.node == focused; });
    const bool wasShown = shown && stillThere;
    if (!stillThere) {
        focused = DefaultOf(targets);
    }
    shown = focused != nullptr && keysUsed;
    // The first push only shows where the focus is; the next ones move it.
    if (wasShown && pushed) {
        if (step != 0) {
            Step(targets, step);
        } else {
            Move(targets, direction, screenSize);
        }
    }
    for (const PadButton taken : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right,
                                  PadButton::Next, PadButton::Previous}) {
        input.ConsumeButtonDown(taken);
    }
    if (accept && focused != nullptr) {
        // The press is the menu's: the board behind must not start a chain with it.
        input.ConsumeButtonDown(PadButton::Chain);
        input.ConsumeButtonDown(PadButton::Accept);
        Node* clicked = focused;
        ShowRing(targets, screenSize);
        playButtons = false;
        clicked->button()->Click();
        return;
    }
    ShowRing(targets, screenSize);
}

// [SECTION] Ring and tips

FocusNavigator* FocusNavigator::Create(Node& root, std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr) {
        problems.push_back(fmt::format("{}: the tips bar cannot be read", sceneFile));
        Log::Error("{}", problems.back());
        scene.root = std::make_unique<Node>("FocusLayer");
    }
    Node& layer = root.AddChild(std::move(scene.root));
    FocusNavigator* focus = layer.AddBehaviour<FocusNavigator>();
    problems.insert(problems.end(), focus->problems.begin(), focus->problems.end());
    return focus;
}

void FocusNavigator::Awake() {
    if (node->canvas() == nullptr) {
        CanvasScaler& canvas = node->AddCanvas();
        canvas.referenceResolution = {720.0f, 1280.0f};
        canvas.matchWidthOrHeight = 1.0f;
    }
    ring = &node->AddChild("objFocusRing");
    ring->AddRect();
    // A dark edge outside a light one: the ring shows on light and on dark buttons alike.
    const std::array<Color, 2> colours{Color{0.05f, 0.02f, 0.15f, 0.9f}, Color{1.0f, 0.86f, 0.2f, 1.0f}};
    for (size_t layer = 0; layer < colours.size(); ++layer) {
        for (int side = 0; side < 4; ++side) {
            Node& bar = ring->AddChild("bar" + std::to_string(layer * 4 + static_cast<size_t>(side)));
            bar.AddRect();
            UIImage& image = bar.AddImage();
            image.solid = true;
            image.raycastTarget = false;
            image.color = colours[layer];
        }
    }
    ring->SetActive(false);

    BindTips();
}

void FocusNavigator::BindTips() {
    // Without the scene file's tips the ring still works; the tips stay away.
    tipsBar = node->FindDeep("objFocusTips");
    tipsMenu = node->FindDeep("objFocusTipsMenu");
    tipsPlay = node->FindDeep("objFocusTipsPlay");
    const char* menuNames[] = {"Move", "Select", "Back"};
    const char* playNames[] = {"Move", "Chain", "Items", "Pause", "Buttons"};
    bool complete = tipsBar != nullptr && tipsMenu != nullptr && tipsPlay != nullptr;
    const auto bind = [&](const std::string& name) -> TextLabel* {
        Node* found = node->FindDeep(name);
        complete = complete && found != nullptr && found->text() != nullptr;
        return found != nullptr ? found->text() : nullptr;
    };
    for (size_t i = 0; i < menuGlyphs.size(); ++i) {
        menuGlyphs[i] = bind(std::string("textFocusGlyph") + menuNames[i]);
        menuWords[i] = bind(std::string("textFocusTip") + menuNames[i]);
    }
    for (size_t i = 0; i < playGlyphs.size(); ++i) {
        playGlyphs[i] = bind(std::string("textFocusPlayGlyph") + playNames[i]);
        playWords[i] = bind(std::string("textFocusPlayTip") + playNames[i]);
    }
    if (!complete) {
        problems.push_back(fmt::format("{}: the tips bar lacks one of its widgets", sceneFile));
        tipsBar = nullptr;
    }
}

void FocusNavigator::ShowRing(const std::vector<Target>& targets, Point2 screenSize) {
    const auto at =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.node == focused; });
    if (!shown || at == targets.end()) {
        ring->SetActive(false);
        return;
    }
    const float scale = node->canvas()->ScaleFactor(screenSize);
    const Point2 canvasSize = node->canvas()->CanvasSize(screenSize);
    // A button wider than the screen (the title's touch-anywhere) is ringed inside the screen.
    const float margin = ringGap + 2.0f * ringThickness;
    const float width = std::min(at->size.x / scale + 2.0f * ringGap, canvasSize.x - 2.0f * margin);
    const float height = std::min(at->size.y / scale + 2.0f * ringGap, canvasSize.y - 2.0f * margin);
    const Point2 centre{(at->centre.x - screenSize.x * 0.5f) / scale,
                        (at->centre.y - screenSize.y * 0.5f) / scale};
    ring->SetActive(true);
    ring->SetLocalPosition({centre.x, centre.y, 0.0f});
    for (size_t layer = 0; layer < 2; ++layer) {
        // Layer 0 (dark) sits one thickness further out than layer 1 (light).
        const float out = layer == 0 ? ringThickness : 0.0f;
        const float w = width + 2.0f * (out + ringThickness);
        const float h = height + 2.0f * (out + ringThickness);
        const std::array<std::pair<Point2, Point2>, 4> sides{{
            {{0.0f, (h - ringThickness) * 0.5f}, {w, ringThickness}},
            {{0.0f, -(h - ringThickness) * 0.5f}, {w, ringThickness}},
            {{-(w - ringThickness) * 0.5f, 0.0f}, {ringThickness, h}},
            {{(w - ringThickness) * 0.5f, 0.0f}, {ringThickness, h}},
        }};
        for (size_t side = 0; side < 4; ++side) {
            Node& bar = *ring->Children()[layer * 4 + side];
            bar.SetLocalPosition({sides[side].first.x, sides[side].first.y, 0.0f});
            bar.rect()->size = sides[side].second;
        }
    }
}

namespace {
struct Glyphs {
    const char* next;
    const char* accept;
    const char* back;
    const char* chain;
    const char* items;
    const char* pause;
};

Glyphs GlyphsOf(InputDevice device, PadLabels labels) {
    if (device == InputDevice::Keyboard) {
        return {"Tab", "Enter", "Esc", "Space", "1-4", "P"};
    }
    switch (labels) {
    case PadLabels::Shapes:
        return {"Triangle", "Cross", "Circle", "Cross", "L1 R1 L2 R2", "Options"};
    case PadLabels::SwappedLetters:
        return {"X", "B", "A", "B", "L R ZL ZR", "+"};
    case PadLabels::Letters:
        break;
    }
    return {"Y", "A", "B", "A", "LB RB LT RT", "Start"};
}
} // namespace

std::string FocusNavigator::TipsText() const {
    if (tipsBar == nullptr || !tipsBar->ActiveSelf()) {
        return {};
    }
    const bool inPlay = tipsPlay->ActiveSelf();
    const TextLabel* const* glyphs = inPlay ? playGlyphs.data() : menuGlyphs.data();
    const TextLabel* const* words = inPlay ? playWords.data() : menuWords.data();
    const size_t count = inPlay ? playGlyphs.size() : menuGlyphs.size();
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += fmt::format("{}[{}] {}", i == 0 ? "" : "  ", glyphs[i]->text, words[i]->text);
    }
    return text;
}

void FocusNavigator::ShowTips(const Input& input, bool inPlay) {
    if (tipsBar == nullptr) {
        return;
    }
    const InputDevice device = input.LastDevice();
    if (device == InputDevice::Pointer) {
        tipsBar->SetActive(false);
        tipsShownFor.clear();
        return;
    }
    const Glyphs glyphs = GlyphsOf(device, input.LastPadLabels());
    const char* arrows = device == InputDevice::Keyboard ? "Arrows" : "D-pad";
    const std::array<const char*, 3> menu{arrows, glyphs.accept, glyphs.back};
    const std::array<const char*, 5> play{arrows, glyphs.chain, glyphs.items, glyphs.pause, glyphs.next};
    const Engine* engine = Engine::Current();
    // The bar shows for a while after the device or the kind of screen changed, then leaves the
    // screen to the game (it would hide the labels under the item buttons for good).
    const std::string shownFor =
        fmt::format("{}{}{}", static_cast<int>(device), static_cast<int>(input.LastPadLabels()),
                    inPlay ? "play" : "menu");
    if (shownFor != tipsShownFor) {
        tipsShownFor = shownFor;
        tipsLeft = tipsSeconds;
    } else {
        tipsLeft -= engine->time.unscaledDeltaTime;
    }
    if (tipsLeft <= 0.0f) {
        tipsBar->SetActive(false);
        return;
    }
    for (size_t i = 0; i < menu.size(); ++i) {
        menuGlyphs[i]->text = menu[i];
    }
    for (size_t i = 0; i < play.size(); ++i) {
        playGlyphs[i]->text = play[i];
    }
    tipsMenu->SetActive(!inPlay);
    tipsPlay->SetActive(inPlay);
    const Point2 canvasSize = node->canvas()->CanvasSize(engine->camera.screenSize);
    tipsBar->SetLocalPosition({0.0f, -canvasSize.y * 0.5f + tipsHeight * 0.5f, 0.0f});
    tipsBar->rect()->size = {canvasSize.x, tipsHeight};
    tipsBar->SetActive(true);
}

} // namespace nibbora
