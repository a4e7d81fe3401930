// The driver speaks enumerations by member name: every name must read back as its member.

#include "definitions/EnumNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nibbora {
namespace {

// Checks both directions for each table entry. The set's insert reports false for a name already
// seen, which would make reading it back ambiguous.
template <typename Enum> void ExpectRoundTrip() {
    std::set<std::string_view> seen;
    for (const auto& [member, name] : EnumNames::Table<Enum>::entries) {
        EXPECT_TRUE(seen.insert(name).second) << "name used twice: " << name;
        EXPECT_EQ(EnumNames::ToString(member), name);
        EXPECT_EQ(EnumNames::FromString<Enum>(name), member) << name;
    }
}

TEST(EnumNamesTest, GivenEveryEnumeration_WhenAMemberIsWrittenAndRead_ThenItComesBackUnchanged) {
    ExpectRoundTrip<BallType>();
    ExpectRoundTrip<BombType>();
    ExpectRoundTrip<ItemType>();
    ExpectRoundTrip<KillEffectType>();
    ExpectRoundTrip<LimitType>();
    ExpectRoundTrip<GoalType>();
    ExpectRoundTrip<AdRequestType>();
    ExpectRoundTrip<RankGameType>();
    ExpectRoundTrip<LanguageType>();
    // The round trip walks only the table, so it cannot notice a member that has no entry;
    // comparing sizes does.
    EXPECT_EQ(EnumNames::Table<BombType>::entries.size(), static_cast<size_t>(CountOf<BombType>() + 1));
    EXPECT_EQ(EnumNames::Table<LanguageType>::entries.size(), static_cast<size_t>(DataMaster::languageCount));
}

TEST(EnumNamesTest, GivenTextThatNamesNoMember_WhenRead_ThenNothingIsFoundAndBadValuesWriteAsQuestionMark) {
    // Matching is exact over the whole text: an extra letter, an empty string and a trailing space
    // all find nothing.
    EXPECT_FALSE(EnumNames::FromString<BombType>("bombm").has_value());
    EXPECT_FALSE(EnumNames::FromString<BallType>("").has_value());
    EXPECT_FALSE(EnumNames::FromString<LimitType>("Turn ").has_value());
    // A value outside the enumeration still writes something printable.
    EXPECT_EQ(EnumNames::ToString(static_cast<BallType>(99)), "?");
}

} // namespace
} // namespace nibbora
