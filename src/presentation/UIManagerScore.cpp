// UIManager: the score and its bar, pop-ups, the expected score, chain count and praise, combo
// digits, the bomb-to-come icon and the shared count-up.
//
// Index: [SECTION] Score, Pop-ups and expected score, Chain and combo, Bomb-to-come icon, Count-up

#include "platform/ObjectPool.h"
#include "presentation/HudOps.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"

#include <algorithm>

namespace nibbora {

using namespace hud;

namespace {
// Star thresholds of the score bar, as fractions of the three-star score.
constexpr double secondStarRatio = 0.66;
constexpr double thirdStarRatio = 1.0;
// Seconds a score pop-up stays, and the praise picture.
constexpr float scoreUpSeconds = 0.5f;
constexpr float chainEffectSeconds = 1.5f;
// Seconds between two steps of a count-up.
constexpr float countUpStepSeconds = 0.05f;
// World units above a chain where its count and expected score appear.
constexpr float chainLabelRise = 0.75f;
// The expected score is kept inside the board's width (world units).
constexpr float expectClampX = 2.2f;
// HUD units: the rise of the expected-score pill, how far from the centre it may start across,
// and the highest point its centre reaches (clear of the top frame and the mission pill).
constexpr float expectRise = 100.0f;
constexpr float expectPillClampX = 270.0f;
constexpr float expectPillTopY = 330.0f;
} // namespace

// [SECTION] Score

void UIManager::DrawScore(int value) {
    uiScore = value;
    SetNumber(scoreValue, uiScore);
    if (uiScoreMax == 0) {
        uiScoreMax = 1;
    }
    const double ratio = static_cast<double>(uiScore) / static_cast<double>(uiScoreMax);
    const double thresholds[] = {0.0, secondStarRatio, thirdStarRatio};
    for (size_t i = 0; i < imageScoreStars.size(); ++i) {
        if (ratio >= thresholds[i]) {
            Show(imageScoreStars[i], true);
        }
    }
    SetFill(imageScoreBar, static_cast<float>(ratio));
}

void UIManager::DrawScoreWithEffect(int value) {
    DrawScore(uiScore + value);
}

void UIManager::SetMaxScore(int value) {
    uiScoreMax = value;
}

void UIManager::ResetUIScore() {
    uiScore = 0;
}

void UIManager::ShowScoreBarStar(bool isOn) {
    Show(objSliderStars, isOn);
}

void UIManager::DrawClearScore(int value) {
    SetNumber(gameClearScore, value);
}

void UIManager::SetTargetScore(int score) {
    SetNumber(targetScoreCount, score);
}

void UIManager::SetClearScoreGoalUI() {
    Show(objScoreClearIcon, true);
    SetText(targetScoreCount, "");
}

// [SECTION] Pop-ups and expected score

void UIManager::ShowScoreUpUI(Point2 pos, int score) {
    Node* label = scoreUpEffectPool != nullptr ? scoreUpEffectPool->Pop() : nullptr;
    if (label == nullptr) {
        return;
    }
    scoreUpEffectList.push_back(label);
    SetText(label->text(), fmt::format("+{}", score));
    SetLocalPosition(label, ChangeUIVector(pos + Point2{0.0f, 1.0f}));
    for (const auto& tween : label->Tweens()) {
        tween->Restart();
    }
    sequences.Start("DrawScoreUpPlay", DrawScoreUpPlay(label));
}

Sequence UIManager::DrawScoreUpPlay(Node* label) {
    co_await WaitSeconds(scoreUpSeconds);
    if (label->ActiveSelf() && scoreUpEffectPool != nullptr) {
        scoreUpEffectPool->Push(label);
    }
}

void UIManager::ClearAllScoreUI() {
    // A label still out goes back to its pool, so a new play starts with every label available.
    for (Node* label : scoreUpEffectList) {
        if (label->ActiveSelf() && scoreUpEffectPool != nullptr) {
            scoreUpEffectPool->Push(label);
        }
    }
    scoreUpEffectList.clear();
}

void UIManager::DrawScoreUpExpect(int count, Point2 pos) {
    pos.x = std::clamp(pos.x, -expectClampX, expectClampX);
    Show(scoreUpValue, true);
    SetText(scoreUpValue, fmt::format("+{}", count));
    Point2 start = ChangeUIVector(pos + Point2{0.0f, chainLabelRise});
    // The pill (popping in at 1.3 times its size) stays inside the screen's sides and ends its
    // rise below the top frame, never over the score.
    start.x = std::clamp(start.x, -expectPillClampX, expectPillClampX);
    start.y = std::min(start.y, expectPillTopY - expectRise);
    SetTweenPath(tweenPositionScoreUpExpect, start, start + Point2{0.0f, expectRise});
    Restart(tweenPositionScoreUpExpect);
    Restart(tweenAlphaScoreUpExpect);
    Restart(tweenScaleScoreUpExpect);
}

void UIManager::OnFinishedScoreUpExpectTweenPos() {
    Tween* tween = tweenPositionScoreUpExpect;
    if (tween == nullptr) {
        return;
    }
    // The second leg ends on the score display; arriving there ends the flight.
    const Point2 reached{tween->to.x, tween->to.y};
    if (reached == scoreDisplayPos) {
        return;
    }
    SetTweenPath(tween, reached, scoreDisplayPos);
    tween->Restart();
}

void UIManager::OnFinishedScoreUpExpectTweenAlpha() {
    StopTween(tweenPositionScoreUpExpect);
}

// [SECTION] Chain and combo

void UIManager::ShowChainUI(int count, Point2 pos) {
    Show(chainValue, true);
    SetNumber(chainValue, count);
    const Point2 start = ChangeUIVector(pos + Point2{0.0f, chainLabelRise});
    SetTweenPath(tweenPositionChainValue, start, start + Point2{0.0f, 50.0f});
    Restart(tweenPositionChainValue);
}

void UIManager::HideChainUI() {
    Show(chainValue, false);
}

void UIManager::ShowChainEffect(KillEffectType type) {
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        SetSprite(imageChainEffect, ResourceManager::At(art->chainEffectSprites, static_cast<int>(type)));
    }
    sequences.Start("PlayChainEffect", PlayChainEffect());
}

Sequence UIManager::PlayChainEffect() {
    Show(imageChainEffect, true);
    Restart(tweenPosChainEffect);
    Restart(tweenAlphaChainEffect);
    co_await WaitSeconds(chainEffectSeconds);
    Show(imageChainEffect, false);
}

void UIManager::ClearChainEffect() {
    Show(imageChainEffect, false);
}

namespace {
int TensDigit(int count) {
    return std::clamp(static_cast<int>(static_cast<float>(count) * 0.1f), 0, 9);
}
int OnesDigit(int count) {
    return ((count % 10) + 10) % 10;
}
void ShowDigit(UIImage* image, int digit) {
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        SetSprite(image, ResourceManager::At(art->comboCountSprites, digit));
    }
}
} // namespace

void UIManager::ShowComboDigits(UIImage* ten, UIImage* one, int count) {
    Show(ten, true);
    if (count > 9) {
        Show(one, true);
        ShowDigit(ten, TensDigit(count));
        ShowDigit(one, OnesDigit(count));
    } else {
        Show(one, false);
        ShowDigit(ten, OnesDigit(count));
    }
}

void UIManager::SetComboEffect(bool isOn, int count, bool isClearGame) {
    Show(objComboEffect, isOn);
    if (isOn) {
        ShowComboDigits(imageComboTen, imageComboOne, count);
        ShowComboDigits(imageComboTenScore, imageComboOneScore, count);
        Restart(tweenScaleComboText);
    } else if (!isClearGame) {
        ShowComboDigits(imageComboTenScore, imageComboOneScore, 0);
    }
}

void UIManager::SetTargetComboCount(int count) {
    ShowComboDigits(imageGoalComboTen, imageGoalComboOne, count);
    ShowComboDigits(imageComboTenScore, imageComboOneScore, 0);
    Show(obComboClearIcon, false);
}

void UIManager::ChangeComboGoalClear() {
    Show(obComboClearIcon, true);
}

// [SECTION] Bomb-to-come icon

void UIManager::SetBombBornExpect(int ballCount, Point2 pos) {
    if (ballCount < DataMaster::bombSChain) {
        HideBornBomb();
        return;
    }
    const int size = ballCount >= DataMaster::bombLChain ? 2 : ballCount >= DataMaster::bombMChain ? 1 : 0;
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        SetSprite(ImageBornBomb, art->iconBombBornSprite[static_cast<size_t>(size)]);
    }
    Show(ImageBornBomb, true);
    // Beside the chain's head, on the side away from the nearer wall.
    const float side = pos.x > expectClampX ? -0.55f : 0.55f;
    SetLocalPosition(ImageBornBomb, ChangeUIVector({pos.x + side, pos.y + 0.9f}));
}

void UIManager::HideBornBomb() {
    Show(ImageBornBomb, false);
}

// [SECTION] Count-up

Sequence UIManager::PlayScoreUpEffect(TextLabel* text, int from, int to, bool isNewRecord) {
    int n = from;
    while (n < to) {
        const int d = to - n;
        const int step = d > 512 ? 256 : d > 128 ? 64 : d > 32 ? 16 : d >= 9 ? 4 : 1;
        n += step;
        SetNumber(text, n);
        co_await WaitSeconds(countUpStepSeconds);
    }
    SetNumber(text, to);
    if (isNewRecord) {
        ShowNewRecordTextEffect();
    }
}

} // namespace nibbora
