/*
 * Checks how a sprite table is filled from a manifest and how its entries are then picked by
 * index, letter, kind or language. CompleteTable builds a manifest from FieldShapes, so a test can
 * start from a table without holes, damage chosen entries and compare the problems Load returns.
 * Because its names carry their field and position, a picked name tells which slot an index rule
 * reached. The shipped art goes through the same Load, and a last test follows the shared instance
 * pointer through the life of a scene.
 */
#include "presentation/ResourceManager.h"

#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/SpriteManifest.h"

#include <gtest/gtest.h>

#include <string>

namespace nibbora {
namespace {

// Matches part of a message, so extra text around the wanted words does not matter. A test that
// must also rule out further problems has to check the size of the list itself.
bool HasProblem(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& problem : problems) {
        if (problem.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// A manifest whose table fills every field with numbered names: "field" or "field#i".
SpriteManifest CompleteTable() {
    SpriteManifest manifest;
    for (const auto& [field, count] : ResourceManager::FieldShapes()) {
        SpriteTableEntry entry;
        entry.isList = count >= 0;
        // A negative count marks a field holding one name, 0 a list of free length, and a positive
        // count a list of exactly that length. Free lists get three names here, so 0 gives
        // "field#0" to "field#2".
        const int entries = count < 0 ? 1 : count == 0 ? 3 : count;
        for (int i = 0; i < entries; ++i)
            entry.names.push_back(count < 0 ? field : field + "#" + std::to_string(i));
        manifest.table[field] = entry;
    }
    return manifest;
}

TEST(ResourceManagerTest, GivenTheShippedArt_WhenLoaded_ThenEveryEntryIsFilledWithoutProblems) {
    const SpriteManifest manifest = SpriteManifest::LoadFile(ContentPaths::Content("art/sprites.json"));
    ASSERT_TRUE(manifest.errors.empty()) << testing::PrintToString(manifest.errors);
    ResourceManager table;
    // Comparing with an empty list rather than calling empty() makes a failure print the problems.
    EXPECT_EQ(table.Load(manifest), std::vector<std::string>{});
    // A filled field is not enough: its name must also lead to an entry in the manifest.
    EXPECT_NE(manifest.Find(table.ballSprites[static_cast<int>(BallType::Puple)]), nullptr);
    EXPECT_NE(manifest.Find(table.saveSuccessEN), nullptr);
    EXPECT_FALSE(table.tutotialImage.empty());
}

TEST(ResourceManagerTest, GivenHolesInTheTable_WhenLoaded_ThenEachIsReportedByFieldAndShowsThePlaceholder) {
    // Each edit below makes one kind of hole: a field gone, a list one short, a list where one
    // name belongs, an empty list, and a name no field has.
    SpriteManifest manifest = CompleteTable();
    manifest.table.erase("bossSprite");
    manifest.table["rockSprites"].names.pop_back();
    manifest.table["ballLinkSprite"] = {true, {"a", "b"}};
    manifest.table["tutotialSmallImage"].names.clear();
    manifest.table["bosSprite"] = {false, {"typo"}};
    ResourceManager table;
    const std::vector<std::string> problems = table.Load(manifest);
    EXPECT_TRUE(HasProblem(problems, "ResourceManager.bossSprite: missing from sprites.json"));
    EXPECT_TRUE(HasProblem(problems, "ResourceManager.rockSprites: 2 sprites, 3 wanted"));
    EXPECT_TRUE(HasProblem(problems, "ResourceManager.ballLinkSprite: must be one sprite name"));
    EXPECT_TRUE(HasProblem(problems, "ResourceManager.tutotialSmallImage: the list is empty"));
    EXPECT_TRUE(HasProblem(problems, "ResourceManager.bosSprite: no such entry"));
    // With the five messages found above, the exact count shows that the untouched fields raise no
    // problem.
    EXPECT_EQ(problems.size(), 5u);
    EXPECT_EQ(table.bossSprite, SpriteManifest::placeholderName);
    EXPECT_EQ(table.rockSprites[1], "rockSprites#1");
    // Only the lost slot is filled in. The list keeps its length of three and its first names, so
    // indexes into it stay valid.
    EXPECT_EQ(table.rockSprites[2], SpriteManifest::placeholderName);
    // An empty free list ends up with one placeholder, so its first entry can be read.
    EXPECT_EQ(table.tutotialSmallImage, std::vector<std::string>{SpriteManifest::placeholderName});
}

class ResourceManagerIndexTest : public testing::Test {
protected:
    // The index tests mean something only on a full table, so a problem in Load stops them here.
    void SetUp() override { ASSERT_TRUE(table.Load(CompleteTable()).empty()); }
    ResourceManager table;
};

TEST_F(ResourceManagerIndexTest, GivenTheIndexRules_WhenAsked_ThenEachPicksItsEntry) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Goals 5 to 15 map to goal minus 4, others to 0. Ball sprites lie in rows of three with the
    // second argument counted from 1: (2, 3) gives 2 * 3 + 3 - 1 = 8, while (2, 4) gives 9 and
    // yields the placeholder. Rock and UFO indexes are held to the list's ends instead, so 7 and 9
    // both give 2 and -4 gives 0. Languages without their own art take the English one.
    const Case cases[] = {
        {table.GroundSprite('C'), "groundSprites#3"},
        {table.GroundSprite('B'), "groundSprites#2"},
        {table.GroundSprite('A'), "groundSprites#1"},
        {table.GroundSprite('\0'), "groundSprites#1"},
        {table.RockSprite(0), "rockSprites#0"},
        {table.RockSprite(1), "rockSprites#1"},
        {table.RockSprite(7), "rockSprites#2"},
        {table.OverGoalSprite(4), "overGoalSprite#0"},
        {table.OverGoalSprite(5), "overGoalSprite#1"},
        {table.OverGoalSprite(15), "overGoalSprite#11"},
        {table.OverGoalSprite(16), "overGoalSprite#0"},
        {table.FlowerBallSprite(0, 1), "flowerBallSprites#0"},
        {table.FlowerBallSprite(2, 3), "flowerBallSprites#8"},
        {table.FruitsBallSprite(3, 1), "fruitsBallSprites#9"},
        {table.ClearTypeSprite(LimitType::Time, GoalType::Boss, false), "clearTypeTimeSprites#3"},
        {table.ClearTypeSprite(LimitType::Turn, GoalType::Combo, false), "clearTypeTurnSprites#10"},
        {table.ClearTypeSprite(LimitType::Turn, GoalType::Star, true), "clearTypeTurnSprites#11"},
        {table.BallUFOSprite(-4), "ballUFOSprites#0"},
        {table.BallUFOSprite(9), "ballUFOSprites#2"},
        {table.BallUFOFrontSprite(1), "ballUFOFrontSprites#1"},
        {table.PlayButton(LanguageType::Japanese), "playButtonJP"},
        {table.PlayButton(LanguageType::Korean), "playButtonKR"},
        {table.PlayButton(LanguageType::Thai), "playButtonEN"},
        {ResourceManager::ByLanguage(LanguageType::English, table.rateTextEN, table.rateTextKR),
         "rateTextEN"},
        {ResourceManager::ByLanguage(LanguageType::German, table.rateTextEN, table.rateTextKR), "rateTextEN"},
        {ResourceManager::ByLanguage(LanguageType::Korean, table.rateTextEN, table.rateTextKR), "rateTextKR"},
        {table.FlowerBallSprite(2, 4), SpriteManifest::placeholderName},
        {ResourceManager::At(table.bombSprites, static_cast<int>(BombType::End)),
         SpriteManifest::placeholderName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(table.ClampUfoIndex(99), 2);
}

TEST(ResourceManagerSceneTest,
     GivenATableInTheScene_WhenAskedForTheInstance_ThenItIsFoundAndForgottenWithTheScene) {
    // The pointer is static and outlives a test, so a table left registered earlier would spoil
    // what follows.
    ASSERT_EQ(ResourceManager::instance, nullptr);
    {
        Engine engine;
        Node& holder = engine.Root().AddChild("Resources");
        ResourceManager* table = holder.AddBehaviour<ResourceManager>();
        EXPECT_EQ(ResourceManager::getInstance(), table);
    }
    // The engine went with the block and took the table along. The static pointer has to be
    // cleared then, or getInstance would hand out a destroyed object.
    EXPECT_EQ(ResourceManager::instance, nullptr);
    EXPECT_EQ(ResourceManager::getInstance(), nullptr);
}

} // namespace
} // namespace nibbora
