#include "board/GameMaster.h"

#include "board/BallDestroyEffect.h"
#include "platform/ColliderBuilder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneBinder.h"

#include <typeinfo>

// Index: [SECTION] Scene object, Binding and pools, Fixed step, Lookups

namespace nibbora {

GameMaster* GameMaster::instance = nullptr;

// [SECTION] Scene object

GameMaster* GameMaster::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

void GameMaster::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
    Engine* engine = Engine::Current();
    physics = engine != nullptr ? engine->Physics() : nullptr;
    if (physics == nullptr) {
        Log::Error("{}: the board needs the engine's physics world", node->Path());
    }
    BindScene();
    BindSpecialScene();
    PreparePools();
    PrepareBombAreas();
}

void GameMaster::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

// [SECTION] Binding and pools

void GameMaster::BindScene() {
    SceneBinder binder(*node, "board.json");
    Node* ballPoolNode = nullptr;
    Node* sparkPoolNode = nullptr;
    Node* bombSPoolNode = nullptr;
    Node* bombMPoolNode = nullptr;
    Node* bombLPoolNode = nullptr;
    Node* rockHitPoolNode = nullptr;
    binder.Bind("objPhysicFrames", objPhysicFrames);
    binder.Bind("ballPool", ballPoolNode);
    binder.Bind("sparkPool", sparkPoolNode);
    binder.Bind("bombSPool", bombSPoolNode);
    binder.Bind("bombMPool", bombMPoolNode);
    binder.Bind("bombLPool", bombLPoolNode);
    binder.Bind("rockHitEffectPool", rockHitPoolNode);
    binder.Bind("objBombAreaS", bombs.objBombAreas[0]);
    binder.Bind("objBombAreaM", bombs.objBombAreas[1]);
    binder.Bind("objBombAreaL", bombs.objBombAreas[2]);
    bindErrors = binder.Errors();

    // A pool node holds its template as its first child.
    auto makePool = [&](Node* poolNode, int16_t count) -> ObjectPool* {
        if (poolNode == nullptr) {
            return nullptr;
        }
        auto* pool = poolNode->AddBehaviour<ObjectPool>();
        pool->count = count;
        pool->obj = poolNode->Child(0);
        if (pool->obj == nullptr) {
            bindErrors.push_back(fmt::format("board.json: {} has no template child", poolNode->Path()));
        }
        return pool;
    };
    board.ballPool = makePool(ballPoolNode, DataMaster::ballPoolCount);
    board.sparkPool = makePool(sparkPoolNode, sparkPoolCount);
    board.bombSPool = makePool(bombSPoolNode, bombEffectPoolCount);
    board.bombMPool = makePool(bombMPoolNode, bombEffectPoolCount);
    board.bombLPool = makePool(bombLPoolNode, bombEffectPoolCount);
    board.rockHitEffectPool = makePool(rockHitPoolNode, rockHitEffectPoolCount);
    for (const std::string& error : bindErrors) {
        Log::Error("{}", error);
    }
}

void GameMaster::PreparePools() {
    if (board.ballPool != nullptr) {
        board.ballPool->onCreate = [this](Node& copy) {
            if (physics != nullptr) {
                ColliderBuilder::BuildBody(*physics, copy);
            }
            copy.AddBehaviour<Ball>();
        };
    }
    if (board.sparkPool != nullptr) {
        board.sparkPool->onCreate = [](Node& copy) { copy.AddBehaviour<BallDestroyEffect>(); };
    }
    for (ObjectPool* pool : {board.ballPool, board.sparkPool, board.bombSPool, board.bombMPool,
                             board.bombLPool, board.rockHitEffectPool}) {
        if (pool != nullptr && pool->obj != nullptr) {
            pool->Fill();
        }
    }
}

// [SECTION] Fixed step

void GameMaster::FixedUpdate() {
    if (flags.isPlayable && !flags.isWaitGameOver && !flags.isWaitTurnDelay) {
        CheckTouchInput();
    }
}

// [SECTION] Lookups

Ball* GameMaster::FindBall(int64_t id) const {
    for (Ball* ball : board.ballList) {
        if (ball->id == id) {
            return ball;
        }
    }
    return nullptr;
}

namespace {
// The group search asks this for every neighbour it meets: Ball is final, so a type comparison
// does what a dynamic_cast would, for a fraction of its cost.
Ball* BallBehaviourOf(const Node& node) {
    for (const auto& behaviour : node.Behaviours()) {
        if (typeid(*behaviour) == typeid(Ball)) {
            return static_cast<Ball*>(behaviour.get());
        }
    }
    return nullptr;
}
} // namespace

Ball* GameMaster::BallOf(Collider* collider) const {
    if (collider == nullptr || collider->GetNode() == nullptr) {
        return nullptr;
    }
    Node* owner = collider->GetNode();
    if (Ball* ball = BallBehaviourOf(*owner)) {
        return ball;
    }
    return owner->Parent() != nullptr ? BallBehaviourOf(*owner->Parent()) : nullptr;
}

std::vector<Collider*>& GameMaster::ScratchAt(size_t depth) {
    // A deque: growing it keeps the lists that outer levels of a search are walking.
    while (queryScratch.size() <= depth) {
        queryScratch.emplace_back();
    }
    return queryScratch[depth];
}

} // namespace nibbora
