// The flight's weather: the scene's weather objects (sky, precipitation, weather set), the host
// through which they reach the running level, and the scenario's fixed place in the world.
#pragma once

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

// Builds the "WeatherSet" object of a flight scene: the sky, the precipitation effects with their
// live and replay particle systems and the thunder source, and the weather set.
engine::GameObject* BuildFlightWeather();
// One rain (streaks) or snow (flakes) particle system of that object, stopped, under `parent`.
engine::ParticleSystem* BuildPrecipitationSystem(engine::GameObject& parent, const char* name, bool snow);
// Installs the flight's scenery host and the scenario's world manager at (latitude, longitude)
// (idempotent).
void InstallFlightWeatherServices(float latitude, float longitude);
// Drops the flight's weather references (the objects went with their scene).
void ReleaseFlightWeather();

#include <string>

// The flight's weather as the headless report gives it.
struct FlightWeatherFigures {
    bool present = false;         // a weather set with an applied record
    float hour = 0.0f;            // the record's UTC hour
    std::string type, cover;      // "Clear".."Snow", "None".."Overcast"
    float base = 0.0f;            // the record's cloud base, m
    float wind = 0.0f;            // m/s
    float windDirection = 0.0f;   // degrees
    float sunElevation = 0.0f;    // degrees above the horizon
    float fogDensity = 0.0f;      // the engine's exponential fog density
    bool fog = false;             // the flight's fog switch
    float cloudLayerHeight = 0.0f;  // the cloud layer's height now, m
    bool aboveClouds = false;
    bool night = false;
    std::string precipitation;    // "none", "rain", "snow" or "storm"
};
FlightWeatherFigures CurrentFlightWeather();
const char* WeatherTypeName(int type);
const char* CloudTypeName(int cover);
