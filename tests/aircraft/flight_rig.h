// A headless flight: one aircraft model on a point body with the engine's step order (the
// aircraft's physics step, then the body integrates), calm air, and a scripted pilot's inputs.
#pragma once

#include <memory>
#include <string>

#include "aircraft/aircraft_models.h"
#include "aircraft/aircraft_services.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/flight_body.h"

struct PilotServices : AircraftServices {
    bool intro = false, playing = true, paused = false, keyboard = true, remote = false, simulation = false;
    float time = 100.f;  // seconds since the level loaded
    float throttle = 0.f, rudder = 0.f, stickH = 0.f, stickV = 0.f;
    int view = 0;  // the level's camera view
    fm::Vec3 pitchYaw;
    std::optional<float> ground;  // ground height under the aircraft; none: open sea at 0 handled as no hit

    bool IsIntro() const override { return intro; }
    bool IsPlaying() const override { return playing && !intro; }
    bool IsPaused() const override { return paused; }
    float TimeSinceLevelLoad() const override { return time; }
    bool InputKeyboard() const override { return keyboard; }
    bool RemoteControlled() const override { return remote; }
    bool ControlModeSimulation() const override { return simulation; }
    float Potenza() const override { return throttle; }
    float Rudder() const override { return rudder; }
    fm::Vec3 PitchYaw() const override { return pitchYaw; }
    float AxisHorizontal() const override { return stickH; }
    float AxisVertical() const override { return stickV; }
    std::optional<float> GroundHitHeight(const fm::Vec3&, float) const override { return ground; }
    int CameraView() const override { return view; }
};

struct FlightRig {
    static constexpr float kStep = 0.02f;
    std::unique_ptr<Aircraft> aircraft;
    PointBody body;
    PilotServices pilot;

    // Flying level, heading north, at `speed` and `height`, flaps up, after the start grace.
    FlightRig(const std::string& id, float speed, float height) {
        aircraft = CreateAircraftModel(id);
        aircraft->ApplyTuning(LoadAircraftTuning(id));
        aircraft->Bind(&body, &pilot);
        aircraft->rafficaStrength = 0.f;  // calm air
        aircraft->InitialFuel = 5000.f;
        aircraft->SetupAircraft();
        aircraft->SetFlaps(0.f);
        body.pos = {0, height, 0};
        aircraft->Velocita = speed;
        aircraft->StartAircraft();
        aircraft->Altitude = height;
        body.m = aircraft->FuelLeft + aircraft->EmptyWeight;
        Fly(speed);
    }

    // Straight and level along the nose at `speed`, as if it had been flying so for a while (the
    // speed estimate's last position is one step back).
    void Fly(float speed) {
        body.vel = body.rot.forward() * speed;
        aircraft->Velocita = speed;
        aircraft->Velocity = body.vel;
        aircraft->lastPosition = body.pos - body.vel * kStep;
    }

    void Step() {
        aircraft->UpdateAircraft(kStep);
        body.Step(kStep);
        pilot.time += kStep;
        // Floating origin, as the world keeps it: long runs would otherwise lose the speed
        // estimate to float rounding of positions hundreds of kilometres out.
        fm::Vec3 shift{body.pos.x, 0.f, body.pos.z};
        body.pos -= shift;
        aircraft->lastPosition -= shift;
    }
    Aircraft& a() { return *aircraft; }
};
