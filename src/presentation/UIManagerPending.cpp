// [SECTION] Completed by the HUD issue
// The HUD operations the board calls. They draw nothing yet; the HUD issue gives each its
// widgets and effects and keeps these signatures.

#include "presentation/UIManager.h"

namespace nibbora {

void UIManager::ShowChainUI(int count, Point2 pos) {
    (void)count;
    (void)pos;
}

void UIManager::HideChainUI() {}

void UIManager::ShowChainEffect(KillEffectType type) { (void)type; }

void UIManager::SetBombBornExpect(int ballCount, Point2 pos) {
    (void)ballCount;
    (void)pos;
}

void UIManager::HideBornBomb() {}

void UIManager::SetOverLinkGauge(int count, int countMax) {
    (void)count;
    (void)countMax;
}

void UIManager::ResetOverLinkGauge() {}

void UIManager::ShowScoreUpUI(Point2 pos, int score) {
    (void)pos;
    (void)score;
}

void UIManager::DrawScoreUpExpect(int count, Point2 pos) {
    (void)count;
    (void)pos;
}

void UIManager::ShowReleaseEffect(BallType type, Point2 pos, Ball* targetBall, BombType bombType,
                                  const Sprite& spritePick) {
    (void)type;
    (void)pos;
    (void)targetBall;
    (void)bombType;
    (void)spritePick;
}

void UIManager::ShowGetCoinEffect(Point2 pos) { (void)pos; }

void UIManager::SetVisibleMoveMinusMark(bool isOn) { (void)isOn; }

void UIManager::SetActiveForceButtonEffect(bool isOn) { (void)isOn; }

void UIManager::SetActiveFeverHand(bool isOn) { (void)isOn; }

void UIManager::SetFeverCountText(int count) { (void)count; }

} // namespace nibbora
