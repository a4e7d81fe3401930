// UIManager: the Ready/Go start, the banners of a play, the new-record and complete marks, the
// fever frame with its countdown and tapping hand, and the two character effects.
//
// Index: [SECTION] Start, Banners, Marks, Fever, Characters

#include "presentation/AudioManager.h"
#include "presentation/HudOps.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"

namespace nibbora {

using namespace hud;

namespace {
// Seconds Go stays after Ready.
constexpr float goSeconds = 1.0f;
// Fever countdown: five pictures, one per real second.
constexpr int feverCountDownSteps = 5;
// Five steps of one second make the countdown last 5 seconds of real time.
constexpr float feverCountDownSeconds = 1.0f;
// Seconds between the two pictures of the tapping hand.
constexpr float feverHandSeconds = 0.2f;
// Character effects (seconds): slide in, pop, stay, slide out.
constexpr float clearCharPopWait = 0.4f;
// Counted from the pop: the slide out begins 0.4 + 1.0 = 1.4 seconds after the start, and the
// effect is hidden at 1.4 + 0.7 = 2.1 seconds.
constexpr float clearCharStay = 1.0f;
constexpr float clearCharOut = 0.7f;
constexpr float timeWarnCharStay = 1.25f;
constexpr float timeWarnCharOut = 0.75f;

// Shows a banner and slides it in from the start of its tween.
void SlideIn(Node* banner, Tween* in) {
    // The tween goes back to its start before the banner is shown, so the banner does not appear
    // for a moment where an earlier run left it.
    ResetTween(in);
    Show(banner, true);
    PlayForward(in);
}
} // namespace

// [SECTION] Start

void UIManager::ShowStartUI(float delayTime) {
    sequences.Start("ShowStageStartEffect", ShowStageStartEffect(delayTime));
}

Sequence UIManager::ShowStageStartEffect(float delayTime) {
    Show(objBlackFrame, false);
    // A delay of zero or less leaves Ready hidden. With a delay of 2 seconds Ready stays for 2
    // seconds and Go for 1 more.
    Show(objStageReadyEffect, delayTime > 0.0f);
    co_await WaitSeconds(delayTime);
    // The sound belongs to Go, not to Ready, so it waits for the delay too.
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayStageStartSE();
    }
    Show(objStageReadyEffect, false);
    Show(objStageGoEffect, true);
    co_await WaitSeconds(goSeconds);
    Show(objStageGoEffect, false);
    Show(objBlackFrame, false);
}

// [SECTION] Banners

void UIManager::SetActiveClearText(bool isOn) {
    Show(objGameClearText, isOn);
}

void UIManager::SetClearTextAnim(bool isOn) {
    if (isOn) {
        // The two slides exclude each other: the opposite one is stopped first, so that an old
        // slide does not pull against the new one.
        StopTween(tweenPosClearTextOut);
        SlideIn(objGameClearText, tweenPosClearTextIn);
    } else {
        StopTween(tweenPosClearTextIn);
        // Sliding out does not hide the banner; that is left to SetActiveClearText(false).
        Restart(tweenPosClearTextOut);
    }
}

void UIManager::SetActiveFeverTimeText(bool isOn) {
    Show(objFeverEffect, isOn);
}

void UIManager::SetFeverTimeTextAnim() {
    SlideIn(objFeverEffect, tweenPosFeverTextIn);
}

void UIManager::SetActiveTimeUpText(bool isOn) {
    Show(objTimeUpText, isOn);
}

void UIManager::SetTimeUpTextAnim() {
    SlideIn(objTimeUpText, tweenPosTimeUpTextIn);
}

void UIManager::SetActiveMissionFailText(bool isOn) {
    Show(objMissionFailText, isOn);
}

void UIManager::SetMissionFailTextAnim() {
    SlideIn(objMissionFailText, tweenPosMissionFailTextIn);
}

void UIManager::SetActiveLevelUpText(bool isOn) {
    Show(objLevelUpText, isOn);
}

void UIManager::SetLevelUpTextAnim() {
    SlideIn(objLevelUpText, tweenPosLevelUpTextIn);
}

void UIManager::SetActiveRankGameWinText(bool isOn) {
    Show(objRankGameWinText, isOn);
}

void UIManager::SetRankGameWinTextAnim(bool isOn) {
    if (isOn) {
        // Same rule as in SetClearTextAnim: stop the opposite slide, then start the wanted one.
        StopTween(tweenPosRankGameWinTextOut);
        SlideIn(objRankGameWinText, tweenPosRankGameWinTextIn);
    } else {
        StopTween(tweenPosRankGameWinTextIn);
        Restart(tweenPosRankGameWinTextOut);
    }
}

// [SECTION] Marks

void UIManager::ShowNewRecordMarkEffect() {
    Show(objNewRecordMark, true);
    Restart(tweenScaleNewRecordMark);
    Restart(tweenAlphaNewRecordMark);
}

void UIManager::ShowNewRecordTextEffect() {
    Show(objNewRecordText, true);
    Restart(tweenScaleNewRecordText);
    Restart(tweenAlphaNewRecordText);
}

void UIManager::HideNewRecordEffect() {
    Show(objNewRecordMark, false);
    Show(objNewRecordText, false);
}

void UIManager::ShowCompleteEffect() {
    Show(objRankComplete, true);
    Restart(tweenScaleRankCompleteText);
    Restart(tweenAlphaRankCompleteText);
}

void UIManager::ResetCompleteEffect() {
    for (Tween* tween : {tweenScaleRankCompleteText, tweenAlphaRankCompleteText}) {
        // The reset puts the tween at its start and the stop holds it there, ready for
        // ShowCompleteEffect. The mark's visibility is a separate matter, left to
        // HideRankCompleteMark.
        ResetTween(tween);
        StopTween(tween);
    }
}

void UIManager::HideRankCompleteMark() {
    Show(objRankComplete, false);
}

// [SECTION] Fever

void UIManager::SetActiveFeverCountUI(bool isOn) {
    Show(objFeverFrame, isOn);
    if (isOn && reducedMotion && objFeverFrame != nullptr) {
        // The glow and the border pulse several times a second: with reduced motion they stay
        // steadily lit, and the fever still shows by their colour and the banner's text.
        CalmTweens(*objFeverFrame);
    }
}

// Freezes the tweens of a node and then, by recursion, those of the nodes below it. A fading tween
// is set to its end and any other to its start: an Alpha tween is sampled at 1.0, a Position tween
// at 0.0.
void UIManager::CalmTweens(Node& subtree) {
    for (const auto& tween : subtree.Tweens()) {
        const bool fades = tween->kind == TweenKind::Alpha || tween->kind == TweenKind::Color;
        tween->Sample(fades ? 1.0f : 0.0f); // fully lit, at rest in place and size
        tween->enabled = false;
    }
    for (const auto& child : subtree.Children()) {
        CalmTweens(*child);
    }
}

void UIManager::StartFeverCountDown() {
    sequences.Start("PlayFeverCountDown", PlayFeverCountDown());
}

Sequence UIManager::PlayFeverCountDown() {
    Show(imageFeverCountText, true);
    const ResourceManager* art = ResourceManager::getInstance();
    // k is also the sprite index and runs from 4 down to 0, so sprite 4 is shown in the first
    // second and sprite 0 in the fifth.
    for (int k = feverCountDownSteps - 1; k >= 0; --k) {
        if (art != nullptr) {
            SetSprite(imageFeverCountText, ResourceManager::At(art->feverCountDownSprites, k));
        }
        Restart(tweenScaleCountDownText);
        Restart(tweenAlphaCountDownText);
        co_await WaitRealtime(feverCountDownSeconds);
    }
    Show(imageFeverCountText, false);
}

bool UIManager::IsActiveFeverCountDown() const {
    // The answer comes from the picture's visibility, not from the sequence, so
    // SetActiveFeverCountText changes it as well.
    return IsShown(imageFeverCountText);
}

void UIManager::SetActiveFeverCountText(bool isOn) {
    Show(imageFeverCountText, isOn);
}

void UIManager::SetActiveFeverHand(bool isOn) {
    // This visibility also drives PlayFeverHandAni: show the hand before calling ShowFeverHandAni,
    // or the loop ends before its first picture. Hiding the hand is what ends the loop.
    Show(imageFeverHand, isOn);
}

void UIManager::ShowFeverHandAni() {
    sequences.Start("PlayFeverHandAni", PlayFeverHandAni());
}

Sequence UIManager::PlayFeverHandAni() {
    const ResourceManager* art = ResourceManager::getInstance();
    for (bool isSmall = true; IsShown(imageFeverHand); isSmall = !isSmall) {
        if (art != nullptr) {
            SetSprite(imageFeverHand, isSmall ? art->handClickSmallSprite : art->handClickBigSprite);
        }
        co_await WaitSeconds(feverHandSeconds);
    }
}

// [SECTION] Characters

void UIManager::ShowClearCharEffect() {
    sequences.Start("PlayClearCharEffect", PlayClearCharEffect());
}

Sequence UIManager::PlayClearCharEffect() {
    Show(objClearCharEffect, true);
    StopTween(tweenPosClearCharOut);
    Restart(tweenPosClearCharIn);
    // Both scale tweens are put at their start and held there, so the character slides in unpopped
    // and the pop can run from its beginning 0.4 seconds later.
    ResetTween(tweenScaleClearCharEffect);
    ResetTween(tweenScaleClearCharTextEffect);
    StopTween(tweenScaleClearCharEffect);
    StopTween(tweenScaleClearCharTextEffect);
    co_await WaitSeconds(clearCharPopWait);
    PlayForward(tweenScaleClearCharEffect);
    PlayForward(tweenScaleClearCharTextEffect);
    co_await WaitSeconds(clearCharStay);
    StopTween(tweenPosClearCharIn);
    Restart(tweenPosClearCharOut);
    // Gives the slide out its time; hiding the effect sooner would cut the slide off on screen.
    co_await WaitSeconds(clearCharOut);
    Show(objClearCharEffect, false);
}

void UIManager::ShowTimeWarnCharEffect() {
    sequences.Start("PlayTimeWarnCharEffect", PlayTimeWarnCharEffect());
}

Sequence UIManager::PlayTimeWarnCharEffect() {
    Show(objTimeWarnChar, true);
    StopTween(tweenPosTimeWarnCharOut);
    Restart(tweenPosTimeWarnCharIn);
    co_await WaitSeconds(timeWarnCharStay);
    StopTween(tweenPosTimeWarnCharIn);
    Restart(tweenPosTimeWarnCharOut);
    co_await WaitSeconds(timeWarnCharOut);
    Show(objTimeWarnChar, false);
}

} // namespace nibbora
