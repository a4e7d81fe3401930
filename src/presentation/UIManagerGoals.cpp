// UIManager: the limit display, the stage label and mission steps, the goal row with its
// counters, the star flights that count it down, and the boss and UFO damage labels.
//
// Index: [SECTION] Limits and stage, Goal kinds, Goal slots, Counters, Star flights, Damage labels

#include "board/Ball.h"
#include "definitions/TextMaster.h"
#include "platform/ObjectPool.h"
#include "presentation/AudioManager.h"
#include "presentation/HudOps.h"
#include "presentation/ReleaseEffect.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>

namespace nibbora {

using namespace hud;

namespace {
// Seconds between the three stars of a bomb's flight into a UFO, and a damage label's life.
constexpr float ufoBombStarSeconds = 0.2f;
// With 0.2 seconds between them, the three stars leave at about 0, 0.2 and 0.4 seconds.
constexpr int ufoBombStarCount = 3;
constexpr float damageLabelSeconds = 1.0f;
// HUD units a flight starts above a ball, and a damage label above its ball.
constexpr float flightRise = 100.0f;
constexpr float damageLabelRise = 50.0f;
// Added to the start, not to the ball: a label begins 50 units above its ball and ends 50 + 100 =
// 150 above it.
constexpr float damageLabelTravel = 100.0f;
} // namespace

// [SECTION] Limits and stage

void UIManager::SetGameLimitUI(LimitType limitType) {
    // The two displays exclude each other, and a limit type other than Time or Turn hides both.
    Show(objLimitTime, limitType == LimitType::Time);
    Show(objLimitTurn, limitType == LimitType::Turn);
}

void UIManager::DrawLeftTurn(int value) {
    SetNumber(leftTurn, value);
}

void UIManager::DrawTimeCount(double second) {
    // fmt's shortest form: 59.0 shows as "59", 2.5 as "2.5".
    SetText(timeValue, fmt::format("{}", second));
}

// The cover warns for either kind of limit; the blinking animation is added for the time limit
// alone.
void UIManager::ShowWarning(LimitType limitType) {
    Show(objLimitCover, true);
    Restart(tweenAlphaLimitCover);
    // With reduced motion the cover is set to the end of its fade and the tween disabled, so the
    // warning stays visible without pulsing. This has to follow the restart, which would otherwise
    // set the fade going again.
    if (reducedMotion && tweenAlphaLimitCover != nullptr) {
        tweenAlphaLimitCover->Sample(1.0f);
        tweenAlphaLimitCover->enabled = false;
    }
    if (limitType == LimitType::Time) {
        Show(aniWarningBlink, true);
        if (aniWarningBlink != nullptr) {
            aniWarningBlink->Play("BlinkAni"); // its first pose is fully lit
            if (reducedMotion) {
                aniWarningBlink->Stop();
            }
        }
    }
}

void UIManager::HideWarning() {
    Show(objLimitCover, false);
    Show(aniWarningBlink, false);
}

void UIManager::SetStageNumText(int stageNum, int stepNum) {
    // The words come from the captions in the player's language; the English ones stand in
    // when a scene is built without the text manager (a test of the HUD alone).
    const TextMaster* texts = TextMaster::getInstance();
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    // Without a player profile the captions are asked for in English.
    const LanguageType lang = profile != nullptr ? profile->langType : LanguageType::English;
    // Falls back to the English words in two cases: there is no text manager, or it returns null
    // for the key.
    const auto caption = [&](const char* key, const char* english) {
        const std::string* text = texts != nullptr ? texts->GetCaption(key, lang) : nullptr;
        return text != nullptr ? *text : std::string(english);
    };
    // From 98 up the stage number no longer shows as a level: the label names a mode, and stepNum
    // picks which. Stage 98 with step 3 reads entry 2, the Rush mode; step 6 is outside the list
    // and gives the Rank mode.
    if (stageNum >= 98) {
        static const char* const keys[] = {"HudModeMove", "HudModeTime", "HudModeRush", "HudModeCombo",
                                           "HudModeLink"};
        static const char* const modes[] = {"Move\nMode", "Time\nMode", "Rush\nMode", "Combo\nMode",
                                            "Link\nMode"};
        // Guards both arrays, which have five entries and are read at stepNum - 1; a step of 0 or
        // 6 would read outside them.
        const bool known = stepNum >= 1 && stepNum <= 5;
        SetText(textStageNum, known ? caption(keys[stepNum - 1], modes[stepNum - 1])
                                    : caption("HudModeRank", "Rank\nMode"));
    } else {
        // The caption's "Level" is stageNum and its "Stage" is stepNum: with the English words, 12
        // and 4 give "Level 12" above "Stage 4".
        SetText(textStageNum, TextCaptions::Format(caption("HudStageNum", "Level {0}\nStage {1}"),
                                                   {std::to_string(stageNum), std::to_string(stepNum)}));
    }
}

void UIManager::SetStageInfoUI(int stageNum, int stepNum) {
    // The same shift of words as in SetStageNumText: the level value takes stageNum and the stage
    // value takes stepNum.
    SetNumber(playLevelValue, stageNum);
    SetNumber(playStageValue, stepNum);
}

void UIManager::SetJumpButtonUI(int stageNum) {
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        // The colour changes between stage 10, still yellow, and stage 11, the first orange one.
        SetSprite(imageJumpButton, stageNum < 11 ? art->buttonJumpSpriteYellow : art->buttonJumpSpriteOrange,
                  false);
    }
}

// step counts from 0 while totalStep is a count. With step 1 of 3, icon 0 shows as cleared, icon 1
// carries the mark, and locks appear from index 3 on.
void UIManager::SetMissionStepUI(int step, int totalStep) {
    for (size_t i = 0; i < objMissionStepLock.size(); ++i) {
        Show(objMissionStepLock[i], static_cast<int>(i) >= totalStep);
    }
    // One index serves both lists, so objMissionStepClearIcon must be at least as long as
    // objMissionStepMark.
    for (size_t i = 0; i < objMissionStepMark.size(); ++i) {
        Show(objMissionStepMark[i], static_cast<int>(i) == step);
        Show(objMissionStepClearIcon[i], static_cast<int>(i) < step);
    }
}

void UIManager::SetActiveMissionStepFrame(bool isOn) {
    Show(objMissionStepFrame, isOn);
}

// [SECTION] Goal kinds

void UIManager::SetGameGoalUI(const GoalTypeSet& goalTypes) {
    auto has = [&goalTypes](GoalType type) { return goalTypes.count(type) != 0; };
    // The two star goals share one group; InitBallCountSlots tells them apart inside it, colour by
    // colour.
    Show(objGoalStar, has(GoalType::Star) || has(GoalType::ClearAllStar));
    Show(objGoalSpecial, has(GoalType::Special));
    Show(objGoalScore, has(GoalType::Score));
    Show(objGoalBoss, has(GoalType::Boss));
    Show(objGoalRock, has(GoalType::Rock));
    Show(objGoalJelly, has(GoalType::Jelly));
    Show(objGoalDrop, has(GoalType::Drop));
    Show(objGoalUFO, has(GoalType::UFO));
    Show(objGoalOver, has(GoalType::Over));
    Show(objGoalCombo, has(GoalType::Combo));
    // Has to come last, because the layout depends on which groups have just been shown or hidden.
    LayOutGoalLines();
}

void UIManager::SetRankGameGoalUI(RankGameType type) {
    Show(objGoalSurvive, type == RankGameType::Survive);
    // End stands for no rank game here: both lines are then hidden. Any other type but Survive
    // plays for the best score.
    Show(objGoalBestScore, type != RankGameType::Survive && type != RankGameType::End);
    LayOutGoalLines();
}

void UIManager::LayOutGoalLines() {
    // Alone in the goal tray a goal line (score, combo, best, survive) fills its middle, large;
    // under a row of goal slots it keeps to the strip below them, inside the tray.
    const bool anySlots = IsShown(objGoalStar) || IsShown(objGoalSpecial) || IsShown(objGoalBoss) ||
                          IsShown(objGoalRock) || IsShown(objGoalJelly) || IsShown(objGoalDrop) ||
                          IsShown(objGoalUFO) || IsShown(objGoalOver);
    const float y = anySlots ? goalLineUnderSlotsY : goalRowY;
    const float scale = anySlots ? 1.0f : goalLineAloneScale;
    // The four lines get the same place and scale whether shown or not, so a line shown later
    // already fits, as long as the set of visible slots has not changed.
    for (Node* line : {objGoalScore, objGoalCombo, objGoalBestScore, objGoalSurvive}) {
        SetLocalPosition(line, {0.0f, y});
        SetUniformScale(line, scale);
    }
}

// [SECTION] Goal slots

void UIManager::PlaceGoalSlot(Node* slot, Node* clearMark) {
    Show(slot, true);
    // xPos is the shared cursor of the goal row. It must stand at the row's first place before the
    // first Init call, and the order of the Init calls decides the order of the slots.
    SetLocalPosition(slot, {xPos, goalRowY});
    Show(clearMark, false);
    // The cursor moves on for placed slots alone. HideGoalSlot leaves it where it is, so a goal
    // that is not in play leaves no gap in the row.
    xPos += xMargin;
}

void UIManager::HideGoalSlot(Node* slot) {
    Show(slot, false);
}

void UIManager::InitBallCountSlots(const ColourList& goalCounts, const ColourList& clearCounts) {
    // True when no entry of clearCounts is zero, which means that every colour has to be cleared.
    // One shared slot then replaces the slots of the single colours.
    const bool allColours =
        std::none_of(clearCounts.begin(), clearCounts.end(), [](int32_t c) { return c == 0; });
    for (size_t j = 0; j < goalCounts.size(); ++j) {
        const bool hasClear = clearCounts[j] > 0;
        const bool hasGoal = goalCounts[j] > 0;
        // A colour gets a slot if it has to be cleared, counted or both. When the shared slot is
        // in use the single slots stay hidden, even for a colour with a goal count.
        if ((hasClear || hasGoal) && !allColours) {
            PlaceGoalSlot(objTargetBallSlots[j], objBallsClearIcon[j]);
            Show(objStarAllClearMarks[j], hasClear);
            Show(targetBallsCount[j], hasGoal);
        } else {
            HideGoalSlot(objTargetBallSlots[j]);
        }
    }
    // Index 5 is the shared slot for all colours. It does not go through PlaceGoalSlot, so it
    // keeps its own position and does not move xPos.
    Show(objTargetBallSlots[5], allColours);
}

void UIManager::InitBombCountSlots(const BombList& goalCount) {
    for (size_t i = 0; i < goalCount.size(); ++i) {
        if (goalCount[i] >= 1) {
            PlaceGoalSlot(objTargetBombSlots[i], objBombsClearIcon[i]);
        } else {
            HideGoalSlot(objTargetBombSlots[i]);
        }
    }
}

void UIManager::InitBossHpSlots(int leftBoss) {
    if (leftBoss <= 0) {
        HideGoalSlot(objTargetBossSlot);
        return;
    }
    // No clear mark is passed because the boss slot swaps two icons instead, Before and After;
    // SetBosssGoalUI makes the swap later.
    PlaceGoalSlot(objTargetBossSlot, nullptr);
    Show(objBossClearIconBefore, true);
    Show(objBossClearIconAfter, false);
    Show(targetBossCount, true);
    SetNumber(targetBossCount, leftBoss);
}

void UIManager::InitRockCountSlots(int rockCount) {
    // The count decides here only whether the slot is placed; the number itself is written by
    // ChangeRockGoalCount. The jelly, drop and UFO slots work the same way.
    if (rockCount > 0) {
        PlaceGoalSlot(objTargetRockSlot, objRockClearIcon);
    } else {
        HideGoalSlot(objTargetRockSlot);
    }
}

void UIManager::InitJellyCountSlots(int count) {
    if (count > 0) {
        PlaceGoalSlot(objTargetJellySlot, objJellyClearIcon);
    } else {
        HideGoalSlot(objTargetJellySlot);
    }
}

void UIManager::InitDropCountSlots(int count) {
    if (count > 0) {
        PlaceGoalSlot(objTargetDropSlot, objDropClearIcon);
    } else {
        HideGoalSlot(objTargetDropSlot);
    }
}

void UIManager::InitUFOCountSlots(int count) {
    if (count > 0) {
        PlaceGoalSlot(objTargetUFOSlot, objUFOClearIcon);
    } else {
        HideGoalSlot(objTargetUFOSlot);
    }
}

void UIManager::InitOverCountSlots(int count, int overCountLine) {
    if (count <= 0) {
        HideGoalSlot(objTargetOverSlot);
        return;
    }
    PlaceGoalSlot(objTargetOverSlot, objOverClearIcon);
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        SetSprite(imageOverGoal, art->OverGoalSprite(overCountLine), false);
    }
    SetOverLinkGaugeIcon();
}

// [SECTION] Counters

void UIManager::SetBallCount(BallType ballType, int value) {
    const int index = static_cast<int>(ballType);
    // BallType also has values outside the colour range, such as Bomb and Drop; they have no entry
    // in this list and are ignored.
    if (index >= 0 && index < CountOf<BallType>()) {
        SetNumber(targetBallsCount[static_cast<size_t>(index)], value);
    }
}

// Writes a known count into a goal slot. At zero or below the mark appears and the label is
// emptied, and the flight code reads an empty label as a goal with nothing left to count. The mark
// is not hidden again here if the count rises; PlaceGoalSlot does that.
void UIManager::ChangeKindGoalCount(TextLabel* label, Node* clearMark, int count) {
    if (count > 0) {
        SetNumber(label, count);
    } else {
        Show(clearMark, true);
        SetText(label, "");
    }
}

// Takes one off the number that the label itself shows, so the label's text is the counter. "3"
// becomes "2"; "1" becomes empty and the mark appears. A text without a number counts as 0 and
// ends the same way.
void UIManager::CountDownKindLabel(TextLabel* label, Node* clearMark) {
    const int n = NumberOf(label).value_or(0);
    if (n <= 1) {
        Show(clearMark, true);
        SetText(label, "");
    } else {
        SetNumber(label, n - 1);
    }
}

void UIManager::ChangeBombCount(BombType type, int count) {
    const int index = static_cast<int>(type);
    if (index >= 0 && index < CountOf<BombType>()) {
        ChangeKindGoalCount(targetBombsCount[static_cast<size_t>(index)],
                            objBombsClearIcon[static_cast<size_t>(index)], count);
    }
}

void UIManager::ChangeAllClearGoalCount(int index, bool isClear) {
    if (index >= 0 && index < CountOf<BallType>()) {
        Show(objBallsClearIcon[static_cast<size_t>(index)], isClear);
        // The two marks are opposites. While this one is lit, OnFinishedReleaseEffect leaves the
        // colour's number alone when a star lands.
        Show(objStarAllClearMarks[static_cast<size_t>(index)], !isClear);
    }
}

void UIManager::SetTargetBossCount(int count) {
    SetNumber(targetBossCount, count);
}

void UIManager::SetBosssGoalUI(int leftBoss, int bossHp) {
    // Both must be used up: with bossHp at 0 but leftBoss at 1 another boss is still to come, so
    // the slot stays open.
    const bool cleared = bossHp <= 0 && leftBoss <= 0;
    Show(objBossClearIconAfter, cleared);
    Show(objBossClearIconBefore, !cleared);
    Show(targetBossCount, !cleared);
}

void UIManager::ChangeRockGoalCount(int count) {
    ChangeKindGoalCount(targetRockCount, objRockClearIcon, count);
}

void UIManager::ChangeJellyGoalCount(int count) {
    ChangeKindGoalCount(targetJellyCount, objJellyClearIcon, count);
}

void UIManager::ChangeDropGoalCount(int count) {
    ChangeKindGoalCount(targetDropCount, objDropClearIcon, count);
}

void UIManager::ChangeUFOGoalCount(int count) {
    ChangeKindGoalCount(targetUFOCount, objUFOClearIcon, count);
}

void UIManager::ChangeOverGoalCount(int count) {
    ChangeKindGoalCount(targetOverCount, objOverClearIcon, count);
}

// Unlike the overload with a count, this one steps the label down by one, for a single flight that
// has landed.
void UIManager::ChangeDropGoalCount() {
    CountDownKindLabel(targetDropCount, objDropClearIcon);
}

void UIManager::ChangeOverGoalCount() {
    CountDownKindLabel(targetOverCount, objOverClearIcon);
}

void UIManager::ChangeBestScoreCount(int count) {
    SetNumber(textRankGameBestScore, count);
}

void UIManager::ChangeSurviveLevelCount(int count) {
    SetNumber(textRankGameSurviveLevel, count);
}

void UIManager::ChangeSurviveScoreCount(int count) {
    SetNumber(textRankGameSurviveScore, count);
}

// [SECTION] Star flights

Point2 UIManager::SlotFlightTarget(const Node* slot) const {
    if (slot == nullptr || starPoolNode == nullptr) {
        return {};
    }
    // Flights are placed relative to the pool's node, so the target is the distance from there to
    // the slot, turned from world units into HUD units by sizeFix.
    const Point3 offset = slot->WorldPosition() - starPoolNode->WorldPosition();
    return offset.XY() * sizeFix;
}

void UIManager::StartFlight(Node* star, BallType type, Point2 from, Point2 to, BombType bombType,
                            bool isUfoHit, const Sprite& spritePick) {
    if (auto* effect = star->GetBehaviour<ReleaseEffect>()) {
        effect->ShowReleaseEffect(starPool, type, from, to, bombType, isUfoHit, spritePick);
    }
}

// Sends one star from a popped ball to where it counts: a target ball, the goal slot of its kind,
// or off along a straight line when there is neither. A bomb's hit on a UFO becomes a series of
// stars instead. An empty pool means no flight.
void UIManager::ShowReleaseEffect(BallType type, Point2 pos, Ball* targetBall, BombType bombType,
                                  const Sprite& spritePick) {
    const int kind = static_cast<int>(type);
    const bool isColour = kind >= 0 && kind < CountOf<BallType>();
    // Kinds without a flight are turned away before a star is taken from the pool, so there is
    // nothing to give back.
    if (!isColour && type != BallType::Bomb && type != BallType::Drop && type != BallType::UFO &&
        type != BallType::Over) {
        return;
    }
    Node* star = starPool != nullptr ? starPool->Pop() : nullptr;
    if (star == nullptr) {
        return;
    }
    const Point2 from = ChangeUIVector(pos) + Point2{0.0f, flightRise};
    Point2 to{0.0f, 0.0f};
    if (targetBall != nullptr) {
        to = ChangeUIVector(targetBall->Position()) + Point2{0.0f, flightRise};
    }
    // Checked before a flight is chosen, so that a star unable to fly returns to the pool and does
    // not enter releaseEffectList.
    if (star->GetBehaviour<ReleaseEffect>() == nullptr) {
        starPool->Push(star);
        return;
    }
    const Point2 up{from.x, flightTopY};

    if (isColour && targetBall != nullptr && targetBall->ballType == BallType::UFO) {
        if (bombType != BombType::End) {
            // The series takes its own stars from the pool, one at a time, so the star taken above
            // goes back first.
            starPool->Push(star);
            PlayHitUFOBombEffect(type, from, to, targetBall);
            return;
        }
        StartFlight(star, type, from, to, BombType::End, true, spritePick);
    } else if (isColour && targetBall != nullptr) {
        StartFlight(star, type, from, to, BombType::End, false, spritePick);
    } else if (isColour) {
        const auto j = static_cast<size_t>(kind);
        // An empty label means that nothing is left to count for this colour: the star then flies
        // straight up to flightTopY, as it does when the slot is hidden.
        const bool toSlot = !TextOf(targetBallsCount[j]).empty() && IsShown(objTargetBallSlots[j]);
        StartFlight(star, type, from, toSlot ? SlotFlightTarget(objTargetBallSlots[j]) : up, BombType::End,
                    false, spritePick);
    } else if (type == BallType::Bomb) {
        // A bomb's star without a target falls straight down, keeping its x.
        StartFlight(star, type, from, targetBall != nullptr ? to : Point2{from.x, flightBottomY}, bombType,
                    false, spritePick);
    } else if (type == BallType::Drop) {
        StartFlight(star, type, from, SlotFlightTarget(objTargetDropSlot), bombType, false, spritePick);
    } else if (type == BallType::UFO) {
        StartFlight(star, type, from, up, bombType, false, spritePick);
    } else {
        const bool toSlot = !TextOf(targetOverCount).empty() && IsShown(objTargetOverSlot);
        StartFlight(star, type, from, toSlot ? SlotFlightTarget(objTargetOverSlot) : up, bombType, false,
                    spritePick);
    }
    // Started flights are listed so that ClearAllReleaseEffect can call them back. The UFO series
    // has returned above and lists its own stars.
    releaseEffectList.push_back(star);
}

void UIManager::PlayHitUFOBombEffect(BallType type, Point2 fromPos, Point2 toPos, Ball* targetBall) {
    sequences.Start("PlayHitUFOBombEffect", PlayHitUFOBombSequence(type, fromPos, toPos, targetBall));
}

// The ball is held by a handle because the sequence sleeps between stars and the ball may be gone
// when it wakes. The other arguments are copies, so they outlive the call that started it; the
// stars keep aiming at the place the ball had then.
Sequence UIManager::PlayHitUFOBombSequence(BallType type, Point2 fromPos, Point2 toPos,
                                           BallHandle targetBall) {
    for (int i = 0; i < ufoBombStarCount; ++i) {
        // A popped UFO goes back to the board's pool (the handle then reads null): its flights
        // stop there, even when the pool has handed the ball out again as another kind.
        const Ball* target = targetBall.Get();
        if (target == nullptr || !target->node->ActiveInHierarchy() || target->isDead) {
            co_return;
        }
        Node* star = starPool != nullptr ? starPool->Pop() : nullptr;
        if (star == nullptr) {
            co_return;
        }
        StartFlight(star, type, fromPos, toPos, BombType::End, true, Sprite());
        releaseEffectList.push_back(star);
        co_await WaitSeconds(ufoBombStarSeconds);
    }
}

// Settles a flight that has landed: a colour, a drop or an over ball takes one off its goal. Bomb
// and UFO stars match no branch and change nothing.
void UIManager::OnFinishedReleaseEffect(BallType type, bool isUfoHit) {
    const int kind = static_cast<int>(type);
    if (kind >= 0 && kind < CountOf<BallType>()) {
        const auto j = static_cast<size_t>(kind);
        // A star that hit a UFO was not meant for the goal row, and a hidden slot or an empty
        // label has nothing to count.
        if (isUfoHit || !IsShown(objTargetBallSlots[j]) || TextOf(targetBallsCount[j]).empty()) {
            return;
        }
        Restart(targetStarScales[j]);
        if (AudioManager* audio = AudioManager::getInstance()) {
            audio->PlayScoreUpSE();
        }
        // The slot has already bounced and the sound has played; with the all-clear mark lit the
        // landing stops there, without touching the number.
        if (IsShown(objStarAllClearMarks[j])) {
            return;
        }
        CountDownKindLabel(targetBallsCount[j], objBallsClearIcon[j]);
    } else if (type == BallType::Drop) {
        if (IsShown(objTargetDropSlot) && !TextOf(targetDropCount).empty()) {
            ChangeDropGoalCount();
            Restart(tweenScaleTargetDrop);
        }
    } else if (type == BallType::Over) {
        if (IsShown(objTargetOverSlot) && !TextOf(targetOverCount).empty()) {
            ChangeOverGoalCount();
            Restart(tweenScaleTargetOver);
        }
    }
}

void UIManager::ShowGetCoinEffect(Point2 pos) {
    Node* star = starPool != nullptr ? starPool->Pop() : nullptr;
    if (star == nullptr) {
        return;
    }
    auto* effect = star->GetBehaviour<ReleaseEffect>();
    if (effect == nullptr) {
        starPool->Push(star);
        return;
    }
    const Point2 from = ChangeUIVector(pos) + Point2{0.0f, flightRise};
    // The coin falls straight down: start and end share the same x.
    effect->ShowGetCoinEffect(starPool, from, Point3(from.x, flightBottomY));
    releaseEffectList.push_back(star);
}

void UIManager::ClearAllReleaseEffect() {
    // A flight still out goes back to its pool (it would never land while hidden).
    for (Node* star : releaseEffectList) {
        // An inactive star is not in flight; pushing it again could put the same star into the
        // pool twice.
        if (!star->ActiveSelf()) {
            continue;
        }
        if (auto* effect = star->GetBehaviour<ReleaseEffect>()) {
            // The flight is stopped before the star goes back, or its old movement could run on
            // after the pool hands it out again.
            effect->sequences.StopAll();
            StopTween(effect->tweenPos);
            StopTween(effect->tweenScale);
        }
        if (starPool != nullptr) {
            starPool->Push(star);
        }
    }
    releaseEffectList.clear();
}

// [SECTION] Damage labels

void UIManager::ShowBossDamage(Ball* ball, int damage) {
    if (ball == nullptr) {
        return;
    }
    const Point2 start = ChangeUIVector(ball->Position()) + Point2{0.0f, damageLabelRise};
    // The path is set before the sequence restarts the tween, so the label rises from this hit and
    // not from the one before. A ball at height 200 in HUD units gives a path from 250 to 350.
    SetTweenPath(tweenPosHitBoss, start, start + Point2{0.0f, damageLabelTravel});
    SetText(targetBossHpDamage, fmt::format("-{}", damage));
    sequences.Start("PlayBossDamage", PlayBossDamage());
}

Sequence UIManager::PlayBossDamage() {
    Show(targetBossHpDamage, true);
    Restart(tweenPosHitBoss);
    Restart(tweenAlphaHitBoss);
    co_await WaitSeconds(damageLabelSeconds);
    Show(targetBossHpDamage, false);
}

void UIManager::ShowUFODamage(Ball* ball, int damage) {
    if (ball == nullptr) {
        return;
    }
    // A hidden label is a free one: the first of them takes the hit, so several UFO hits can show
    // side by side. When none is free, the damage is not shown.
    for (TextLabel* label : targetUFOHpDamages) {
        if (label != nullptr && !IsShown(label)) {
            SetText(label, fmt::format("-{}", damage));
            // The position is read now and handed over as a point, so the label does not follow
            // the ball and the sequence does not need it any more.
            sequences.Start("PlayUFODamage", PlayUFODamage(label, ChangeUIVector(ball->Position()) +
                                                                      Point2{0.0f, damageLabelRise}));
            return;
        }
    }
}

Sequence UIManager::PlayUFODamage(TextLabel* label, Point2 from) {
    Show(label, true);
    // The tweens come from the label's own node, since any label of the list may be in use; the
    // boss has a single label with its own tween members.
    Tween* rise = label->node->GetTween(TweenKind::Position);
    Tween* fade = label->node->GetTween(TweenKind::Alpha);
    SetTweenPath(rise, from, from + Point2{0.0f, damageLabelTravel});
    Restart(rise);
    Restart(fade);
    co_await WaitSeconds(damageLabelSeconds);
    // Hiding the label also frees it for the next call of ShowUFODamage.
    Show(label, false);
}

} // namespace nibbora
