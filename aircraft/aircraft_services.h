// What the aircraft asks of the running flight: game state, clocks, the input hub, the ground
// below, the carrier and a random source. The flight scene supplies an implementation bound to
// Master, Level, InputManager and the physics world; the defaults describe a calm, playing
// flight long after the level loaded, so the aircraft also runs on its own.
#pragma once

#include <cstdint>
#include <optional>

#include "aircraft/flight_math.h"

// The pilot's one-shot requests since the aircraft's last step.
struct PilotRequests {
    bool gearDown = false;
    bool gearUp = false;
    bool hookToggle = false;
    bool launch = false;  // fires the catapult when the aircraft is held ready on it
};

class AircraftServices {
public:
    virtual ~AircraftServices() = default;

    // Master GameState
    virtual bool IsIntro() const { return false; }
    virtual bool IsPlaying() const { return true; }
    virtual bool IsPaused() const { return false; }
    // Seconds since the flight scene's level loaded (the start grace uses it).
    virtual float TimeSinceLevelLoad() const { return 1e6f; }

    // Master input settings
    virtual bool InputKeyboard() const { return true; }
    virtual bool RemoteControlled() const { return false; }
    virtual float Sensitivity() const { return 0.5f; }
    // StateManager ControlModeSimulation
    virtual bool ControlModeSimulation() const { return false; }

    // InputManager ActiveInputManager: the pilot's controls, read once per step.
    virtual float Potenza() const { return 0.f; }
    virtual float Rudder() const { return 0.f; }
    // Airbrake 0..1 and flap angle; none: no pilot, the aircraft's own setting stands.
    virtual std::optional<float> Airbrake() const { return std::nullopt; }
    virtual std::optional<float> Flaps() const { return std::nullopt; }
    // Taking the requests clears them.
    virtual PilotRequests TakePilotRequests() { return {}; }
    virtual fm::Vec3 PitchYaw() const { return {}; }
    // the stick: input-mapping axes "Horizontal Mov" and "Vertical mov" of the aircraft's player
    virtual float AxisHorizontal() const { return 0.f; }
    virtual float AxisVertical() const { return 0.f; }
    // Level CameraView
    virtual int CameraView() const { return 0; }
    // The refuelling hold's view: the level shows `view` (look-around reset, controls shown);
    // the chase camera's slow orbit round the aircraft toggles; the fuel gauges show the fuel now.
    virtual void SetCameraView(int /*view*/) {}
    virtual void ToggleCameraOrbit() {}
    virtual void RefreshFuelGauges() {}

    // Height of the first hit of a ray straight down against the ground layer (mask 0x8000).
    virtual std::optional<float> GroundHitHeight(const fm::Vec3& /*origin*/, float /*maxDistance*/) const {
        return std::nullopt;
    }

    // The scene position (y 0) of a latitude and longitude in the running world's frame; none
    // without a world manager.
    virtual std::optional<fm::Vec3> WorldPositionFromCoords(float /*latitude*/, float /*longitude*/) const {
        return std::nullopt;
    }

    // Carrier and landing guidance for the automatic hook: the carrier object's position, and
    // the guidance heading while the current ILS target is the carrier ("CAR").
    virtual std::optional<fm::Vec3> CarrierPosition() const { return std::nullopt; }
    virtual std::optional<float> CarrierGuidanceHeading() const { return std::nullopt; }
    // Velocity of the carrier's ship body while the aircraft rides it as a child.
    virtual std::optional<fm::Vec3> ShipVelocityWhenParented() const { return std::nullopt; }

    // Uniform in [0, 1]. The default is a fixed-seed generator so headless runs repeat exactly;
    // the scene routes it to the engine's generator.
    virtual float RandomValue() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((state_ >> 40) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
    float RandomRange(float a, float b) { return a + (b - a) * RandomValue(); }

    // The in-flight map closes when the autopilot lets go near the stall.
    virtual void CloseMapIfInGame() {}

private:
    std::uint64_t state_ = 0x5eed5eedull;
};
