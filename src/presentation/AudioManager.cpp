/*
 * Plays the game's sounds on three kinds of player: one music source, one looping warning source
 * and a pool of effect nodes. Awake has to run before any play call, since it creates the sources,
 * binds the clips, fills the pool and applies the stored volumes. Music and jingles share
 * bgmSource, so each replaces the one before. Pooled effects pass through PlaySEOnce into a
 * coroutine that takes a node, plays the clip, waits and gives the node back. Both volumes are
 * shared state that a sound reads as it starts, and effects other than the warning loop are noted
 * in a bounded record.
 */
#include "presentation/AudioManager.h"

#include "platform/ObjectPool.h"
#include "platform/AudioDevice.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/headless/NullAudio.h"
#include "profile/LocalSettings.h"
#include "profile/StoreKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nibbora {

namespace {

// One pooled effect player: the node is active while its slot runs, and putting it back in the
// pool (deactivating it) cuts whatever it still plays.
class EffectPlayer final : public Behaviour {
public:
    explicit EffectPlayer(std::unique_ptr<AudioSource> source) : source(std::move(source)) {}
    void OnDisable() override { source->Stop(); }
    AudioSource& Source() { return *source; }

private:
    std::unique_ptr<AudioSource> source;
};

// The single clips, bound by their field name, which is also the clip's name in content/audio.
struct NamedClip {
    const char* name;
    // A pointer to member rather than an address, so this one static table serves whichever
    // manager BindClips runs on.
    AudioClip AudioManager::*field;
};

// Builds the string and the member pointer from the same token, so a renamed field cannot drift
// from the clip name asked of the device.
#define NIBBORA_CLIP(field)                                                                                  \
    NamedClip {                                                                                              \
#field, &AudioManager::field                                                                         \
    }
// A single clip added to the class needs an entry here, or BindClips leaves its field unbound. The
// arrays are bound separately.
constexpr std::array singleClips = {
    NIBBORA_CLIP(bgmMainGame),   NIBBORA_CLIP(bgmMainMenu),  NIBBORA_CLIP(bgmNibbomode),
    NIBBORA_CLIP(bgmWin),        NIBBORA_CLIP(bgmRankWin),   NIBBORA_CLIP(bgmRankBest),
    NIBBORA_CLIP(bgmContinue),   NIBBORA_CLIP(bgmFail),      NIBBORA_CLIP(bgmStageClear),
    NIBBORA_CLIP(openStageSE),   NIBBORA_CLIP(openModeSE),   NIBBORA_CLIP(linkBallSE),
    NIBBORA_CLIP(warningSE),     NIBBORA_CLIP(bombBornSE),   NIBBORA_CLIP(goodSE),
    NIBBORA_CLIP(perfectSE),     NIBBORA_CLIP(amagingSE),    NIBBORA_CLIP(levelUpSE),
    NIBBORA_CLIP(bossHitSE),     NIBBORA_CLIP(iceShieldSE),  NIBBORA_CLIP(rockSE),
    NIBBORA_CLIP(blackJellySE),  NIBBORA_CLIP(bubbleSE),     NIBBORA_CLIP(seedSE),
    NIBBORA_CLIP(ufoGetScoreSE), NIBBORA_CLIP(ufoClearSE),   NIBBORA_CLIP(hammerSE),
    NIBBORA_CLIP(colorLightSE),  NIBBORA_CLIP(getCoinSE),    NIBBORA_CLIP(scoreUpSE),
    NIBBORA_CLIP(stageStartSE),  NIBBORA_CLIP(timeUpSE),     NIBBORA_CLIP(nibboTimeSE),
    NIBBORA_CLIP(touchScreenSE), NIBBORA_CLIP(rankPopupSE),  NIBBORA_CLIP(giftBoxInSE),
    NIBBORA_CLIP(giftBoxOpenSE), NIBBORA_CLIP(feverOverSE),  NIBBORA_CLIP(rankBestMarkSE),
    NIBBORA_CLIP(nibboSE),       NIBBORA_CLIP(nibboBarSE),   NIBBORA_CLIP(redStarSE),
    NIBBORA_CLIP(buttonSE),      NIBBORA_CLIP(compleatedSE), NIBBORA_CLIP(getStarSE),
};
#undef NIBBORA_CLIP

// Numbers the names from 0: bombSE with three entries asks for bombSE0, bombSE1 and bombSE2. N
// comes from the array itself, so resizing the field changes how many clips are asked for.
template <size_t N>
void BindArray(const AudioDevice& device, const std::string& name, std::array<AudioClip, N>& clips) {
    for (size_t i = 0; i < N; ++i)
        clips[i] = device.Clip(name + std::to_string(i));
}

// With the 12 clips of lineSE, index -3 gives entry 0 and index 40 gives entry 11. The array must
// not be empty, as the upper bound would then fall below the lower one.
template <size_t N> const AudioClip& Clamped(const std::array<AudioClip, N>& clips, int index) {
    return clips[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}

float SettingValue(float value, const char* what) {
    // Tested before the clamp because comparisons with NaN are false, so clamping cannot bring it
    // into range.
    if (std::isnan(value)) {
        Log::Warn("Audio: {} is not a number; it counts as on", what);
        return 1.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

// [SECTION] Scene object

AudioManager* AudioManager::instance = nullptr;

AudioManager* AudioManager::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

// A negative pool size becomes 0 here, so BusyEffectPlayers never counts from a negative total.
AudioManager::AudioManager(const AudioManagerSetup& setup)
    : device(setup.device), settings(setup.settings), poolSize(std::max<int16_t>(0, setup.poolSize)) {}

// Defined here and not in the header, where AudioDevice is only forward declared: deleting
// ownDevice needs the complete type.
AudioManager::~AudioManager() = default;

void AudioManager::Awake() {
    // The first manager to wake keeps the slot; a later one still sets itself up but is not what
    // getInstance returns.
    if (instance == nullptr) {
        instance = this;
    }
    if (device == nullptr) {
        ownDevice = std::make_unique<NullAudio>();
        device = ownDevice.get();
    }
    if (settings == nullptr) {
        // This may still leave settings null, so each later use checks it.
        settings = LocalSettings::Current();
    }
    bgmSource = device->CreateSource();
    warningSource = device->CreateSource();
    BindClips();
    // Set once, after BindClips has filled warningSE; PlayWarningSE starts the source without
    // choosing a clip.
    warningSource->SetClip(warningSE);
    MakePool();
    // Runs after bgmSource exists, because SetMusicVolume writes straight through to it.
    Init();
}

void AudioManager::Update() {
    // Uses the unscaled frame time, so slowing or freezing the game clock does not change the step
    // the device receives.
    if (const Engine* engine = Engine::Current())
        device->Update(engine->time.unscaledDeltaTime);
}

void AudioManager::OnDestroy() {
    // Only the manager that holds the slot clears it, so destroying a second one leaves the first
    // reachable.
    if (instance == this) {
        instance = nullptr;
    }
    // The players stop with their manager, whatever outlives it.
    if (bgmSource)
        bgmSource->Stop();
    if (warningSource)
        warningSource->Stop();
}

void AudioManager::BindClips() {
    for (const NamedClip& named : singleClips)
        this->*named.field = device->Clip(named.name);
    // The text and the field are separate arguments here, so the compiler does not notice if they
    // disagree.
    BindArray(*device, "bombSE", bombSE);
    BindArray(*device, "ballCharSE", ballCharSE);
    BindArray(*device, "ballSE", ballSE);
    BindArray(*device, "lineSE", lineSE);
    BindArray(*device, "comboSE", comboSE);
}

void AudioManager::MakePool() {
    Node& poolNode = node->AddChild("AudioPool");
    Node& player = poolNode.AddChild("AudioPlayer");
    // This node is only the pattern for the copies: it gets no EffectPlayer of its own, and
    // onCreate gives each copy a separate source.
    player.SetActive(false);
    audioPool = poolNode.AddBehaviour<ObjectPool>();
    audioPool->obj = &player;
    audioPool->count = poolSize;
    // Captures this and reads device when called, so the callback must not run once the manager is
    // gone.
    audioPool->onCreate = [this](Node& copy) { copy.AddBehaviour<EffectPlayer>(device->CreateSource()); };
    // Comes last, when the pattern node, the count and the callback are all in place.
    audioPool->Fill();
}

void AudioManager::Init() {
    SetMusicVolume(settings ? settings->Get(StoreKeys::musicOn) : StoreKeys::musicOn.defaultValue);
    // Only full volume counts as on. A stored 0.5 plays at 0.5 yet leaves isMusicOn false, so the
    // next toggle goes to 1.0; a stored 3 is clamped to 1.0 and counts as on.
    isMusicOn = volumeMusic == 1.0f;
    SetSEVolume(settings ? settings->Get(StoreKeys::seOn) : StoreKeys::seOn.defaultValue);
    isSEOn = volumeSE == 1.0f;
}

// [SECTION] Music

void AudioManager::PlayLoopedMusic(const AudioClip& clip, float volume) {
    // This silences the warning loop too, so a warning meant to sound over new music has to be
    // started after it.
    StopBgm();
    bgmSource->SetClip(clip);
    bgmSource->SetLoop(true);
    // Music is started even at volume 0. ChangeMusicVolume only alters the volume and starts
    // nothing, so the track must already be running to be heard when music is turned on.
    bgmSource->SetVolume(volume);
    bgmSource->Play();
}

void AudioManager::PlayJingle(const AudioClip& clip) {
    StopBgm();
    bgmSource->SetClip(clip);
    // The source is shared with looped music, which leaves looping on; without this the jingle
    // would repeat.
    bgmSource->SetLoop(false);
    bgmSource->SetVolume(volumeMusic);
    bgmSource->Play();
}

void AudioManager::PlayMainBgmTurn() {
    PlayLoopedMusic(bgmMainGame, volumeMusic);
}
void AudioManager::PlayMainBgmTime() {
    PlayLoopedMusic(bgmMainGame, volumeMusic);
}
void AudioManager::PlayNibboBgm() {
    PlayLoopedMusic(bgmNibbomode, volumeMusic);
}
void AudioManager::PlayMainMenuBgm() {
    // At full volume this gives 1.0 x 0.4 = 0.4; with music off it stays 0.
    PlayLoopedMusic(bgmMainMenu, volumeMusic * menuMusicShare);
}
void AudioManager::PlayWinBgm() {
    PlayJingle(bgmWin);
}
void AudioManager::PlayRankWinBgm() {
    PlayJingle(bgmRankWin);
}
void AudioManager::PlayRankBestBgm() {
    PlayJingle(bgmRankBest);
}
void AudioManager::PlayContinueBgm() {
    PlayJingle(bgmContinue);
}
void AudioManager::PlayFailBgm() {
    PlayJingle(bgmFail);
}

void AudioManager::StopBgm() {
    bgmSource->Stop();
    warningSource->Stop();
}

// [SECTION] Effects on the music player

void AudioManager::PlayOnMusicPlayer(const AudioClip& clip) {
    if (!clip.IsValid())
        return;
    // The level travels with the call because the source's own volume belongs to the music and
    // must stay as it is.
    bgmSource->PlayOneShotAtLevel(clip, volumeSE);
    Remember(clip, volumeSE, Player::Music);
}

void AudioManager::PlayClearSE() {
    PlayOnMusicPlayer(bgmStageClear);
}
void AudioManager::PlayOpenStageSE() {
    PlayOnMusicPlayer(openStageSE);
}
void AudioManager::PlayOpenModeSE() {
    PlayOnMusicPlayer(openModeSE);
}
void AudioManager::PlayLinkBallSE() {
    PlayOnMusicPlayer(linkBallSE);
}

// [SECTION] Pooled effects

void AudioManager::PlaySEOnce(const AudioClip& clip, bool isLong) {
    // Requests refused here leave no entry in the record, unlike those dropped because the pool is
    // empty.
    if (!clip.IsValid() || !node->ActiveInHierarchy())
        return;
    sequences.Start(PlaySEOnceSequence(clip, isLong));
}

// The clip is taken by value so that the coroutine frame holds its own copy and does not depend on
// the caller's reference.
Sequence AudioManager::PlaySEOnceSequence(AudioClip clip, bool isLong) {
    Node* player = audioPool->Pop();
    if (player == nullptr) {
        // Every player is busy: the newest sound gives way, the ringing ones play on.
        Remember(clip, 0.0f, Player::Dropped);
        co_return;
    }
    AudioSource& source = player->GetBehaviour<EffectPlayer>()->Source();
    // Set on every use, since a reused player still has the volume of its last slot. A toggle
    // during the slot does not reach this sound.
    source.SetVolume(volumeSE);
    source.PlayOneShot(clip);
    Remember(clip, volumeSE, Player::Pool);
    // Real time: the sound plays on under a paused game, and the pause panel's own sounds must
    // not find every player held by a frozen wait.
    co_await WaitRealtime(isLong ? longEffectSlotSeconds : effectSlotSeconds);
    // Each successful Pop needs this Push; a path that skipped it would leave the pool one player
    // short.
    audioPool->Push(player);
}

// The flag is passed by reference and each caller owns one, so a bad bomb index does not silence
// the report of a bad colour index.
void AudioManager::ReportBadIndex(bool& reported, const char* operation, int index, size_t size) {
    if (reported)
        return;
    reported = true;
    Log::Error("Audio: {}({}) is outside its {} clips; nothing plays (reported once)", operation, index,
               size);
}

void AudioManager::PlayBombSE(BombType bombType) {
    const int index = static_cast<int>(bombType);
    // With three bomb clips, 0 to 2 pass and 3 is refused. A wrong index is rejected, not clamped,
    // so it cannot sound like another bomb.
    if (index < 0 || static_cast<size_t>(index) >= bombSE.size()) {
        ReportBadIndex(reportedBombIndex, "PlayBombSE", index, bombSE.size());
        return;
    }
    PlaySEOnce(bombSE[static_cast<size_t>(index)]);
}

void AudioManager::PlayBallCharSE(int charNum) {
    // Reset before the range check, so a chain starting on a ball with a refused index still
    // begins at the lowest tick.
    lineStep = 0;
    if (charNum < 0 || static_cast<size_t>(charNum) >= ballCharSE.size()) {
        ReportBadIndex(reportedCharIndex, "PlayBallCharSE", charNum, ballCharSE.size());
        return;
    }
    PlaySEOnce(ballCharSE[static_cast<size_t>(charNum)]);
}

void AudioManager::PlayBallSE(int num) {
    // Long chains are expected to run past the list: with 12 pops, num 20 repeats entry 11.
    PlaySEOnce(Clamped(ballSE, num));
}
void AudioManager::PlayComboSE(int num) {
    PlaySEOnce(Clamped(comboSE, num));
}

void AudioManager::PlayBombBornSE() {
    PlaySEOnce(bombBornSE);
}
void AudioManager::PlayLineSE() {
    const Engine* engine = Engine::Current();
    // Without an engine the time stays 0: the first call resets the step, because lastLineTime
    // starts far in the past, and later calls see no pause and keep climbing.
    const double now = engine ? engine->time.unscaledTime : 0.0;
    // A chain that began on a ball with no colour sound of its own still starts low.
    if (now - lastLineTime > chainPauseSeconds)
        lineStep = 0;
    lastLineTime = now;
    PlaySEOnce(Clamped(lineSE, lineStep));
    // Advances even if the pool dropped the tick, so pitch follows the balls and not the sounds
    // heard. The steps run 0, 1, up to 11 and then stay at 11.
    lineStep = std::min(lineStep + 1, static_cast<int>(lineSE.size()) - 1);
}
void AudioManager::PlayGoodSE() {
    PlaySEOnce(goodSE);
}
void AudioManager::PlayPerfectSE() {
    PlaySEOnce(perfectSE);
}
void AudioManager::PlayAmagingSE() {
    PlaySEOnce(amagingSE);
}
void AudioManager::PlayLevelUpSE() {
    PlaySEOnce(levelUpSE);
}
void AudioManager::PlayBossHitSE() {
    PlaySEOnce(bossHitSE);
}
void AudioManager::PlayIceShiledSE() {
    PlaySEOnce(iceShieldSE);
}
void AudioManager::PlayRockSE() {
    PlaySEOnce(rockSE);
}
void AudioManager::PlayBlackJellySE() {
    PlaySEOnce(blackJellySE);
}
void AudioManager::PlayBubbleSE() {
    PlaySEOnce(bubbleSE);
}
void AudioManager::PlaySeedSE() {
    PlaySEOnce(seedSE);
}
void AudioManager::PlayUfoGetScoreSE() {
    PlaySEOnce(ufoGetScoreSE);
}
void AudioManager::PlayUfoClearSE() {
    PlaySEOnce(ufoClearSE);
}
void AudioManager::PlayHammerSE() {
    PlaySEOnce(hammerSE);
}
void AudioManager::PlayColorLightSE() {
    PlaySEOnce(colorLightSE);
}
void AudioManager::PlayGetCoinSE() {
    PlaySEOnce(getCoinSE);
}
void AudioManager::PlayScoreUpSE() {
    PlaySEOnce(scoreUpSE);
}
void AudioManager::PlayStageStartSE() {
    PlaySEOnce(stageStartSE);
}
void AudioManager::PlayTimeUpSE() {
    PlaySEOnce(timeUpSE);
}
void AudioManager::PlayNibboTimeSE() {
    PlaySEOnce(nibboTimeSE, true);
}
void AudioManager::PlayTouchScreenSE() {
    PlaySEOnce(touchScreenSE);
}
void AudioManager::PlayRankPopupOpenSE() {
    PlaySEOnce(rankPopupSE);
}
void AudioManager::PlayGiftBoxInSE() {
    PlaySEOnce(giftBoxInSE);
}
void AudioManager::PlayGiftBoxOpenSE() {
    PlaySEOnce(giftBoxOpenSE);
}
void AudioManager::PlayFeverOverSE() {
    PlaySEOnce(feverOverSE, true);
}
void AudioManager::PlayRankBestMarkSE() {
    PlaySEOnce(rankBestMarkSE, true);
}
void AudioManager::PlayNibboSE() {
    PlaySEOnce(nibboSE);
}
void AudioManager::PlayNibboBarSE() {
    PlaySEOnce(nibboBarSE);
}
void AudioManager::PlayRedStarSE() {
    PlaySEOnce(redStarSE);
}
void AudioManager::PlayButtonSE() {
    PlaySEOnce(buttonSE);
}
void AudioManager::PlayCompleatedSE() {
    PlaySEOnce(compleatedSE);
}
void AudioManager::PlayGetStarSE() {
    PlaySEOnce(getStarSE);
}

// [SECTION] Warning loop

void AudioManager::PlayWarningSE() {
    warningSource->SetLoop(true);
    // Read only here, so switching effects off or on during the loop takes effect at the next
    // PlayWarningSE.
    warningSource->SetVolume(volumeSE);
    warningSource->Play();
}

void AudioManager::StopWarningSE() {
    warningSource->Stop();
}

// [SECTION] Settings

void AudioManager::ChangeMusicVolume() {
    isMusicOn = !isMusicOn;
    SetMusicVolume(isMusicOn ? 1.0f : 0.0f);
    // Stores the volume just applied, so it must follow SetMusicVolume; Init reads the same value
    // back at the next start.
    if (settings)
        settings->Set(StoreKeys::musicOn, volumeMusic);
}

void AudioManager::ChangeSEVolume() {
    isSEOn = !isSEOn;
    SetSEVolume(isSEOn ? 1.0f : 0.0f);
    if (settings)
        settings->Set(StoreKeys::seOn, volumeSE);
}

void AudioManager::SetMusicVolume(float value) {
    volumeMusic = SettingValue(value, "the music volume");
    bgmSource->SetVolume(volumeMusic);
}

void AudioManager::SetSEVolume(float value) {
    // Touches no source: pooled and one-shot effects pick the value up when they start.
    volumeSE = SettingValue(value, "the effects volume");
}

// [SECTION] What was asked

void AudioManager::Remember(const AudioClip& clip, float volume, Player player) {
    askedEffects.push_back({clip.name, volume, player});
    // Trimmed after adding, so the 33rd entry pushes out the oldest and 32 remain.
    if (askedEffects.size() > askedEffectsKept)
        askedEffects.pop_front();
}

int AudioManager::BusyEffectPlayers() const {
    if (audioPool == nullptr)
        return 0;
    // stackPool holds the idle players, so 32 in total with 29 idle means 3 busy.
    return static_cast<int>(poolSize) - static_cast<int>(audioPool->stackPool.size());
}

} // namespace nibbora
