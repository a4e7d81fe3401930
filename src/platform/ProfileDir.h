#pragma once
// The profile directory, where the stores and the key file live: $XDG_DATA_HOME/nibbora
// (default ~/.local/share/nibbora), or the directory given with --profile.

#include <filesystem>
#include <string>

namespace nibbora::ProfileDir {

/// The directory to use: overrideDir made absolute when it is not empty, else the default.
std::filesystem::path Choose(const std::string& overrideDir);

/// Makes sure dir exists, creating it and any missing parents with mode 0700 (an existing
/// directory keeps its mode). False, with a message in error, when it is not a usable directory.
bool Create(const std::filesystem::path& dir, std::string& error);

} // namespace nibbora::ProfileDir
