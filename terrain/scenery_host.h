// What the weather set, the precipitation effects and the scenery components ask of the running
// flight: the player's aircraft, the game's pause and replay state, the device's quality tier and
// the weather source in force. The flight installs its implementation (core's level); the default
// answers for a scene without a flight: no aircraft, not paused, top quality, "settings".
#pragma once

#include <string>

#include "engine/math/vector3.h"

class SceneryHost {
public:
    virtual ~SceneryHost() = default;

    // The player's aircraft: false when there is none (the other aircraft answers are then zero).
    virtual bool HasAircraft() const { return false; }
    virtual engine::Vector3 AircraftPosition() const { return engine::Vector3(0.0f); }
    virtual engine::Vector3 AircraftForward() const { return engine::Vector3(0.0f, 0.0f, 1.0f); }
    virtual float AircraftYaw() const { return 0.0f; }        // degrees (Euler y)
    virtual float AircraftAltitude() const { return 0.0f; }   // metres, on the clouds' scale
    virtual float AircraftSpeed() const { return 0.0f; }      // the flight model's speed
    virtual float TelemetrySpeed() const { return 0.0f; }     // the state manager's speed
    virtual engine::Vector3 AircraftWind() const { return engine::Vector3(0.0f); }  // m/s

    // The aircraft flies (not on a surface, crashed or held behind a tanker).
    virtual bool AircraftFlying() const { return false; }

    // A level runs (its aircraft exists).
    virtual bool LevelRunning() const { return false; }
    // The game is in play (not in a menu, the intro or the end of a flight).
    virtual bool Playing() const { return false; }
    // Game seconds since the flight scene loaded.
    virtual float TimeSinceLevelLoad() const { return 0.0f; }
    virtual bool Paused() const { return false; }
    virtual bool Replay() const { return false; }
    // "settings", "random" or "real".
    virtual std::string WeatherEngine() const { return "settings"; }
    // The weather set tells the level the wind of a new station's weather.
    virtual void UpdateWindSetting(float /*wind*/, float /*direction*/) {}

    // Quality tier of the device (0 lowest).
    virtual int GlobalQualityLevel() const { return 4; }
    virtual int LightQuality() const { return 4; }
    virtual bool RealtimeShadows() const { return true; }
    // The device's ocean quality is high: the sea reflects the scene.
    virtual bool OceanHighQuality() const { return true; }

    // The installed host, or the default one.
    static SceneryHost& Get();
    // Installs `host` (null: back to the default); the caller keeps it alive while installed.
    static void Install(SceneryHost* host);
};
