#include "presentation/AudioManager.h"

#include "platform/Engine.h"

namespace nibbora {

AudioManager* AudioManager::instance = nullptr;

AudioManager* AudioManager::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

void AudioManager::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
}

void AudioManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

} // namespace nibbora
