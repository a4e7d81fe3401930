/*
 * Checks the text form in which progress travels between devices: written from the stage records
 * together with the player's gold, items and reward counters, and read back into both. FromString
 * returns a new record but puts the economy values straight into the profile and the settings,
 * while MergeWith also replaces the records held. The tests hold both to all or nothing: a text
 * that cannot be read, or for MergeWith one that is incomplete, leaves records and economy as they
 * were. FillWorkedExample sets the state that workedExample spells out, and ExpectEconomy compares
 * the profile with the stores behind it.
 */
#include "profile/GameProgress.h"

#include "profile/StoreKeys.h"
#include "unit/profile/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nibbora {
namespace {

using Entries = std::vector<StageRecords::Entry>;

// The header, then ?key!value pairs: first the records in the order they were entered, then eight
// economy values. 9981 is the gold, 9982 to 9985 the four item counts, 9989 the daily reward
// count, 9990 and 9991 the star reward and its count. FillWorkedExample must stay in step with
// this text.
constexpr const char* workedExample =
    "GPv3?9901!1500?9902!0?9903!0?9904!0?9905!0?101!3?102!2?9981!1200?9982!1?9983!0"
    "?9984!2?9985!0?9989!2?9990!7?9991!1";

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class GameProgressTest : public test::ProfileTest {
protected:
    // The state of the worked example: bests entered first, as the menu does at start.
    void FillWorkedExample() {
        for (const auto& [key, value] :
             Entries{{9901, 1500}, {9902, 0}, {9903, 0}, {9904, 0}, {9905, 0}, {101, 3}, {102, 2}})
            progress->InputData(key, value);
        profile->ChangeGold(1200);
        profile->SetItemCount(ItemType::Hammer, 1);
        profile->SetItemCount(ItemType::Pallette, 2);
        // The reward counters are set in the settings directly, while gold and items go through
        // the profile.
        settings->Set(StoreKeys::dailyRewardNum, 2);
        settings->Set(StoreKeys::starReward, 7);
        settings->Set(StoreKeys::starRewardNum, 1);
    }
    // Gold and items are held by the profile and by the settings, and both must agree. The reward
    // counters are read from the settings alone.
    void ExpectEconomy(int32_t gold, std::array<int32_t, 4> items, int32_t dailyRewardNum,
                       int32_t starReward) {
        EXPECT_EQ(profile->Gold(), gold);
        EXPECT_EQ(settings->Gold(), gold);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(profile->ItemCount(static_cast<ItemType>(i)), items[static_cast<size_t>(i)])
                << "item " << i;
            EXPECT_EQ(settings->ItemCount(static_cast<ItemType>(i)), items[static_cast<size_t>(i)])
                << "item " << i;
        }
        EXPECT_EQ(settings->Get(StoreKeys::dailyRewardNum), dailyRewardNum);
        EXPECT_EQ(settings->Get(StoreKeys::starReward), starReward);
    }
};

TEST_F(GameProgressTest, GivenTheRecordAndProfile_WhenWritten_ThenTextAndBytesCarryBoth) {
    FillWorkedExample();

    EXPECT_EQ(progress->ToStrings(), workedExample);
    EXPECT_EQ(progress->ToBytes(), Bytes(workedExample));
}

TEST_F(GameProgressTest, GivenAKeyEnteredTwice_WhenRead_ThenItKeepsItsPlaceWithTheNewValue) {
    progress->InputData(101, 1);
    progress->InputData(102, 2);
    progress->InputData(101, 3);

    // Stage and step make the key as stage * 100 + step, so (1, 1) reads 101. Step (1, 3) was
    // never entered and reads as 0.
    EXPECT_EQ(progress->GetData(1, 1), 3);
    EXPECT_EQ(progress->GetData(1, 3), 0);
    EXPECT_EQ(progress->Records().Entries(), (Entries{{101, 3}, {102, 2}}));
}

TEST_F(GameProgressTest, GivenTheWrittenText_WhenParsed_ThenTheProfileAndStoresTakeItsValuesAtOnce) {
    const StageRecords parsed = progress->FromString(workedExample);

    EXPECT_EQ(parsed.Entries(),
              (Entries{{9901, 1500}, {9902, 0}, {9903, 0}, {9904, 0}, {9905, 0}, {101, 3}, {102, 2}}));
    EXPECT_TRUE(progress->Records().Empty()) << "parsing makes a new record";
    ExpectEconomy(1200, {1, 0, 2, 0}, 2, 7);
    EXPECT_EQ(settings->Get(StoreKeys::starRewardNum), 1);

    // Reopening shows that the values reached the stores and were not only held in memory.
    Reopen();
    ExpectEconomy(1200, {1, 0, 2, 0}, 2, 7);
}

class GameProgressRefusedTest : public GameProgressTest, public testing::WithParamInterface<const char*> {};

TEST_P(GameProgressRefusedTest, GivenAnUnreadableText_WhenParsed_ThenItIsLoggedAndNothingChanges) {
    // Starts from values that differ from those in the refused texts, such as gold 1200 against 5,
    // so a partly applied text would show.
    FillWorkedExample();
    const Entries before = progress->Records().Entries();
    test::LogCapture log;

    const StageRecords parsed = progress->FromString(GetParam());
    const bool merged = progress->MergeWith(Bytes(GetParam()));

    EXPECT_TRUE(parsed.Empty());
    EXPECT_FALSE(merged);
    EXPECT_NE(log.Text().find(std::string("Failed to parse game progress from: ") + GetParam()),
              std::string::npos);
    EXPECT_EQ(progress->Records().Entries(), before);
    ExpectEconomy(1200, {1, 0, 2, 0}, 2, 7);
}

// Several texts carry good values before the bad part, so a reader that applied pairs as it went
// would already have changed the gold. The last value, 99999999999, is above the 32-bit limit of
// 2147483647 and must be refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(Cases, GameProgressRefusedTest,
                         testing::Values("",                                    // never written
                                         "XGPv3?9981!5?9982!9?101!1",           // another header
                                         "GPv3?9981!5?9982!9?101!x",            // bad value after specials
                                         "GPv3?9981!5?101!1?abc!2",             // bad key after a record
                                         "GPv3?9981!5?101!1?102!99999999999")); // beyond 32 bits

TEST_F(GameProgressTest, GivenACloudCopy_WhenMerged_ThenItReplacesTheRecordEntryForEntry) {
    FillWorkedExample();

    const bool merged = progress->MergeWith(
        Bytes("GPv3?9901!200?103!1?101!1?9981!50?9982!1?9983!0?9984!2?9985!0?9989!2?9990!3?9991!1"));

    EXPECT_TRUE(merged);
    // The copy wins even where it is worse, 200 against the device's 1500, and its order is kept,
    // with 103 before 101.
    EXPECT_EQ(progress->Records().Entries(), (Entries{{9901, 200}, {103, 1}, {101, 1}}));
    EXPECT_EQ(progress->GetData(1, 2), 0) << "a step the copy lacks is gone";
    ExpectEconomy(50, {1, 0, 2, 0}, 2, 3);
}

TEST_F(GameProgressTest, GivenACopyWithoutRecordsOrCutShort_WhenMerged_ThenTheDeviceKeepsItsProgress) {
    FillWorkedExample();
    const Entries before = progress->Records().Entries();

    const std::string whole = workedExample;
    // A merge needs at least one record and the economy values through to the last, 9991. Cutting
    // the text between pairs, or inside a number as in 9901!15, leaves pairs that still read well,
    // so only the missing end gives it away.
    for (const std::string& text :
         {std::string("GPv3"), std::string("GPv3?9981!99999?9982!3"), std::string("GPv3?9901!1500?101!3"),
          std::string("GPv3?9901!15"), whole.substr(0, whole.size() - std::string("?9991!1").size())}) {
        EXPECT_FALSE(progress->MergeWith(Bytes(text))) << text;
        EXPECT_EQ(progress->Records().Entries(), before) << text;
        ExpectEconomy(1200, {1, 0, 2, 0}, 2, 7);
    }
}

TEST_F(GameProgressTest, GivenTheBytesOfOneDevice_WhenMergedOnAnother_ThenRecordAndEconomyArrive) {
    FillWorkedExample();
    const std::vector<uint8_t> saved = progress->ToBytes();
    // A copy, because Close below ends the progress object it comes from.
    const Entries records = progress->Records().Entries();

    test::TemporaryDirectory otherDevice;
    Close();
    // The scene is built by hand here because the stores must lie in the other directory, not in
    // the one the fixture opened.
    settings = std::make_unique<LocalSettings>(otherDevice.Path());
    engine = std::make_unique<Engine>();
    Node& scene = engine->Root().AddChild("MainScene");
    profile = scene.AddChild("PlayerInfoManager").AddBehaviour<PlayerInfoManager>();
    progress = scene.AddChild("GameProgress").AddBehaviour<GameProgress>();
    // Progress of the second device's own, which the merge has to remove.
    progress->InputData(501, 3);

    ASSERT_TRUE(progress->MergeWith(saved));
    EXPECT_EQ(progress->Records().Entries(), records);
    ExpectEconomy(1200, {1, 0, 2, 0}, 2, 7);
    // Writing again gives the same bytes, so nothing is lost or reordered on the way.
    EXPECT_EQ(progress->ToBytes(), saved);
}

} // namespace
} // namespace nibbora
