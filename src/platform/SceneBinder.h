#pragma once
// Binds a manager's widget fields to the nodes of a loaded scene by name (the first node of that
// name in the tree, depth-first), requiring the part the field's type names:
//
//   SceneBinder binder(hudRoot, "hud.json");
//   binder.Bind("objBlackFrame", objBlackFrame);     // Node*
//   binder.Bind("textScore", textScore);             // TextLabel*: the node must have a text part
//   binder.Bind("tweenAlphaAllBlackFrame", tweenAlphaAllBlackFrame, TweenKind::Alpha);
//   if (!binder.Ok()) { for (auto& e : binder.Errors()) ... }
//
// A missing name or a missing part is an error naming the widget and the scene file; the field is
// set to null and binding goes on, so all errors of a scene come at once.

#include "platform/Node.h"

#include <optional>
#include <string>
#include <vector>

namespace nibbora {

class SceneBinder {
public:
    SceneBinder(Node& root, std::string sceneFile) : root(root), sceneFile(std::move(sceneFile)) {}

    void Bind(const std::string& name, Node*& field);
    void Bind(const std::string& name, SpriteRenderer*& field);
    void Bind(const std::string& name, UIImage*& field);
    void Bind(const std::string& name, TextLabel*& field);
    void Bind(const std::string& name, Button*& field);
    void Bind(const std::string& name, Animator*& field);
    void Bind(const std::string& name, ParticleBurst*& field);
    void Bind(const std::string& name, CanvasScaler*& field);
    /// The node's first tween, or its first of `kind` when given.
    void Bind(const std::string& name, Tween*& field, std::optional<TweenKind> kind = std::nullopt);

    bool Ok() const { return errors.empty(); }
    const std::vector<std::string>& Errors() const { return errors; }

private:
    Node& root;
    std::string sceneFile;
    std::vector<std::string> errors;

    Node* Require(const std::string& name);
    void MissingPart(const std::string& name, const char* part);
    template <typename Part>
    void BindPart(const std::string& name, Part*& field, Part* (Node::*part)() const, const char* partName);
};

} // namespace nibbora
