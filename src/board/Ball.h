#pragma once
// One ball of the board, of any kind: the five colours, bombs, the boss, rocks, drops, link balls
// and UFOs. A pooled object re-kinded in place by the set-up operations (InitBall, InitBomb, ...),
// each of which starts with Init, so nothing of a ball's previous life survives its reuse.
//
// The ball's node is the template "Ball" of the board scene: a dynamic body with the solid
// collider `col` on the ball layer, the touch collider `checkCol` on the child "CheckCol" on the
// touch layer, and picture layers and animation players on named children (see Bind). Pictures
// come from the sprite table (ResourceManager).
//
// Index: [SECTION] Fields, Set-up, Visual modes, Timed sequences, Engine hooks

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/Collider.h"
#include "platform/Node.h"
#include "platform/PhysicsBody.h"

#include <cstdint>
#include <string>

namespace nibbora {

struct BallSortingLayout;

class Ball final : public Behaviour {
public:
    // Sizes of the body picture and colliders, world units / scale factors.
    static constexpr float ballSize = DataMaster::ballSize;
    static constexpr float bossSize = DataMaster::bossSize;
    static constexpr float ballColSize = DataMaster::ballColSize;
    static constexpr float ballCheckColSize = DataMaster::ballCheckColSize;
    static constexpr float bossColSize = 0.6f;
    /// The head of a chain is drawn 10 % larger.
    static constexpr float sizeUpScale = 1.1f;
    /// Seconds a freshly made bomb ignores touches, so the releasing finger cannot arm it.
    static constexpr float bornTouchBlockSeconds = 0.25f;
    /// Seconds of the pop animation before the ball goes back to the board's pool.
    static constexpr float destroySeconds = 0.33f;
    static constexpr float jellyEffectSeconds = 0.25f;
    static constexpr float bossDamageSeconds = 0.5f;
    static constexpr float ufoGlowSeconds = 0.1f;

    // [SECTION] Fields (in the game's declared order)
    Node* transform = nullptr;
    SpriteRenderer* spriteBall = nullptr;
    SpriteRenderer* spriteBallFront = nullptr;
    SpriteRenderer* spriteMark = nullptr;
    SpriteRenderer* spriteMarkBack = nullptr;
    SpriteRenderer* spriteLine = nullptr;
    SpriteRenderer* spriteGlow = nullptr;
    Collider* col = nullptr;
    Collider* checkCol = nullptr;
    PhysicsBody* rigid = nullptr;
    Animator* aniHitBall = nullptr;
    Animator* aniFocusBall = nullptr;
    Animator* aniDestroyBall = nullptr;
    Animator* aniDestroyJelly = nullptr;
    Node* objBombEffect = nullptr;
    Node* objLineTarget = nullptr;
    BallType ballType = BallType::End;
    BombType bombType = BombType::End;
    float dist = 0.0f;
    int32_t depthTemp = 0;
    int32_t focusIndex = 0;
    int32_t ballNum = 0;
    bool isItemBomb = false;
    int32_t dropTypeIndex = 0;
    int32_t seedIndex = 0;
    BallType ufoType = BallType::End;
    int32_t hp = 0;
    bool isDead = false;
    bool isMarked = false;

    /// Stable id for the ball's life on the board (given by the board at creation; 0 in the pool).
    int64_t id = 0;
    /// The board's group search marks the balls it reached with its run number.
    uint32_t searchStamp = 0;

    // Read accessors of the game's names.
    BallType GetBallType() const { return ballType; }
    void SetBallType(BallType type) { ballType = type; }
    BombType GetBombType() const { return bombType; }
    void SetBombType(BombType type) { bombType = type; }
    const std::string& SpriteBall() const;
    int32_t BallNum() const { return ballNum; }
    bool IsItemBomb() const { return isItemBomb; }
    int32_t DropTypeIndex() const { return dropTypeIndex; }
    int32_t SeedIndex() const { return seedIndex; }
    BallType UFOType() const { return ufoType; }
    int32_t Hp() const { return hp; }
    bool IsDead() const { return isDead; }
    bool IsMarked() const { return isMarked; }
    /// A colour ball: kind Yellow to Blue.
    bool IsColour() const { return static_cast<int32_t>(ballType) < CountOf<BallType>(); }
    /// World position: the body's, which physics keeps equal to the node's (and is cheaper).
    Point2 Position() const {
        return rigid != nullptr ? rigid->GetPosition() : transform->WorldPosition().XY();
    }
    /// Position in the board's space (the pool's space, where balls are placed).
    Point2 LocalPosition() const { return transform->LocalPosition().XY(); }

    // [SECTION] Set-up
    /// Reset for reuse (see the class comment).
    void Init();
    void SelectBallType(BallType type);
    void InitBall(BallType type, int32_t ballNum);
    void InitBomb(BombType type);
    void InitBombItem();
    void InitBoss(BombType shieldType);
    void InitRock(int32_t hp);
    /// `index` has no effect; the picture variant is drawn from the board's random source.
    void InitDrop(int32_t dropTypeNum, int32_t index);
    void InitLink();
    void InitUFO(int32_t typeIndex, int32_t hp, int32_t ufoIndex);
    void AddCover(int32_t hp);
    void Damage(int32_t damage);
    void ChangeBallType(BallType type);
    void ChangeBallType(ItemType type);

    // [SECTION] Visual modes
    void SetSortingOrderDefault();
    void SetSortingOrderFront();
    void SetSortingOrderFocus(int32_t index);
    void MarkBall(int32_t index);
    void UnMarkBall();
    void DrawLine(Node* objTarget);
    void ShowGlowEffect();
    void HideGlowEffect(bool isForce);
    void ShowBombArea();
    void HideBombArea();
    void ShowBombFireMark();
    void HideBombFireMark();
    void PlayHitAnimation();
    void PlayFocusAnimation();
    void StopFocusAnimation();
    void SizeUp();
    void SizeDefalut();
    void SizeBoss();
    void EnableCheckCol();
    void DisableCheckCol();
    bool IsGlowShowing() const;
    bool IsClosedEye() const;
    void BlinkEye();
    void Dead() { isDead = true; }

    // [SECTION] Timed sequences
    void BlockTouchBall();
    /// A fresh bomb's first bornTouchBlockSeconds: its touch collider stays off, whatever the
    /// board switches on meanwhile.
    bool IsTouchBlocked() const { return sequences.IsRunning("PlayBornTouchBlock"); }
    /// Pop animation, then back to the board (GameMaster::ReturnBall). Inactive ball: nothing.
    void DestroyBall();
    /// The pop animation runs: the ball goes back to the board by itself when it ends.
    bool IsPopping() const { return sequences.IsRunning("PlayDestroyBall"); }
    void ShowJellyEffect();
    void ShowBossDamageEffect();

    // [SECTION] Engine hooks
    void Awake() override;
    /// Re-stretches the link line toward its target.
    void FixedUpdate() override;

private:
    void ApplySorting(int32_t base, const BallSortingLayout& layout);
    void Bind();
    /// The physical columns of a kind set-up: body picture scale, collider radii, rotation and
    /// base sorting order, applied in the default sorting mode.
    void SetUpBody(float bodyScale, float solidRadius, float touchRadius, bool rotationFrozen, int32_t depth);
    void SetBodyScale(float scale);
    void SetColliderRadii(float solid, float touch);
    void SetRotationFrozen(bool frozen);
    void SetFront(const std::string& sprite, bool shown);
    void ShowNode(SpriteRenderer* layer, bool shown);
    void ShowAnimator(Animator* animator, bool shown);
    void StopSequences() { sequences.StopAll(); }
    void UpdateLine();

    // The link line's ends when it was last stretched: an unmoved line is left as it is.
    Point2 lineFrom;
    Point2 lineTo;
    float lineRotation = 0.0f;
    bool lineValid = false;
};

} // namespace nibbora
