#pragma once
// A piece of game logic attached to a Node (a manager, a ball, a button handler). The Engine calls
// the hooks below; a behaviour lives exactly as long as its node.
//
// Order of calls: Awake when added; OnEnable when added to a node active in the hierarchy and at
// every later activation; Start before the first Update or FixedUpdate; OnDisable at every
// deactivation and before OnDestroy. Deactivation stops the behaviour's sequences.

#include "platform/SequenceHost.h"

namespace nibbora {

class Node;
class Collider;

class Behaviour {
public:
    Behaviour();
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    Node* node = nullptr;   ///< set before Awake; never changes
    SequenceHost sequences; ///< active while the node is active in the hierarchy

    bool IsStarted() const { return started; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    // Contacts of the last physics step, dispatched after the step (the world may be changed).
    // `other` is the other side's collider. It may be a destroyed one (IsDestroyed(), GetNode()
    // null) when its body or node went after the contact ended: check before using its node.
    virtual void OnTriggerEnter2D(Collider& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider& other) { (void)other; }
    virtual void OnCollisionEnter2D(Collider& other) { (void)other; }
    virtual void OnCollisionExit2D(Collider& other) { (void)other; }

private:
    bool started = false;
    bool enabled = false; ///< OnEnable called and OnDisable not since
    friend class Engine;
    friend class Node;
};

} // namespace nibbora
