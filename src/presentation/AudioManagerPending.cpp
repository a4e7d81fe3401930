// The sounds and music the built board, play, bombs and results ask for: the audio issue
// completes every operation here, playing each from its clip with these signatures. Silent for
// now.
//
// Index: [SECTION] Called by the board, Called by the play, Called by the bombs and the results

#include "presentation/AudioManager.h"

namespace nibbora {

// [SECTION] Called by the board
void AudioManager::PlayGoodSE() {}
void AudioManager::PlayPerfectSE() {}
void AudioManager::PlayAmagingSE() {}
void AudioManager::PlayBombBornSE() {}
void AudioManager::PlayLevelUpSE() {}
void AudioManager::PlayRockSE() {}
void AudioManager::PlayBubbleSE() {}
void AudioManager::PlayBlackJellySE() {}
void AudioManager::PlayBossHitSE() {}
void AudioManager::PlayIceShiledSE() {}
void AudioManager::PlaySeedSE() {}
void AudioManager::PlayUfoGetScoreSE() {}
void AudioManager::PlayUfoClearSE() {}
void AudioManager::PlayBallSE(int num) {
    (void)num;
}
void AudioManager::PlayBallCharSE(int charNum) {
    (void)charNum;
}
void AudioManager::PlayLineSE() {}
void AudioManager::PlayScoreUpSE() {}
void AudioManager::PlayStageStartSE() {}

void AudioManager::PlaySEOnce(const AudioClip& clip, bool isLong) {
    (void)clip;
    (void)isLong;
}

// [SECTION] Called by the play
void AudioManager::PlayMainBgmTurn() {}
void AudioManager::PlayMainBgmTime() {}
void AudioManager::PlayNibboBgm() {}
void AudioManager::StopBgm() {}
void AudioManager::PlayWarningSE() {}
void AudioManager::StopWarningSE() {}
void AudioManager::PlayComboSE(int num) {
    (void)num;
}
void AudioManager::PlayColorLightSE() {}
void AudioManager::PlayTimeUpSE() {}
void AudioManager::PlayNibboTimeSE() {}
void AudioManager::PlayTouchScreenSE() {}

// [SECTION] Called by the bombs and the results
void AudioManager::PlayBombSE(BombType bombType) {
    (void)bombType;
}
void AudioManager::PlayLinkBallSE() {}
void AudioManager::PlayClearSE() {}
void AudioManager::PlayWinBgm() {}
void AudioManager::PlayFailBgm() {}
void AudioManager::PlayContinueBgm() {}

} // namespace nibbora
