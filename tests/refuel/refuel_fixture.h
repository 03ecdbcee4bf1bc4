// A flight scene without a box: a real aircraft template flying at height, a level running the
// steps under test, the message panel and radio recorded, and the throttle held by the test.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft_component.h"
#include "cockpit/gui_message.h"
#include "cockpit/gui_hud.h"
#include "core/camera_smooth.h"
#include "core/flight_aircraft_services.h"
#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/scenes/flight_world.h"
#include "core/state_manager.h"
#include "core/tanker.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"

class RecordingPresentation : public FlightPresentation {
public:
    std::vector<std::string> messages, radio;
    void DisplayMessage(const std::string& text, float duration) override {
        messages.push_back(text);
        FlightPresentation::DisplayMessage(text, duration);
    }
    void RadioAddAudioMessage(const std::string& clip) override { radio.push_back(clip); }
    int Count(const std::vector<std::string>& v, const std::string& s) const {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
};

// The flight's services with the throttle the test sets.
struct HeldThrottleServices : FlightAircraftServices {
    const float* throttle = nullptr;
    float Potenza() const override { return throttle ? *throttle : 0.f; }
};

class RefuelScene : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightAircraft();
        savedFactory_ = AircraftComponent::ServicesFactory;
        AircraftComponent::ServicesFactory = [this] {
            auto s = std::make_unique<HeldThrottleServices>();
            s->throttle = &throttle;
            return std::unique_ptr<AircraftServices>(std::move(s));
        };
        savedLoadTime_ = FlightAircraftServices::LevelLoadTime;
        FlightAircraftServices::LevelLoadTime = -1000.f;  // long after the start grace
        auto p = std::make_unique<RecordingPresentation>();
        presentation = p.get();
        FlightPresentation::Install(std::move(p));
    }
    void TearDown() override {
        AircraftComponent::ServicesFactory = savedFactory_;
        FlightAircraftServices::LevelLoadTime = savedLoadTime_;
        FlightPresentation::Install(nullptr);
        FlightTest::TearDown();
    }

    // The aircraft `id` flying level at `speed` from `position` on `heading` (degrees).
    Aircraft* SpawnAircraft(const std::string& id, const engine::Vector3& position, float heading, float speed) {
        aircraftGo = engine::Instantiate(engine::Resources::Load("Aircrafts/" + id + "/Aircraft"));
        if (!aircraftGo) return nullptr;
        aircraft = AircraftComponent::Find(*aircraftGo);
        aircraft->SetFlaps(0.f);
        aircraft->SetPosition(position.x, position.y, position.z);
        aircraftGo->transform().setEulerAngles(engine::Vector3(0, heading, 0));
        aircraft->Velocita = speed;
        aircraft->Stato = INVOLO;
        holdSpeed = speed;
        return aircraft;
    }

    // The mission tanker, its flight off, named as a step's target.
    engine::GameObject* SpawnTanker(const engine::Vector3& position, float heading) {
        tanker = engine::Instantiate(engine::Resources::Load("Aircrafts/E767/E767"), position,
                                     engine::Quat::Euler(0, heading, 0));
        tanker->setName("Tanker");
        return tanker;
    }

    // The level with `steps`, started as the player's start press does; a chase camera rig.
    void StartLevel(std::vector<LevelStepPtr> steps) {
        engine::GameObject* panelGo = engine::GameObject::Create("GUIMessage");
        panel = panelGo->AddComponent<GUIMessage>();
        engine::GameObject* group = engine::GameObject::Create("CameraGroup");
        engine::GameObject::Create("MainCamera", &group->transform());
        chase = group->AddComponent<CameraSmooth>();
        engine::GameObject::Create("StateManager")->AddComponent<StateManager>();
        engine::GameObject* gui = engine::GameObject::Create("Gui");
        engine::GameObject* gauge = engine::GameObject::Create("Fuel", &gui->transform());
        fuelSprite = gauge->AddComponent<engine::UISprite>();
        gauge->AddComponent<GUIFuel>();
        level = engine::GameObject::Create("Level")->AddComponent<Level>();
        level->Steps = std::move(steps);
        level->ActiveAircraft = ActiveAircraftRef(aircraftGo, aircraft);
        level->GUIMessage_ = panel;
        level->CameraGroup = group;
        level->Gui = gui;
        engine_->Tick();  // starts: the aircraft takes its speed along the nose
        const float dt = engine::Time::fixedDeltaTime();
        aircraft->lastPosition = aircraft->Body()->position() - aircraft->Body()->velocity() * dt;
        level->SetResumed();
        chase->Target = &aircraftGo->transform();
    }

    // One frame; the throttle holds `holdSpeed` (thrust against the drag at that speed).
    void Frame() {
        if (aircraft) {
            const float v = holdSpeed, cd = aircraft->CoefficienteAerodinamica, mass = aircraft->Body()->mass();
            const float f = 0.8f + 0.2f * aircraft->Altitude / aircraft->AltTang;
            throttle = std::clamp((cd * v * v + 0.5f * mass / v) / (f * aircraft->MaxPower) +
                                      0.02f * (v - aircraft->Velocita), 0.f, 1.f);
        }
        engine_->Tick();
    }
    // Frames until `seconds` of game time have passed or `until` holds.
    template <class F>
    bool RunUntil(float seconds, F until) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) {
            Frame();
            if (until()) return true;
        }
        return false;
    }
    void RunFor(float seconds) {
        RunUntil(seconds, [] { return false; });
    }

    // Where the probe's tip is in the world.
    engine::Vector3 ProbeTip() const {
        engine::Transform* probe = aircraftGo->transform().Find("Refuel");
        return probe ? probe->position() : engine::Vector3(0.0f);
    }
    // Where the probe's tip must be for the tanker's basket to take it.
    engine::Vector3 Basket() const { return tanker->transform().position(); }

    float throttle = 0.f;
    float holdSpeed = 120.f;
    RecordingPresentation* presentation = nullptr;
    GUIMessage* panel = nullptr;
    CameraSmooth* chase = nullptr;
    engine::UISprite* fuelSprite = nullptr;  // the fuel gauge's
    Level* level = nullptr;
    engine::GameObject* aircraftGo = nullptr;
    Aircraft* aircraft = nullptr;
    engine::GameObject* tanker = nullptr;

private:
    std::function<std::unique_ptr<AircraftServices>()> savedFactory_;
    float savedLoadTime_ = 0.f;
};
