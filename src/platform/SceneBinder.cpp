/*
 * Looks up scene nodes by name and fills the caller's pointers with them or with their parts. The
 * Bind overloads all find the node through Require, and most then pass a Node accessor to
 * BindPart. A failure sets the pointer to null, is logged and joins the errors list, and nothing
 * is thrown, so one pass over a scene can report several missing names.
 */
#include "platform/SceneBinder.h"

#include "platform/Log.h"

namespace nibbora {

namespace {
const char* KindName(TweenKind kind) {
    switch (kind) {
    case TweenKind::Position:
        return "Position";
    case TweenKind::Scale:
        return "Scale";
    case TweenKind::Rotation:
        return "Rotation";
    case TweenKind::Alpha:
        return "Alpha";
    case TweenKind::Color:
        return "Color";
    }
    // No default label above, so a compiler can warn when a new kind has no name; this return
    // covers values outside the enum.
    return "?";
}
} // namespace

Node* SceneBinder::Require(const std::string& name) {
    Node* found = root.name == name ? &root : root.FindDeep(name);
    if (found == nullptr) {
        errors.push_back(fmt::format("{}: no node named \"{}\"", sceneFile, name));
        // Logs the stored entry, so the list and the log carry the same text.
        Log::Error("{}", errors.back());
    }
    return found;
}

void SceneBinder::MissingPart(const std::string& name, const char* part) {
    errors.push_back(fmt::format("{}: node \"{}\" has no {}", sceneFile, name, part));
    Log::Error("{}", errors.back());
}

// The member pointer picks the accessor, so one body serves each part type. A failure gives one
// error: Require reports a missing node, and MissingPart runs just when the node exists without
// the part.
template <typename Part>
void SceneBinder::BindPart(const std::string& name, Part*& field, Part* (Node::*part)() const,
                           const char* partName) {
    Node* node = Require(name);
    field = node != nullptr ? (node->*part)() : nullptr;
    if (node != nullptr && field == nullptr) {
        MissingPart(name, partName);
    }
}

void SceneBinder::Bind(const std::string& name, Node*& field) {
    field = Require(name);
}
void SceneBinder::Bind(const std::string& name, SpriteRenderer*& field) {
    BindPart(name, field, &Node::sprite, "sprite renderer");
}
void SceneBinder::Bind(const std::string& name, UIImage*& field) {
    BindPart(name, field, &Node::image, "image");
}
void SceneBinder::Bind(const std::string& name, TextLabel*& field) {
    BindPart(name, field, &Node::text, "text");
}
void SceneBinder::Bind(const std::string& name, Button*& field) {
    BindPart(name, field, &Node::button, "button");
}
void SceneBinder::Bind(const std::string& name, Animator*& field) {
    BindPart(name, field, &Node::animator, "animator");
}
void SceneBinder::Bind(const std::string& name, ParticleBurst*& field) {
    BindPart(name, field, &Node::particles, "particle burst");
}
void SceneBinder::Bind(const std::string& name, CanvasScaler*& field) {
    BindPart(name, field, &Node::canvas, "canvas");
}

void SceneBinder::Bind(const std::string& name, Tween*& field, std::optional<TweenKind> kind) {
    Node* node = Require(name);
    // Cleared before the early return, so a missing node cannot leave an old pointer behind.
    field = nullptr;
    if (node == nullptr) {
        return;
    }
    if (kind) {
        field = node->GetTween(*kind);
        if (field == nullptr) {
            MissingPart(name, fmt::format("{} tween", KindName(*kind)).c_str());
        }
        return;
    }
    // Without a kind the first tween in the node's list is taken, so the order there decides which
    // one is bound.
    field = node->Tweens().empty() ? nullptr : node->Tweens().front().get();
    if (field == nullptr) {
        MissingPart(name, "tween");
    }
}

} // namespace nibbora
