// The driver's audio command: what the game asked of its players, read from the audio manager
// (the same in the window and headless; the headless device plays nothing).
#include "app/DriverCommands.h"
#include "app/DriverTarget.h"
#include "presentation/AudioManager.h"

#include <cmath>

namespace nibbora {

namespace {

using json = nlohmann::json;

// Levels to three decimals, so 0.4 reads as 0.4 and not as its nearest float.
double Level(float value) {
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

const char* PlayerName(AudioManager::Player player) {
    switch (player) {
    case AudioManager::Player::Music:
        return "music";
    case AudioManager::Player::Pool:
        return "pool";
    case AudioManager::Player::Dropped:
        return "dropped";
    }
    return "pool";
}

} // namespace

DriverCommands::Result DriverCommands::Audio(const json&) {
    AudioManager* audio = game.Scene().audio;
    if (audio == nullptr || !audio->bgmSource)
        return Result::Error("the scene has no audio manager");
    const AudioSource& music = *audio->bgmSource;
    const bool musicPlaying = music.IsClipPlaying() && music.Clip().IsValid();
    json effects = json::array();
    for (const AudioManager::AskedEffect& effect : audio->AskedEffects())
        effects.push_back(
            {{"clip", effect.clip}, {"volume", Level(effect.volume)}, {"player", PlayerName(effect.player)}});
    return Result::Ok({
        {"music", musicPlaying ? json(music.Clip().name) : json(nullptr)},
        {"musicVolume", Level(music.Volume())},
        {"musicLoop", musicPlaying && music.Loop()},
        {"isWarningPlaying", audio->warningSource->IsPlaying()},
        {"effectPlayersBusy", audio->BusyEffectPlayers()},
        {"effectPlayers", audio->EffectPlayerCount()},
        {"volumeMusic", Level(audio->volumeMusic)},
        {"isMusicOn", audio->isMusicOn},
        {"volumeSE", Level(audio->volumeSE)},
        {"isSEOn", audio->isSEOn},
        {"lastEffects", effects},
    });
}

} // namespace nibbora
