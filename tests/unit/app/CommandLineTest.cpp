// Command-line errors stop before anything starts: a clear message on stderr, a non-zero exit.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nibbora {
namespace {

// What one run leaves behind. The two streams are kept apart so that a test can demand a message
// on one and silence on the other.
struct Outcome {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// Takes the arguments by value because it adds the program name and hands out writable pointers
// into the strings, which have to live until the call returns.
Outcome RunNibbora(std::vector<std::string> arguments) {
    // Has to come before any pointer is taken: the insertion moves the strings, and pointers into
    // them would no longer hold.
    arguments.insert(arguments.begin(), "nibbora");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // C programs expect a null after the last argument. It is not counted: one option gives a
    // count of 2 and an array of 3.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome outcome;
    outcome.exitCode = RunFromCommandLine(static_cast<int>(arguments.size()), argv.data());
    outcome.err = testing::internal::GetCapturedStderr();
    outcome.out = testing::internal::GetCapturedStdout();
    return outcome;
}

TEST(CommandLineTest, GivenALanguageCodeWeDoNotHave_WhenParsed_ThenItIsAClearErrorWithANonZeroExit) {
    // A full language name, an empty value and a bare "zh" are refused just as the unknown "xx"
    // is.
    for (const char* code : {"xx", "english", "", "zh"}) {
        const Outcome outcome = RunNibbora({"--headless", "--lang", code});

        EXPECT_NE(outcome.exitCode, 0) << code;
        EXPECT_NE(outcome.err.find("--lang"), std::string::npos) << code << ": " << outcome.err;
    }
}

TEST(CommandLineTest, GivenABadCommandLine_WhenParsed_ThenItIsRefusedWithAMessageNamingTheProblem) {
    const std::filesystem::path directory = testing::TempDir();
    struct Case {
        std::vector<std::string> arguments;
        std::string mentioned;
    };
    // 18446744073709551616 is 2^64, one more than a 64-bit seed can hold. The last three rows put
    // an unknown option on either side of --version and --help, so neither may answer before the
    // whole line is checked.
    const std::vector<Case> cases = {
        {{"--headless", "--seed", "-1"}, "--seed"},
        {{"--headless", "--seed", "18446744073709551616"}, "--seed"},
        {{"--headless", "--seed", "123456789012345678901234567890"}, "--seed"},
        {{"--headless", "--seed", "12abc"}, "--seed"},
        {{"--headless", "--seed", ""}, "--seed"},
        {{"--headless", "--profile", ""}, "--profile"},
        {{"--headless", "--script", directory.string()}, "directory"},
        {{"--script", directory.string()}, "directory"},
        {{"--version", "--bogus"}, "--bogus"},
        {{"--help", "--bogus"}, "--bogus"},
        {{"--bogus", "--version"}, "--bogus"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunNibbora(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);

        EXPECT_NE(outcome.exitCode, 0) << shown;
        EXPECT_NE(outcome.err.find(c.mentioned), std::string::npos) << shown << ": " << outcome.err;
        // An empty stdout shows that a refused line printed no version or help text first.
        EXPECT_EQ(outcome.out, "") << shown;
    }
}

TEST(CommandLineTest, GivenHelpOrVersionWithValidOptions_WhenParsed_ThenTheyPrintAndExitZero) {
    // 2^64 - 1 is the largest seed that fits, the accepted neighbour of the value refused above.
    const Outcome version = RunNibbora({"--seed", "18446744073709551615", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // Searching backwards from position 0 can match only at the very start, so 0 means the output
    // begins with the name.
    EXPECT_EQ(version.out.rfind("nibbora ", 0), 0u) << version.out;

    const Outcome help = RunNibbora({"--seed", "0", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("--profile"), std::string::npos) << help.out;
}

} // namespace
} // namespace nibbora
