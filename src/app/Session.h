#pragma once
// One run of the game as the command line asked for it: in the window or headless, with the
// driver script if one is given. Both run the same scene and the same frame loop code; only
// the clock, the input and the screen differ.

#include "definitions/DataMaster.h"
#include "services/local/LocalGameService.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nibbora {

struct SessionOptions {
    bool headless = false;
    bool demo = false;
    std::optional<uint64_t> seed;   ///< none: headless uses 0, the window the clock
    std::string profile;            ///< empty: the default profile directory
    std::string script;             ///< a JSON Lines file, "-" for standard input, empty for none
    std::optional<bool> fullscreen; ///< --fullscreen / --windowed; none: the saved choice
    /// --stage / --step: play this stage step in the window, started as its start button does.
    /// None: the profile's ready step (stage 1 step 1 on a fresh profile).
    std::optional<int32_t> stage;
    int32_t step = 1;
    /// --lang: the language of this run only; none: the profile's (chosen at the first start).
    std::optional<LanguageType> language;
    /// --reduced-motion / --no-reduced-motion: stored as the profile's choice; none: keep it.
    std::optional<bool> reducedMotion;
    /// --cloud, --offline, --service-fail: the local games service.
    LocalGameServiceOptions services;
    /// --no-ads: the ad network never starts (no banner, no sponsor card, no video).
    bool noAds = false;
    /// --record FILE: the play's replay is written there at the end (headless: the last play the
    /// driver started; the window: the session's play from its start).
    std::string record;
    /// --replay FILE: plays the replay back instead, in the window or headless.
    std::string replay;
};

/// Runs the session and returns the process exit code: 0, or 1 when it cannot start (no
/// display, an unreadable script, no such step), with the reason on stderr. A profile whose
/// stores cannot be kept is no reason: the game starts with stores in memory (logged).
int RunSession(const SessionOptions& options);

} // namespace nibbora
