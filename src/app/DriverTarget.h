#pragma once
// What the driver's game commands act on: the engine, the main scene, the scripted pointer and
// the profile's stores. HeadlessGame is one; the window session is another, so a watched script
// runs the same commands as a headless one. Time is the host's: commands that need frames ask
// ScriptRunner for them and the host's own loop runs them.

#include "app/MainScene.h"

#include <cstdint>

namespace nibbora {

class Engine;
class GameMaster;
class LocalSettings;
class PlayerInfoManager;
class ScriptedInput;

class DriverTarget {
public:
    virtual ~DriverTarget() = default;

    virtual Engine& GetEngine() = 0;
    /// The scripted pointer and back key; the engine reads it at the start of each frame.
    virtual ScriptedInput& GetInput() = 0;
    virtual const MainScene& Scene() const = 0;
    /// The stores of the run's profile.
    virtual LocalSettings& Settings() const = 0;
    /// The seed a started play's random source gets.
    virtual uint64_t Seed() const = 0;

    /// The scene's board and profile; only valid when the scene loaded them.
    GameMaster& Game() const { return *Scene().game; }
    PlayerInfoManager& Profile() const { return *Scene().profile; }
};

} // namespace nibbora
