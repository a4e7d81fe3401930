#pragma once
// Shortcuts of the play half of GameMaster to the other managers of the main scene and to the
// selected stage step. Every manager may be missing (a test scene without it); callers check.

#include "definitions/DBManager.h"
#include "platform/Engine.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

#include <cstdint>

namespace nibbora::play {

inline UIManager* Hud() {
    return UIManager::getInstance();
}
inline AudioManager* Audio() {
    return AudioManager::getInstance();
}
inline PlayerInfoManager* Profile() {
    return PlayerInfoManager::getInstance();
}
inline const DBManager* Table() {
    return DBManager::getInstance();
}
inline LocalSettings* Settings() {
    return LocalSettings::Current();
}

/// The selected stage and step; stage 1 step 1 without a profile.
inline int32_t StageNum() {
    const PlayerInfoManager* profile = Profile();
    return profile != nullptr ? profile->stageNum : 1;
}
inline int32_t StepNum() {
    const PlayerInfoManager* profile = Profile();
    return profile != nullptr ? profile->stepNum : 1;
}
inline int32_t Score() {
    const PlayerInfoManager* profile = Profile();
    return profile != nullptr ? profile->score : 0;
}

/// The rank popup's pseudo-stage; its progress entries 9901-9905 are the rank bests.
inline constexpr int32_t rankStageNum = 99;

/// Rank modes are played on the pseudo-stages 98 and 99.
inline bool IsRankStage(int32_t stageNum) {
    return stageNum > 97;
}

/// Whether the mouse button or a finger is down. A finger that lifted this frame is still
/// listed, with phase Ended: it is no longer down.
inline bool IsPointerDown() {
    const Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return false;
    }
    const Input& input = engine->input;
    if (input.GetMouseButton(0)) {
        return true;
    }
    for (int i = 0; i < input.TouchCount(); ++i) {
        const TouchPhase phase = input.GetTouch(i).phase;
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) {
            return true;
        }
    }
    return false;
}

/// Sets the engine's time scale (read from the next frame on).
inline void SetTimeScale(float scale) {
    if (Engine* engine = Engine::Current()) {
        engine->time.timeScale = scale;
    }
}

} // namespace nibbora::play
