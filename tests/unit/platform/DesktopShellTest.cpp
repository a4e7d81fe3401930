/*
 * Checks what leaves the game for the desktop and what comes in from settings files and the clock.
 * Links and mail addresses go through a recording shell, which notes launches, clipboard text,
 * toasts and refusals instead of acting on them, so the tests read its record after each call.
 * Settings are loaded from temporary files, with a player's file laid over a shipped one. The
 * clock is set by hand and moved in steps, so its dates do not depend on when the tests run.
 */
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "platform/OutwardLinks.h"
#include "platform/ShellSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace nibbora {
namespace {

using Arguments = std::vector<std::string>;

// [SECTION] Links

struct LinkCase {
    const char* url;
    bool opens;
};

// The opener gets the URL as an element of an argument list, not as part of a command line. A text
// such as "--help" must not get through, because the opener would read it as an option.
TEST(OutwardLinks, GivenLinksFromAnEditableFileThenOnlyPlainHttpsOnesReachXdgOpenAsOneArgument) {
    const LinkCase cases[] = {
        {"https://nibbora.example.org/store", true},
        {"https://store.example/app?id=nibbora&hl=en", true}, // one argument: ? and & are harmless here
        {"http://nibbora.example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://evil.example/a b", false},
        {"https://evil.example/\r\nX-Header: 1", false},
        {"https://", false},
        {"--help", false},
        {"https://caf\xC3\xA9.example", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.url);
        // A new shell for each case keeps the records apart, so the counts below start from
        // nothing.
        RecordingShell shell;
        EXPECT_EQ(shell.OpenLink(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(shell.Record().launches.size(), 1u);
            EXPECT_EQ(shell.Record().launches[0], (Arguments{"xdg-open", c.url}));
            EXPECT_TRUE(shell.Record().clipboard.empty());
        } else {
            // A refused link is not lost to the player: its text goes to the clipboard unchanged
            // and a toast says so.
            EXPECT_TRUE(shell.Record().launches.empty());
            EXPECT_EQ(shell.Record().clipboard, (Arguments{c.url}));
            EXPECT_EQ(shell.Record().toasts, (Arguments{DesktopShell::linkCopiedToast}));
        }
    }
}

struct MailCase {
    const char* address;
    const char* link; // nullptr: refused
};

// The address may hold exactly one @ with something before it, and none of the characters that
// would add fields or headers to the link. A plus sign is accepted but becomes %2B, while the
// separating @ stays as it is. An empty body still leaves "&body=" at the end.
TEST(OutwardLinks, GivenASupportAddressThenTheMailLinkIsEncodedOrRefused) {
    const MailCase cases[] = {
        {"support@nibbora.example.org", "mailto:support@nibbora.example.org?subject=Subject&body="},
        {"first+last@example.org", "mailto:first%2Blast@example.org?subject=Subject&body="},
        {"a@b.c?cc=everyone@example.org", nullptr},
        {"a@b.c&bcc=x@y.z", nullptr},
        {"a%40b@c.d", nullptr},
        {"a@b.c\r\nBcc: x@y.z", nullptr},
        {"a b@c.d", nullptr},
        {"no-at-sign", nullptr},
        {"two@at@signs", nullptr},
        {"@example.org", nullptr},
        {"javascript:x@y.z", nullptr},
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.address);
        RecordingShell shell;
        const bool opened = shell.SendMail(c.address, "Subject", "");
        EXPECT_EQ(opened, c.link != nullptr);
        if (c.link != nullptr) {
            ASSERT_EQ(shell.Record().launches.size(), 1u);
            EXPECT_EQ(shell.Record().launches[0], (Arguments{"xdg-open", c.link}));
        } else {
            EXPECT_TRUE(shell.Record().launches.empty());
            EXPECT_EQ(shell.Record().refused.size(), 1u);
        }
    }
}

// The address keeps its @, but the same character in the body becomes %40. The line break turns
// into %0D%0A, so "Bcc:" stays part of the body text. Encoding works byte by byte: one character
// of three UTF-8 bytes gives three escapes, while - . _ ~ pass through.
TEST(OutwardLinks, GivenASubjectAndBodyWithHeaderBreakersThenEveryByteOutsideUnreservedIsEncoded) {
    std::string why;
    const auto link = OutwardLinks::MailtoLink("a@b.org", "Hi & bye?", "line1\r\nBcc: x@y.z 100%", why);
    ASSERT_TRUE(link) << why;
    EXPECT_EQ(*link, "mailto:a@b.org?subject=Hi%20%26%20bye%3F&body=line1%0D%0ABcc%3A%20x%40y.z%20100%25");
    EXPECT_EQ(OutwardLinks::PercentEncode("\xED\x95\x9C-._~"), "%ED%95%9C-._~");
}

TEST(DesktopShell, GivenNoOpenerOnTheDesktopThenTheLinkIsCopiedAndTheToastSaysSo) {
    RecordingShell shell;
    // The address is valid here and only the launch fails, so SendMail returns false after copying
    // the full encoded link, not the bare address.
    shell.launchSucceeds = false;
    std::vector<std::string> shown;
    shell.SetToastHandler([&](const std::string& text) { shown.push_back(text); });
    EXPECT_FALSE(shell.SendMail("support@example.org", "Subject", ""));
    EXPECT_EQ(shell.Record().clipboard, (Arguments{"mailto:support@example.org?subject=Subject&body="}));
    EXPECT_EQ(shown, (Arguments{DesktopShell::linkCopiedToast}));

    // Shared text is copied as given, line break and spaces included; the link rules do not apply
    // to it.
    shell.Share("Play Nibbora\n https://nibbora.example.org/store");
    EXPECT_EQ(shell.Record().clipboard.back(), "Play Nibbora\n https://nibbora.example.org/store");
    EXPECT_EQ(shown.back(), DesktopShell::sharedToast);
    shell.Quit();
    EXPECT_EQ(shell.Record().quitRequests, 1);
}

// [SECTION] Settings

class ShellSettingsTest : public testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory, which TearDown deletes.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("nibbora-shell-settings-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const char* name, const char* text) {
        // The stream is a temporary, so it is closed and its text written out at the end of this
        // statement, before the path is handed to a reader. Writing the same name again replaces
        // the old content.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(ShellSettingsTest, GivenAPlayerFileThenItsKeysOverrideTheShippedOnesAndABadFileGivesTheDefaults) {
    const auto shipped = Write("shipped.json", R"({"storeLink":"https://a.example/s","supportMail":"s@a.example"})");
    const auto user = Write("user.json", R"({"supportMail":"me@b.example"})");
    // The player's file has no storeLink, so that value falls through to the shipped one; merging
    // goes key by key.
    const ShellSettings merged = ShellSettings::Load(shipped, user);
    EXPECT_EQ(merged.storeLink, "https://a.example/s");
    EXPECT_EQ(merged.supportMail, "me@b.example");

    // The third text is valid JSON with one value of the wrong type. Its good supportMail must be
    // dropped as well: a bad player file is ignored whole, not key by key.
    for (const char* bad : {"{not json", "[1,2]", R"({"storeLink":42,"supportMail":"x@y.z"})"}) {
        SCOPED_TRACE(bad);
        const auto broken = Write("broken.json", bad);
        const ShellSettings read = ShellSettings::Load(shipped, broken);
        EXPECT_EQ(read.storeLink, "https://a.example/s");
        EXPECT_EQ(read.supportMail, "s@a.example");
    }
    // With neither file present the values are those of a default-constructed ShellSettings, and
    // loading does not throw.
    const ShellSettings none = ShellSettings::Load(dir / "missing.json", dir / "missing-too.json");
    EXPECT_EQ(none.storeLink, ShellSettings{}.storeLink);
}

// [SECTION] Clock

TEST(GameClock, GivenASetClockThenItStandsStillAndAdvancesAcrossMidnight) {
    GameClock clock(true);
    const auto when = GameClock::ParseUtc("2027-01-02T23:59:30Z");
    ASSERT_TRUE(when);
    clock.Set(*when);
    // The day is packed into one integer as year * 10000 + month * 100 + day, so later days
    // compare greater.
    EXPECT_EQ(clock.Today(), 20270102);
    EXPECT_EQ(GameClock::FormatUtc(clock.Now()), "2027-01-02T23:59:30Z");
    // 23:59:30 plus 30 s is exactly midnight, which already counts as the new day.
    clock.Advance(std::chrono::seconds(30));
    EXPECT_EQ(clock.Today(), 20270103);
    // Steps may be negative: three days back from 3 January crosses both the month and the year.
    clock.Advance(std::chrono::seconds(-86400 * 3));
    EXPECT_EQ(clock.Today(), 20261231);
    // Each text breaks one rule: a day February does not have, a space in place of the T, an
    // offset instead of Z, hour 24, and no date at all.
    for (const char* bad : {"2027-02-30T00:00:00Z", "2027-01-02 09:00:00Z", "2027-01-02T09:00:00+01:00",
                            "2027-01-02T24:00:00Z", "yesterday"}) {
        EXPECT_FALSE(GameClock::ParseUtc(bad)) << bad;
    }
}

} // namespace
} // namespace nibbora
