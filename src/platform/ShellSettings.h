#pragma once
// The outward links and the support mail address: content/settings.json, overridden key by key
// by the player's $XDG_CONFIG_HOME/nibbora/settings.json. A file that cannot be read or parsed,
// or a key of the wrong kind, leaves the values before it and logs one line naming the file.

#include <array>
#include <filesystem>
#include <string>

namespace nibbora {

struct ShellSettings {
    std::string storeLink = "https://nibbora.example.org/store";
    std::string supportMail = "support@nibbora.example.org";
    /// The store pages the seven buttons of the more-games popup open.
    std::array<std::string, 7> moreGameLinks{
        "https://nibbora.example.org/games/1", "https://nibbora.example.org/games/2",
        "https://nibbora.example.org/games/3", "https://nibbora.example.org/games/4",
        "https://nibbora.example.org/games/5", "https://nibbora.example.org/games/6",
        "https://nibbora.example.org/games/7"};

    /// The shipped file, then the player's (either may be missing).
    static ShellSettings Load(const std::filesystem::path& shipped, const std::filesystem::path& user);
    /// The shipped file under the content directory and the player's under UserConfigDir().
    static ShellSettings LoadDefault();
    /// Applies the keys of one file over `settings`; false (logged once) when the file exists
    /// but is not a JSON object of strings where strings belong.
    static bool ApplyFile(ShellSettings& settings, const std::filesystem::path& file);
};

} // namespace nibbora
