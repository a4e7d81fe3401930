#pragma once
// Music and sound effects: one operation per sound, asked for by name by the rest of the game,
// which never touches a player itself. A manager of the main scene reached through getInstance.
//
// It owns the music player (looped music, jingles and four effects as one-shots), the player of
// the looping warning sound and a fixed pool of effect players. Each pooled effect holds its
// player for a 1 s slot (2 s for the long ones) and is cut when the slot ends; with every
// player busy a new effect is dropped, so the sounds already ringing are never cut short.
//
// The two settings ("MusicOn", "SEOn": 1.0 on, 0.0 off) are read when the manager wakes, before
// any sound, and stored at every toggle. With no sound output everything here still runs: the
// device plays silence.
//
// Index: [SECTION] Scene object, Players and settings, Clips, Music, Effects on the music player,
//        Pooled effects, Warning loop, Settings, What was asked

#include "definitions/DataMaster.h"
#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/Sequence.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace nibbora {

class AudioDevice;
class LocalSettings;
class Node;
class ObjectPool;

/// What the scene hands the audio manager when it makes it.
struct AudioManagerSetup {
    /// The sound output; it must outlive the manager. Null: the manager makes a silent one of
    /// its own that knows the game's clips (tests that build a bare scene).
    AudioDevice* device = nullptr;
    /// Where "MusicOn" and "SEOn" live. Null: the newest open LocalSettings, or none (both on,
    /// nothing stored).
    LocalSettings* settings = nullptr;
    /// Effect players in the pool: how many pooled effects may sound at once. Each holds its
    /// player for a whole second, and a quick twelve-ball chain asks for about 26 effects in
    /// that time (its link ticks, the praise, the bomb, the pops): 32 keep them all.
    int16_t poolSize = 32;
};

class AudioManager : public Behaviour {
public:
    // [SECTION] Scene object
    static AudioManager* instance;
    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static AudioManager* getInstance();

    explicit AudioManager(const AudioManagerSetup& setup = {});
    ~AudioManager() override;
    /// Makes the players, binds the clips and reads the two settings (Init).
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // [SECTION] Players and settings
    std::unique_ptr<AudioSource> bgmSource;
    std::unique_ptr<AudioSource> warningSource;
    /// Effect players: each a node carrying one sound player; a busy one is active.
    ObjectPool* audioPool = nullptr;
    float volumeMusic = 1.0f;
    bool isMusicOn = true;
    float volumeSE = 1.0f;
    bool isSEOn = true;

    /// The menu music plays at this share of volumeMusic.
    static constexpr float menuMusicShare = 0.4f;
    /// Seconds a pooled effect holds its player: the clip is cut when the slot ends.
    static constexpr float effectSlotSeconds = 1.0f;
    static constexpr float longEffectSlotSeconds = 2.0f;

    // [SECTION] Clips (named as the clips of content/audio; the arrays' entries are name0, name1, ...)
    AudioClip bgmMainGame, bgmMainMenu, bgmNibbomode, bgmWin, bgmRankWin, bgmRankBest, bgmContinue, bgmFail;
    AudioClip bgmStageClear, openStageSE, openModeSE, linkBallSE;
    AudioClip warningSE;
    std::array<AudioClip, 3> bombSE;     ///< one per BombType size
    std::array<AudioClip, 5> ballCharSE; ///< one per colour of BallType
    std::array<AudioClip, 12> ballSE;    ///< the pops of a chain, rising
    std::array<AudioClip, 15> comboSE;   ///< the combo steps, rising
    /// The link ticks of a chain being drawn: each added ball one step higher than the last.
    std::array<AudioClip, 12> lineSE;
    AudioClip bombBornSE, goodSE, perfectSE, amagingSE, levelUpSE;
    AudioClip bossHitSE, iceShieldSE, rockSE, blackJellySE, bubbleSE, seedSE, ufoGetScoreSE, ufoClearSE;
    AudioClip hammerSE, colorLightSE, getCoinSE, scoreUpSE, stageStartSE, timeUpSE, nibboTimeSE,
        touchScreenSE;
    AudioClip rankPopupSE, giftBoxInSE, giftBoxOpenSE;
    AudioClip feverOverSE, rankBestMarkSE, nibboSE, nibboBarSE, redStarSE, buttonSE, compleatedSE, getStarSE;

    // [SECTION] Music
    /// Looped on the music player at volumeMusic: the play's music of a move-limited step, of a
    /// time-limited one, and the fever music.
    void PlayMainBgmTurn();
    void PlayMainBgmTime();
    void PlayNibboBgm();
    /// The menu music, looped at volumeMusic x menuMusicShare.
    void PlayMainMenuBgm();
    /// Jingles: the music stops and the jingle plays once at volumeMusic; no music follows until
    /// a music operation is called again.
    void PlayWinBgm();
    void PlayRankWinBgm();
    void PlayRankBestBgm();
    void PlayContinueBgm();
    void PlayFailBgm();
    /// Stops the music player and the warning loop.
    void StopBgm();

    // [SECTION] Effects on the music player (at volumeSE, the music goes on)
    void PlayClearSE();
    void PlayOpenStageSE();
    void PlayOpenModeSE();
    /// A link ball joins a chain, or an item bomb is made.
    void PlayLinkBallSE();

    // [SECTION] Pooled effects
    /// Takes a player from the pool and plays `clip` once at volumeSE for a 1 s slot (2 s when
    /// isLong), then returns the player, cutting what still sounds. Dropped when every player
    /// is busy; an invalid clip plays nothing and takes no player.
    void PlaySEOnce(const AudioClip& clip, bool isLong = false);
    /// The blast of a bomb of that size; BombType::End or any other value past the list plays
    /// nothing (logged once).
    void PlayBombSE(BombType bombType);
    void PlayBombBornSE();
    /// The colour's own sound when a chain starts on it; an index outside the list (negative
    /// too) plays nothing (logged once).
    void PlayBallCharSE(int charNum);
    /// A ball joins the chain: the next, higher link tick (the top one from the twelfth on).
    /// The ticks start low again with the next chain (PlayBallCharSE), or after a pause of
    /// chainPauseSeconds.
    void PlayLineSE();
    static constexpr float chainPauseSeconds = 1.5f;
    /// The num-th pop of a released chain, clamped into the list.
    void PlayBallSE(int num);
    /// The combo step's sound, num clamped into the list.
    void PlayComboSE(int num);
    void PlayGoodSE();
    void PlayPerfectSE();
    void PlayAmagingSE();
    void PlayLevelUpSE();
    void PlayBossHitSE();
    /// A bomb hits the boss's shield.
    void PlayIceShiledSE();
    void PlayRockSE();
    void PlayBlackJellySE();
    void PlayBubbleSE();
    void PlaySeedSE();
    void PlayUfoGetScoreSE();
    void PlayUfoClearSE();
    void PlayHammerSE();
    void PlayColorLightSE();
    void PlayGetCoinSE();
    void PlayScoreUpSE();
    void PlayStageStartSE();
    void PlayTimeUpSE();
    /// Long slot.
    void PlayNibboTimeSE();
    void PlayTouchScreenSE();
    void PlayRankPopupOpenSE();
    void PlayGiftBoxInSE();
    void PlayGiftBoxOpenSE();
    /// Long slot.
    void PlayFeverOverSE();
    /// Long slot.
    void PlayRankBestMarkSE();
    void PlayNibboSE();
    void PlayNibboBarSE();
    void PlayRedStarSE();
    void PlayButtonSE();
    void PlayCompleatedSE();
    void PlayGetStarSE();

    // [SECTION] Warning loop
    /// Loops the warning sound at volumeSE (from its start again when it already plays).
    void PlayWarningSE();
    void StopWarningSE();

    // [SECTION] Settings
    bool IsMusicOn() const { return isMusicOn; }
    bool IsSEOn() const { return isSEOn; }
    /// Turns the music off or on, applies it to the music player at once (at full volume, also
    /// under the menu music) and stores "MusicOn".
    void ChangeMusicVolume();
    /// Turns the effects off or on for effects started from now on and stores "SEOn".
    void ChangeSEVolume();
    /// Sets volumeMusic and the music player's volume; isMusicOn is left to the caller. A value
    /// outside 0..1 is clamped; one that is not a number counts as 1 (logged).
    void SetMusicVolume(float value);
    /// Sets volumeSE; isSEOn is left to the caller. Clamped as SetMusicVolume.
    void SetSEVolume(float value);

    // [SECTION] What was asked (for the driver and tests)
    enum class Player { Music, Pool, Dropped };
    struct AskedEffect {
        std::string clip;
        float volume = 0.0f;
        Player player = Player::Pool;
    };
    /// Effects kept in the record, newest last.
    static constexpr size_t askedEffectsKept = 32;
    /// The latest effects asked for (pooled, on the music player, or dropped for want of a player).
    const std::deque<AskedEffect>& AskedEffects() const { return askedEffects; }
    /// Effect players now busy.
    int BusyEffectPlayers() const;
    int EffectPlayerCount() const { return poolSize; }
    /// The device the manager plays on (its own silent one when the scene gave none).
    AudioDevice& Device() { return *device; }

private:
    void Init();
    void BindClips();
    void MakePool();
    void PlayLoopedMusic(const AudioClip& clip, float volume);
    void PlayJingle(const AudioClip& clip);
    void PlayOnMusicPlayer(const AudioClip& clip);
    Sequence PlaySEOnceSequence(AudioClip clip, bool isLong);
    void Remember(const AudioClip& clip, float volume, Player player);
    /// Logs a bad index once per operation.
    void ReportBadIndex(bool& reported, const char* operation, int index, size_t size);

    std::unique_ptr<AudioDevice> ownDevice;
    AudioDevice* device = nullptr;
    LocalSettings* settings = nullptr;
    int16_t poolSize = 0;
    std::deque<AskedEffect> askedEffects;
    /// Link ticks played in the current chain, and when the last one was (real seconds).
    int lineStep = 0;
    double lastLineTime = -1.0e9;
    bool reportedBombIndex = false;
    bool reportedCharIndex = false;
};

} // namespace nibbora
