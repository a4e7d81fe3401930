#include "presentation/UIManager.h"

#include "platform/Engine.h"

namespace nibbora {

UIManager* UIManager::instance = nullptr;

UIManager* UIManager::getInstance() {
    if (instance == nullptr) {
        if (Engine* engine = Engine::Current()) {
            instance = engine->Root().GetBehaviourInChildren<UIManager>();
        }
    }
    return instance;
}

void UIManager::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
}

void UIManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

} // namespace nibbora
