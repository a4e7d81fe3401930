// Scenes as data: a full scene file loads into nodes and parts; bad files and fields are reported
// with the file and the JSON path and skipped; binding widget fields by name reports every miss.

#include "platform/SceneLoader.h"

#include "platform/SceneBinder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace nibbora {
namespace {

// Fixtures are located beside this source file through __FILE__, so the source tree has to be
// present where the test runs.
const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

// [SECTION] Loading

TEST(SceneLoad, GivenTheHudFixture_WhenLoaded_ThenEveryPartIsRead) {
    Scene scene = SceneLoader::LoadFile(kData / "test_hud.json");
    // The message calls front() only when there is an error to show, as front() on an empty vector
    // is undefined. The assertion also guards the dereference of the root on the next line.
    ASSERT_TRUE(scene.Ok()) << (scene.errors.empty() ? "" : scene.errors.front());
    Node& root = *scene.root;

    EXPECT_EQ(scene.file, "test_hud.json");
    ASSERT_NE(root.canvas(), nullptr);
    EXPECT_FLOAT_EQ(root.canvas()->matchWidthOrHeight, 1.0f);

    TextLabel* score = root.Find("textScore")->text();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text, "0");
    EXPECT_EQ(score->align, TextAlign::Right);
    EXPECT_EQ(score->textCode, 7);
    // Colours are written as hex bytes and scaled to the range 0 to 1. A green byte of CC, for
    // example, is 204 / 255 = 0.8.
    EXPECT_FLOAT_EQ(score->color.g, 0.8f);
    EXPECT_EQ(root.Find("textScore")->rect()->size, (Point2{300, 60}));

    Node& frame = *root.Find("objBlackFrame");
    EXPECT_FALSE(frame.ActiveSelf());
    EXPECT_EQ(frame.image()->fillMethod, FillMethod::Radial360);
    ASSERT_EQ(frame.Tweens().size(), 2u);
    // A tween can be looked up by its name, as here, or by its kind, as on the next line.
    EXPECT_TRUE(frame.GetTween("fade")->ignoreTimeScale);
    Tween* scale = frame.GetTween(TweenKind::Scale);
    EXPECT_EQ(scale->from, (Float4{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(scale->to, (Float4{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(scale->curve, TweenCurve::Custom);
    EXPECT_EQ(scale->style, TweenStyle::PingPong);

    EXPECT_FALSE(root.Find("buttonPause")->button()->interactable);

    Node& ball = *root.Find("ball");
    EXPECT_TRUE(ball.isTemplate);
    EXPECT_FALSE(ball.ActiveSelf());
    EXPECT_EQ(ball.layer, 8);
    EXPECT_FLOAT_EQ(ball.LocalRotation(), 45.0f);
    EXPECT_TRUE(ball.sprite()->flipX);
    ASSERT_NE(ball.colliderData, nullptr);
    // The collider description stays as JSON on the node. Exact comparison works because the
    // parser and the compiler turn 0.4 into the same double.
    EXPECT_EQ((*ball.colliderData)[0]["circle"], 0.4);
    EXPECT_EQ(ball.animator()->CurrentState(), "Idle");
    EXPECT_EQ(ball.animator()->transitions.size(), 2u);
    EXPECT_TRUE(ball.Find("spark")->particles()->playOnEnable);
}

TEST(SceneLoad, GivenMalformedJson_WhenLoaded_ThenTheErrorNamesTheFileAndLine) {
    Scene scene = SceneLoader::LoadText("{\n  \"name\": \"hud\",\n  \"children\": [ }\n", "hud.json");

    EXPECT_EQ(scene.root, nullptr);
    ASSERT_EQ(scene.errors.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message, such as the parser's
    // own wording, is left open.
    EXPECT_EQ(scene.errors[0].rfind("hud.json: parse error at line 3", 0), 0u) << scene.errors[0];
}

TEST(SceneLoad, GivenAMissingFile_WhenLoaded_ThenTheErrorSaysItCannotBeRead) {
    Scene scene = SceneLoader::LoadFile(kData / "no_such_scene.json");
    EXPECT_EQ(scene.root, nullptr);
    ASSERT_EQ(scene.errors.size(), 1u);
    // The message starts with the bare file name, not with the full path that was passed in.
    EXPECT_EQ(scene.errors[0].rfind("no_such_scene.json: cannot read", 0), 0u) << scene.errors[0];
}

struct BadFieldCase {
    const char* name;
    const char* json;
    // The complete expected message, compared exactly: file name, JSON path of the problem, then
    // the reason.
    const char* error;
};

class SceneBadField : public testing::TestWithParam<BadFieldCase> {};

// The cases contain a node named ok that must survive the bad field. Comparing the whole error
// list also rules out follow-up errors caused by the first one.
TEST_P(SceneBadField, GivenABadField_WhenLoaded_ThenItIsReportedWithItsPathAndTheRestLoads) {
    const BadFieldCase& c = GetParam();
    Scene scene = SceneLoader::LoadText(c.json, "hud.json");

    ASSERT_NE(scene.root, nullptr);
    EXPECT_NE(scene.root->FindDeep("ok"), nullptr);
    EXPECT_EQ(scene.errors, std::vector<std::string>{c.error});
}

// Indexes in the paths start at 0. In KeysOutOfOrder the second key has time 0.1 after 0.5, so the
// error points at index 1. An unknown key or a missing kind is reported at the object that holds
// it, because there is no valid field to point at.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneBadField,
    testing::Values(
        BadFieldCase{"TweenDurationNotANumber",
                     R"({"children": [{"name": "ok"}, {"tweens": [{"kind": "Alpha", "duration": "long"}]}]})",
                     "hud.json: /children/1/tweens/0/duration: duration must be a number"},
        BadFieldCase{"UnknownKey", R"({"children": [{"name": "ok", "poistion": [0, 0]}]})",
                     "hud.json: /children/0: unknown key \"poistion\""},
        BadFieldCase{"BadEnum", R"({"children": [{"name": "ok", "text": {"align": "middle"}}]})",
                     "hud.json: /children/0/text/align: align must be one of left, center, right"},
        BadFieldCase{"BadColour", R"({"children": [{"name": "ok", "sprite": {"color": "red"}}]})",
                     "hud.json: /children/0/sprite/color: color must be \"#RRGGBB\" or \"#RRGGBBAA\""},
        BadFieldCase{"ChildNotAnObject", R"({"children": [{"name": "ok"}, 3]})",
                     "hud.json: /children/1: a node must be an object"},
        BadFieldCase{
            "TransitionToAMissingState",
            R"({"children": [{"name": "ok", "animator": {"states": {"Idle": {}}, "transitions": [{"from": "Idle", "to": "Gone"}]}}]})",
            "hud.json: /children/0/animator/transitions/0/to: to names no state \"Gone\""},
        BadFieldCase{
            "KeysOutOfOrder",
            R"({"children": [{"name": "ok", "animator": {"states": {"A": {"tracks": {"alpha": [[0.5, 1], [0.1, 0]]}}}}}]})",
            "hud.json: /children/0/animator/states/A/tracks/alpha/1: keys must be in time order"},
        BadFieldCase{"TweenWithoutKind", R"({"children": [{"name": "ok", "tweens": [{"duration": 1}]}]})",
                     "hud.json: /children/0/tweens/0: kind is required"}),
    [](const testing::TestParamInfo<BadFieldCase>& info) { return info.param.name; });

// [SECTION] Binding

TEST(SceneBind, GivenTheHudFixture_WhenFieldsBindByName_ThenPresentOnesBindAndEveryMissIsAnError) {
    Scene scene = SceneLoader::LoadFile(kData / "test_hud.json");
    ASSERT_NE(scene.root, nullptr);
    Node* objBlackFrame = nullptr;
    TextLabel* textScore = nullptr;
    Tween* tweenAlphaBlackFrame = nullptr;
    Animator* aniBall = nullptr;
    // Starts as a non-null dummy that is never dereferenced. The null check below then proves that
    // a failed bind clears the field and does not merely leave it alone.
    TextLabel* textMissing = reinterpret_cast<TextLabel*>(0x1);
    UIImage* imageScore = nullptr;
    Tween* tweenPositionBlackFrame = nullptr;

    SceneBinder binder(*scene.root, scene.file);
    binder.Bind("objBlackFrame", objBlackFrame);
    binder.Bind("textScore", textScore);
    // One node name can serve several fields. The field's type selects the part, and for tweens
    // the kind selects among those on the node.
    binder.Bind("objBlackFrame", tweenAlphaBlackFrame, TweenKind::Alpha);
    binder.Bind("ball", aniBall);
    binder.Bind("textMissing", textMissing);
    // The node exists but has no image, which must give a different error from a node that is
    // missing.
    binder.Bind("textScore", imageScore);
    binder.Bind("objBlackFrame", tweenPositionBlackFrame, TweenKind::Position);

    EXPECT_EQ(objBlackFrame, scene.root->Find("objBlackFrame"));
    EXPECT_EQ(textScore, scene.root->Find("textScore")->text());
    EXPECT_EQ(tweenAlphaBlackFrame, objBlackFrame->GetTween("fade"));
    EXPECT_NE(aniBall, nullptr);
    EXPECT_EQ(textMissing, nullptr);
    EXPECT_FALSE(binder.Ok());
    // Binding goes on after a miss. Of the seven calls the last three fail, and their errors
    // appear in the order of the calls.
    EXPECT_EQ(binder.Errors(),
              (std::vector<std::string>{"test_hud.json: no node named \"textMissing\"",
                                        "test_hud.json: node \"textScore\" has no image",
                                        "test_hud.json: node \"objBlackFrame\" has no Position tween"}));
}

} // namespace
} // namespace nibbora
