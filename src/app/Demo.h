#pragma once
// The physics demo (nibbora --demo): 45 creatures of random colours drop into the container and
// settle under real physics; a click or a touch shoves the heap near it. The creatures blink.
// It stands in for the game until the title and the menus exist.
//
// The scene is content/scenes/demo.json (background, container with its colliders, the HUD);
// the creatures are made here with the pictures of the sprite table.

#include "platform/Behaviour.h"
#include "platform/Random.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nibbora {

class Engine;
class Node;
class Physics2D;
class SpriteManifest;
class ResourceManager;

class Demo : public Behaviour {
public:
    /// Creatures in the container: the game's first fill.
    static constexpr int creatureCount = 45;
    /// Seconds before the first creatures drop, as the game's first fill waits.
    static constexpr float dropDelay = 0.15f;
    /// World units around a click within which creatures are shoved.
    static constexpr float shoveRadius = 2.4f;
    /// Velocity change (units a second) of a creature right at the click: outward and upward.
    static constexpr float shoveOutward = 3.0f;
    static constexpr float shoveUpward = 6.5f;
    /// Seconds between blink chances, and the chance in nine to blink at each.
    static constexpr float blinkSeconds = 0.75f;
    static constexpr float blinkShutSeconds = 0.15f;
    /// The push button's stir: upward velocity change at most, and sideways either way.
    static constexpr float stirUpward = 7.5f;
    static constexpr float stirSideways = 1.5f;

    /// Loads the demo scene under the engine's root, builds its colliders, fills the sprite table
    /// from the manifest and starts the demo. Problems found (scene, colliders, table) are
    /// appended to `problems` and logged; the demo still runs. Null only when the scene file
    /// cannot be read at all.
    static Demo* Create(Engine& engine, Physics2D& physics, const SpriteManifest& manifest, uint64_t seed,
                        std::vector<std::string>& problems);

    /// Called when the player presses the back key (Escape).
    std::function<void()> onQuit;
    /// Freezes the demo (time scale 0) while the window is in the background.
    void SetInBackground(bool background);

    int CreatureCountNow() const { return static_cast<int>(creatures.size()); }
    /// The shove a click at `world` gives: for tests and the headless driver.
    void ShoveAt(Point2 world);
    /// The push button's stir: every creature jumps up, a little sideways.
    void ShoveAll();

    void Update() override;

private:
    struct Creature {
        Node* node = nullptr;
        Node* eyes = nullptr; // the closed-eye overlay
        float blinkTimer = 0.0f;
        float shutLeft = 0.0f;
    };

    Engine* engine = nullptr;
    Physics2D* physics = nullptr;
    const ResourceManager* art = nullptr;
    const SpriteManifest* manifest = nullptr; // must outlive the demo (the atlas owns it)
    Node* pool = nullptr;
    Node* hudTop = nullptr;
    Node* hudTopBack = nullptr;
    Node* hudBottom = nullptr;
    Node* pushButton = nullptr;
    float pushPressedLeft = 0.0f; // seconds the button still shows pressed
    Random random;
    std::vector<Creature> creatures;
    bool dropped = false;
    float sinceStart = 0.0f;

    void DropCreatures();
    Creature MakeCreature(int colour, int number);
    void FitScreen();
    void ReadPointer();
    /// Presses the push button when the screen point is on it; true when it was.
    bool PressButtonAt(Point2 screenPixels);
    void Blink(float dt);
};

} // namespace nibbora
