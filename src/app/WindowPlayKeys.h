#pragma once
// The window's keys for the result panels of a play, while the game has no stage map to go back
// to: N plays the next step, R retries, Escape leaves the play and starts the selected step
// again (what the map would offer first). The keys act only while a result panel is shown.
// Both functions read the running scene's managers (getInstance) and do nothing without them.

namespace nibbora {

/// Escape as the key code handed to HandleResultKey.
inline constexpr char escapeKey = 27;

/// Acts on a key pressed in the window ('n', 'r' or escapeKey, any case); true when it did.
bool HandleResultKey(char key);

/// True while a play is under way: started and not paused, ended or waiting on a result or
/// continue panel. The window keeps the screensaver off only then.
bool IsPlayRunning();

} // namespace nibbora
