/*
 * Feeds JSON command lines to a script runner and checks the JSON answers it writes, one object
 * per line. The driver owns the input text, the output text and the runner between them, and its
 * run loop stands in for the host by counting the frames the runner asks for. Answers are read
 * back from the output after that loop has ended. Bad lines, throwing handlers and refused
 * screenshots must each give an error answer without stopping the commands behind them.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace nibbora {
namespace {

// The exact frame counts below follow from this step: 0.5 seconds of waiting is 30 frames.
constexpr float kFrame = 1.0f / 60.0f;

// A runner over script text; Run polls it like the headless loop and counts the frames asked for.
struct Driver {
    explicit Driver(const std::string& script) : in(script), runner(LineSource::FromStream(in), out) {
        // Stands in for the host's screenshot writer. A path containing "fail" is refused with an
        // error text that a bad-input case looks for in the answer; the path is recorded first, so
        // refused requests appear in shots too.
        runner.AddBasicCommands([this](const std::filesystem::path& path, std::string& error) {
            shots.push_back(path.string());
            if (path.string().find("fail") != std::string::npos) {
                error = "no folder fail";
                return false;
            }
            return true;
        });
    }

    int Run() {
        int frames = 0;
        // Any status other than RunFrame ends the loop, so a command that needs no frames adds
        // nothing to the count.
        while (runner.Poll(kFrame) == ScriptRunner::Status::RunFrame)
            ++frames;
        return frames;
    }

    std::vector<nlohmann::json> Answers() const {
        std::vector<nlohmann::json> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            answers.push_back(nlohmann::json::parse(line));
        return answers;
    }

    // Members are built in this order, so both streams exist before the runner that is constructed
    // from them.
    std::istringstream in;
    std::ostringstream out;
    ScriptRunner runner;
    std::vector<std::string> shots;
};

TEST(ScriptRunnerTest, GivenWaitAndFrames_WhenRun_ThenTheHostRunsThatManyFramesBeforeEachAnswer) {
    Driver driver(
        "{\"cmd\":\"wait\",\"seconds\":0.5}\n\n{\"cmd\":\"frames\",\"n\":3}\n{\"cmd\":\"frames\",\"n\":0}\n");
    // 30 frames for the wait, 3 for the first frames command and 0 for the second.
    EXPECT_EQ(driver.Run(), 33);
    const auto answers = driver.Answers();
    ASSERT_EQ(answers.size(), 3u); // the blank line has no answer
    EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}, {"seconds", 0.5}, {"frames", 30}}));
    EXPECT_EQ(answers[1], (nlohmann::json{{"ok", true}, {"frames", 3}}));
    EXPECT_EQ(answers[2], (nlohmann::json{{"ok", true}, {"frames", 0}}));
}

TEST(ScriptRunnerTest, GivenThreeSecondsOfWaiting_WhenRun_ThenExactly180FramesRun) {
    Driver driver("{\"cmd\":\"wait\",\"seconds\":3}\n");
    // 1/60 has no exact float value, so adding up frame times could end a frame early or late; the
    // count has to be 180 all the same.
    EXPECT_EQ(driver.Run(), 180);
}

struct BadLine {
    const char* line;
    const char* error;
};

class ScriptRunnerBadInputTest : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptRunnerBadInputTest, GivenBadInput_WhenRun_ThenItIsAnsweredWithAnErrorAndTheScriptGoesOn) {
    // A good command follows each bad line: its single frame and its ok answer prove that the
    // runner went on.
    Driver driver(std::string(GetParam().line) + "\n{\"cmd\":\"frames\",\"n\":1}\n");
    EXPECT_EQ(driver.Run(), 1);
    const auto answers = driver.Answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["ok"], false);
    // Only a fragment of the error is compared, so one text such as "wait needs" serves a missing,
    // a negative and a quoted number.
    EXPECT_NE(answers[0]["error"].get<std::string>().find(GetParam().error), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1]["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunnerBadInputTest,
    testing::Values(BadLine{"{\"cmd\":", "not JSON"}, BadLine{"[1,2]", "a command is a JSON object"},
                    BadLine{"{\"seconds\":1}", "no \"cmd\""},
                    BadLine{"{\"cmd\":\"fly\"}", "unknown command \"fly\""},
                    BadLine{"{\"cmd\":\"wait\"}", "wait needs"},
                    BadLine{"{\"cmd\":\"wait\",\"seconds\":-1}", "wait needs"},
                    BadLine{"{\"cmd\":\"wait\",\"seconds\":\"3\"}", "wait needs"},
                    BadLine{"{\"cmd\":\"frames\",\"n\":1.5}", "frames needs"},
                    BadLine{"{\"cmd\":\"frames\",\"n\":-2}", "frames needs"},
                    BadLine{"{\"cmd\":\"screenshot\"}", "screenshot needs"},
                    BadLine{"{\"cmd\":\"screenshot\",\"path\":\"/fail/x.png\"}", "no folder fail"}));

TEST(ScriptRunnerTest, GivenAScreenshot_WhenRun_ThenTheHostWritesItAndThePathIsAnswered) {
    Driver driver("{\"cmd\":\"screenshot\",\"path\":\"/tmp/a.png\"}\n");
    driver.Run();
    ASSERT_EQ(driver.shots, (std::vector<std::string>{"/tmp/a.png"}));
    EXPECT_EQ(driver.Answers().at(0), (nlohmann::json{{"ok", true}, {"path", "/tmp/a.png"}}));
}

TEST(ScriptRunnerTest, GivenAnAddedCommandThatThrows_WhenRun_ThenItFailsAloneAndLaterCommandsRun) {
    Driver driver("{\"cmd\":\"echo\",\"x\":4}\n{\"cmd\":\"boom\"}\n{\"cmd\":\"echo\",\"x\":5}\n");
    driver.runner.AddCommand("echo", [](const nlohmann::json& command) {
        return ScriptRunner::Result::Ok({{"x", command.at("x")}});
    });
    // The return type is spelled out because a body that only throws would be deduced as void.
    driver.runner.AddCommand("boom", [](const nlohmann::json&) -> ScriptRunner::Result {
        throw std::runtime_error("broken handler");
    });
    driver.Run();
    const auto answers = driver.Answers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["x"], 4);
    // The answer carries the exception's own text behind a fixed prefix.
    EXPECT_EQ(answers[1]["error"], "command failed: broken handler");
    EXPECT_EQ(answers[2]["x"], 5);
}

TEST(ScriptRunnerTest, GivenAMissingScriptFile_WhenOpened_ThenTheErrorNamesIt) {
    std::string error;
    EXPECT_EQ(LineSource::FromFile("/no/such/script.jsonl", error), nullptr);
    EXPECT_NE(error.find("/no/such/script.jsonl"), std::string::npos);
}

} // namespace
} // namespace nibbora
