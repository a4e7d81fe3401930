// The calls of the built board, play, bombs and results into later issues, in one place. Each
// does nothing yet (a sequence ends at once; the games-service reports are only noted), so a
// chain still resolves, scores and refills; the issue named above each block moves its
// operations into its own subsystem file.
//
// Index: [SECTION] Called by the play, Called by the bombs and the results

#include "board/GameMaster.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

// [SECTION] Called by the play
// The play's start, timer and results call these; a line says what a stub keeps.

// Tutorials issue. The one place where the tutorial steps differ from the others until the scripts
// come: without a script every step starts with the normal start sequence.
bool GameMaster::RunTutorialScript(TutorialScript script) {
    (void)script;
    return false;
}

// Tutorial-overlays issue (Hud...Tuto...)
void GameMaster::HudHideTutoObject() {}
void GameMaster::HudShowTutoObject(int32_t step) {
    (void)step;
}
void GameMaster::HudSetActiveTutorialFrame(bool isOn) {
    (void)isOn;
}
void GameMaster::HudMoveDefaultDepthForceButton() {}

} // namespace nibbora
