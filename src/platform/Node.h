#pragma once
// One object of the scene graph: a name, an active flag, a transform relative to its parent, the
// children it owns, optional parts (NodeParts.h, tweens, an animator), behaviours and a physics
// body.
//
// Transforms are 2D with depth: positions are Point3 (z orders nothing, it is kept for the data),
// rotation is degrees counter-clockwise about z, scale is per axis (children of a non-uniformly
// scaled and rotated parent are only approximately placed, as in any 2D engine). A node with a
// body keeps the body at its world transform when code moves it; physics writes back through
// SetWorldPositionFromPhysics.
//
// Destroy() is deferred: the Engine destroys marked nodes (under its root) at the end of the frame,
// so pointers to nodes stay valid for the rest of the frame.
//
// Index: [SECTION] Hierarchy, Activation, Transform, Parts, Behaviours, Cloning

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/NodeParts.h"
#include "platform/Tween.h"
#include "platform/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace nibbora {

class PhysicsBody;

class Node {
public:
    explicit Node(std::string name = "Node");
    /// Calls OnDestroy of every behaviour in the subtree (the whole subtree still intact), then frees it.
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    int layer = 0;           ///< physics object layer (ball 8, touch 10, ...)
    bool isTemplate = false; ///< an inactive template that pools clone
    /// The raw "colliders" value of the scene file, for the code that builds bodies; may be null.
    std::shared_ptr<const nlohmann::json> colliderData;
    /// Owned body (PhysicsBody.h). Prefer SetBody, which aligns it with the node's state.
    std::unique_ptr<PhysicsBody> body;
    /// Installs a body, enabled when the node is active in the hierarchy, at the node's world pose.
    void SetBody(std::unique_ptr<PhysicsBody> newBody);

    // [SECTION] Hierarchy
    Node* Parent() const { return parent; }
    /// Takes ownership and appends; returns the child. The child's world transform follows the new parent.
    Node& AddChild(std::unique_ptr<Node> child);
    Node& AddChild(std::string childName);
    /// Moves this node under newParent (last child), keeping its local transform. Not the root.
    void SetParent(Node& newParent);
    const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
    size_t ChildCount() const { return children.size(); }
    Node* Child(size_t index) const { return index < children.size() ? children[index].get() : nullptr; }
    /// A direct child by name, or null.
    Node* Find(std::string_view childName) const;
    /// "a/b/c": a path of direct children; a plain name: the first match depth-first; or null.
    Node* FindDeep(std::string_view pathOrName) const;
    /// "Root/HUD/textScore", for messages.
    std::string Path() const;

    // [SECTION] Activation
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Changes in the hierarchy's activeness reach the subtree: behaviours get OnEnable/OnDisable
    /// (and their sequences stop), bodies are enabled/disabled, animators and bursts restart.
    void SetActive(bool active);
    /// Marks the node for destruction at the end of the frame.
    void Destroy();
    bool IsDestroyRequested() const { return destroyRequested; }
    /// Nodes marked and not yet destroyed, in every tree: while there are none the engine's
    /// end-of-frame search for marked nodes is skipped.
    static int64_t MarkedCount() { return markedCount; }
    /// Changes whenever any tree gains or loses a node or a behaviour, or a node's activeness in
    /// its hierarchy changes: the engine keeps its list of active behaviours while it stays.
    static uint64_t StructureVersion() { return structureVersion; }

    // [SECTION] Transform
    Point3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Point3 p);
    Point3 LocalScale() const { return localScale; }
    void SetLocalScale(Point3 s);
    float LocalRotation() const { return localRotation; }
    void SetLocalRotation(float degrees);
    Point3 WorldPosition() const;
    void SetWorldPosition(Point3 p);
    /// Per-axis product of the scales up the chain.
    Point3 WorldScale() const;
    float WorldRotation() const;
    void SetWorldRotation(float degrees);
    /// For the physics step only: moves the node to its body's pose (x, y and rotation; the depth
    /// stays) without telling the body.
    void SetWorldPositionFromPhysics(Point2 position, float angleDegrees);
    /// Maps a point between this node's local space and world space.
    Point3 LocalToWorld(Point3 local) const;
    Point3 WorldToLocal(Point3 world) const;
    /// Inherited opacity (like a canvas group): the renderer multiplies the parts' colours by it.
    float alpha = 1.0f;
    float WorldAlpha() const;

    // [SECTION] Parts
    // Accessors return null when the part is absent; Add* creates it (or returns the existing one).
    SpriteRenderer* sprite() const { return spritePart.get(); }
    SpriteRenderer& AddSpriteRenderer();
    UIImage* image() const { return imagePart.get(); }
    UIImage& AddImage();
    TextLabel* text() const { return textPart.get(); }
    TextLabel& AddText();
    Button* button() const { return buttonPart.get(); }
    Button& AddButton();
    UIRect* rect() const { return rectPart.get(); }
    UIRect& AddRect();
    CanvasScaler* canvas() const { return canvasPart.get(); }
    CanvasScaler& AddCanvas();
    Animator* animator() const { return animatorPart.get(); }
    Animator& AddAnimator();
    ParticleBurst* particles() const { return particlesPart.get(); }
    ParticleBurst& AddParticles();
    /// Sets the rect size to the image's sprite size (see UIImage::SetNativeSize).
    void SetNativeSize();

    const std::vector<std::unique_ptr<Tween>>& Tweens() const { return tweens; }
    /// Appends a tween (its node set); tweens keep their address for the node's life.
    Tween& AddTween(Tween tween);
    /// The first tween of that name / kind, or null.
    Tween* GetTween(std::string_view tweenName) const;
    Tween* GetTween(TweenKind kind) const;
    /// Advances tweens, animator and burst by the frame's time (the Engine calls this).
    void AdvanceAnimation(float scaledDelta, float unscaledDelta);
    /// True when the node is in a UI canvas (it or an ancestor has a CanvasScaler).
    bool IsUI() const;

    // [SECTION] Behaviours
    /// Creates a behaviour, calls Awake, then OnEnable if the node is active in the hierarchy.
    template <typename T, typename... Args> T* AddBehaviour(Args&&... args);
    template <typename T> T* GetBehaviour() const;
    /// This node's, else the nearest ancestor's.
    template <typename T> T* GetBehaviourInParent() const;
    /// This node's, else the first in the subtree depth-first.
    template <typename T> T* GetBehaviourInChildren() const;
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours; }

    // [SECTION] Cloning
    /// A deep copy of the subtree: names, flags, transforms, parts, tweens, animator and collider
    /// data. Not copied: behaviours, bodies, callbacks (onClick, onFinished, onEvent). The copy
    /// keeps the template's active flag and is not a template.
    std::unique_ptr<Node> Clone() const;
    /// Clones the template under parent and returns the copy.
    static Node& Instantiate(const Node& templateNode, Node& parent);

private:
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyRequested = false;
    static inline int64_t markedCount = 0;
    static inline uint64_t structureVersion = 0;
    bool destroyNotified = false;
    Point3 localPosition;
    Point3 localScale{1.0f, 1.0f, 1.0f};
    float localRotation = 0.0f;
    // cos and sin of localRotation, for the angle in trigDegrees: the physics maps every ball
    // through its parents each step, and their rotations seldom change.
    mutable float trigDegrees = 0.0f;
    mutable float trigCos = 1.0f;
    mutable float trigSin = 0.0f;

    std::unique_ptr<SpriteRenderer> spritePart;
    std::unique_ptr<UIImage> imagePart;
    std::unique_ptr<TextLabel> textPart;
    std::unique_ptr<Button> buttonPart;
    std::unique_ptr<UIRect> rectPart;
    std::unique_ptr<CanvasScaler> canvasPart;
    std::unique_ptr<Animator> animatorPart;
    std::unique_ptr<ParticleBurst> particlesPart;
    std::vector<std::unique_ptr<Tween>> tweens;

    void RotationCosSin(float& c, float& s) const;
    // Bodies on this node and below it: a move of a subtree without any (most of a ball's
    // animated parts) has nothing to sync.
    int bodiesInSubtree = 0;
    void AddBodiesUp(int delta);
    /// This node and every one above it sit at the origin unturned and unscaled.
    bool IdentityChain() const {
        for (const Node* n = this; n != nullptr; n = n->parent) {
            if (!(n->localPosition.x == 0.0f && n->localPosition.y == 0.0f && n->localPosition.z == 0.0f &&
                  n->OnlyTranslates()))
                return false;
        }
        return true;
    }
    /// No turn and no scale: the node only moves what is below it.
    bool OnlyTranslates() const {
        return localRotation == 0.0f && localScale.x == 1.0f && localScale.y == 1.0f && localScale.z == 1.0f;
    }
    void AttachBehaviour(std::unique_ptr<Behaviour> behaviour);
    std::unique_ptr<Node> CloneTree(bool parentActive) const;
    void UpdateActiveInHierarchy(bool parentActive);
    void SyncBodies();
    void NotifyDestroy();
    std::unique_ptr<Node> DetachFromParent();
    friend class Engine;
};

// [SECTION] Template definitions

template <typename T, typename... Args> T* Node::AddBehaviour(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>, "AddBehaviour takes Behaviour types");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* result = owned.get();
    AttachBehaviour(std::move(owned));
    return result;
}

template <typename T> T* Node::GetBehaviour() const {
    for (const auto& behaviour : behaviours) {
        if (auto* found = dynamic_cast<T*>(behaviour.get())) {
            return found;
        }
    }
    return nullptr;
}

template <typename T> T* Node::GetBehaviourInParent() const {
    for (const Node* n = this; n != nullptr; n = n->parent) {
        if (T* found = n->GetBehaviour<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <typename T> T* Node::GetBehaviourInChildren() const {
    if (T* found = GetBehaviour<T>()) {
        return found;
    }
    for (const auto& child : children) {
        if (T* found = child->GetBehaviourInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace nibbora
