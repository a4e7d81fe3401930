#pragma once
// Every key the game keeps between runs, with its store, type and default.
//
// PlainKey lives in the plain preference store, ProtectedKey in the protected one; a key never
// moves between them, and the two types keep code from asking the wrong store. Keys are never
// deleted. Per-step and per-stage keys are formed by the helpers at the end.

#include "definitions/DataMaster.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nibbora {

/// A key of the plain store; T is int32_t, float or std::string_view (a string value).
template <typename T> struct PlainKey {
    std::string_view name;
    T defaultValue;
};

/// A key of the protected store; its values are integers.
struct ProtectedKey {
    std::string_view name;
    int32_t defaultValue;
};

namespace StoreKeys {

// [SECTION] Plain store

/// The chosen LanguageType; -1 until the first start has chosen one.
inline constexpr PlainKey<int32_t> language{"Language", -1};
/// 1 once both terms boxes of the title scene were ticked (asked of Korean players only).
inline constexpr PlainKey<int32_t> agreement{"Agreement", 0};
/// Screen height divided by width, written by the title scene at every start.
inline constexpr PlainKey<float> displayRatio{"DisplayRatio", 1.78f};
/// Music and sound-effect volumes: 1.0 on, 0.0 off.
inline constexpr PlainKey<float> musicOn{"MusicOn", 1.0f};
inline constexpr PlainKey<float> seOn{"SEOn", 1.0f};
/// Failed plays since the last clear, one counter for the whole game.
inline constexpr PlainKey<int32_t> failCount{"FailCount", 0};
/// Balls popped over all cleared map plays; a negative total is left alone.
inline constexpr PlainKey<int32_t> totalRescueStar{"TotalRescueStar", 0};
/// Highest map stage in which a step has been cleared.
inline constexpr PlainKey<int32_t> rankStageMax{"RankStageMax", 0};
/// Rank-mode bests (scores; the level for Survive).
inline constexpr PlainKey<int32_t> rankTurnMaxScore{"RankTurnMaxScore", 0};
inline constexpr PlainKey<int32_t> rankTimeMaxScore{"RankTimeMaxScore", 0};
inline constexpr PlainKey<int32_t> rankComboMaxScore{"RankComboMaxScore", 0};
inline constexpr PlainKey<int32_t> rankSurviveMaxLevel{"RankSurviveMaxLevel", 0};
inline constexpr PlainKey<int32_t> rankOverMaxScore{"RankOverMaxScore", 0};
/// Stars collected towards the next star reward, and star rewards opened so far.
inline constexpr PlainKey<int32_t> starReward{"StarReward", 0};
inline constexpr PlainKey<int32_t> starRewardNum{"StarRewardNum", 0};
/// Daily rewards taken so far, and the local date of the last one as yyyymmdd.
inline constexpr PlainKey<int32_t> dailyRewardNum{"DailyRewardNum", 0};
inline constexpr PlainKey<int32_t> dailyRewardTime{"DailyRewardTime", 0};
/// 1 once the player accepted the review prompt.
inline constexpr PlainKey<int32_t> reviewCheckTotal{"ReviewCheckTotal", 0};
/// Sign-in memory: 1 signed in last time, 0 never asked or signed out, -1 started once without.
inline constexpr PlainKey<int32_t> loginLog{"LoginLog", 0};
/// Local date ("yyyy-mm-dd") and time ("hh:mm") of the last cloud save; empty until one.
inline constexpr PlainKey<std::string_view> lastSaveDay{"LastSaveDay", ""};
inline constexpr PlainKey<std::string_view> lastSaveTime{"LastSaveTime", ""};
/// The window's F11 choice: 1 desktop fullscreen, 0 a window (the window layer reads and saves it).
inline constexpr PlainKey<int32_t> windowFullscreen{"WindowFullscreen", 0};

/// Default of the formed keys below.
inline constexpr int32_t stageStarDefault = 0;
inline constexpr int32_t reviewCheckDefault = 0;

/// "Stage_{0}_Star": stars (0-3) earned at the step of that stage key.
std::string StageStarKey(int32_t stageKey);
/// "ReviewCheck_{0}": 1 once the review prompt was shown after that stage.
std::string ReviewCheckKey(int32_t stageNum);

// [SECTION] Protected store

inline constexpr ProtectedKey gold{"Gold", 0};
/// Item counts, indexed by ItemType ("Item1" is Hammer ... "Item4" is Bomb).
inline constexpr std::array<ProtectedKey, CountOf<ItemType>()> itemCounts = {{
    {"Item1", 0},
    {"Item2", 0},
    {"Item3", 0},
    {"Item4", 0},
}};
/// 1 = ad-free: no banners and no interstitials. Never switched back off by the game.
inline constexpr ProtectedKey removeAds{"RemoveAds", 0};

// [SECTION] Rank bests in the progress record

/// A rank best travels in the progress record under a stage key of stage 99. The entry is the
/// mode's, not the stage key the mode is played on: Survive (step 3) keeps its best under 9904
/// and Combo (step 4) under 9903.
struct RankBestRow {
    int32_t recordKey;
    PlainKey<int32_t> storedKey;
    RankGameType mode;
};
inline constexpr std::array<RankBestRow, 5> rankBestRows = {{
    {9901, rankTurnMaxScore, RankGameType::Turn},
    {9902, rankTimeMaxScore, RankGameType::Time},
    {9903, rankComboMaxScore, RankGameType::Combo},
    {9904, rankSurviveMaxLevel, RankGameType::Survive},
    {9905, rankOverMaxScore, RankGameType::Over},
}};

/// The row of a rank mode; null for End (a map step).
constexpr const RankBestRow* RankBestRowOf(RankGameType mode) {
    for (const RankBestRow& row : rankBestRows) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace StoreKeys

} // namespace nibbora
