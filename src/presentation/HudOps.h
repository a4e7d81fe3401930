#pragma once
// Small null-safe widget operations shared by the HUD's source files: a widget the scene lacks
// (already reported when the HUD bound it) is simply skipped.

#include "platform/Node.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace nibbora::hud {

inline Node* NodeOf(Node* node) {
    return node;
}
inline Node* NodeOf(TextLabel* label) {
    return label != nullptr ? label->node : nullptr;
}
inline Node* NodeOf(UIImage* image) {
    return image != nullptr ? image->node : nullptr;
}
inline Node* NodeOf(Button* button) {
    return button != nullptr ? button->node : nullptr;
}
inline Node* NodeOf(Animator* animator) {
    return animator != nullptr ? animator->node : nullptr;
}
inline Node* NodeOf(Tween* tween) {
    return tween != nullptr ? tween->node : nullptr;
}

template <typename Widget> void Show(Widget* widget, bool isOn) {
    if (Node* node = NodeOf(widget)) {
        node->SetActive(isOn);
    }
}

/// Whether the widget itself is switched on (its parents may still hide it).
template <typename Widget> bool IsShown(Widget* widget) {
    Node* node = NodeOf(widget);
    return node != nullptr && node->ActiveSelf();
}

inline void SetText(TextLabel* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}
inline void SetNumber(TextLabel* label, long long value) {
    SetText(label, fmt::format("{}", value));
}
inline std::string TextOf(const TextLabel* label) {
    return label != nullptr ? label->text : std::string();
}
/// The label read as a whole number; none when it is empty or not a number.
std::optional<int> NumberOf(const TextLabel* label);

/// Sets the picture, at its own size when `nativeSize`.
inline void SetSprite(UIImage* image, const std::string& sprite, bool nativeSize = true) {
    if (image == nullptr) {
        return;
    }
    image->sprite = sprite;
    if (nativeSize) {
        image->SetNativeSize();
    }
}
inline void SetFill(UIImage* image, float amount) {
    if (image != nullptr) {
        image->fillAmount = amount;
    }
}

/// Reset to start and play forward.
inline void Restart(Tween* tween) {
    if (tween != nullptr) {
        tween->Restart();
    }
}
inline void ResetTween(Tween* tween) {
    if (tween != nullptr) {
        tween->ResetToBeginning();
    }
}
inline void PlayForward(Tween* tween) {
    if (tween != nullptr) {
        tween->PlayForward();
    }
}
inline void StopTween(Tween* tween) {
    if (tween != nullptr) {
        tween->enabled = false;
    }
}
/// Sets a position tween's end points (z 0).
inline void SetTweenPath(Tween* tween, Point2 from, Point2 to) {
    if (tween != nullptr) {
        tween->from = {from.x, from.y, 0.0f, 0.0f};
        tween->to = {to.x, to.y, 0.0f, 0.0f};
    }
}

template <typename Widget> void SetLocalPosition(Widget* widget, Point2 position) {
    if (Node* node = NodeOf(widget)) {
        const float z = node->LocalPosition().z;
        node->SetLocalPosition({position.x, position.y, z});
    }
}
template <typename Widget> void SetUniformScale(Widget* widget, float scale) {
    if (Node* node = NodeOf(widget)) {
        node->SetLocalScale({scale, scale, 1.0f});
    }
}

} // namespace nibbora::hud
