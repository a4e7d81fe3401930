#pragma once
// The nibbora command line: parses the options and runs the window or the headless game.

namespace nibbora {

/// Parses argv and runs the game; returns the process exit code.
int RunFromCommandLine(int argc, char** argv);

} // namespace nibbora
