/*
 * Loads sprite manifests from the fixture file and from JSON written in the tests, then checks the
 * sprites, the table and the messages. LoadText takes the JSON, the name to use in messages and
 * the art folder; LoadFile takes a path. Both hand back a manifest even when something is wrong:
 * usable records stay, and `errors` tells where each problem lies, as in "sprites.json:
 * /sprites/1/name". The tests look for pieces of those messages, so changing a path or a phrase in
 * them breaks tests.
 */
#include "platform/SpriteManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nibbora {
namespace {

const std::filesystem::path kArt = std::filesystem::path(__FILE__).parent_path() / "data" / "art";

bool HasErrorContaining(const SpriteManifest& manifest, const std::string& text) {
    for (const std::string& error : manifest.errors) {
        if (error.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(SpriteManifestTest, GivenTheFixture_WhenLoading_ThenSpritesAndTableAreRead) {
    const SpriteManifest manifest = SpriteManifest::LoadFile(kArt / "sprites.json");
    // The same fixture names a missing and a broken picture, yet there are no errors: loading
    // reads the list, and bad art comes to light when an atlas is built.
    EXPECT_TRUE(manifest.errors.empty());
    ASSERT_EQ(manifest.sprites.size(), 4u);
    const SpriteInfo* panel = manifest.Find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width, 48);
    EXPECT_EQ(panel->pivot, (Point2{0.5f, 0.0f}));
    EXPECT_TRUE(panel->HasBorder());
    // A hundred units of picture size make one world unit, so 48 by 24 becomes 0.48 by 0.24.
    EXPECT_EQ(manifest.WorldSize(*panel), (Point2{0.48f, 0.24f}));
    // Asserted first, because `at` throws on a name that is not in the table.
    ASSERT_EQ(manifest.table.count("ballSprites"), 1u);
    EXPECT_TRUE(manifest.table.at("ballSprites").isList);
    EXPECT_EQ(manifest.table.at("ballSprites").names.size(), 5u);
    EXPECT_FALSE(manifest.table.at("bossSprite").isList);
}

// `text` is a complete JSON value that the test pastes into a sprite list. Both members point to
// string literals, so copying the struct is enough.
struct BadRecord {
    const char* text;
    const char* error; // a piece of the message that names the place
};

// Adds nothing of its own, but TEST_P needs a fixture class that carries the parameter type.
class SpriteManifestBadRecordTest : public testing::TestWithParam<BadRecord> {};

TEST_P(SpriteManifestBadRecordTest, GivenABadRecord_WhenLoading_ThenItIsSkippedWithItsPlaceAndTheRestLoads) {
    // The good record comes first, so the bad one is number 1 in every expected path, and the
    // repeated name has something to clash with. The table refers to "ok", so it adds no error of
    // its own.
    const std::string text =
        std::string(R"({"sprites": [{"name": "ok", "file": "ok.svg", "width": 4, "height": 4}, )") +
        GetParam().text + R"(], "table": {"bossSprite": "ok"}})";
    const SpriteManifest manifest = SpriteManifest::LoadText(text, "sprites.json", kArt);
    EXPECT_TRUE(HasErrorContaining(manifest, GetParam().error)) << testing::PrintToString(manifest.errors);
    EXPECT_NE(manifest.Find("ok"), nullptr);
    EXPECT_EQ(manifest.sprites.size(), 1u);
}

// Two cases name a file outside the art folder, one by climbing out with ".." and one by an
// absolute path; both must be refused at the `file` field. The last case is valid JSON but not an
// object, so its path stops at the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteManifestBadRecordTest,
    testing::Values(
        BadRecord{R"({"file": "a.svg", "width": 4, "height": 4})", "sprites.json: /sprites/1/name"},
        BadRecord{R"({"name": "ok", "file": "b.svg", "width": 4, "height": 4})", "defined twice"},
        BadRecord{R"({"name": "up", "file": "../../secret.svg", "width": 4, "height": 4})",
                  "/sprites/1/file"},
        BadRecord{R"({"name": "abs", "file": "/etc/x.svg", "width": 4, "height": 4})", "/sprites/1/file"},
        BadRecord{R"({"name": "flat", "file": "f.svg", "width": 0, "height": 4})", "/sprites/1/width"},
        BadRecord{R"("just a string")", "/sprites/1: must be an object"}));

TEST(SpriteManifestTest, GivenTableProblems_WhenLoading_ThenEachNamesTheField) {
    // The sprite list is empty, so even well-formed names cannot be found. Each entry fails in
    // another way, and one pass must report them all instead of stopping at the first.
    const SpriteManifest manifest = SpriteManifest::LoadText(
        R"({"sprites": [], "table": {"bossSprite": "nope", "rockSprites": ["a", 3], "ballLinkSprite": 7}, "extra": 1})",
        "sprites.json", kArt);
    EXPECT_TRUE(HasErrorContaining(manifest, "/table/bossSprite: no sprite named \"nope\""));
    EXPECT_TRUE(HasErrorContaining(manifest, "/table/rockSprites/0: no sprite named \"a\""));
    EXPECT_TRUE(HasErrorContaining(manifest, "/table/rockSprites/1: must be a sprite name"));
    EXPECT_TRUE(HasErrorContaining(manifest, "/table/ballLinkSprite: must be a sprite name or a list"));
    EXPECT_TRUE(HasErrorContaining(manifest, "/extra: unknown key"));
    ASSERT_EQ(manifest.table.count("rockSprites"), 1u);
    // A bad entry is replaced by the placeholder and not removed, so the list keeps its length and
    // later entries keep their index.
    EXPECT_EQ(manifest.table.at("rockSprites").names[1], SpriteManifest::placeholderName);
}

TEST(SpriteManifestTest, GivenNoFileOrBrokenJson_WhenLoading_ThenTheManifestIsEmptyWithAnError) {
    const SpriteManifest missing = SpriteManifest::LoadFile(kArt / "nothing.json");
    EXPECT_TRUE(HasErrorContaining(missing, "nothing.json: cannot be read"));
    // The JSON breaks off inside the list, so there is no record to save and the message names the
    // file alone.
    const SpriteManifest broken = SpriteManifest::LoadText("{\"sprites\": [", "sprites.json", kArt);
    EXPECT_TRUE(HasErrorContaining(broken, "sprites.json: not a JSON object"));
    EXPECT_TRUE(broken.sprites.empty());
}

TEST(SpriteManifestTest,
     GivenAnOnDemandArea_WhenLoading_ThenLargePicturesLoadOnDemandUnlessTheySayOtherwise) {
    // The area is width times height, and reaching the limit is enough: 31 × 32 = 992 stays below
    // 1000, while 40 × 25 = 1000 counts as large. A sprite's own "onDemand" wins over its size
    // both ways, for 100 × 100 set to false and for 4 × 4 set to true.
    const SpriteManifest manifest = SpriteManifest::LoadText(R"({"onDemandArea": 1000, "sprites": [
        {"name": "small", "file": "dot.svg", "width": 31, "height": 32},
        {"name": "exact", "file": "dot.svg", "width": 40, "height": 25},
        {"name": "large", "file": "dot.svg", "width": 100, "height": 100},
        {"name": "keptLarge", "file": "dot.svg", "width": 100, "height": 100, "onDemand": false},
        {"name": "askedSmall", "file": "dot.svg", "width": 4, "height": 4, "onDemand": true}]})",
                                                             "sprites.json", kArt);
    EXPECT_TRUE(manifest.errors.empty());
    const std::pair<const char*, bool> expected[] = {
        {"small", false}, {"exact", true}, {"large", true}, {"keptLarge", false}, {"askedSmall", true}};
    for (const auto& [name, onDemand] : expected) {
        // Asserted because the next line dereferences the result.
        ASSERT_NE(manifest.Find(name), nullptr) << name;
        EXPECT_EQ(manifest.Find(name)->onDemand, onDemand) << name;
    }
    // Without the area nothing is on demand by size; bad values are errors that change nothing.
    const SpriteManifest bad = SpriteManifest::LoadText(R"({"onDemandArea": -5, "sprites": [
        {"name": "large", "file": "dot.svg", "width": 100, "height": 100, "onDemand": "yes"}]})",
                                                        "sprites.json", kArt);
    EXPECT_TRUE(HasErrorContaining(bad, "/onDemandArea"));
    EXPECT_TRUE(HasErrorContaining(bad, "/sprites/0/onDemand"));
    ASSERT_NE(bad.Find("large"), nullptr);
    // Had the limit of -5 been used, every picture would be above it and this would be true. The
    // unusable "yes" does not count as a yes either, so the default of false remains.
    EXPECT_FALSE(bad.Find("large")->onDemand);
}

TEST(SpriteManifestTest, GivenCanvasFolders_WhenLoading_ThenOnlyPicturesInsideThemAreCanvasPictures) {
    // Folders are matched as whole path parts at any depth: "ui/menus/button.svg" is inside "ui",
    // but "hudson.svg" merely begins with the letters of "hud" and must stay outside.
    const SpriteManifest manifest = SpriteManifest::LoadText(R"({"canvasFolders": ["hud", "ui"], "sprites": [
        {"name": "frame", "file": "hud/frame.svg", "width": 8, "height": 8},
        {"name": "deep", "file": "ui/menus/button.svg", "width": 8, "height": 8},
        {"name": "ball", "file": "balls/red.svg", "width": 8, "height": 8},
        {"name": "lookalike", "file": "hudson.svg", "width": 8, "height": 8}]})",
                                                             "sprites.json", kArt);
    EXPECT_TRUE(manifest.errors.empty());
    const std::pair<const char*, bool> expected[] = {
        {"frame", true}, {"deep", true}, {"ball", false}, {"lookalike", false}};
    for (const auto& [name, canvas] : expected) {
        ASSERT_NE(manifest.Find(name), nullptr) << name;
        EXPECT_EQ(manifest.Find(name)->canvas, canvas) << name;
    }
    // A bare string where a list is expected is an error and not a list of one. The sprite itself
    // still loads, as an ordinary picture.
    const SpriteManifest bad = SpriteManifest::LoadText(R"({"canvasFolders": "hud", "sprites": [
        {"name": "frame", "file": "hud/frame.svg", "width": 8, "height": 8}]})",
                                                        "sprites.json", kArt);
    EXPECT_TRUE(HasErrorContaining(bad, "/canvasFolders"));
    EXPECT_FALSE(bad.Find("frame")->canvas);
}

} // namespace
} // namespace nibbora
