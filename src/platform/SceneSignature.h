#pragma once
// A fingerprint of everything a frame would draw from a scene tree: the active nodes, their
// transforms and opacity, and the parts the renderer reads (pictures, fills, tints, texts,
// particles). Two frames with the same fingerprint look the same, so the window can leave an
// unchanged screen as it is instead of drawing it again (an idle title or map costs almost
// nothing then). Hidden subtrees are not visited.

#include <cstdint>

namespace nibbora {

class Node;

uint64_t SceneSignature(const Node& root);

} // namespace nibbora
