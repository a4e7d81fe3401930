#pragma once
// The window's keys for the result panels of a play, the keyboard's next and retry buttons: N
// plays the next step, R retries. Escape is the back key, which takes the player back to the map
// (without a menu layer it starts the selected step again). The keys act only while a result
// panel is shown.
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
