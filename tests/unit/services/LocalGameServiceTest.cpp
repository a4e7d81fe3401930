/*
 * Tests a game service that keeps saves and scores in a directory and answers requests through
 * callbacks. A request is queued when it is made and answered from a later Pump, once the
 * configured latency has passed, so each test makes its requests, pumps, and then looks at what
 * the callbacks stored. Two services on the same directory act as two players sharing one cloud.
 * The last part checks how save times are turned into local dates, under a time zone set for the
 * test.
 */
#include "services/local/LocalGameService.h"

#include "services/GameServiceManager.h"
#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace nibbora {
namespace {

// Tests that share a directory give each service another player name, since scores are kept per
// player.
LocalGameServiceOptions On(const std::filesystem::path& cloud, const std::string& player) {
    LocalGameServiceOptions options;
    options.cloudDir = cloud;
    options.playerName = player;
    options.latencySeconds = 0.2f;
    return options;
}

void SignIn(LocalGameService& service) {
    service.Authenticate([](bool) {});
    // One second is well past the 0.2 seconds of latency, so a single pump is enough to deliver
    // the answer.
    service.Pump(1.0f);
    ASSERT_TRUE(service.IsSignedIn());
}

TEST(LocalGameServiceTest, GivenARequest_WhenPumped_ThenItAnswersOnlyAfterTheLatencyAndNeverInTheCall) {
    test::TemporaryDirectory cloud;
    LocalGameService service(On(cloud.Path(), "a"));
    int answers = 0;
    service.Authenticate([&](bool ok) {
        ++answers;
        EXPECT_TRUE(ok);
    });
    EXPECT_EQ(answers, 0);
    service.Pump(0.1f);
    EXPECT_EQ(answers, 0);
    // 0.1 + 0.1 reaches the latency of 0.2 exactly, so a request is due when its time is reached,
    // not only when it is passed.
    service.Pump(0.1f);
    EXPECT_EQ(answers, 1);

    // An answer that asks again: the new request waits for a later pump, even with no latency.
    LocalGameService quick([&] {
        LocalGameServiceOptions options = On(cloud.Path(), "b");
        options.latencySeconds = 0.0f;
        return options;
    }());
    int chained = 0;
    quick.Authenticate(
        [&](bool) { quick.OpenSavedGame("autosave", [&](ServiceStatus, SavedGameMetadata) { ++chained; }); });
    // This pump answers the sign-in, whose callback queues the open request. The new request is
    // not answered in the same pump, which keeps a chain of zero-latency requests from running on
    // inside one call.
    quick.Pump(0.0f);
    EXPECT_EQ(chained, 0);
    quick.Pump(0.0f);
    EXPECT_EQ(chained, 1);
}

TEST(LocalGameServiceTest,
     GivenTwoGamesOnOneDirectory_WhenBothWrite_ThenEachSeesTheOthersRowsAndTheNewestSave) {
    test::TemporaryDirectory cloud;
    LocalGameService first(On(cloud.Path(), "a"));
    LocalGameService second(On(cloud.Path(), "b"));
    SignIn(first);
    SignIn(second);
    first.ReportScore(10, "board", {});
    second.ReportScore(20, "board", {});
    // Lower than this player's earlier 10, so it must not replace it. The board then holds b with
    // 20 ahead of a with 10.
    first.ReportScore(5, "board", {});
    const std::vector<uint8_t> one{1, 2, 3};
    const std::vector<uint8_t> two{4, 5};
    first.CommitUpdate({"autosave", "", 0, false}, "autosave", one, [](ServiceStatus, SavedGameMetadata) {});
    // Pumped before the second commit is made, which fixes the order of the two writes: the first
    // save is stored and then replaced by the second.
    first.Pump(1.0f);
    second.CommitUpdate({"autosave", "", 0, false}, "autosave", two, [](ServiceStatus, SavedGameMetadata) {});
    second.Pump(1.0f);

    const std::vector<LeaderboardRow> rows = first.BoardRows("board");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].player, "b");
    EXPECT_EQ(rows[1].score, 10) << "a board keeps each player's best";
    std::vector<uint8_t> read;
    first.ReadBinaryData({"autosave", "", 0, true}, [&](ServiceStatus status, std::vector<uint8_t> bytes) {
        EXPECT_EQ(status, ServiceStatus::Success);
        read = std::move(bytes);
    });
    // The read callback runs in here and fills the local vector, which therefore has to outlive
    // this pump. The first service gets the two bytes the second one wrote, not its own three.
    first.Pump(1.0f);
    EXPECT_EQ(read, two);
}

TEST(LocalGameServiceTest, GivenTheSwitches_WhenRequesting_ThenOnlyTheChosenStepFailsAndOfflineFailsAll) {
    test::TemporaryDirectory cloud;
    LocalGameService service(On(cloud.Path(), "a"));
    SignIn(service);
    service.SetFailStep(ServiceStep::Open);
    // Each result starts as the opposite of what is expected, so a callback that never runs fails
    // the test as well.
    ServiceStatus opened = ServiceStatus::Success;
    ServiceStatus committed = ServiceStatus::Failed;
    service.OpenSavedGame("autosave", [&](ServiceStatus status, SavedGameMetadata) { opened = status; });
    service.CommitUpdate({"autosave", "", 0, false}, "autosave", {1},
                         [&](ServiceStatus status, SavedGameMetadata) { committed = status; });
    // Both requests are due in this one pump, and the failing open does not hold back the commit
    // queued after it.
    service.Pump(1.0f);
    EXPECT_EQ(opened, ServiceStatus::Failed);
    EXPECT_EQ(committed, ServiceStatus::Success);

    // The failing step is cleared first, so that the refused sign-in below can come only from
    // being offline.
    service.SetFailStep(ServiceStep::None);
    service.SetOffline(true);
    bool signedIn = true;
    // Signed out first, because the service still counts as signed in from the start of the test.
    service.SignOut();
    service.Authenticate([&](bool ok) { signedIn = ok; });
    service.Pump(1.0f);
    EXPECT_FALSE(signedIn);
    EXPECT_FALSE(service.IsSignedIn());
}

TEST(LocalGameServiceTest, GivenTheStepNames_WhenParsed_ThenOnlyTheFourStepsAndNoneAreKnown) {
    EXPECT_EQ(ParseServiceStep("open"), ServiceStep::Open);
    EXPECT_EQ(ParseServiceStep("signin"), ServiceStep::SignIn);
    // "none" is a valid name with a value of its own, unlike unknown text, which gives no value.
    EXPECT_EQ(ParseServiceStep("none"), ServiceStep::None);
    // Names are matched with their case, so a capital letter makes the name unknown.
    EXPECT_EQ(ParseServiceStep("Open"), std::nullopt);
    EXPECT_EQ(ParseServiceStep(""), std::nullopt);
}

// The zone is the process's: set for the test and put back.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        // The value is copied into a string, because the pointer from getenv may no longer be
        // valid after setenv changes the variable.
        if (const char* old = std::getenv("TZ"))
            previous = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again, so that the new zone takes effect for local time
        // conversions.
        tzset();
    }
    // Runs at the end of the scope even when an expectation has failed, so later tests get the old
    // zone back.
    ~LocalZone() {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all. That differs from being set to an empty string, and
    // decides between unsetting and restoring it.
    std::optional<std::string> previous;
};

TEST(SaveTimeTest, GivenSavesInEitherSeason_WhenFormatted_ThenEachUsesTheOffsetOfItsOwnInstant) {
    // Fixes the zone so the expected texts do not depend on the machine. Must come before the
    // first conversion.
    LocalZone zone("Europe/Berlin");
    struct Case {
        int64_t utc;
        const char* day;
        const char* time;
    };
    // Using today's offset for every save would get either the winter or the summer case wrong by
    // an hour. In the third case local time jumps from 02:00 to 03:00, so 01:00 UTC already has
    // the summer offset.
    for (const Case& c : {Case{1709798700, "2024-03-07", "09:05"},    // 08:05 UTC, winter (+1)
                          Case{1719828000, "2024-07-01", "12:00"},    // 10:00 UTC, summer (+2)
                          Case{1711846800, "2024-03-31", "03:00"}}) { // 01:00 UTC, the hour clocks go on
        const auto [day, time] = GameServiceManager::FormatLocalTime(c.utc);
        EXPECT_EQ(day, c.day) << c.utc;
        EXPECT_EQ(time, c.time) << c.utc;
    }
}

} // namespace
} // namespace nibbora
