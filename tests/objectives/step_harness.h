// A running level without a scene: a plain aircraft the test poses each physics step, the
// message panel, and the runner stepping the steps under test.
#pragma once

#include <functional>
#include <vector>

#include "aircraft/aircraft.h"
#include "cockpit/gui_message.h"
#include "core/level.h"
#include "engine/base/localization.h"
#include "flight/flight_fixture.h"

// Runs the test's pose before the level's physics step (it is created first).
class PoseDriver : public engine::Component {
public:
    std::function<void()> pose;
    void FixedUpdate() override {
        if (pose) pose();
    }
};

// What the test sets on the aircraft at each physics step.
struct FlightPose {
    engine::Vector3 position{0.0f};
    float altitude = 500;
    eAereoState state = INVOLO;
    float speed = 100;
};

class StepHarness : public FlightTest {
protected:
    using Pose = FlightPose;

    void Begin(std::vector<LevelStepPtr> steps) {
        driver_ = engine::GameObject::Create("Driver")->AddComponent<PoseDriver>();
        driver_->pose = [this] {
            if (script) script(level->LevelTime, pose);
            aircraftGo->transform().setPosition(pose.position);
            aircraft.Altitude = pose.altitude;
            aircraft.Stato = pose.state;
            aircraft.Velocita = pose.speed;
        };
        aircraftGo = engine::GameObject::Create("Aircraft");
        engine::GameObject* panelGo = engine::GameObject::Create("GUIMessage");
        panel = panelGo->AddComponent<GUIMessage>();
        level = engine::GameObject::Create("Level")->AddComponent<Level>();
        level->Steps = std::move(steps);
        level->ActiveAircraft = ActiveAircraftRef(aircraftGo, &aircraft);
        level->GUIMessage_ = panel;
        panel->Stop();
        engine_->Tick();  // the level starts on the "Start" screen
        level->SetResumed();
    }

    // Ticks frames until `seconds` of level time have passed or the flight has ended.
    void RunFor(float seconds) {
        const float until = level->LevelTime + seconds;
        for (int i = 0; i < 100000 && level->LevelTime < until && !level->Ended(); ++i) engine_->Tick();
    }

    bool FailedWith(const char* key) const {
        return Master::GameState == eGameState::GAMEOVER && level->EndMessage == engine::Localization::Get(key);
    }

    Aircraft aircraft;
    engine::GameObject* aircraftGo = nullptr;
    GUIMessage* panel = nullptr;
    Level* level = nullptr;
    Pose pose;
    // Sets the pose from the level time at each physics step.
    std::function<void(float t, Pose& pose)> script;

private:
    PoseDriver* driver_ = nullptr;
};
