#include "profile/PlayerInfoManager.h"

#include "definitions/StageKey.h"
#include "platform/Engine.h"

namespace nibbora {

PlayerInfoManager* PlayerInfoManager::instance = nullptr;

PlayerInfoManager* PlayerInfoManager::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

void PlayerInfoManager::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
}

void PlayerInfoManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void PlayerInfoManager::InitStageInfo(int32_t stage, int32_t step) {
    stageNum = stage;
    stepNum = step;
    score = 0;
}

int32_t PlayerInfoManager::GetStageKey() const { return ::nibbora::GetStageKey(stageNum, stepNum); }

void PlayerInfoManager::AddScore(int32_t value) { score += value; }

void PlayerInfoManager::Setcore(int32_t value) { score = value; }

int32_t PlayerInfoManager::GetStarNum(int32_t scoreMax) const {
    // Single precision as the rule says: 660 of 1000 is 0.66f exactly, two stars.
    const float ratio = static_cast<float>(score) / static_cast<float>(scoreMax);
    if (ratio >= 1.0f) {
        return 3;
    }
    if (ratio >= 0.66f) {
        return 2;
    }
    return 1;
}

} // namespace nibbora
