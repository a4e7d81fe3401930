#pragma once
// Turns the "colliders" data of scene nodes (Node::colliderData, kept raw by the scene loader)
// into physics bodies. One node's data describes its body and every collider of that body:
//
//   "colliders": {
//     "body": "static" | "kinematic" | "dynamic",     // default "static"
//     "mass": 0.1, "linearDamping": 0.5, "angularDamping": 1, "gravityScale": 1,
//     "freezeRotation": false, "allowSleep": true,
//     "shapes": [
//       {"circle": 0.4, "offset": [0, 0], "layer": 8, "trigger": false,
//        "friction": 0.5, "restitution": 0.05, "density": 1},
//       {"box": [hx, hy], "offset": [x, y], "angle": 0},
//       {"edge": [[x, y], [x, y], ...]},
//       {"circle": 0.45, "layer": 10, "trigger": true, "node": "CheckCol"}
//     ]
//   }
//
// A shape's "node" names a descendant (by path or first match) that the collider belongs to; a
// shape without "layer" takes its node's layer. Shapes are in the body node's space. Problems are
// logged with the node's path and skipped; the rest of the body is still built.

#include "platform/Node.h"

#include <string>
#include <vector>

namespace nibbora {

class Physics2D;

namespace ColliderBuilder {

/// Builds the body of `node` from its colliderData (none: nothing). Replaces an existing body.
/// Returns the problems found, each also logged.
std::vector<std::string> BuildBody(Physics2D& physics, Node& node);

/// BuildBody for `root` and every descendant with collider data, except inactive templates
/// (pools build their copies themselves).
std::vector<std::string> BuildTree(Physics2D& physics, Node& root);

} // namespace ColliderBuilder
} // namespace nibbora
