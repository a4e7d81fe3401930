#include "presentation/AudioManager.h"

#include "platform/Engine.h"

namespace nibbora {

AudioManager* AudioManager::instance = nullptr;

AudioManager* AudioManager::getInstance() {
    if (instance == nullptr) {
        if (Engine* engine = Engine::Current()) {
            instance = engine->Root().GetBehaviourInChildren<AudioManager>();
        }
    }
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
