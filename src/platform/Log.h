#pragma once
// The development log: formatted messages to stderr through spdlog.
//
// Levels: Trace (0) step-by-step detail for one subsystem under study; Debug (1) decisions worth
// following with --verbose; Info (2) start-up and one line per player action; Warn (3) something
// degraded but the game goes on (no audio, a skipped record); Error (4) bad content or a failed
// store write, still recovered; Critical (5) the game cannot go on. Nothing is logged every frame.

#include <spdlog/spdlog.h>

namespace nibbora::Log {

// Sets up the stderr logger once; verbose lowers the level to Debug.
void Init(bool verbose);

template <typename... Args> void Debug(fmt::format_string<Args...> f, Args&&... args) {
    spdlog::debug(f, std::forward<Args>(args)...);
}
template <typename... Args> void Info(fmt::format_string<Args...> f, Args&&... args) {
    spdlog::info(f, std::forward<Args>(args)...);
}
template <typename... Args> void Warn(fmt::format_string<Args...> f, Args&&... args) {
    spdlog::warn(f, std::forward<Args>(args)...);
}
template <typename... Args> void Error(fmt::format_string<Args...> f, Args&&... args) {
    spdlog::error(f, std::forward<Args>(args)...);
}

} // namespace nibbora::Log
