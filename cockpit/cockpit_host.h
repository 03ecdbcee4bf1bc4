// What the cockpit (the input hub, its input bridge and the message panel) asks of the running
// flight: the game state, the player's settings, the player aircraft, pause and the camera
// views. The game core installs the implementation; without one there is no flight: nothing is
// playing, no aircraft is active and the operations do nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/base/culture.h"
#include "engine/math/vector3.h"

class Aircraft;
namespace engine {
class Camera;
class Transform;
}  // namespace engine

// The telemetry snapshot of the player aircraft as the instruments read it (metres, m/s, degrees).
struct FlightTelemetry {
    engine::Vector3 position{0.0f};
    // Euler angles of the aircraft transform, each in [0, 360): x pitch (positive nose down), y
    // heading (0 north, clockwise), z bank.
    engine::Vector3 eulerAngles{0.0f};
    float speed = 0;          // m/s
    float altitude = 0;       // m
    float fuelLeft = 1;       // fraction of the initial fuel
    float deltaSpeed = 0;     // m/s per second
    float verticalSpeed = 0;  // m/s
    float targetSpeed = 0;    // m/s
    float targetAlt = 0;      // m
    int ilsState = 0;         // altitude ceiling: 0 none, 1 below, 3 above
    float levelTime = 0;      // s
    float levelAvailableTime = 0;  // s; 0 without a time limit
    bool freeFlight = false;  // the selected play box is a free flight
};

// The navigation target as the instruments read it.
struct NavigationReadings {
    std::string ident;        // empty: no target
    float heading = 0;        // bearing from the aircraft to the target, degrees, (-180, 180]
    float distance = 0;       // metres
    float hAngle = 0;         // runway heading minus the bearing to the ILS point, (-180, 180]
    float vAngle = 0;         // elevation of the aircraft seen from the ILS point, degrees
    bool hasIls = false;
    engine::Vector3 ilsPosition{0.0f};
    float ilsHeading = 0;     // runway heading, degrees
    // The current target's tag (for its on-screen mark); none for a waypoint.
    bool hasTag = false;
    engine::Vector3 tagPosition{0.0f};
    float onDistance = 0;     // metres
    bool airTarget = false;
};

class CockpitHost {
public:
    virtual ~CockpitHost() = default;

    // The mission is being flown (not the intro, the start screen or the results).
    virtual bool Playing() const { return false; }
    virtual bool Paused() const { return false; }
    // Tilt sensitivity 0..1.
    virtual float Sensitivity() const { return 0.5f; }
    // Full control mode; false is the simple mode, where airbrake and flaps follow throttle and gear.
    virtual bool ControlModeFull() const { return false; }
    // A new flight starts outside vertical-flight mode.
    virtual void ClearVerticalMode() {}
    // The player aircraft of the running level, null without one, and its transform.
    virtual Aircraft* ActiveAircraft() const { return nullptr; }
    virtual engine::Transform* AircraftTransform() const { return nullptr; }
    // Whether the weather wets the canopy glass (rain, snow or a storm); none without a weather
    // set or with the quality tier's glass-rain switch off, so the glass never switches.
    virtual std::optional<bool> GlassWet() const { return std::nullopt; }
    // The player's language ("english", "italian" ...).
    virtual std::string CurrentLanguage() const { return "english"; }
    // A level is running; the running level is a tutorial; the flight is in vertical mode.
    virtual bool LevelActive() const { return false; }
    virtual bool InTutorial() const { return false; }
    virtual bool VerticalMode() const { return false; }
    // The on-screen controls take the tablet layout (else the phone layout).
    virtual bool IsTablet() const { return true; }

    // The identifier of the selected play box ("0604"), empty without one.
    virtual std::string SelectedPlayBoxId() const { return {}; }
    // The aircraft is flown from a second device (its panel's controls are left as they are).
    virtual bool RemoteControlled() const { return false; }

    // The running level's pause and resume (the first resume starts the mission).
    virtual void Pause() {}
    virtual void Resume() {}
    // Only the pause flag, with or without a level.
    virtual void ClientResume() {}
    // Back to the chase view, remembered as the player's choice.
    virtual void ViewBase() {}
    // The player's view button.
    virtual void NextView() {}
    // The look-around (pan -1..1 each way, zoom -1..1) for the camera of the current view, and
    // its return to rest.
    virtual void PanView(float /*x*/, float /*y*/) {}
    virtual void ZoomView(float /*z*/) {}
    virtual void ResetLook() {}

    // The instruments' sources; false (or none) leaves their displays unchanged.
    virtual bool Telemetry(FlightTelemetry&) const { return false; }
    virtual bool Navigation(NavigationReadings&) const { return false; }
    // The optical landing aid's state: -1 off, 0 high, 1 on the glide path, 2 low.
    virtual int LandingAidState() const { return -1; }
    // The flight's on-screen controls and instruments are shown (the level's GUI is enabled).
    virtual bool GuiEnabled() const { return false; }
    // Seconds of recording left while the current objective step is a reconnaissance step.
    virtual std::optional<float> ReconnaissanceTimeLeft() const { return std::nullopt; }
    // The camera of the level's cockpit camera object (whatever view is active), null without one.
    virtual engine::Camera* CockpitCamera() const { return nullptr; }
    // The view chosen (0 chase, 1 cockpit, 2 head-up, 3 and up extra mounts) and the quality
    // tier's level (1 to 3; 0 when no tier was chosen), which decide the parts of the display shown.
    virtual int CameraView() const { return 0; }
    virtual int QualityLevel() const { return 0; }
    // The current weather's icon ("day", "night_rain", ...), empty without a weather set.
    virtual std::string WeatherIcon() const { return {}; }
    // The running level's score, none without a level.
    virtual std::optional<float> LevelScore() const { return std::nullopt; }
    // The culture numbers are shown in.
    virtual const engine::Culture& AppCulture() const { return engine::Culture::EnUS(); }

    // The player's radio switch.
    virtual bool AudioRadioEnabled() const { return true; }

    static CockpitHost& Current();
    // Null goes back to the default (no flight).
    static void Install(CockpitHost* host);
};
