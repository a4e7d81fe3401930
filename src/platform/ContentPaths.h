#pragma once
// Where the game's data lives. Content is found relative to the executable (an installed
// game: <prefix>/bin/nibbora next to <prefix>/share/nibbora; a build tree: the source content),
// never relative to the current directory.

#include <filesystem>
#include <string>

namespace nibbora::ContentPaths {

/// The content directory (holding scenes/, art/, audio/, stages/, text/, settings.json).
/// NIBBORA_CONTENT_DIR in the environment overrides the search, for tools and tests.
const std::filesystem::path& ContentDir();

/// A file under the content directory, e.g. Content("scenes/hud.json").
std::filesystem::path Content(const std::string& relative);

/// The default profile directory: $XDG_DATA_HOME/nibbora, else ~/.local/share/nibbora.
std::filesystem::path DefaultProfileDir();

/// The user's configuration directory: $XDG_CONFIG_HOME/nibbora, else ~/.config/nibbora.
std::filesystem::path UserConfigDir();

} // namespace nibbora::ContentPaths
