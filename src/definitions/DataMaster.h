#pragma once
// The game's vocabulary: the enumerations and tuning constants every subsystem uses by name,
// and the step count of each map stage. No state, no operations.
//
// In every enumeration but LanguageType the last member End is the number of real members and
// the value for "nothing selected"; arrays indexed by an enumeration are sized by its End.

#include <array>
#include <cstdint>

namespace nibbora {

struct DataMaster {
    enum class BallType : int32_t {
        Yellow = 0,
        Green = 1,
        Red = 2,
        Puple = 3,
        Blue = 4,
        End = 5, // number of colours; "no colour" where a colour is expected
        Bomb = 6,
        Boss = 7,
        Rock = 8,
        Drop = 9,
        Link = 10,
        UFO = 11,
        Over = 12,    // kind of the over-link effect; no ball has it
        BigBoss = 13, // declared; no ball has it
    };

    enum class BombType : int32_t { BombS = 0, BombM = 1, BombL = 2, End = 3 };

    enum class ItemType : int32_t { Hammer = 0, Rainbow = 1, Pallette = 2, Bomb = 3, End = 4 };

    enum class KillEffectType : int32_t { Good = 0, Perfect = 1, Amazing = 2, End = 3 };

    // In the stage table text 'T' is Time (seconds) and 'M' is Turn (moves).
    enum class LimitType : int32_t { Time = 0, Turn = 1, End = 2 };

    enum class GoalType : int32_t {
        Star = 0,
        Special = 1,
        Score = 2,
        Boss = 3,
        Rock = 4,
        Jelly = 5,
        Drop = 6,
        UFO = 7,
        Over = 8,
        ClearAllStar = 9,
        Combo = 10,
        End = 11,
    };

    enum class AdRequestType : int32_t { HeartCharge = 0, ContinueGame = 1, End = 2 };

    enum class RankGameType : int32_t { Turn = 0, Time = 1, Survive = 2, Over = 3, Combo = 4, End = 5 };

    // Fifteen interface languages; this enumeration has no End member.
    enum class LanguageType : int32_t {
        English = 0,
        Korean = 1,
        ChineseSm = 2,
        ChineseTr = 3,
        Japanese = 4,
        Spanish = 5,
        Portuguese = 6,
        Russian = 7,
        Italian = 8,
        German = 9,
        French = 10,
        Indonesian = 11,
        Thai = 12,
        Arabic = 13,
        Vietnamese = 14,
    };
    static constexpr int32_t languageCount = 15;

    // [SECTION] Integer constants
    static constexpr int32_t scoreUpAniStep = 1;
    static constexpr int32_t timeCountDown = 5;  // seconds left at or below which the time warning shows
    static constexpr int32_t turnCountDown = 5;  // moves left at or below which the move warning shows
    static constexpr int32_t startBallCount = 45; // balls of a first fill; colour shares are computed on it
    static constexpr int32_t totalBallCount = 45; // balls the container holds; fever tops up to it
    static constexpr int32_t bombSChain = 6;
    static constexpr int32_t bombMChain = 8;
    static constexpr int32_t bombLChain = 10;
    static constexpr int32_t ballPoolCount = 100;
    static constexpr int32_t bounsGoalCount = 50;
    static constexpr int32_t matchSuccessCount = 3; // shortest chain that pops
    static constexpr int32_t matchSuccessCountRank = 5;
    static constexpr int32_t maxStarCount = 3;
    static constexpr int32_t maxHeartCount = 10;
    static constexpr int32_t heartRechargeTime = 1200;
    static constexpr int32_t heartRechargeTimeBoost = 300;
    static constexpr int32_t findMatchWaitTime = 7; // seconds of idleness before a hint
    static constexpr int32_t stageCount = 50;
    static constexpr int32_t rockAScore = 30;
    static constexpr int32_t rockBScore = 60;
    static constexpr int32_t jellyScore = 50;
    static constexpr int32_t dropScore = 200;
    static constexpr int32_t bossScore = 500;
    static constexpr int32_t shildAScore = 100;
    static constexpr int32_t shildBScore = 200;
    static constexpr int32_t shildCScore = 300;
    static constexpr int32_t itemCountMax = 3;
    static constexpr int32_t item1Value = 500;
    static constexpr int32_t item2Value = 1000;
    static constexpr int32_t item3Value = 1500;
    static constexpr int32_t item4Value = 3000;
    static constexpr int32_t ballScore = 10;
    static constexpr int32_t ballScoreBonus = 10;
    static constexpr int32_t levelUpScoreBase = 1500;
    static constexpr int32_t levelUPScorePerLevel = 1500;

    // [SECTION] Float constants
    static constexpr float shuffleValueMax = 2.0f;
    static constexpr float ballDropDelay = 1.0f;
    static constexpr float connectDistance = 1.3f; // world units between centres of two linkable balls
    static constexpr float bossSize = 0.6f;
    static constexpr float ballSize = 0.75f;
    static constexpr float ballColSize = 0.4f;      // world radius of the solid collider
    static constexpr float ballCheckColSize = 0.45f; // world radius of the touch collider

    // Steps of each map stage, entry k for stage k + 1 (487 in all).
    static constexpr std::array<int32_t, 50> stageStepCounts = {
        4,  8,  8,  7,  11, 11, 10, 8,  11, 10, 10, 14, 10, 10, 10, 11, 10, 8,  10, 10, 10, 10, 10, 10, 10,
        9,  10, 10, 10, 8,  10, 10, 10, 10, 10, 10, 10, 9,  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
};

// Array sizes from an enumeration's End member.
template <typename Enum> constexpr int32_t CountOf() { return static_cast<int32_t>(Enum::End); }

using BallType = DataMaster::BallType;
using BombType = DataMaster::BombType;
using ItemType = DataMaster::ItemType;
using KillEffectType = DataMaster::KillEffectType;
using LimitType = DataMaster::LimitType;
using GoalType = DataMaster::GoalType;
using AdRequestType = DataMaster::AdRequestType;
using RankGameType = DataMaster::RankGameType;
using LanguageType = DataMaster::LanguageType;

} // namespace nibbora
