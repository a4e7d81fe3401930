// Command-line errors stop before anything starts: a clear message on stderr, a non-zero exit.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nibbora {
namespace {

int RunNibbora(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "nibbora");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return RunFromCommandLine(static_cast<int>(arguments.size()), argv.data());
}

TEST(CommandLineTest, GivenALanguageCodeWeDoNotHave_WhenParsed_ThenItIsAClearErrorWithANonZeroExit) {
    for (const char* code : {"xx", "english", "", "zh"}) {
        testing::internal::CaptureStderr();
        const int exitCode = RunNibbora({"--headless", "--lang", code});
        const std::string message = testing::internal::GetCapturedStderr();

        EXPECT_NE(exitCode, 0) << code;
        EXPECT_NE(message.find("--lang"), std::string::npos) << code << ": " << message;
    }
}

} // namespace
} // namespace nibbora
