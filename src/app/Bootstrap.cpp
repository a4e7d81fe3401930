/*
 * Turns a profile directory into open stores, and those stores into a scene with a started play.
 * Trouble with the stores does not stop a run: it travels as text beside stores that still answer,
 * and only a profile held by another game comes back without them. The settings opened first feed
 * the later steps, which read the language, the stars and the ready step from them. Nothing is
 * kept here between calls, so the caller owns the profile and the scene and must keep the order.
 */
#include "app/Bootstrap.h"

#include "app/MainScene.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "definitions/SystemLanguage.h"
#include "platform/Log.h"
#include "platform/ProfileDir.h"
#include "profile/GameProgress.h"
#include "profile/LocalProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>

namespace nibbora::Bootstrap {

// Index: [SECTION] Stores, Map

// [SECTION] Stores

Profile OpenProfile(const std::string& overrideDir) {
    Profile profile;
    profile.dir = ProfileDir::Choose(overrideDir);
    std::string why;
    const bool usable = ProfileDir::Create(profile.dir, why);
    // A directory that Create rejects may still exist and hold saves, so it is locked too; only a
    // missing one goes without a lock.
    if (usable || std::filesystem::is_directory(profile.dir)) {
        profile.lock = ProfileDir::Lock::Acquire(profile.dir);
        // Returns before the stores are made, so `settings` is null here and callers must test
        // `busy` before using it.
        if (profile.lock->GetState() == ProfileDir::Lock::State::Busy) {
            profile.busy = true;
            profile.problem = profile.lock->Error();
            return profile;
        }
        if (profile.lock->GetState() == ProfileDir::Lock::State::Unavailable)
            Log::Warn("Profile: {}; a second game on this profile would not be noticed", profile.lock->Error());
    }
    // An unusable directory still gets its stores: they cannot open their files there and work
    // in memory, so the game starts and plays all the same.
    profile.settings = std::make_unique<LocalSettings>(profile.dir);
    profile.problem = DescribeStoreProblem(*profile.settings);
    // The reason from Create replaces the store's own text only when the preference store could
    // not be opened at all. A directory that is merely read-only keeps the text saying that its
    // saves are read.
    if (!usable && profile.settings->Plain().Problem() == SqliteDatabase::WriteProblem::Unavailable)
        profile.problem = why + "; nothing of this run is kept";
    if (!profile.problem.empty())
        Log::Warn("Profile: {}", profile.problem);
    return profile;
}

std::string DescribeStoreProblem(const LocalSettings& settings) {
    using Problem = SqliteDatabase::WriteProblem;
    const PrefsStore& plain = settings.Plain();
    const ProtectedStore& sealed = settings.Protected();
    // A persistent store counts as having no problem, whatever Problem() returns.
    const Problem plainProblem = plain.IsPersistent() ? Problem::None : plain.Problem();
    const Problem sealedProblem = sealed.IsPersistent() ? Problem::None : sealed.Problem();
    // Only the first match is reported, so the causes that concern the whole profile come before
    // those of a single store. With a read-only preference store and an unavailable protected one,
    // the read-only text is returned.
    if (plainProblem == Problem::DiskFull || sealedProblem == Problem::DiskFull)
        return "disk full: the saves are read, but the progress of this run will not be kept";
    if (plainProblem == Problem::ReadOnly || sealedProblem == Problem::ReadOnly)
        return fmt::format("the profile {} cannot be written: the saves are read, but the progress of this "
                           "run will not be kept",
                           plain.FilePath().parent_path().string());
    if (plainProblem != Problem::None)
        return fmt::format("the preference store {} cannot be opened; settings and progress of this run will "
                           "not be kept",
                           plain.FilePath().string());
    if (sealedProblem != Problem::None)
        return fmt::format("the protected store {} cannot be opened; gold, items and the ad-free setting of "
                           "this run will not be kept",
                           sealed.FilePath().string());
    // From here on neither store has a file problem, which leaves the key. Refusal is tested first
    // because the check after it is broader and names no particular cause.
    if (sealed.IsKeyRefused())
        return "the protected store does not open with this key material (see the error above); gold, items "
               "and the ad-free setting show their defaults and this run's changes to them will not be kept";
    if (!sealed.IsPersistent())
        return "the protected store has no usable key material (see the error above); gold, items and the "
               "ad-free setting of this run will not be kept";
    return {};
}

void ChooseFirstLanguage(LocalSettings& settings, std::span<const std::string> desktopLocales) {
    // Valid values run from 0 to languageCount - 1; -1 or languageCount itself is replaced. The
    // number stored is that of the LanguageType enumerator, so reordering the enum would change
    // the meaning of existing profiles.
    const int32_t stored = settings.Get(StoreKeys::language);
    if (stored >= 0 && stored < DataMaster::languageCount)
        return;
    // The profile manager would ask the environment alone; the window also knows the desktop's
    // own list, so the first choice is made here with both.
    const LanguageType language = SystemLanguage::DetectFromProcess(desktopLocales);
    Log::Info("First start: language {}", SystemLanguage::LanguageCode(language));
    settings.Set(StoreKeys::language, static_cast<int32_t>(language));
}

// [SECTION] Map

StageStep ReadyStep(const LocalSettings& settings) {
    const std::vector<int32_t> keys = LocalProgress::MapStageKeys();
    // back() needs at least one map key; an empty list would be undefined behaviour.
    int32_t ready = keys.back();
    for (const int32_t key : keys) {
        // The first gap wins, whatever follows it: keys 101, 102, 103 with 3, 0 and 2 stars give
        // 102.
        if (settings.GetStageStar(key) <= 0) {
            ready = key;
            break;
        }
    }
    // A key is stage * 100 + step, so 1203 becomes stage 12, step 3; steps must stay below 100.
    return {ready / 100, ready % 100};
}

void OpenMap(const MainScene& scene, const LocalSettings& settings) {
    if (scene.progress != nullptr) {
        LocalProgress::LoadRankBestScore(*scene.progress, settings, scene.profile);
        LocalProgress::LoadLocalData(*scene.progress, settings, LocalProgress::SlotStageKeys());
    }
    if (scene.profile != nullptr) {
        // Reads the stars from the settings, not from the progress record, so it works even when
        // `progress` is null.
        const StageStep ready = ReadyStep(settings);
        scene.profile->SetItemUnlock(ready.stage, ready.step);
    }
}

MainScene OpenScene(Engine& engine, Physics2D& physics, const SpriteManifest& manifest,
                    const MainSceneOptions& options, const LocalSettings& settings) {
    MainScene scene = MainScene::Create(engine, physics, manifest, options);
    // A scene that failed to build is returned as it is, with no map opened; the caller can tell
    // by IsBuilt().
    if (scene.IsBuilt()) {
        OpenMap(scene, settings);
    }
    return scene;
}

bool StartStep(const MainScene& scene, StageStep step, uint64_t seed, std::string& error) {
    // Both checks run before anything is changed, so a false return leaves the current play, its
    // seed and the selected step alone.
    if (scene.game == nullptr || scene.profile == nullptr || scene.db == nullptr) {
        error = "the game scene cannot be loaded";
        return false;
    }
    if (!scene.db->IsContainStageData(step.stage, step.step, 0)) {
        error = fmt::format("stage {} has no step {}", step.stage, step.step);
        return false;
    }
    Log::Info("Playing stage {} step {}", step.stage, step.step);
    // StartGame takes no arguments, so the seed and the selected step must be in place before it
    // runs.
    scene.game->SeedRandom(seed);
    scene.profile->InitStageInfo(step.stage, step.step);
    scene.game->StartGame();
    return true;
}

} // namespace nibbora::Bootstrap
