#pragma once
// The in-game head-up display: every number, pop-up and effect the board and the play push to
// the screen. A manager of the main scene reached through getInstance.
//
// Only the operations the board already calls are declared so far, with the signatures the HUD
// keeps; their bodies are in UIManagerPending.cpp until the HUD issue completes them.
//
// Index: [SECTION] Scene object, Operations called by the board

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/Types.h"

#include <string>

namespace nibbora {

class Ball;

class UIManager : public Behaviour {
public:
    using Sprite = std::string;

    // [SECTION] Scene object
    static UIManager* instance;
    /// The HUD of the running scene: the stored instance, or the one found in the scene.
    static UIManager* getInstance();
    void Awake() override;
    void OnDestroy() override;

    // [SECTION] Operations called by the board (positions are world positions)
    void ShowChainUI(int count, Point2 pos);
    void HideChainUI();
    void ShowChainEffect(KillEffectType type);
    void SetBombBornExpect(int ballCount, Point2 pos);
    void HideBornBomb();
    void SetOverLinkGauge(int count, int countMax);
    void ResetOverLinkGauge();
    void ShowScoreUpUI(Point2 pos, int score);
    void DrawScoreUpExpect(int count, Point2 pos);
    /// A star flight of `type` from `pos`; targetBall may be null, spritePick empty.
    void ShowReleaseEffect(BallType type, Point2 pos, Ball* targetBall, BombType bombType, const Sprite& spritePick);
    void ShowGetCoinEffect(Point2 pos);
    void SetVisibleMoveMinusMark(bool isOn);
    void SetActiveForceButtonEffect(bool isOn);
    void SetActiveFeverHand(bool isOn);
    void SetFeverCountText(int count);
};

} // namespace nibbora
