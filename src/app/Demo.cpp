/*
 * Builds and runs a small physics scene in which a heap of creatures drops, can be shoved and
 * blinks. Create loads the scene, builds its colliders, fills the sprite table and wires a Demo
 * behaviour to them; afterwards Update drives the demo, dropping the creatures once the delay has
 * passed, reading input and advancing the timers. A press goes to the push button first and
 * otherwise becomes a shove at that point. The shuffle, the tilts, the blinks and the shoves draw
 * from one seeded Random, so an extra draw anywhere shifts the results of those after it.
 */
#include "app/Demo.h"

#include "definitions/DataMaster.h"
#include "platform/ColliderBuilder.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Physics2D.h"
#include "platform/SceneLoader.h"
#include "platform/SpriteManifest.h"
#include "presentation/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace nibbora {
namespace {

// Index: [SECTION] Set-up, Creatures, Frame

// A creature's body: the game's ball material, tuned so a heap of 45 settles in about a second.
constexpr float kFriction = 0.5f;
constexpr float kRestitution = 0.05f;
constexpr float kDensity = 1.0f;
constexpr float kLinearDamping = 0.5f;
constexpr float kAngularDamping = 1.0f;

// The board's spawn columns: seven from -2.4 to 2.4, each creature a little higher than the last.
Point2 SpawnPosition(int n) {
    // Numbers start at 1: creature 1 lands in column 1 at (-1.6, 4.05), creature 7 wraps to column
    // 0 at (-2.4, 4.35), and creature 45 is at (0, 6.25). Neighbours in one column are seven
    // numbers apart and so start 0.35 apart in height.
    return {static_cast<float>(n % 7) * 0.8f - 2.4f, 4.0f + 0.05f * static_cast<float>(n)};
}

} // namespace

// [SECTION] Set-up

Demo* Demo::Create(Engine& engine, Physics2D& physics, const SpriteManifest& manifest, uint64_t seed,
                   std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content("scenes/demo.json"));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (!scene.root)
        return nullptr;
    Node& root = engine.Root().AddChild(std::move(scene.root));
    const std::vector<std::string> colliderProblems = ColliderBuilder::BuildTree(physics, root);
    problems.insert(problems.end(), colliderProblems.begin(), colliderProblems.end());

    auto* table = root.AddBehaviour<ResourceManager>();
    const std::vector<std::string> tableProblems = table->Load(manifest);
    problems.insert(problems.end(), tableProblems.begin(), tableProblems.end());

    Demo* demo = root.AddBehaviour<Demo>();
    demo->engine = &engine;
    demo->physics = &physics;
    demo->art = table;
    demo->manifest = &manifest;
    demo->random.Seed(seed);
    demo->pool = root.Find("BallPool");
    demo->hudTop = root.FindDeep("HUD/Top");
    demo->hudTopBack = root.FindDeep("HUD/TopBack");
    demo->hudBottom = root.FindDeep("HUD/Bottom");
    demo->pushButton = root.FindDeep("HUD/Bottom/PushButton");
    if (demo->pushButton && demo->pushButton->button())
        demo->pushButton->button()->onClick = [demo] { demo->ShoveAll(); };
    if (Node* ground = root.FindDeep("Container/Floor/Ground"); ground && ground->sprite())
        ground->sprite()->sprite = table->GroundSprite('A');
    // MakeCreature uses pool without a test, so a scene lacking the node falls back to its root
    // and the problem is only reported.
    if (!demo->pool) {
        problems.push_back("demo.json: no node \"BallPool\"; the creatures go under the scene's root");
        demo->pool = &root;
    }
    for (const std::string& problem : problems)
        Log::Error("Demo: {}", problem);
    demo->FitScreen();
    return demo;
}

void Demo::SetInBackground(bool background) {
    if (engine)
        engine->time.timeScale = background ? 0.0f : 1.0f;
}

// [SECTION] Creatures

void Demo::DropCreatures() {
    // Nine of each colour, shuffled: random, yet every colour is there, as in a stage's first fill.
    std::vector<int> colours;
    for (int i = 0; i < creatureCount; ++i)
        colours.push_back(i % CountOf<BallType>());
    // Fisher-Yates from the back: k is drawn among the first n places, its colour is swapped into
    // place n - 1, and that place is then left alone. With n = 45 the first swap settles index 44.
    for (int n = static_cast<int>(colours.size()); n > 1;) {
        const int k = random.Next(n);
        --n;
        std::swap(colours[static_cast<size_t>(k)], colours[static_cast<size_t>(n)]);
    }
    for (int i = 0; i < creatureCount; ++i)
        creatures.push_back(MakeCreature(colours[static_cast<size_t>(i)], i + 1));
    Log::Info("Demo: {} creatures dropped", creatures.size());
}

// Makes the node, its closed-eye overlay and then its physics body, in that order, since the body
// takes its start position and angle from the node. Two random draws are made for each creature,
// the tilt and the first blink wait.
Demo::Creature Demo::MakeCreature(int colour, int number) {
    Creature creature;
    Node& node = pool->AddChild("Nibbo" + std::to_string(number));
    node.layer = PhysicsLayers::Ball;
    node.SetLocalPosition(SpawnPosition(number));
    node.SetLocalRotation(random.Range(-30.0f, 30.0f));
    // Later creatures draw above earlier ones, like the game's balls (creation number × 3 + 10).
    const int depth = number * 3 + 10;
    Node& body = node.AddChild("Body");
    body.SetLocalScale({DataMaster::ballSize, DataMaster::ballSize, 1.0f});
    SpriteRenderer& picture = body.AddSpriteRenderer();
    picture.sprite = ResourceManager::At(art->ballSprites, colour);
    // Each creature takes a step of three orders: number 1 has its body at 14 and eyes at 15,
    // number 2 at 17 and 18, so an overlay never mixes with a neighbour's body.
    picture.sortingOrder = depth + 1;
    Node& eyes = body.AddChild("Front");
    SpriteRenderer& shut = eyes.AddSpriteRenderer();
    shut.sprite = ResourceManager::At(art->ballFrontSprites, colour);
    shut.sortingOrder = depth + 2;
    eyes.SetActive(false);

    BodyDef def;
    def.position = node.WorldPosition().XY();
    def.angleDegrees = node.WorldRotation();
    def.linearDamping = kLinearDamping;
    def.angularDamping = kAngularDamping;
    auto rigid = physics->CreateBody(&node, def);
    rigid->AddCircle(DataMaster::ballColSize, {},
                     {.layer = PhysicsLayers::Ball,
                      .friction = kFriction,
                      .restitution = kRestitution,
                      .density = kDensity});
    node.SetBody(std::move(rigid));

    creature.node = &node;
    creature.eyes = &eyes;
    creature.blinkTimer = random.Range(0.0f, blinkSeconds);
    return creature;
}

void Demo::ShoveAt(Point2 world) {
    for (Creature& creature : creatures) {
        PhysicsBody* body = creature.node->body.get();
        if (!body)
            continue;
        const Point2 delta = body->GetPosition() - world;
        const float distance = delta.Length();
        if (distance >= shoveRadius)
            continue;
        // The strength falls in a straight line from 1 at the click to 0 at shoveRadius. A
        // creature 1.2 units to the right gets strength 0.5 and a velocity change of (3, 6.5) ×
        // 0.5 = (1.5, 3.25).
        const float strength = 1.0f - distance / shoveRadius;
        const Point2 outward = distance > 0.001f ? delta * (1.0f / distance) : Point2{0.0f, 1.0f};
        const Point2 change = (outward * shoveOutward + Point2{0.0f, shoveUpward}) * strength;
        // An impulse is divided by the mass when it acts, so multiplying by the mass first gives
        // heavy and light bodies the same change.
        body->AddImpulse(change * body->GetMass());
        body->SetAngularVelocity(body->GetAngularVelocity() + random.Range(-360.0f, 360.0f) * strength);
    }
}

void Demo::ShoveAll() {
    for (Creature& creature : creatures) {
        PhysicsBody* body = creature.node->body.get();
        if (!body)
            continue;
        const Point2 change{random.Range(-stirSideways, stirSideways),
                            random.Range(stirUpward * 0.7f, stirUpward)};
        body->AddImpulse(change * body->GetMass());
        body->SetAngularVelocity(body->GetAngularVelocity() + random.Range(-240.0f, 240.0f));
    }
    pushPressedLeft = 0.15f;
    if (pushButton)
        pushButton->SetLocalScale({0.9f, 0.9f, 1.0f});
}

// [SECTION] Frame

void Demo::Update() {
    FitScreen();
    sinceStart += engine->time.deltaTime;
    if (!dropped && sinceStart >= dropDelay) {
        dropped = true;
        DropCreatures();
    }
    ReadPointer();
    Blink(engine->time.unscaledDeltaTime);
    if (pushPressedLeft > 0.0f) {
        pushPressedLeft -= engine->time.unscaledDeltaTime;
        if (pushPressedLeft <= 0.0f && pushButton)
            pushButton->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

void Demo::FitScreen() {
    // The game's screen fit: taller screens see more of the world above and below, so the
    // container always fits across.
    const Point2 screen = engine->camera.screenSize;
    const float ratio = screen.x > 0.0f ? screen.y / screen.x : 1.78f;
    // A screen twice as tall as wide gives 0.22 × 2.77 + 5, about 5.61; ratios under 1.77 keep 5.
    // A width of 0 takes the ratio 1.78, which also gives 5.
    engine->camera.orthographicSize = ratio >= 1.77f ? (ratio - 1.78f) * 2.77f + 5.0f : 5.0f;
    engine->camera.position = {0.0f, 0.0f};
    // The HUD frames keep to the top and bottom edges of whatever height the canvas has.
    const Node* hud = hudTop ? hudTop->Parent() : nullptr;
    // hudTop stands for the whole HUD here: without it, or without a canvas on its parent, the
    // other frames stay where they are as well.
    if (!hud || !hud->canvas())
        return;
    const float halfHeight = hud->canvas()->CanvasSize(screen).y * 0.5f;
    if (hudTop)
        hudTop->SetLocalPosition({0.0f, halfHeight - 120.0f, 0.0f});
    if (hudTopBack)
        hudTopBack->SetLocalPosition({0.0f, halfHeight - 130.0f, 0.0f});
    if (hudBottom)
        hudBottom->SetLocalPosition({0.0f, -halfHeight + 105.0f, 0.0f});
}

void Demo::ReadPointer() {
    // A stopped time scale silences the back key, the button and the shoves alike.
    if (engine->time.timeScale <= 0.0f)
        return;
    const Input& input = engine->input;
    if (input.BackKeyDown() && onQuit)
        onQuit();
    const auto press = [&](Point2 screen) {
        if (!PressButtonAt(screen))
            ShoveAt(engine->camera.ScreenToWorldPoint(screen).XY());
    };
    if (input.GetMouseButtonDown(0))
        press(input.MousePosition());
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch touch = input.GetTouch(i);
        if (touch.phase == TouchPhase::Began)
            press(touch.position);
    }
}

bool Demo::PressButtonAt(Point2 screen) {
    if (!pushButton || !pushButton->ActiveInHierarchy() || !pushButton->image() || !pushButton->button())
        return false;
    const Node* canvasNode = pushButton;
    while (canvasNode && !canvasNode->canvas())
        canvasNode = canvasNode->Parent();
    const SpriteInfo* picture = manifest ? manifest->Find(pushButton->image()->sprite) : nullptr;
    if (!canvasNode || !picture)
        return false;
    // Screen pixels (origin bottom-left) to canvas units (origin at the centre).
    const Point2 size = engine->camera.screenSize;
    const float scale = canvasNode->canvas()->ScaleFactor(size);
    const Point2 point{(screen.x - size.x * 0.5f) / scale, (screen.y - size.y * 0.5f) / scale};
    // Both points are now relative to the canvas centre. The radius comes from the picture's size
    // in the manifest, so the 0.9 shrink of a pressed button does not change where it can be hit.
    const Point3 centre = pushButton->WorldPosition() - canvasNode->WorldPosition();
    // The button is round: a press counts inside its circle.
    const float radius = static_cast<float>(std::min(picture->width, picture->height)) * 0.5f;
    if (Point2::Distance(point, centre.XY()) > radius)
        return false;
    return pushButton->button()->Click();
}

void Demo::Blink(float dt) {
    for (Creature& creature : creatures) {
        if (creature.shutLeft > 0.0f) {
            creature.shutLeft -= dt;
            if (creature.shutLeft <= 0.0f)
                creature.eyes->SetActive(false);
        }
        creature.blinkTimer -= dt;
        if (creature.blinkTimer > 0.0f)
            continue;
        // Adding rather than assigning keeps the overshoot, so the beat stays at 0.75 seconds: a
        // timer at -0.01 goes to 0.74. One chance in nine gives a blink about every 6.75 seconds.
        // The eyes stay shut for 0.15 seconds, which is less than one beat.
        creature.blinkTimer += blinkSeconds;
        if (random.Next(9) == 0) {
            creature.eyes->SetActive(true);
            creature.shutLeft = blinkShutSeconds;
        }
    }
}

} // namespace nibbora
