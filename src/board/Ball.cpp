/*
 * Carries one reusable ball through its lives on the board. Bind collects the template's layers,
 * animators and colliders; each kind's Init method then clears the last life through Init, sets
 * the kind and hp, picks the pictures and ends in SetUpBody. In play, marks, glow and damage
 * change the layers' visibility, pictures and sorting order, and timed effects run as named
 * sequences. DestroyBall plays the end and hands the ball to GameMaster::ReturnBall. Values
 * special to a kind must be set after Init, which zeroes them.
 */
#include "board/Ball.h"

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "platform/Sequence.h"
#include "presentation/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Index: [SECTION] Binding, Set-up, Damage and re-kinding, Sorting and marks, Glow, Sizes and
// colliders, Timed sequences, Link line

namespace nibbora {

namespace {
using Sprite = ResourceManager::Sprite;

// The static gives the returned reference something lasting to point at, which a temporary would
// not.
const Sprite& NoSprite() {
    static const Sprite none;
    return none;
}

// Headless tests may run without a sprite table: balls then carry no picture names.
const ResourceManager* Art() {
    return ResourceManager::getInstance();
}

template <typename List> const Sprite& Pick(const List& list, int index) {
    return ResourceManager::At(list, index);
}

constexpr int kBombDepth = 1009;
constexpr int kSpecialDepth = 910;
constexpr int kUfoDepthBase = 925;
// UFO types get separate depth bands: type 0 sits at 925, type 1 at 940 and type 2 at 955.
constexpr int kUfoDepthStep = 15;

// Takes the ball by reference across the wait, so the ball must outlive the sequence. If the
// sequence is stopped during the wait, the touch collider stays off until Init switches it on
// again.
Sequence PlayBornTouchBlock(Ball& ball) {
    ball.DisableCheckCol();
    co_await WaitSeconds(Ball::bornTouchBlockSeconds);
    ball.EnableCheckCol();
}

Sequence PlayJellyEffect(Ball& ball) {
    if (ball.aniDestroyJelly != nullptr) {
        ball.aniDestroyJelly->node->SetActive(true);
        ball.aniDestroyJelly->Play("Jelly Effect");
    }
    co_await WaitSeconds(Ball::jellyEffectSeconds);
    // The animator node is switched off here when the effect runs to its end; when it is cut
    // short, the next Init hides the node instead.
    if (ball.aniDestroyJelly != nullptr) {
        ball.aniDestroyJelly->node->SetActive(false);
    }
}

Sequence PlayUFOEffect(Ball& ball) {
    if (ball.spriteGlow != nullptr) {
        // The glow is switched on directly, so the ball is neither raised to the front order nor
        // given the focus animation, as ShowGlowEffect would do. The end goes through
        // HideGlowEffect, which also puts an unmarked ball back to its default order.
        ball.spriteGlow->node->SetActive(true);
    }
    co_await WaitSeconds(Ball::ufoGlowSeconds);
    ball.HideGlowEffect(false);
}
} // namespace

// [SECTION] Binding

void Ball::Awake() {
    Bind();
}

// Layers are found by node name at whatever depth they sit. A missing one is logged and left null,
// but later methods often test spriteBall alone before writing to the front and glow layers, so a
// template has to carry them together.
void Ball::Bind() {
    transform = node;
    auto layer = [&](const char* name) -> SpriteRenderer* {
        Node* found = node->FindDeep(name);
        if (found == nullptr || found->sprite() == nullptr) {
            Log::Error("{}: ball template lacks the picture layer \"{}\"", node->Path(), name);
            return nullptr;
        }
        return found->sprite();
    };
    auto animator = [&](const char* name) -> Animator* {
        Node* found = node->FindDeep(name);
        if (found == nullptr || found->animator() == nullptr) {
            Log::Error("{}: ball template lacks the animation \"{}\"", node->Path(), name);
            return nullptr;
        }
        return found->animator();
    };
    spriteBall = layer("Body");
    spriteBallFront = layer("Front");
    spriteMark = layer("Mark");
    spriteMarkBack = layer("MarkBack");
    spriteLine = layer("Line");
    spriteGlow = layer("Glow");
    aniHitBall = animator("HitAni");
    aniFocusBall = animator("FocusAni");
    aniDestroyBall = animator("DestroyAni");
    aniDestroyJelly = animator("JellyAni");
    objBombEffect = node->FindDeep("BombEffect");
    // A borrowed pointer: the node keeps ownership of the body.
    rigid = node->body.get();
    Node* checkNode = node->FindDeep("CheckCol");
    if (rigid != nullptr) {
        // Both colliders belong to the same body and are told apart by node: the one on "CheckCol"
        // senses touches, the first one on the ball's own node is the solid one.
        for (int i = 0; i < rigid->GetColliderCount(); ++i) {
            Collider* c = rigid->GetCollider(i);
            if (c->GetNode() == checkNode && checkNode != nullptr) {
                checkCol = c;
            } else if (c->GetNode() == node && col == nullptr) {
                col = c;
            }
        }
    }
    if (rigid == nullptr || col == nullptr || checkCol == nullptr) {
        Log::Error("{}: ball template needs a body with a solid collider and one on \"CheckCol\"",
                   node->Path());
    }
}

const std::string& Ball::SpriteBall() const {
    return spriteBall != nullptr ? spriteBall->sprite : NoSprite();
}

// [SECTION] Set-up

void Ball::Init() {
    // depthTemp has to be cleared before the glow and mark are reset below, because both sort the
    // layers from it. The kind's real depth arrives later through SetUpBody.
    focusIndex = 0;
    dist = 0.0f;
    depthTemp = 0;
    hp = 0;
    seedIndex = 0;
    // A reused bomb or boss must not keep its size, nor a drop its kind, into its next life.
    bombType = BombType::End;
    dropTypeIndex = 0;
    ufoType = BallType::End;
    objLineTarget = nullptr;
    isDead = false;
    isMarked = false;
    isItemBomb = false;
    // Running effects are stopped before the layers are reset; otherwise one left from the last
    // life could change the new ball's pictures or return it.
    StopSequences();
    // Forced, because ballType still holds the last life's kind here: an unforced call would leave
    // a former bomb's glow on.
    HideGlowEffect(true);
    // Comes after the glow is off, so that UnMarkBall chooses the default order and not the front
    // one.
    UnMarkBall();
    EnableCheckCol();
    ShowAnimator(aniDestroyBall, false);
    ShowAnimator(aniDestroyJelly, false);
    ShowNode(spriteBall, true);
    ShowNode(spriteBallFront, false);
    if (objBombEffect != nullptr) {
        objBombEffect->SetActive(false);
    }
    // An animation cut off halfway may have left these nodes scaled, so the next life starts from
    // full size.
    for (Animator* a : {aniHitBall, aniFocusBall}) {
        if (a != nullptr) {
            a->node->SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
}

// The kind is stored before the test for pictures, so the rules also work headless. The enum's
// value is the index into all three picture lists.
void Ball::SelectBallType(BallType type) {
    ballType = type;
    const ResourceManager* art = Art();
    if (art == nullptr || spriteBall == nullptr) {
        return;
    }
    const int index = static_cast<int>(type);
    spriteBall->sprite = Pick(art->ballSprites, index);
    spriteBallFront->sprite = Pick(art->ballFrontSprites, index);
    spriteGlow->sprite = Pick(art->ballGlowSprites, index);
}

void Ball::InitBall(BallType type, int32_t number) {
    Init();
    hp = 0;
    ballNum = number;
    SelectBallType(type);
    // Steps of three leave room for glow, body and front, at offsets 0, 1 and 2. Ball 4 has depth
    // 22 and uses 22 to 24, and ball 5 starts at 25, so the layers of neighbouring numbers do not
    // interleave.
    SetUpBody(ballSize, ballColSize, ballCheckColSize, false, number * 3 + 10);
    StopSequences();
}

void Ball::InitBomb(BombType type) {
    Init();
    ballType = BallType::Bomb;
    bombType = type;
    hp = 0;
    if (const ResourceManager* art = Art(); art != nullptr && spriteBall != nullptr) {
        spriteBall->sprite = Pick(art->bombSprites, static_cast<int>(type));
        // The front carries the body's picture, so BlinkEye can toggle that layer without swapping
        // the bomb's look.
        spriteBallFront->sprite = spriteBall->sprite;
        spriteGlow->sprite = art->bombGlowSprite;
    }
    SetUpBody(ballSize, ballColSize, ballCheckColSize, true, kBombDepth);
    if (objBombEffect != nullptr) {
        objBombEffect->SetActive(true);
    }
    isItemBomb = false;
    // Runs after Init has enabled the touch collider, since BlockTouchBall does nothing while it
    // is off.
    BlockTouchBall();
}

void Ball::InitBombItem() {
    InitBomb(BombType::BombL);
    if (const ResourceManager* art = Art(); art != nullptr && spriteBall != nullptr) {
        spriteBall->sprite = art->itemBombSprite;
        spriteBallFront->sprite = art->itemBombSprite;
    }
    // Must follow InitBomb, which clears the flag.
    isItemBomb = true;
}

void Ball::InitBoss(BombType shieldType) {
    Init();
    ballType = BallType::Boss;
    bombType = shieldType;
    // BombType::End stands for no shield. It is kept from indexing the shield pictures, and hp
    // becomes 0 instead of 1.
    const bool shielded = shieldType != BombType::End;
    hp = shielded ? 1 : 0;
    if (const ResourceManager* art = Art(); art != nullptr && spriteBall != nullptr) {
        spriteBall->sprite = art->bossSprite;
        spriteBallFront->sprite =
            shielded ? Pick(art->bossShieldSprites, static_cast<int>(shieldType)) : art->bossFrontSprite;
        spriteGlow->sprite = art->bossGlowSprite;
    }
    ShowNode(spriteBallFront, shielded);
    // A boss uses the same radius for touch as for its solid collider, unlike the other kinds.
    SetUpBody(bossSize, bossColSize, bossColSize, true, kSpecialDepth);
    if (!shielded) {
        StopSequences();
    }
}

void Ball::InitRock(int32_t strength) {
    Init();
    ballType = BallType::Rock;
    // Capped at 2, the highest stage Damage has a picture for: a strength of 5 starts at 2.
    hp = std::min(strength, 2);
    if (const ResourceManager* art = Art(); art != nullptr && spriteBall != nullptr) {
        spriteBall->sprite = art->RockSprite(hp);
        spriteGlow->sprite = art->bombGlowSprite;
    }
    SetUpBody(ballSize, ballColSize, ballCheckColSize, false, kSpecialDepth);
}

void Ball::InitDrop(int32_t dropTypeNum, int32_t index) {
    (void)index;
    Init();
    ballType = BallType::Drop;
    dropTypeIndex = std::min(dropTypeNum, 2);
    GameMaster* game = GameMaster::getInstance();
    // Types 0 and 1 choose among three variants, type 2 and above among four. Without a GameMaster
    // the choice is variant 0, so headless runs need no random source.
    const int variants = dropTypeNum < 2 ? 3 : 4;
    seedIndex = game != nullptr ? game->rand.Next(0, variants) : 0;
    // Type 0 is already a seed at hp 0; the others start at hp 3 and are worn down to the seed
    // picture by Damage.
    hp = dropTypeIndex == 0 ? 0 : 3;
    if (const ResourceManager* art = Art(); art != nullptr && spriteBall != nullptr) {
        if (dropTypeIndex == 0) {
            spriteBall->sprite = art->seedBallSprite;
        } else if (dropTypeIndex == 1) {
            // Each variant owns three consecutive pictures. Variant 1 starts at 1 * 3 + 2 = 5 with
            // hp 3, and Damage then shows 4 at hp 2 and 3 at hp 1.
            spriteBall->sprite = Pick(art->flowerBallSprites, seedIndex * 3 + 2);
        } else {
            spriteBall->sprite = Pick(art->fruitsBallSprites, seedIndex * 3 + 2);
        }
        spriteGlow->sprite = art->bombGlowSprite;
    }
    SetUpBody(ballSize, ballColSize, ballCheckColSize, false, kSpecialDepth);
}

void Ball::InitLink() {
    Init();
    ballType = BallType::Link;
    hp = 0;
    if (const ResourceManager* art = Art(); art != nullptr && spriteBall != nullptr) {
        spriteBall->sprite = art->ballLinkSprite;
        spriteGlow->sprite = art->bombGlowSprite;
    }
    SetUpBody(ballSize, ballColSize, ballCheckColSize, false, kSpecialDepth);
}

void Ball::InitUFO(int32_t typeIndex, int32_t hitPoints, int32_t ufoIndex) {
    Init();
    ballType = BallType::UFO;
    hp = hitPoints;
    ballNum = ufoIndex;
    const ResourceManager* art = Art();
    // The upper bound depends on the pictures at hand; without them only negative values are
    // raised to 0. The result is stored as a BallType and also chooses the depth band.
    const int t = art != nullptr ? art->ClampUfoIndex(typeIndex) : std::max(typeIndex, 0);
    ufoType = static_cast<BallType>(t);
    if (art != nullptr && spriteBall != nullptr) {
        spriteBall->sprite = art->BallUFOSprite(t);
        spriteBallFront->sprite = art->BallUFOFrontSprite(t);
        spriteGlow->sprite = art->ballUFOGlowSprite;
    }
    SetUpBody(ballSize, ballColSize, ballCheckColSize, true, t * kUfoDepthStep + kUfoDepthBase);
    StopSequences();
}

// The layers are kept in hp, so this has to come after InitBall, which sets hp to 0. One layer
// shows cover A, two or more show cover B.
void Ball::AddCover(int32_t layers) {
    hp = layers;
    if (const ResourceManager* art = Art(); art != nullptr && spriteBallFront != nullptr) {
        spriteBallFront->sprite = layers < 2 ? art->ballCoverA : art->ballCoverB;
    }
    StopSequences();
    ShowNode(spriteBallFront, true);
}

// [SECTION] Damage and re-kinding

void Ball::Damage(int32_t damage) {
    // hp may fall below zero, so each case tests its own range. A rock at 2 that takes 3 ends at
    // -1 and keeps its last picture.
    hp -= damage;
    const int h = hp;
    const ResourceManager* art = Art();
    switch (ballType) {
    case BallType::Yellow:
    case BallType::Green:
    case BallType::Red:
    case BallType::Puple:
    case BallType::Blue:
        if (h <= 0) {
            // The front now holds the closed eyes and stays shown until the next blink tick.
            SelectBallType(ballType);
            StopSequences();
        } else if (art != nullptr && spriteBallFront != nullptr) {
            // Still covered after the hit, so the single-layer picture is shown: hp 2 with damage
            // 1 leaves 1 and cover A.
            spriteBallFront->sprite = art->ballCoverA;
        }
        ShowJellyEffect();
        break;
    case BallType::Boss:
        // Hides the shield whatever the amount of damage.
        ShowNode(spriteBallFront, false);
        break;
    case BallType::Rock:
        if (h >= 0 && h <= 2 && art != nullptr && spriteBall != nullptr) {
            spriteBall->sprite = Pick(art->rockSprites, h);
        }
        break;
    case BallType::Drop:
        if (art == nullptr || spriteBall == nullptr) {
            break;
        }
        if (h == 0) {
            spriteBall->sprite = art->seedBallSprite;
        } else if (h >= 1 && h <= 3) {
            spriteBall->sprite = dropTypeIndex == 2 ? Pick(art->fruitsBallSprites, seedIndex * 3 + h - 1)
                                                    : Pick(art->flowerBallSprites, seedIndex * 3 + h - 1);
        }
        break;
    case BallType::UFO:
        // A UFO's picture does not follow hp; the hit shows only as an animation and a short glow.
        // Starting the glow and lowering hp is all that happens here, even when hp reaches zero.
        PlayHitAnimation();
        sequences.Start("PlayUFOEffect", PlayUFOEffect(*this));
        break;
    default:
        break;
    }
}

void Ball::ChangeBallType(BallType type) {
    // Read before InitBall wipes hp. Only one layer is put back, so a coloured ball with two
    // layers comes out with one. The IsColour test keeps a rock's or drop's hp from counting as a
    // cover.
    const bool wasCovered = IsColour() && hp > 0;
    switch (type) {
    case BallType::Yellow:
    case BallType::Green:
    case BallType::Red:
    case BallType::Puple:
    case BallType::Blue:
        InitBall(type, ballNum);
        if (wasCovered) {
            AddCover(1);
        }
        break;
    case BallType::Bomb:
        InitBomb(BombType::BombL);
        break;
    case BallType::Boss:
        InitBoss(BombType::End);
        break;
    case BallType::Rock:
        InitRock(0);
        break;
    case BallType::Drop:
        InitDrop(0, 0);
        break;
    case BallType::Link:
        InitLink();
        break;
    case BallType::UFO:
        InitUFO(0, 0, 0);
        break;
    default:
        break;
    }
}

void Ball::ChangeBallType(ItemType type) {
    if (type == ItemType::Bomb) {
        InitBombItem();
    }
}

// [SECTION] Sorting and marks

// The six layers' sorting orders in one drawing mode: offsets from the mode's base, except the
// mark, whose order is fixed per mode so every chain mark sits above every ball of that mode.
struct BallSortingLayout {
    // The constants below fill these by position, so reordering the fields would silently swap
    // layers.
    int body, front, glow, line, mark, markBack;
};

namespace {

// Front mode is this layout plus 320 and focus mode plus 640, except for the mark at 600, 700 and
// 1000. A field added here should keep that spacing in the other two.
constexpr BallSortingLayout defaultSorting{1, 2, 0, 203, 600, 102};
constexpr BallSortingLayout frontSorting{321, 322, 320, 523, 700, 422};
constexpr BallSortingLayout focusSorting{641, 642, 640, 843, 1000, 742};

} // namespace

// Only the mark ignores the base. With focus base 16 the body is at 657 and the line at 859, while
// the mark stays at 1000.
void Ball::ApplySorting(int32_t base, const BallSortingLayout& layout) {
    if (spriteBall == nullptr) {
        return;
    }
    spriteBall->sortingOrder = base + layout.body;
    spriteBallFront->sortingOrder = base + layout.front;
    spriteGlow->sortingOrder = base + layout.glow;
    spriteLine->sortingOrder = base + layout.line;
    spriteMark->sortingOrder = layout.mark;
    spriteMarkBack->sortingOrder = base + layout.markBack;
}

void Ball::SetSortingOrderDefault() {
    ApplySorting(depthTemp, defaultSorting);
}

void Ball::SetSortingOrderFront() {
    ApplySorting(depthTemp, frontSorting);
}

void Ball::SetSortingOrderFocus(int32_t f) {
    ApplySorting(f, focusSorting);
}

void Ball::MarkBall(int32_t index) {
    // Orders a marked ball by its place in the chain instead of its number: index 2 gives 16. The
    // step of three again keeps the layers of neighbouring chain balls apart.
    focusIndex = index * 3 + 10;
    SetSortingOrderFocus(focusIndex);
    isMarked = true;
    ShowNode(spriteMark, true);
    ShowNode(spriteMarkBack, true);
}

void Ball::UnMarkBall() {
    // A ball that still glows returns to the front order and not to the default, so it stays above
    // the unlit ones.
    if (IsGlowShowing()) {
        SetSortingOrderFront();
    } else {
        SetSortingOrderDefault();
    }
    isMarked = false;
    ShowNode(spriteMark, false);
    ShowNode(spriteMarkBack, false);
    ShowNode(spriteLine, false);
    objLineTarget = nullptr;
}

// The target is borrowed and read again on later physics steps, so it must stay alive until
// UnMarkBall clears it.
void Ball::DrawLine(Node* objTarget) {
    objLineTarget = objTarget;
    // Drops the cached ends, so the line is laid out now even if they equal those of an earlier
    // line.
    lineValid = false;
    ShowNode(spriteLine, true);
    UpdateLine();
}

// [SECTION] Glow

bool Ball::IsGlowShowing() const {
    return spriteGlow != nullptr && spriteGlow->node->ActiveSelf();
}

void Ball::ShowGlowEffect() {
    // Refuses bombs, and drops with hp 1 or less, which are seeds or one hit away from it.
    if (IsGlowShowing() || ballType == BallType::Bomb || (ballType == BallType::Drop && hp <= 1)) {
        return;
    }
    // A marked ball keeps its focus order, because the front order would sink it below the rest of
    // its chain.
    if (!isMarked) {
        SetSortingOrderFront();
    }
    ShowNode(spriteGlow, true);
    PlayFocusAnimation();
}

void Ball::HideGlowEffect(bool isForce) {
    // A bomb's glow survives an ordinary call; only a forced one, as in Init, takes it off.
    if (!IsGlowShowing() || (ballType == BallType::Bomb && !isForce)) {
        return;
    }
    if (!isMarked) {
        SetSortingOrderDefault();
    }
    ShowNode(spriteGlow, false);
    StopFocusAnimation();
}

// Lights the ball like ShowGlowEffect but without the focus animation, and it sorts again even if
// the glow is already on.
void Ball::ShowBombArea() {
    if (ballType == BallType::Bomb || (ballType == BallType::Drop && hp <= 1)) {
        return;
    }
    if (!isMarked) {
        SetSortingOrderFront();
    }
    ShowNode(spriteGlow, true);
}

void Ball::HideBombArea() {
    if (ballType == BallType::Bomb) {
        return;
    }
    if (!isMarked) {
        SetSortingOrderDefault();
    }
    ShowNode(spriteGlow, false);
}

void Ball::ShowBombFireMark() {
    // Has no test of the kind and leaves the order alone, so it can light a bomb, which
    // ShowGlowEffect and ShowBombArea refuse.
    ShowNode(spriteGlow, true);
}
void Ball::HideBombFireMark() {
    ShowNode(spriteGlow, false);
}

void Ball::PlayHitAnimation() {
    if (aniHitBall != nullptr) {
        aniHitBall->Play("AniBallAni");
    }
}

void Ball::PlayFocusAnimation() {
    if (aniFocusBall != nullptr) {
        aniFocusBall->SetBool("IsFocusBall", true);
    }
}

void Ball::StopFocusAnimation() {
    if (aniFocusBall != nullptr) {
        aniFocusBall->SetBool("IsFocusBall", false);
    }
}

// The front layer's visibility is itself the eye state; no separate flag has to be kept in step.
bool Ball::IsClosedEye() const {
    return spriteBallFront != nullptr && spriteBallFront->node->ActiveSelf();
}

void Ball::BlinkEye() {
    ShowNode(spriteBallFront, !IsClosedEye());
}

// [SECTION] Sizes and colliders

void Ball::SizeUp() {
    PlayHitAnimation();
    // Only the body picture's node is scaled. The collider radii stay as SetUpBody left them.
    SetBodyScale(ballSize * sizeUpScale);
}

void Ball::SizeDefalut() {
    SetBodyScale(ballSize);
}
void Ball::SizeBoss() {
    SetBodyScale(bossSize);
}

void Ball::SetUpBody(float bodyScale, float solidRadius, float touchRadius, bool rotationFrozen,
                     int32_t depth) {
    SetBodyScale(bodyScale);
    SetColliderRadii(solidRadius, touchRadius);
    SetRotationFrozen(rotationFrozen);
    // The depth must be stored before the sorting call, which reads it. The default order fits
    // because Init has just removed the mark and the glow.
    depthTemp = depth;
    SetSortingOrderDefault();
}

void Ball::SetBodyScale(float scale) {
    if (spriteBall != nullptr) {
        spriteBall->node->SetLocalScale({scale, scale, 1.0f});
    }
}

void Ball::SetColliderRadii(float solid, float touch) {
    // Reshaping ends the collider's contacts, so only a real change of size reshapes.
    if (col != nullptr && col->GetShape().radius != solid) {
        col->SetShape(ColliderShape::Circle(solid));
    }
    if (checkCol != nullptr && checkCol->GetShape().radius != touch) {
        checkCol->SetShape(ColliderShape::Circle(touch));
    }
}

void Ball::SetRotationFrozen(bool frozen) {
    if (rigid == nullptr) {
        return;
    }
    rigid->SetFreezeRotation(frozen);
    // Freezing alone would keep the tilt of an earlier life, so the spin, the body's angle and the
    // node's angle are all set to zero.
    if (frozen) {
        rigid->SetAngularVelocity(0.0f);
        rigid->MoveRotation(0.0f);
        transform->SetLocalRotation(0.0f);
    }
}

void Ball::EnableCheckCol() {
    if (checkCol != nullptr && !checkCol->IsEnabled()) {
        checkCol->SetEnabled(true);
    }
}

void Ball::DisableCheckCol() {
    if (checkCol != nullptr && checkCol->IsEnabled()) {
        checkCol->SetEnabled(false);
    }
}

void Ball::ShowNode(SpriteRenderer* layer, bool shown) {
    // Acts only on a real change, so callers can ask for the same state repeatedly. A null layer
    // is ignored, which is what lets incomplete templates get this far.
    if (layer != nullptr && layer->node->ActiveSelf() != shown) {
        layer->node->SetActive(shown);
    }
}

void Ball::ShowAnimator(Animator* animator, bool shown) {
    if (animator != nullptr && animator->node->ActiveSelf() != shown) {
        animator->node->SetActive(shown);
    }
}

// [SECTION] Timed sequences

void Ball::BlockTouchBall() {
    // If the touch collider is already off, no new block starts and a running one is not extended.
    if (checkCol != nullptr && checkCol->IsEnabled() && node->ActiveInHierarchy()) {
        sequences.Start("PlayBornTouchBlock", PlayBornTouchBlock(*this));
    }
}

void Ball::DestroyBall() {
    // An inactive ball is left as it is: no effect plays and ReturnBall is not called for it.
    if (!node->ActiveInHierarchy()) {
        return;
    }
    StopSequences();
    ShowNode(spriteBall, false);
    ShowAnimator(aniDestroyBall, true);
    if (aniDestroyBall != nullptr) {
        aniDestroyBall->Play("Destroy Event");
    }
    // The ball is passed as a parameter and not captured. Parameters are kept in the coroutine's
    // frame, whereas captures would live in the lambda object, which is gone once this statement
    // ends.
    sequences.Start("PlayDestroyBall", [](Ball& ball) -> Sequence {
        co_await WaitSeconds(Ball::destroySeconds);
        // Looked up after the wait, since the GameMaster may have gone in the meantime.
        if (GameMaster* game = GameMaster::getInstance()) {
            game->ReturnBall(&ball);
        }
    }(*this));
}

void Ball::ShowJellyEffect() {
    if (node->ActiveInHierarchy()) {
        sequences.Start("PlayJellyEffect", PlayJellyEffect(*this));
    }
}

void Ball::ShowBossDamageEffect() {
    if (!node->ActiveInHierarchy()) {
        return;
    }
    PlayHitAnimation();
    sequences.Start("PlayBossDamageEffect", [](Ball& ball) -> Sequence {
        const ResourceManager* art = Art();
        if (art != nullptr && ball.spriteBall != nullptr) {
            ball.spriteBall->sprite = art->bossHitSprite;
            ball.spriteBallFront->sprite = art->bossHitSprite;
        }
        co_await WaitSeconds(Ball::bossDamageSeconds);
        art = Art();
        if (art != nullptr && ball.spriteBall != nullptr) {
            // Puts back the pictures of an unshielded boss, whatever was shown before the hit.
            ball.spriteBall->sprite = art->bossSprite;
            ball.spriteBallFront->sprite = art->bossFrontSprite;
        }
    }(*this));
}

// [SECTION] Link line

void Ball::FixedUpdate() {
    if (isMarked && objLineTarget != nullptr) {
        UpdateLine();
    }
}

void Ball::UpdateLine() {
    if (spriteLine == nullptr || objLineTarget == nullptr) {
        return;
    }
    // The root above the line picture is turned in world space, so the ball's own roll does not
    // tilt the line; the picture below it is only stretched and shifted.
    Node* lineRoot = spriteLine->node->Parent();
    const Point2 from = Position();
    const Point2 to =
        objLineTarget->body ? objLineTarget->body->GetPosition() : objLineTarget->WorldPosition().XY();
    // The ball's rotation is part of the check because rolling on the spot carries the line root
    // along even when both ends rest.
    const float rotation = transform->LocalRotation();
    if (lineValid && from == lineFrom && to == lineTo && rotation == lineRotation) {
        return; // a resting chain keeps its lines
    }
    lineValid = true;
    lineFrom = from;
    lineTo = to;
    lineRotation = rotation;
    const Point2 delta = to - from;
    // With ends at (0, 0) and (3, 4) the distance is 5 and the angle about 53 degrees. The picture
    // is stretched to 5 along the root's x axis and moved out by 2.5, so its centre lies halfway
    // between the balls.
    dist = delta.Length();
    const float degrees = std::atan2(delta.y, delta.x) * 180.0f / std::numbers::pi_v<float>;
    lineRoot->SetWorldRotation(degrees);
    spriteLine->node->SetLocalScale({dist, 1.0f, 1.0f});
    spriteLine->node->SetLocalPosition({dist * 0.5f, 0.0f, 0.0f});
}

} // namespace nibbora
