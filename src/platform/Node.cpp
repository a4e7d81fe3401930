/*
 * Runs a tree in which each node owns its children, so freeing a node frees its subtree.
 * Activeness passes down from parent to child, while the count of physics bodies is added up
 * through the ancestors and lets pose changes skip subtrees without one. World poses are not
 * stored: they are computed through the parent chain on request, and the setters used by game code
 * then push the result into the bodies. Callbacks may change the tree while it is being walked, so
 * state flags are set before the calls and those loops go by index.
 */
#include "platform/Node.h"

#include "platform/Log.h"
#include "platform/PhysicsBody.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cassert>
#include <cmath>
#include <numbers>

namespace nibbora {

namespace {
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// Scale 0 collapses a node; mapping back through it gives the node's origin rather than infinity.
float SafeInverse(float scale) {
    return scale == 0.0f ? 0.0f : 1.0f / scale;
}

// The node pointer is set after copying because the copied one would still name the source's node.
template <typename Part> std::unique_ptr<Part> CopyPart(const std::unique_ptr<Part>& part, Node* owner) {
    if (!part) {
        return nullptr;
    }
    auto copy = std::make_unique<Part>(*part);
    copy->node = owner;
    return copy;
}
} // namespace

Node::Node(std::string name) : name(std::move(name)) {}

// The notification runs in the destructor's body, before any member is freed, so OnDestroy still
// finds children and parts in place. The children's own destructors notify again later and stop at
// destroyNotified.
Node::~Node() {
    NotifyDestroy();
    if (destroyRequested) {
        --markedCount;
    }
}

void Node::Destroy() {
    // Only the first request counts, because the destructor takes just one off markedCount.
    if (!destroyRequested) {
        destroyRequested = true;
        ++markedCount;
    }
}

// [SECTION] Hierarchy

Node& Node::AddChild(std::unique_ptr<Node> child) {
    assert(child && "AddChild of a null node");
    Node& added = *child;
    child->parent = this;
    children.push_back(std::move(child));
    ++structureVersion;
    // The whole subtree's count goes to this node and its ancestors: attaching a branch with 3
    // bodies raises each of them by 3. It must precede SyncBodies calls from above, which stop at
    // a count of 0.
    AddBodiesUp(added.bodiesInSubtree);
    added.UpdateActiveInHierarchy(activeInHierarchy);
    // The local transform is kept, so a new parent can change the world pose and the bodies have
    // to follow.
    added.SyncBodies();
    return added;
}

Node& Node::AddChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

void Node::SetParent(Node& newParent) {
    // The walk starts at newParent itself, so moving a node under itself is refused too. Without
    // this check the branch would own itself in a cycle cut off from the tree.
    for (const Node* n = &newParent; n != nullptr; n = n->parent) {
        if (n == this) {
            Log::Error("SetParent: {} cannot move under its own subtree ({})", Path(), newParent.Path());
            return;
        }
    }
    if (parent == nullptr) {
        Log::Error("SetParent: {} is a root; its owner must hand it over with AddChild", Path());
        return;
    }
    // Detaching hands over ownership and AddChild takes it, so moving to the present parent simply
    // makes the node its last child.
    newParent.AddChild(DetachFromParent());
}

std::unique_ptr<Node> Node::DetachFromParent() {
    assert(parent != nullptr);
    auto& siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            // Ownership leaves the slot before the erase; erasing a slot that still held the node
            // would destroy it.
            std::unique_ptr<Node> owned = std::move(*it);
            siblings.erase(it);
            // Needs the parent pointer, so it comes before that is cleared. The node keeps its own
            // count and its old activeness until AddChild settles them.
            parent->AddBodiesUp(-bodiesInSubtree);
            parent = nullptr;
            ++structureVersion;
            return owned;
        }
    }
    assert(false && "a node missing from its parent's children");
    return nullptr;
}

Node* Node::Find(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::FindDeep(std::string_view pathOrName) const {
    if (pathOrName.find('/') != std::string_view::npos) {
        const Node* current = this;
        size_t start = 0;
        // For "a/b" the first pass takes "a" and sets start to 2, the second takes "b" and sets it
        // to 4, past the size of 3, which ends the loop. A missing step makes current null and
        // ends it early.
        while (current != nullptr && start <= pathOrName.size()) {
            size_t end = pathOrName.find('/', start);
            if (end == std::string_view::npos) {
                end = pathOrName.size();
            }
            current = current->Find(pathOrName.substr(start, end - start));
            start = end + 1;
        }
        return const_cast<Node*>(current);
    }
    for (const auto& child : children) {
        if (child->name == pathOrName) {
            return child.get();
        }
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child wins over a direct second child.
        if (Node* found = child->FindDeep(pathOrName)) {
            return found;
        }
    }
    return nullptr;
}

std::string Node::Path() const {
    return parent != nullptr ? parent->Path() + "/" + name : name;
}

// [SECTION] Activation

void Node::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    // A root counts as having an active parent. Under an inactive parent only activeSelf changes,
    // and the callbacks wait until the parent is activated.
    UpdateActiveInHierarchy(parent == nullptr || parent->activeInHierarchy);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    // Once destruction has been notified the node can no longer become active, so a SetActive from
    // OnDestroy cannot enable its behaviours again.
    const bool now = parentActive && activeSelf && !destroyNotified;
    // Children were last updated from this same value, so an unchanged result ends the walk here.
    if (now == activeInHierarchy) {
        return;
    }
    // Set before the callbacks, so that a nested SetActive compares against the new state and the
    // loops below can notice a flip.
    activeInHierarchy = now;
    ++structureVersion;
    if (body) {
        body->SetEnabled(now);
    }
    if (now && animatorPart) {
        animatorPart->Reset();
    }
    if (now && particlesPart && particlesPart->playOnEnable) {
        particlesPart->Play();
    }
    // Indexes, not iterators: callbacks may add behaviours or children. A callback that flips
    // this node again has already propagated its own change, so stop here.
    for (size_t i = 0; i < behaviours.size() && activeInHierarchy == now; ++i) {
        Behaviour& behaviour = *behaviours[i];
        behaviour.sequences.SetActive(now);
        // The enabled flag pairs the calls: a behaviour added by a callback during this loop was
        // already enabled in AttachBehaviour and gets no second OnEnable.
        if (now && !behaviour.enabled) {
            behaviour.enabled = true;
            behaviour.OnEnable();
        } else if (!now && behaviour.enabled) {
            behaviour.enabled = false;
            behaviour.OnDisable();
        }
    }
    for (size_t i = 0; i < children.size() && activeInHierarchy == now; ++i) {
        children[i]->UpdateActiveInHierarchy(now);
    }
}

void Node::NotifyDestroy() {
    if (destroyNotified) {
        return;
    }
    // Set first, so a callback that leads back here does nothing. Parents are notified before
    // children, and each enabled behaviour gets OnDisable before OnDestroy.
    destroyNotified = true;
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour& behaviour = *behaviours[i];
        behaviour.sequences.SetActive(false);
        if (behaviour.enabled) {
            behaviour.enabled = false;
            behaviour.OnDisable();
        }
        behaviour.OnDestroy();
    }
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->NotifyDestroy();
    }
}

// [SECTION] Transform

void Node::SetLocalPosition(Point3 p) {
    localPosition = p;
    SyncBodies();
}

void Node::SetLocalScale(Point3 s) {
    localScale = s;
    // A node's own pose does not depend on its scale (animators scale balls every frame): only
    // the bodies below it can have moved.
    for (const auto& child : children) {
        child->SyncBodies();
    }
}

void Node::SetLocalRotation(float degrees) {
    localRotation = degrees;
    SyncBodies();
}

// Const, yet it writes the mutable cache when the angle has changed. The fields start as 0 degrees
// with cos 1 and sin 0, so an unturned node needs no trigonometry.
void Node::RotationCosSin(float& c, float& s) const {
    // Compared by bits, so that a rotation of -0 or NaN is cached as faithfully as any other.
    if (std::bit_cast<uint32_t>(trigDegrees) != std::bit_cast<uint32_t>(localRotation)) {
        const float radians = localRotation * kDegreesToRadians;
        trigDegrees = localRotation;
        trigCos = std::cos(radians);
        trigSin = std::sin(radians);
    }
    c = trigCos;
    s = trigSin;
}

namespace {
// Where a node only translates, x * 1 - y * (+-0) is x itself for any finite non-zero x and y;
// a zero (its sign), an infinity or a NaN takes the full formula, so the result never changes.
bool PlainCoordinates(float x, float y) {
    // isnormal also turns away subnormal numbers; they merely take the longer formula.
    return std::isnormal(x) && std::isnormal(y);
}
} // namespace

// Applies scale, then rotation, then translation, then the parent's mapping. With scale 3,
// rotation 90 and position (1, 1), the point (2, 0) becomes (6, 0), then (0, 6), then (1, 7), up
// to rounding.
Point3 Node::LocalToWorld(Point3 local) const {
    // z needs no check, since the full formula only multiplies it by 1 here.
    if (OnlyTranslates() && PlainCoordinates(local.x, local.y)) {
        const Point3 inParent{local.x + localPosition.x, local.y + localPosition.y,
                              local.z + localPosition.z};
        return parent != nullptr ? parent->LocalToWorld(inParent) : inParent;
    }
    float c = 1.0f;
    float s = 0.0f;
    RotationCosSin(c, s);
    const float x = local.x * localScale.x;
    const float y = local.y * localScale.y;
    const Point3 inParent{x * c - y * s + localPosition.x, x * s + y * c + localPosition.y,
                          local.z * localScale.z + localPosition.z};
    return parent != nullptr ? parent->LocalToWorld(inParent) : inParent;
}

// Undoes LocalToWorld in reverse, outermost parent first, then translation, rotation and scale. In
// the same example (1, 7) gives d = (0, 6), turned back to (6, 0) and divided by 3 to (2, 0).
Point3 Node::WorldToLocal(Point3 world) const {
    const Point3 inParent = parent != nullptr ? parent->WorldToLocal(world) : world;
    const Point3 d = inParent - localPosition;
    if (OnlyTranslates() && PlainCoordinates(d.x, d.y))
        return d;
    // The inverse rotation: cos is even and sin odd, exactly so in floating point too.
    float c = 1.0f;
    float sinForward = 0.0f;
    RotationCosSin(c, sinForward);
    const float s = -sinForward;
    return {(d.x * c - d.y * s) * SafeInverse(localScale.x), (d.x * s + d.y * c) * SafeInverse(localScale.y),
            d.z * SafeInverse(localScale.z)};
}

Point3 Node::WorldPosition() const {
    // The local position is already in the parent's space, so the mapping starts there; the node's
    // own rotation and scale do not move its origin.
    return parent != nullptr ? parent->LocalToWorld(localPosition) : localPosition;
}

void Node::SetWorldPosition(Point3 p) {
    localPosition = parent != nullptr ? parent->WorldToLocal(p) : p;
    SyncBodies();
}

Point3 Node::WorldScale() const {
    const Point3 above = parent != nullptr ? parent->WorldScale() : Point3{1.0f, 1.0f, 1.0f};
    return {above.x * localScale.x, above.y * localScale.y, above.z * localScale.z};
}

float Node::WorldRotation() const {
    // A plain sum that is not wrapped: 300 under 90 gives 390. SetWorldRotation subtracts the same
    // parent sum.
    return localRotation + (parent != nullptr ? parent->WorldRotation() : 0.0f);
}

void Node::SetWorldRotation(float degrees) {
    localRotation = degrees - (parent != nullptr ? parent->WorldRotation() : 0.0f);
    SyncBodies();
}

void Node::SetWorldPositionFromPhysics(Point2 position, float angleDegrees) {
    // The physics is flat: it moves x and y, and the depth stays as it was.
    if (parent == nullptr) {
        localPosition = {position.x, position.y, localPosition.z};
        localRotation = angleDegrees;
        return;
    }
    // Under a chain of identities (the game's balls) the point maps to itself, to the bit, and
    // the parents' turn is +0: the chain need not be walked twice.
    if (PlainCoordinates(position.x, position.y) && parent->IdentityChain()) {
        localPosition = {position.x, position.y, localPosition.z};
        // Keeps the subtraction of the general path below; taking +0 away leaves the angle as it
        // was, also for -0.
        localRotation = angleDegrees - 0.0f;
        return;
    }
    const Point3 local = parent->WorldToLocal({position.x, position.y, 0.0f});
    // SyncBodies is left out on purpose here: the pose came from the body, and sending it back
    // could teleport the body by a rounding difference.
    localPosition = {local.x, local.y, localPosition.z};
    localRotation = angleDegrees - parent->WorldRotation();
}

// The count covers this node and its descendants, so a zero ends the walk for the whole branch.
void Node::SyncBodies() {
    if (bodiesInSubtree == 0)
        return;
    if (body) {
        // Teleporting wakes the body; an animated node that did not move must let it sleep.
        const Point2 position = WorldPosition().XY();
        const float angle = WorldRotation();
        // The comparison is exact, so even a difference in the last bit teleports the body.
        if (!(body->GetPosition() == position && body->GetRotation() == angle)) {
            body->SetTransform(position, angle);
        }
    }
    for (const auto& child : children) {
        child->SyncBodies();
    }
}

void Node::AddBodiesUp(int delta) {
    if (delta == 0)
        return;
    for (Node* n = this; n != nullptr; n = n->parent)
        n->bodiesInSubtree += delta;
}

void Node::SetBody(std::unique_ptr<PhysicsBody> newBody) {
    // Computed before the old body is replaced: installing the first gives +1, swapping 0,
    // removing -1. Assigning the public body member directly would bypass this count, and
    // SyncBodies could then skip the branch.
    AddBodiesUp((newBody ? 1 : 0) - (body ? 1 : 0));
    body = std::move(newBody);
    if (body) {
        body->SetEnabled(activeInHierarchy);
        body->SetTransform(WorldPosition().XY(), WorldRotation());
    }
}

float Node::WorldAlpha() const {
    return alpha * (parent != nullptr ? parent->WorldAlpha() : 1.0f);
}

// [SECTION] Parts

namespace {
// An existing part is returned with its settings untouched, so a second Add call does not reset
// it.
template <typename Part> Part& EnsurePart(std::unique_ptr<Part>& part, Node* owner) {
    if (!part) {
        part = std::make_unique<Part>();
        part->node = owner;
    }
    return *part;
}
} // namespace

SpriteRenderer& Node::AddSpriteRenderer() {
    return EnsurePart(spritePart, this);
}
UIImage& Node::AddImage() {
    return EnsurePart(imagePart, this);
}
TextLabel& Node::AddText() {
    return EnsurePart(textPart, this);
}
Button& Node::AddButton() {
    return EnsurePart(buttonPart, this);
}
Animator& Node::AddAnimator() {
    return EnsurePart(animatorPart, this);
}
ParticleBurst& Node::AddParticles() {
    return EnsurePart(particlesPart, this);
}

// Made without EnsurePart, which would assign a node pointer; CloneTree copies the rect and canvas
// plainly for the same reason.
UIRect& Node::AddRect() {
    if (!rectPart) {
        rectPart = std::make_unique<UIRect>();
    }
    return *rectPart;
}

CanvasScaler& Node::AddCanvas() {
    if (!canvasPart) {
        canvasPart = std::make_unique<CanvasScaler>();
    }
    return *canvasPart;
}

void Node::SetNativeSize() {
    if (imagePart) {
        imagePart->SetNativeSize();
    }
}

Tween& Node::AddTween(Tween tween) {
    tween.node = this;
    // Each tween has its own allocation, so the returned reference stays valid when the vector
    // grows.
    tweens.push_back(std::make_unique<Tween>(std::move(tween)));
    return *tweens.back();
}

Tween* Node::GetTween(std::string_view tweenName) const {
    for (const auto& tween : tweens) {
        if (tween->name == tweenName) {
            return tween.get();
        }
    }
    return nullptr;
}

Tween* Node::GetTween(TweenKind kind) const {
    for (const auto& tween : tweens) {
        if (tween->kind == kind) {
            return tween.get();
        }
    }
    return nullptr;
}

// Advances this node only, not its children: tweens first, then the animator, then the burst,
// which always takes scaled time. A tween added by a callback during the loop is reached in the
// same call.
void Node::AdvanceAnimation(float scaledDelta, float unscaledDelta) {
    // Indexes: a finished-callback may add tweens to this node.
    for (size_t i = 0; i < tweens.size(); ++i) {
        Tween& tween = *tweens[i];
        if (tween.enabled) {
            tween.Advance(tween.ignoreTimeScale ? unscaledDelta : scaledDelta);
        }
    }
    if (animatorPart) {
        animatorPart->Advance(animatorPart->ignoreTimeScale ? unscaledDelta : scaledDelta);
    }
    if (particlesPart) {
        particlesPart->Advance(scaledDelta);
    }
}

bool Node::IsUI() const {
    for (const Node* n = this; n != nullptr; n = n->parent) {
        if (n->canvasPart) {
            return true;
        }
    }
    return false;
}

// [SECTION] Behaviours

void Node::AttachBehaviour(std::unique_ptr<Behaviour> owned) {
    Behaviour& behaviour = *owned;
    behaviour.node = this;
    // Stored and given its node before Awake, so Awake can already find the behaviour through
    // GetBehaviour.
    behaviours.push_back(std::move(owned));
    ++structureVersion;
    behaviour.sequences.SetActive(activeInHierarchy);
    behaviour.Awake();
    // Awake may have deactivated the node.
    if (activeInHierarchy && !behaviour.enabled) {
        behaviour.enabled = true;
        behaviour.OnEnable();
    }
}

// [SECTION] Cloning

std::unique_ptr<Node> Node::Clone() const {
    // The copy has no parent yet, so it is treated as a root; AddChild corrects its activeness if
    // the new parent is inactive.
    return CloneTree(true);
}

std::unique_ptr<Node> Node::CloneTree(bool parentActive) const {
    auto copy = std::make_unique<Node>(name);
    copy->layer = layer;
    // The copies share one read-only JSON value instead of duplicating it.
    copy->colliderData = colliderData;
    copy->alpha = alpha;
    copy->activeSelf = activeSelf;
    // Written directly, without UpdateActiveInHierarchy: the copy has no behaviours to call and no
    // body to switch.
    copy->activeInHierarchy = parentActive && activeSelf;
    copy->localPosition = localPosition;
    copy->localScale = localScale;
    copy->localRotation = localRotation;

    copy->spritePart = CopyPart(spritePart, copy.get());
    copy->imagePart = CopyPart(imagePart, copy.get());
    copy->textPart = CopyPart(textPart, copy.get());
    copy->buttonPart = CopyPart(buttonPart, copy.get());
    if (copy->buttonPart) {
        // A copied callback would run the handler set up for the source; the animator's and
        // tweens' callbacks are dropped for the same reason.
        copy->buttonPart->onClick = nullptr;
    }
    copy->animatorPart = CopyPart(animatorPart, copy.get());
    if (copy->animatorPart) {
        copy->animatorPart->onEvent.clear();
    }
    copy->particlesPart = CopyPart(particlesPart, copy.get());
    if (rectPart) {
        copy->rectPart = std::make_unique<UIRect>(*rectPart);
    }
    if (canvasPart) {
        copy->canvasPart = std::make_unique<CanvasScaler>(*canvasPart);
    }
    for (const auto& tween : tweens) {
        Tween& copied = copy->AddTween(*tween);
        copied.onFinished.clear();
    }
    for (const auto& child : children) {
        // Children take the copy's activeness: under an inactive template a child with activeSelf
        // true starts inactive in the hierarchy. Were it marked active, a later activation would
        // see no change and skip it.
        std::unique_ptr<Node> childCopy = child->CloneTree(copy->activeInHierarchy);
        childCopy->parent = copy.get();
        // Linked by hand rather than by AddChild, because without bodies there is nothing to count
        // or sync; Instantiate's AddChild raises structureVersion once for the whole branch.
        copy->children.push_back(std::move(childCopy));
    }
    return copy;
}

Node& Node::Instantiate(const Node& templateNode, Node& parent) {
    return parent.AddChild(templateNode.Clone());
}

} // namespace nibbora
