// The driver's service commands: the ad network's state and fill switch, the clock, and what
// the desktop shell was asked, over a whole headless session.

#include "app/DriverCommands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace nibbora::test {
namespace {

using nlohmann::json;

// Feeds a whole script to a headless driver session and checks the answers, one JSON object a
// line. RunScript collects the answers in command order, so a test finds the answer to its nth
// command at index n minus one; waits and frame commands take up an index too. The seed is fixed,
// and the ad network can be left out. The tests cover the ads, the clock, the shell and the
// service layer over the title.
std::vector<json> RunScript(const std::string& script, bool ads = true) {
    std::istringstream lines(script);
    std::ostringstream answers;
    DriverSessionOptions options;
    options.seed = 3;
    options.ads = ads;
    EXPECT_EQ(RunDriverSession(options, LineSource::FromStream(lines), answers), 0);
    std::vector<json> parsed;
    std::istringstream read(answers.str());
    for (std::string line; std::getline(read, line);)
        parsed.push_back(json::parse(line));
    return parsed;
}

TEST(DriverServicesTest, GivenASession_WhenAdsClockAndShellAreAsked_ThenTheyAnswerAndBadArgumentsAreRefused) {
    const std::vector<json> answers = RunScript(R"({"cmd":"ads"}
{"cmd":"wait","seconds":2}
{"cmd":"ads","fill":false}
{"cmd":"ads","fill":"no"}
{"cmd":"clock","set":"2027-01-02T09:00:00Z"}
{"cmd":"clock","advance":86400}
{"cmd":"clock","set":"tomorrow"}
{"cmd":"shell"}
)");
    // Refused commands answer as well, so the count must match the eight commands before anything
    // is indexed.
    ASSERT_EQ(answers.size(), 8u);
    EXPECT_FALSE(answers[0]["isInitAd"].get<bool>()) << "the network answers in a later frame";
    EXPECT_TRUE(answers[2]["isInitAd"].get<bool>()) << answers[2].dump();
    EXPECT_TRUE(answers[2]["loaded"]["interstitial"].get<bool>());
    EXPECT_FALSE(answers[2]["fill"].get<bool>());
    EXPECT_EQ(answers[2]["adCount"], 1);
    EXPECT_EQ(answers[2]["shown"]["interstitial"], 0);
    // The switch takes a boolean only; the text "no" is refused, not read as false.
    EXPECT_FALSE(answers[3]["ok"].get<bool>());
    // The day is one number, year, month and day in turn: 2 January 2027 gives 20270102.
    EXPECT_EQ(answers[4]["today"], 20270102);
    // 86400 s are exactly one day, so the date moves on and the hour stays.
    EXPECT_EQ(answers[5]["now"], "2027-01-03T09:00:00Z");
    EXPECT_FALSE(answers[6]["ok"].get<bool>());
    EXPECT_TRUE(answers[7]["ok"].get<bool>());
    EXPECT_TRUE(answers[7]["launches"].empty());
}

TEST(DriverServicesTest, GivenNoAds_ThenTheNetworkNeverStarts) {
    const std::vector<json> answers = RunScript("{\"cmd\":\"wait\",\"seconds\":3}\n{\"cmd\":\"ads\"}\n"
                                                "{\"cmd\":\"ads\",\"fill\":true}\n",
                                                false);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[1]["isInitAd"].get<bool>());
    // Without the network the query still answers, but the switch is refused.
    EXPECT_FALSE(answers[2]["ok"].get<bool>()) << "no network to switch";
}

TEST(DriverServicesTest,
     GivenTheServiceLayerOverTheTitle_WhenTapped_ThenItsButtonsTakeTapsAndTheTitleUnderItIsCovered) {
    const std::vector<json> answers = RunScript(R"({"cmd":"wait","seconds":5}
{"cmd":"service","button":"options"}
{"cmd":"frames","n":1}
{"cmd":"tap","widget":"objTitleButton"}
{"cmd":"tap","widget":"btnServiceCloud"}
{"cmd":"frames","n":1}
{"cmd":"tap","widget":"btnServiceSaveClose"}
{"cmd":"frames","n":1}
{"cmd":"tap","widget":"btnServiceButtonsClose"}
{"cmd":"frames","n":1}
{"cmd":"tap","widget":"objTitleButton"}
{"cmd":"services"}
)");
    ASSERT_EQ(answers.size(), 12u);
    EXPECT_FALSE(answers[3]["ok"].get<bool>());
    // The refusal has to name the cover, which tells it from a button that is merely missing or
    // off.
    EXPECT_NE(answers[3]["error"].get<std::string>().find("covered by the service layer"), std::string::npos)
        << answers[3].dump();
    // Index 10 is the same title button that was refused at index 3, tapped again once both
    // service panels are closed. The odd indexes between are the single frames run after each tap.
    for (const size_t tapped : {4u, 6u, 8u, 10u})
        EXPECT_TRUE(answers[tapped]["ok"].get<bool>()) << answers[tapped].dump();
    EXPECT_FALSE(answers[11]["panel"]["isSavePopupShown"].get<bool>());
}

} // namespace
} // namespace nibbora::test
