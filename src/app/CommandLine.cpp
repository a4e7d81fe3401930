/*
 * Turns the argument list into a SessionOptions and hands it to RunSession, whose result becomes
 * the exit code. Options are first declared with CLI11, each bound to a local or straight to a
 * field of the session; parsing then writes them and runs the checks attached to them. What a
 * single check cannot decide, such as whether a stage has the given step, is tested after the
 * parse, and logging starts after that. Seed, stage, language and the display choices stay in
 * locals and are copied over only if they were given.
 */
#include "app/CommandLine.h"

#include "app/Session.h"
#include "definitions/DataMaster.h"
#include "definitions/SystemLanguage.h"
#include "platform/Log.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

namespace nibbora {
namespace {

// Digits only, within 0…2^64-1: strtoull would take "-1" and clamp what overflows.
std::optional<uint64_t> ParseSeed(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end must be compared as well:
    // "12x" yields 12 with last at the x and is refused. It skips no leading blanks either, so "
    // 5" fails.
    if (text.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

} // namespace

int RunFromCommandLine(int argc, char** argv) {
    CLI::App app{"Nibbora - link round creatures of one colour and pop them", "nibbora"};
    // Help and version are plain flags answered after the whole line parsed, so that an unknown
    // option beside them is still an error (the parser's own flags answer before it looks).
    app.set_help_flag();
    bool help = false;
    bool version = false;
    app.add_flag("-h,--help", help, "Print this help message and exit");
    app.add_flag("--version", version, "Display program version information and exit");
    bool headless = false;
    bool verbose = false;
    // Kept as text so that ParseSeed, and not the parser's own number conversion, decides what a
    // seed is.
    std::string seedText;
    std::string profile;
    app.add_flag("--headless", headless, "Run without a window, reading driver commands");
    app.add_option("--seed", seedText, "Random seed of the play (headless runs are deterministic)")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // A validator answers with an empty string to accept and with the message to
                // refuse.
                return ParseSeed(text) ? std::string()
                                       : "must be a whole number from 0 to 18446744073709551615, not " + text;
            },
            ""));
    app.add_option("--profile", profile, "Profile directory for saves (default $XDG_DATA_HOME/nibbora)")
        ->type_name("DIR")
        ->check(CLI::Validator(
            [](const std::string& dir) {
                // An empty name would quietly fall back to the real saves.
                return dir.empty() ? std::string("needs a directory name") : std::string();
            },
            ""));
    app.add_flag("--verbose", verbose, "Log debug messages to stderr");
    // demo, script, noAds, record and replay are bound to this object itself, so it has to be
    // declared before the options that write into it and is already partly filled when the parse
    // returns.
    SessionOptions session;
    app.add_flag("--demo", session.demo, "Physics demo: 45 creatures in the container; click to shove them");
    app.add_option(
           "--script", session.script,
           "Driver commands (JSON Lines) from FILE, or - for standard input; the window closes at its end")
        ->type_name("FILE");
    app.add_flag("--no-ads", session.noAds, "Never start the ad network: no banner, sponsor card or video");
    auto* recordOption = app.add_option("--record", session.record,
                                        "Write the play's replay (seed, version, step, inputs) to FILE")
                             ->type_name("FILE");
    app.add_option("--replay", session.replay,
                   "Play the replay in FILE back (in the window, or headless) and report where it diverges")
        ->type_name("FILE")
        ->excludes(recordOption)
        ->check(CLI::ExistingFile);
    // 0 is no stage at all; the Range check below keeps it from being typed, and app.count tells
    // later whether the option was given.
    int32_t stage = 0;
    int32_t step = 1;
    auto* stageOption =
        app.add_option("--stage", stage, "Play this stage in the window (1-50; 98, 99 the rank modes)")
            ->check(CLI::Range(1, 99));
    app.add_option("--step", step, "Step of --stage to play (default 1)")
        ->check(CLI::Range(1, 99))
        ->needs(stageOption);
    std::string language;
    app.add_option("--lang", language,
                   "Language of this run only: en, ko, zh-Hans, zh-Hant, ja, es, pt, ru, it, de, fr, id, th, "
                   "ar, vi (default: the profile's, chosen from the desktop at the first start)")
        ->type_name("CODE")
        ->check(CLI::Validator(
            [](const std::string& code) {
                return SystemLanguage::ParseLanguageCode(code) ? std::string()
                                                               : "unknown language code " + code;
            },
            ""));
    bool windowed = false;
    bool fullscreen = false;
    auto* windowedFlag = app.add_flag("--windowed", windowed, "Open in a window (F11 or Alt+Enter toggles)");
    app.add_flag("--fullscreen", fullscreen, "Open fullscreen (F11 or Alt+Enter toggles)")
        ->excludes(windowedFlag);
    bool reducedMotion = false;
    app.add_flag("--reduced-motion,!--no-reduced-motion", reducedMotion,
                 "No flashing, long flights or shaking (the play is the same); kept in the profile");
    std::string cloud;
    app.add_option("--cloud", cloud,
                   "Directory of the local games service's cloud.sqlite, to share one between profiles "
                   "(default: cloud/ in the profile)")
        ->type_name("DIR");
    bool offline = false;
    app.add_flag("--offline", offline, "Play without the games service: every sign-in and cloud request fails");
    std::string serviceFail;
    app.add_option("--service-fail", serviceFail, "Make one games-service request fail: signin, open, commit or read")
        ->type_name("STEP")
        ->check(CLI::IsMember({"signin", "open", "commit", "read"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, std::cout, std::cerr);
    }
    if (help) {
        std::cout << app.help();
        return 0;
    }
    if (version) {
        std::cout << "nibbora " << NIBBORA_VERSION << '\n';
        return 0;
    }
    if (app.count("--stage") > 0) {
        // Range lets 1 to 99 through, so the gap between the last map stage and 98 is closed here.
        // isMapStage also guards the table index: the rank stages have no entry and take the fixed
        // count of 5 instead. Stage 98 step 5 passes and step 6 is refused.
        const bool isMapStage = stage >= 1 && stage <= DataMaster::stageCount;
        const bool isRankStage = stage == 98 || stage == 99;
        const int32_t steps = isMapStage ? DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)] : 5;
        if ((!isMapStage && !isRankStage) || step > steps) {
            std::cerr << "nibbora: there is no stage " << stage << " step " << step
                      << " (stages 1-50 and the rank stages 98 and 99)\n";
            return 2;
        }
        if (headless) {
            std::cerr
                << "nibbora: --stage is for the window; headless runs start steps with the start command\n";
            return 2;
        }
    }
    Log::Init(verbose);
    Log::Info("nibbora {} starting", NIBBORA_VERSION);
    session.headless = headless;
    session.profile = profile;
    // Presence is asked of the parser because seed 0 is a valid value. The validator ran the same
    // ParseSeed, so this second call succeeds.
    if (app.count("--seed") > 0)
        session.seed = ParseSeed(seedText);
    if (app.count("--stage") > 0) {
        session.stage = stage;
        session.step = step;
    }
    // With neither flag given, session.fullscreen keeps the value SessionOptions gave it;
    // --windowed alone assigns false.
    if (windowed || fullscreen)
        session.fullscreen = fullscreen;
    // Either spelling counts as given; --no-reduced-motion then carries false, which differs from
    // saying nothing.
    if (app.count("--reduced-motion") + app.count("--no-reduced-motion") > 0)
        session.reducedMotion = reducedMotion;
    if (!language.empty())
        session.language = SystemLanguage::ParseLanguageCode(language);
    session.services.cloudDir = cloud;
    session.services.offline = offline;
    if (!serviceFail.empty())
        session.services.failStep = ParseServiceStep(serviceFail).value_or(ServiceStep::None);
    return RunSession(session);
}

} // namespace nibbora
