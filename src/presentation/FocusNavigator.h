#pragma once
// Plays the menus, the map and every popup without a mouse. Whatever layer or popup is on top,
// the buttons a click at their centre would press right now are the ones in reach (a popup's
// back covers everything under it, a fade covers all): the arrows, the d-pad or the stick move
// the focus to the nearest of them in the pushed direction, Tab / Shift+Tab step through them
// in drawing order, and Space, Enter or the pad's A click the focused one. No popup needs code
// of its own to be played this way.
//
// The focus shows as a ring around its button while the keyboard or a pad was used last, and a
// line of tips names the buttons to press with the glyphs of that device, for a few seconds
// after the device or the kind of screen changed. Inside a scroll view
// (the map) a push with nothing more that way scrolls the view on first.
//
// While a play runs and nothing covers the board, the board cursor has the arrows and the
// chain button instead (BoardHasInput); there Tab (a pad's Y) puts the focus on the play's own
// buttons (the push, the tip, the items) until a press, an arrow or the back key.

#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/Types.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nibbora {

class GameMaster;
class Node;
class ScrollView;
struct Button;
struct TextLabel;

class FocusNavigator : public Behaviour {
public:
    /// A button in reach, in screen pixels (origin bottom-left).
    struct Target {
        Node* node = nullptr;
        Point2 centre;
        Point2 size;
        /// The scroll view it scrolls with, or null.
        ScrollView* scroll = nullptr;
    };

    /// Stick deflection that counts as a push, and the waits of a held stick (seconds).
    static constexpr float stickThreshold = 0.5f;
    static constexpr float stickFirstRepeat = 0.35f;
    static constexpr float stickRepeat = 0.18f;
    /// The widest angle off the pushed direction (degrees) the focus may jump to.
    static constexpr float maxAngle = 70.0f;
    /// Share of a scroll view's height one push scrolls it by: less than half, so the focused
    /// button at its edge stays in view.
    static constexpr float scrollShare = 0.4f;
    /// Seconds the tips line stays after the device or the kind of screen changed.
    static constexpr float tipsSeconds = 6.0f;

    /// The one of `centres` the focus moves to from `from` when pushed along `direction`: the
    /// nearest within maxAngle of it, a centre off the line counting as farther. None when
    /// nothing lies that way.
    static std::optional<size_t> NearestInDirection(Point2 from, Point2 direction,
                                                    const std::vector<Point2>& centres);

    /// Every shown, interactable button that a click at its centre would press now, over every
    /// canvas under `root`, in drawing order.
    static std::vector<Target> Reachable(const Node& root, Point2 screenSize);
    /// That button as Reachable would list it, or none when it is not in reach.
    static std::optional<Target> TargetOf(const Node& root, Node& button, Point2 screenSize);

    /// The game the board cursor plays (may be null: then the menus always have the input).
    GameMaster* game = nullptr;

    static constexpr const char* sceneFile = "focus.json";

    /// Loads the tips bar (content/scenes/focus.json) as the last child of `root`, so that it and
    /// the ring are drawn over every other layer, and puts the navigator on it. Problems with the
    /// file are added to `problems`; the focus then works without tips.
    static FocusNavigator* Create(Node& root, std::vector<std::string>& problems);

    /// What went wrong binding the tips bar (a missing widget).
    std::vector<std::string> problems;

    /// Builds the ring on this node (a canvas of its own when it has none) and binds the tips.
    void Awake() override;
    void Update() override;

    /// Whether the board cursor has the keys: a play runs and no popup or fade covers the board.
    bool BoardHasInput() const;
    /// Whether, in a play, the focus is on the play's buttons (the chain button presses the
    /// focused one instead of starting a chain).
    bool HasPlayButtonFocus() const { return playButtons; }
    /// The focused button's node while the focus shows, else null.
    const Node* Focused() const { return shown ? focused : nullptr; }
    /// The tips line as shown (empty while hidden).
    std::string TipsText() const;

private:
    Node* focused = nullptr;
    bool shown = false;
    StickRepeat stickHold{stickThreshold, stickFirstRepeat, stickRepeat};
    Node* ring = nullptr;
    Node* tipsBar = nullptr;
    Node* tipsMenu = nullptr;
    Node* tipsPlay = nullptr;
    std::array<TextLabel*, 3> menuGlyphs{};
    std::array<TextLabel*, 3> menuWords{};
    std::array<TextLabel*, 5> playGlyphs{};
    std::array<TextLabel*, 5> playWords{};
    /// In a play: Tab / Y put the focus on the play's own buttons until a press or a move.
    bool playButtons = false;
    /// The device and kind of screen the bar was last shown for, and its seconds left.
    std::string tipsShownFor;
    float tipsLeft = 0.0f;

    Point2 PushedDirection(const Input& input, float deltaTime);
    /// The button focused when the old one is gone: the biggest in reach (a popup's main button
    /// is its biggest), the first drawn on a tie.
    static Node* DefaultOf(const std::vector<Target>& targets);
    void Move(std::vector<Target>& targets, Point2 direction, Point2 screenSize);
    void Step(const std::vector<Target>& targets, int by);
    void ShowRing(const std::vector<Target>& targets, Point2 screenSize);
    void ShowTips(const Input& input, bool inPlay);
    void BindTips();
};

} // namespace nibbora
