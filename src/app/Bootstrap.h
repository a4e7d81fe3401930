#pragma once
// The start-up steps of a run, shared by the window and the tests: open the profile's stores once,
// choose the language of a first start, and start a play the way the stage map would until the
// map exists (its play button selects the ready step, its start button starts it).
//
// Order of a start: OpenProfile, ChooseFirstLanguage, OpenScene (MainScene::Create, OpenMap),
// StartStep. The window and the headless game both open their scene through OpenScene.
// The stores must outlive the scene: the managers read and write them until they are destroyed.

#include "definitions/DataMaster.h"
#include "platform/ProfileDir.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace nibbora {

class Engine;
class LocalSettings;
class Physics2D;
class SpriteManifest;
struct MainScene;
struct MainSceneOptions;

namespace Bootstrap {

/// The stores of the run's profile directory.
struct Profile {
    std::filesystem::path dir;
    /// Never null unless `busy`: the stores work in memory for this run when they cannot use the
    /// directory, and read-only when they cannot write it.
    std::unique_ptr<LocalSettings> settings;
    /// Empty when both stores keep their values; else what is wrong and what this run does not
    /// keep (also logged as a warning). The game starts all the same.
    std::string problem;
    /// The profile's lock, held for the run (none when the directory is unusable).
    std::optional<ProfileDir::Lock> lock;
    /// Another game holds the profile: nothing was opened, and the run must stop.
    bool busy = false;
};

/// Chooses the directory (`overrideDir` from --profile, else the default), makes it, locks it and
/// opens one LocalSettings over it. An unusable directory or refused key material gives stores
/// in memory; a read-only or full one gives stores that read but do not write.
Profile OpenProfile(const std::string& overrideDir);

/// What the stores of settings cannot keep this run, in words for a warning ("the disk is full:
/// ..."); empty when both keep everything.
std::string DescribeStoreProblem(const LocalSettings& settings);

/// At a first start (no language stored, or one that is not ours) stores the language the
/// desktop asks for: the environment first, then `desktopLocales` (most preferred first). A
/// language already chosen is kept.
void ChooseFirstLanguage(LocalSettings& settings, std::span<const std::string> desktopLocales);

struct StageStep {
    int32_t stage = 1;
    int32_t step = 1;
    bool operator==(const StageStep&) const = default;
};

/// The map's ready step: the first map step (in play order) without stars, or the last step of
/// the map when every step has some. Stage 1 step 1 on a fresh profile.
StageStep ReadyStep(const LocalSettings& settings);

/// What the map does as it opens: the rank bests, the highest stage and the stored stars of
/// every progress slot (LocalProgress::SlotStageKeys) into the progress record and the profile,
/// and the items unlocked for the ready step.
void OpenMap(const MainScene& scene, const LocalSettings& settings);

/// Builds the main scene and, when it is built, opens the map over the profile's stores.
MainScene OpenScene(Engine& engine, Physics2D& physics, const SpriteManifest& manifest,
                    const MainSceneOptions& options, const LocalSettings& settings);

/// Starts a play of the step as the stage start button does: the profile selects it, the play's
/// random source is seeded, GameMaster::StartGame runs. False, with the reason, when the scene
/// has no board or the stage table no such step.
bool StartStep(const MainScene& scene, StageStep step, uint64_t seed, std::string& error);

} // namespace Bootstrap
} // namespace nibbora
