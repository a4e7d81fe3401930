#pragma once
// A fixed-size stack pool of scene objects: at start it makes `count` copies of its template
// `obj` under its own node, all inactive. Pop activates a copy, Push deactivates one; the pool
// never grows, and Push does not check for an object pushed twice (callers keep that rule).

#include "platform/Behaviour.h"
#include "platform/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nibbora {

class ObjectPool : public Behaviour {
public:
    int16_t count = 0;       ///< copies made at start
    bool isNoResize = false; ///< keep the template's scale instead of scale 1
    Node* obj = nullptr;     ///< the template; set inactive after each copy
    std::vector<Node*> stackPool;

    /// Runs once for each copy right after it is made (behaviours, bodies); set before the fill.
    std::function<void(Node&)> onCreate;

    /// Makes the copies now if they were not made yet (Start does it otherwise). Needs `obj`.
    void Fill();
    bool IsFilled() const { return filled; }

    /// An idle copy, activated; null when none is idle.
    Node* Pop();
    /// Deactivates `object` and makes it idle again. Null is ignored.
    void Push(Node* object);

    void Start() override { Fill(); }

private:
    bool filled = false;
};

} // namespace nibbora
