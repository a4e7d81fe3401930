/*
 * Walks a scene tree depth first and folds what each active node shows into one running 64-bit
 * hash. Every step mixes the new value with the hash so far, so order counts as well as content. A
 * drawn property that is not mixed in here can change without changing the result.
 */
#include "platform/SceneSignature.h"

#include "platform/Node.h"

#include <bit>
#include <string_view>

namespace nibbora {

namespace {

struct Mixer {
    uint64_t value = 1469598103934665603ull;
    void Add(uint64_t v) { value ^= v + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2); }
    // Hashes the exact bits, with no tolerance: the smallest change counts, and 0.0 and -0.0
    // differ.
    void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
    void Add(Point3 p) {
        Add(p.x);
        Add(p.y);
    }
    void Add(Color c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(std::string_view text) {
        uint64_t h = 1469598103934665603ull;
        for (const char ch : text) {
            h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        }
        Add(h);
    }
};

void Visit(const Node& node, Mixer& mix) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    // The address stands for the node's identity, so signatures compare only within one run of the
    // program.
    mix.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&node)));
    mix.Add(node.LocalPosition());
    mix.Add(node.LocalScale());
    mix.Add(node.LocalRotation());
    mix.Add(node.alpha);
    if (const SpriteRenderer* sprite = node.sprite()) {
        mix.Add(sprite->sprite);
        mix.Add(sprite->color);
        // Doubling leaves the lowest bit free for the flip: order 3 gives 6, or 7 when flipped.
        mix.Add(static_cast<uint64_t>(sprite->sortingOrder) * 2 + (sprite->flipX ? 1 : 0));
        mix.Add(sprite->size.x);
        mix.Add(sprite->size.y);
    }
    if (const UIImage* image = node.image()) {
        mix.Add(image->sprite);
        mix.Add(image->color);
        mix.Add(image->fillAmount);
        // Method 2 with origin 1 gives 17; pairs stay distinct while the origin is below 8.
        mix.Add(static_cast<uint64_t>(image->fillMethod) * 8 + static_cast<uint64_t>(image->fillOrigin));
    }
    if (const UIRect* rect = node.rect()) {
        mix.Add(rect->size.x);
        mix.Add(rect->size.y);
    }
    if (const TextLabel* label = node.text()) {
        mix.Add(label->text);
        mix.Add(label->color);
        mix.Add(label->fontSize);
    }
    if (const ParticleBurst* burst = node.particles(); burst != nullptr && burst->IsPlaying()) {
        mix.Add(burst->Age());
    }
    mix.Add(static_cast<uint64_t>(node.ChildCount()));
    for (const auto& child : node.Children()) {
        Visit(*child, mix);
    }
}

} // namespace

uint64_t SceneSignature(const Node& root) {
    Mixer mix;
    Visit(root, mix);
    return mix.value;
}

} // namespace nibbora
