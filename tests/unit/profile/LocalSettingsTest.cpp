/*
 * Exercises LocalSettings against a temporary directory: values are set, the object is dropped at
 * the end of a block, and a second object on the same directory must read them back. Gold, item
 * counts and the ad-free flag are expected in the sealed store, the other settings in the plain
 * one, and some tests open the files directly to tell the two apart. The fixture puts the store's
 * key into the environment before a test body builds its settings. The last tests cover batched
 * writes and which of two live objects counts as current.
 */
#include "profile/LocalSettings.h"

#include "profile/StoreKeys.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace nibbora {
namespace {

class LocalSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // The final argument 1 overwrites a value already in the environment, so the tests use the
        // same key on any machine.
        setenv(ProtectedStore::keyVariable,
               "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
    }
    void TearDown() override { unsetenv(ProtectedStore::keyVariable); }

    // The test framework builds a new fixture for each test, so no test sees values left by
    // another.
    test::TemporaryDirectory dir;
};

TEST_F(LocalSettingsTest, GivenAFreshProfile_WhenRead_ThenEveryKeyHasItsDefault) {
    LocalSettings settings(dir.Path());

    EXPECT_EQ(settings.Get(StoreKeys::language), -1);
    EXPECT_FLOAT_EQ(settings.Get(StoreKeys::displayRatio), 1.78f);
    EXPECT_FLOAT_EQ(settings.Get(StoreKeys::musicOn), 1.0f);
    EXPECT_FLOAT_EQ(settings.Get(StoreKeys::seOn), 1.0f);
    EXPECT_EQ(settings.Get(StoreKeys::dailyRewardTime), 0);
    EXPECT_EQ(settings.Get(StoreKeys::lastSaveTime), "");
    EXPECT_EQ(settings.GetStageStar(101), 0);
    EXPECT_EQ(settings.Gold(), 0);
    for (int32_t i = 0; i < CountOf<ItemType>(); ++i)
        EXPECT_EQ(settings.ItemCount(static_cast<ItemType>(i)), 0);
    EXPECT_FALSE(settings.IsRemovedAds());
}

TEST_F(LocalSettingsTest, GivenValuesSetWithoutAnExplicitSave_WhenReopened_ThenTheyAreReadBack) {
    {
        // The inner block ends this object's life before the second one opens the directory. There
        // is no save call, so the values must be on disk by the time the destructor returns.
        LocalSettings settings(dir.Path());
        settings.Set(StoreKeys::language, static_cast<int32_t>(LanguageType::Portuguese));
        settings.Set(StoreKeys::musicOn, 0.0f);
        settings.Set(StoreKeys::lastSaveDay, "2024-03-07");
        settings.SetStageStar(1205, 2);
        settings.SetReviewCheck(6, 1);
        settings.SetGold(1200);
        settings.SetItemCount(ItemType::Pallette, 2);
        settings.Set(StoreKeys::removeAds, 1);
    }
    LocalSettings reopened(dir.Path());

    EXPECT_EQ(reopened.Get(StoreKeys::language), static_cast<int32_t>(LanguageType::Portuguese));
    EXPECT_FLOAT_EQ(reopened.Get(StoreKeys::musicOn), 0.0f);
    EXPECT_EQ(reopened.Get(StoreKeys::lastSaveDay), "2024-03-07");
    EXPECT_EQ(reopened.GetStageStar(1205), 2);
    EXPECT_EQ(reopened.GetReviewCheck(6), 1);
    EXPECT_EQ(reopened.Gold(), 1200);
    EXPECT_EQ(reopened.ItemCount(ItemType::Pallette), 2);
    EXPECT_TRUE(reopened.IsRemovedAds());
}

TEST_F(LocalSettingsTest, GivenGoldItemsAndAdFree_WhenWritten_ThenOnlyTheProtectedStoreHoldsThem) {
    LocalSettings settings(dir.Path());
    settings.SetGold(700);
    settings.SetItemCount(ItemType::Hammer, 3);
    settings.Set(StoreKeys::removeAds, 1);

    const auto sealed = settings.Protected().AllValues();
    // The literal names pin the keys used in the store: a renamed key makes at() throw and the
    // test fail, even if reading and writing still agree with each other.
    EXPECT_EQ(sealed.at("Gold"), 700);
    EXPECT_EQ(sealed.at("Item1"), 3);
    EXPECT_EQ(sealed.at("RemoveAds"), 1);
    for (const char* key : {"Gold", "Item1", "RemoveAds"})
        EXPECT_FALSE(settings.Plain().HasKey(key)) << key;
}

TEST_F(LocalSettingsTest, GivenAnItemTypeOutsideTheFour_WhenSet_ThenNothingIsStored) {
    LocalSettings settings(dir.Path());

    settings.SetItemCount(ItemType::End, 9);

    EXPECT_EQ(settings.ItemCount(ItemType::End), 0);
    // The size check also catches a value stored under some other name, which reading End back as
    // 0 would not show.
    EXPECT_EQ(settings.Protected().AllValues().size(), 0u);
}

TEST_F(LocalSettingsTest, GivenASealedValueCopiedOverGold_WhenReopened_ThenGoldReadsAsItsDefault) {
    {
        LocalSettings settings(dir.Path());
        settings.SetGold(10);
        settings.SetItemCount(ItemType::Hammer, 99999);
    }
    test::RawStoreFile raw(dir.Path() / ProtectedStore::fileName);
    // The blob sealed for Item1 now sits under Gold. Gold must read as neither 99999 nor its old
    // 10 but as 0, so a sealed value counts only under the name it was sealed for, while Item1
    // itself stays readable.
    raw.SetBlob("Gold", raw.Blob("Item1"));

    LocalSettings reopened(dir.Path());

    EXPECT_EQ(reopened.Gold(), 0);
    EXPECT_EQ(reopened.ItemCount(ItemType::Hammer), 99999);
}

TEST_F(LocalSettingsTest, GivenWritesInsideASaveBatch_WhenTheBatchEnds_ThenTheyReachTheDiskTogether) {
    LocalSettings settings(dir.Path());
    // The optional lets reset() end the batch in the middle of the test while the settings object
    // lives on.
    std::optional<LocalSettings::SaveBatch> batch(settings);
    settings.SetItemCount(ItemType::Bomb, 3);
    // Zero is also what an unset balance reads as, yet it must reach the file: the checks below
    // look for a stored entry, not for a value.
    settings.SetGold(0);
    settings.Set(StoreKeys::starReward, 4);

    // Each call opens the file anew, so the answer reflects the disk at that moment and not the
    // values held in memory.
    auto onDisk = [this](const char* file, std::string_view key) {
        return !test::RawStoreFile(dir.Path() / file).Blob(std::string(key)).empty();
    };
    const std::string_view bombKey = StoreKeys::itemCounts[static_cast<size_t>(ItemType::Bomb)].name;
    EXPECT_FALSE(onDisk(ProtectedStore::fileName, bombKey));
    EXPECT_FALSE(onDisk(ProtectedStore::fileName, StoreKeys::gold.name));
    EXPECT_FALSE(onDisk(PrefsStore::fileName, StoreKeys::starReward.name));

    batch.reset();

    EXPECT_TRUE(onDisk(ProtectedStore::fileName, bombKey));
    EXPECT_TRUE(onDisk(ProtectedStore::fileName, StoreKeys::gold.name));
    EXPECT_TRUE(onDisk(PrefsStore::fileName, StoreKeys::starReward.name));
}

TEST_F(LocalSettingsTest, GivenTwoLiveSettings_WhenTheNewerEnds_ThenTheOlderIsCurrentAgain) {
    LocalSettings older(dir.Path());
    {
        test::TemporaryDirectory otherDir;
        LocalSettings newer(otherDir.Path());
        // Building a second object makes it current without ending the first. Its end must hand
        // the role back, or Current() would point at a destroyed object.
        EXPECT_EQ(LocalSettings::Current(), &newer);
    }
    EXPECT_EQ(LocalSettings::Current(), &older);
}

} // namespace
} // namespace nibbora
