/*
 * Converts enumeration members to text and back through one constant table per enumeration.
 * ToString and FromString walk the same rows in opposite directions, so a row added to a table
 * serves both. The enumeration type selects the table at compile time, and a type without a
 * specialisation does not compile. There is no state beyond these constants, and both functions
 * can be used in constant expressions.
 */
#pragma once
// The member names of the game's enumerations as text, for the headless driver's answers and
// commands ("Red", "BombM", "Turn") and for logs. Names are spelt as the members are, including
// the game's own spellings ("Puple", "Pallette"); "End" is a name like any other.
//
//   EnumNames::ToString(BallType::Red)            -> "Red"
//   EnumNames::FromString<LimitType>("Time")      -> LimitType::Time
//   EnumNames::FromString<BombType>("bombm")      -> none (names are case-sensitive)

#include "definitions/DataMaster.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace nibbora::EnumNames {

/// One enumeration's members and names, in declaration order.
template <typename Enum> struct Table;

// End stands in the middle because further ball kinds follow it in the enumeration. The lookups
// compare members and do not index by value, so row order does not affect the result.
template <> struct Table<BallType> {
    // The size is written by hand. Too many rows fail to compile, but a size larger than the rows
    // leaves value-initialised pairs at the end, each holding Yellow with an empty name, and
    // FromString would then accept an empty name.
    static constexpr std::array<std::pair<BallType, std::string_view>, 14> entries = {{
        {BallType::Yellow, "Yellow"},
        {BallType::Green, "Green"},
        {BallType::Red, "Red"},
        {BallType::Puple, "Puple"},
        {BallType::Blue, "Blue"},
        {BallType::End, "End"},
        {BallType::Bomb, "Bomb"},
        {BallType::Boss, "Boss"},
        {BallType::Rock, "Rock"},
        {BallType::Drop, "Drop"},
        {BallType::Link, "Link"},
        {BallType::UFO, "UFO"},
        {BallType::Over, "Over"},
        {BallType::BigBoss, "BigBoss"},
    }};
};

// A member added to the enumeration without a row here still compiles; ToString then answers "?"
// for it and FromString does not find its name.
template <> struct Table<BombType> {
    static constexpr std::array<std::pair<BombType, std::string_view>, 4> entries = {{
        {BombType::BombS, "BombS"},
        {BombType::BombM, "BombM"},
        {BombType::BombL, "BombL"},
        {BombType::End, "End"},
    }};
};

// Bomb is 3 here and 6 in BallType, so the same text gives different numbers depending on the type
// asked for.
template <> struct Table<ItemType> {
    static constexpr std::array<std::pair<ItemType, std::string_view>, 5> entries = {{
        {ItemType::Hammer, "Hammer"},
        {ItemType::Rainbow, "Rainbow"},
        {ItemType::Pallette, "Pallette"},
        {ItemType::Bomb, "Bomb"},
        {ItemType::End, "End"},
    }};
};

// The texts are separate literals: renaming a member forces an edit of its row but does not change
// the string that commands and logs use.
template <> struct Table<KillEffectType> {
    static constexpr std::array<std::pair<KillEffectType, std::string_view>, 4> entries = {{
        {KillEffectType::Good, "Good"},
        {KillEffectType::Perfect, "Perfect"},
        {KillEffectType::Amazing, "Amazing"},
        {KillEffectType::End, "End"},
    }};
};

// FromString returns a filled optional for "End", so a caller that needs a real limit must rule
// out LimitType::End as well as an empty result.
template <> struct Table<LimitType> {
    static constexpr std::array<std::pair<LimitType, std::string_view>, 3> entries = {{
        {LimitType::Time, "Time"},
        {LimitType::Turn, "Turn"},
        {LimitType::End, "End"},
    }};
};

// Rock, Boss, Drop, UFO and Over are also BallType names with other values; Rock, for example, is
// 4 here and 8 there.
template <> struct Table<GoalType> {
    static constexpr std::array<std::pair<GoalType, std::string_view>, 12> entries = {{
        {GoalType::Star, "Star"},
        {GoalType::Special, "Special"},
        {GoalType::Score, "Score"},
        {GoalType::Boss, "Boss"},
        {GoalType::Rock, "Rock"},
        {GoalType::Jelly, "Jelly"},
        {GoalType::Drop, "Drop"},
        {GoalType::UFO, "UFO"},
        {GoalType::Over, "Over"},
        {GoalType::ClearAllStar, "ClearAllStar"},
        {GoalType::Combo, "Combo"},
        {GoalType::End, "End"},
    }};
};

template <> struct Table<AdRequestType> {
    static constexpr std::array<std::pair<AdRequestType, std::string_view>, 3> entries = {{
        {AdRequestType::HeartCharge, "HeartCharge"},
        {AdRequestType::ContinueGame, "ContinueGame"},
        {AdRequestType::End, "End"},
    }};
};

// Turn and Time are numbered the other way round from LimitType: "Time" gives 1 here and 0 there,
// so convert between the two by name or by case, not by casting the number.
template <> struct Table<RankGameType> {
    static constexpr std::array<std::pair<RankGameType, std::string_view>, 6> entries = {{
        {RankGameType::Turn, "Turn"},
        {RankGameType::Time, "Time"},
        {RankGameType::Survive, "Survive"},
        {RankGameType::Over, "Over"},
        {RankGameType::Combo, "Combo"},
        {RankGameType::End, "End"},
    }};
};

// Has no End row because LanguageType has no such member; FromString of "End" gives none for this
// type alone.
template <> struct Table<LanguageType> {
    static constexpr std::array<std::pair<LanguageType, std::string_view>, 15> entries = {{
        {LanguageType::English, "English"},
        {LanguageType::Korean, "Korean"},
        {LanguageType::ChineseSm, "ChineseSm"},
        {LanguageType::ChineseTr, "ChineseTr"},
        {LanguageType::Japanese, "Japanese"},
        {LanguageType::Spanish, "Spanish"},
        {LanguageType::Portuguese, "Portuguese"},
        {LanguageType::Russian, "Russian"},
        {LanguageType::Italian, "Italian"},
        {LanguageType::German, "German"},
        {LanguageType::French, "French"},
        {LanguageType::Indonesian, "Indonesian"},
        {LanguageType::Thai, "Thai"},
        {LanguageType::Arabic, "Arabic"},
        {LanguageType::Vietnamese, "Vietnamese"},
    }};
};

/// The member's name; "?" for a value that names no member (a corrupt cast).
template <typename Enum> constexpr std::string_view ToString(Enum value) {
    // The returned view points at a string literal, so it stays valid for the whole run.
    for (const auto& [member, name] : Table<Enum>::entries) {
        if (member == value) {
            return name;
        }
    }
    // Reached for a value such as 14 cast to BallType, whose rows stop at 13. No table has a row
    // named "?", so feeding this answer to FromString gives none.
    return "?";
}

/// The member of that exact name, or none.
template <typename Enum> constexpr std::optional<Enum> FromString(std::string_view name) {
    // Whole names are compared, not prefixes: "Bomb" is a BallType and an ItemType but matches
    // none of BombS, BombM and BombL.
    for (const auto& [member, memberName] : Table<Enum>::entries) {
        if (memberName == name) {
            return member;
        }
    }
    return std::nullopt;
}

} // namespace nibbora::EnumNames
