#pragma once
// Music and sound effects: one operation per sound, asked for by name by the rest of the game.
// A manager of the main scene reached through getInstance.
//
// Only the operations the board already calls are declared so far, with the signatures the audio
// issue keeps; their bodies are in AudioManagerPending.cpp until that issue completes them.
//
// Index: [SECTION] Scene object, Clips, Operations called by the board

#include "definitions/DataMaster.h"
#include "platform/AudioSource.h"
#include "platform/Behaviour.h"

namespace nibbora {

class AudioManager : public Behaviour {
public:
    // [SECTION] Scene object
    static AudioManager* instance;
    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static AudioManager* getInstance();
    void Awake() override;
    void OnDestroy() override;

    // [SECTION] Clips
    AudioClip getCoinSE;
    AudioClip feverOverSE;

    // [SECTION] Operations called by the board
    void PlayGoodSE();
    void PlayPerfectSE();
    void PlayAmagingSE();
    void PlayBombBornSE();
    void PlayLevelUpSE();
    void PlayRockSE();
    void PlayBubbleSE();
    void PlayBlackJellySE();
    void PlayBossHitSE();
    void PlayIceShiledSE();
    void PlaySeedSE();
    void PlayUfoGetScoreSE();
    void PlayUfoClearSE();
    /// The num-th pop sound of a released chain (clamped into the list).
    void PlayBallSE(int num);
    /// The colour's own sound when a chain starts on it; nothing past the list.
    void PlayBallCharSE(int charNum);
    void PlayLineSE();
    /// A pooled one-shot: 1 s slot, 2 s when isLong.
    void PlaySEOnce(const AudioClip& clip, bool isLong = false);
    // Called by the HUD
    void PlayScoreUpSE();
    void PlayStageStartSE();
    // Called by the play
    void PlayMainBgmTurn();
    void PlayMainBgmTime();
    void PlayNibboBgm();
    /// Stops the music and the warning loop.
    void StopBgm();
    void PlayWarningSE();
    void StopWarningSE();
    /// The combo step's sound; num is clamped into the list.
    void PlayComboSE(int num);
    void PlayColorLightSE();
    void PlayTimeUpSE();
    void PlayNibboTimeSE();
    void PlayTouchScreenSE();
    // Called by the bombs and the results
    /// The blast of a bomb of that size.
    void PlayBombSE(BombType bombType);
    void PlayLinkBallSE();
    void PlayClearSE();
    void PlayWinBgm();
    void PlayFailBgm();
    void PlayContinueBgm();
};

} // namespace nibbora
