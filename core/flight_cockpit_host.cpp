/*
 * Answers the cockpit's questions about the running flight and passes its commands on. Master,
 * StateManager, InputManager, the active Level, the weather set and the navigation manager are
 * looked up afresh in each call, so one object serves one level after another. When the thing
 * asked about is absent, the answer falls back to false, zero, an empty string, a null pointer or
 * an empty optional, and commands to the level do nothing. The two bulk readings, telemetry and
 * navigation, fill a struct of the caller's and return false without touching it when there is
 * nothing to read.
 */
#include "core/flight_cockpit_host.h"

#include "cockpit/cockpit_host.h"
#include "cockpit/input_manager.h"
#include "cockpit/navigation_instruments.h"
#include "core/level.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "engine/render/camera.h"
#include "terrain/dw_weather_events.h"
#include "terrain/dw_weather_set.h"
#include "world/dw_navigation.h"

namespace {

class FlightCockpitHost : public CockpitHost {
public:
    bool Playing() const override { return Master::GameState == eGameState::PLAYING; }
    bool Paused() const override { return Master::Paused(); }
    float Sensitivity() const override { return Master::Sensitivity(); }
    bool ControlModeFull() const override {
        StateManager* sm = StateManager::ActiveStateManager.get();
        return sm && sm->ControlModeFull;
    }
    void ClearVerticalMode() override {
        if (StateManager* sm = StateManager::ActiveStateManager.get()) sm->Vertical = false;
    }
    Aircraft* ActiveAircraft() const override {
        Level* level = Level::ActiveLevel.get();
        return level ? level->ActiveAircraft.get() : nullptr;
    }
    // The level's aircraft reference keeps the game object beside the aircraft, so the transform
    // is taken from the object and not from the Aircraft itself.
    engine::Transform* AircraftTransform() const override {
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
        return go ? &go->transform() : nullptr;
    }
    // Three answers, not two: empty means there is no weather set or cockpit rain is switched off,
    // while false means the glass is dry. A weather set without events counts as dry.
    std::optional<bool> GlassWet() const override {
        const DW_WeatherSet* set = DW_WeatherSet::instance.get();
        if (!set || !QualitySet::CockpitRain) return std::nullopt;
        const DW_WeatherEvents* e = set->WeatherEvents;
        return e && (e->IsRaining || e->IsSnowing || e->IsStorming);
    }
    std::string CurrentLanguage() const override { return Master::CurrentLanguage; }
    std::string SelectedPlayBoxId() const override {
        return Master::SelectedPlayBox ? Master::SelectedPlayBox->ID : std::string();
    }
    bool RemoteControlled() const override { return Master::RemoteControlled; }
    bool LevelActive() const override { return Level::ActiveLevel.get() != nullptr; }
    bool InTutorial() const override {
        const Level* level = Level::ActiveLevel.get();
        return level && level->IsTutorial;
    }
    bool VerticalMode() const override {
        const StateManager* sm = StateManager::ActiveStateManager.get();
        return sm && sm->Vertical;
    }
    bool IsTablet() const override { return Master::IsTablet(); }
    // Level::SetPaused stops time in any case, but opens the "Pause" screen only once the mission
    // has started.
    void Pause() override {
        if (Level* level = Level::ActiveLevel.get()) level->SetPaused();
    }
    // This is more than lifting a pause: the first call starts the mission, and after the flight
    // has ended Level::SetResumed ignores it.
    void Resume() override {
        if (Level* level = Level::ActiveLevel.get()) level->SetResumed();
    }
    // Goes straight to Master and so passes by Level::SetResumed: no mission start, no "InGame"
    // screen, no step message, and no time scale set by the level.
    void ClientResume() override { Master::SetPaused(false); }
    void ViewBase() override {
        Level* level = Level::ActiveLevel.get();
        if (!level) return;
        // The number in the level, the one in Master and the view applied by SetView are set
        // together, so whoever reads one of them finds the same view 0.
        level->CameraView = 0;
        Master::SetCameraView(0);
        level->SetView(0);
        level->SetGUIEnabled(true);
    }
    void NextView() override {
        if (Level* level = Level::ActiveLevel.get()) level->NextCameraView();
    }
    void PanView(float x, float y) override {
        if (Level* level = Level::ActiveLevel.get()) level->PanView(x, y);
    }
    void ZoomView(float z) override {
        if (Level* level = Level::ActiveLevel.get()) level->ZoomView(z);
    }
    void ResetLook() override {
        if (Level* level = Level::ActiveLevel.get()) level->ResetLook();
    }
    // Copies the latest StateManager snapshot. The return value must be checked, because on false
    // the struct still holds whatever the caller put in it.
    bool Telemetry(FlightTelemetry& t) const override {
        const StateManager* sm = StateManager::ActiveStateManager.get();
        if (!sm || sm->lastSpeed == -999.0f) return false;  // no snapshot taken yet
        t.position = sm->AircraftPosition;
        t.eulerAngles = sm->AircraftEulerAngles;
        t.speed = sm->Speed;
        t.altitude = sm->Altitude;
        t.fuelLeft = sm->FuelLeft;
        t.deltaSpeed = sm->DeltaSpeed;
        t.verticalSpeed = sm->VerticalSpeed;
        t.targetSpeed = sm->TargetSpeed;
        t.targetAlt = sm->TargetAlt;
        t.ilsState = sm->ILSState;
        t.levelTime = sm->LevelTime;
        const Level* level = Level::ActiveLevel.get();
        // The time limit comes from the level, not from the snapshot. Zero without a level fits
        // Level::UpdateLevel, where a limit of zero or less means that time is unlimited.
        t.levelAvailableTime = level ? level->LevelAvailableTime : 0.0f;
        t.freeFlight = Master::SelectedPlayBox && Master::SelectedPlayBox->playBoxType == PlayBox::PlayBoxType::FreeFlight;
        return true;
    }
    bool AudioRadioEnabled() const override { return Master::AudioRadioEnabled; }
    // Fails only when there is no navigation manager. A missing ILS or target still returns true,
    // with hasIls or hasTag false and zeros in the fields that belong to it, so read those flags
    // before the positions: a zero vector is also a valid place.
    bool Navigation(NavigationReadings& n) const override {
        const DW_NavigationManager* nav = DW_NavigationManager::instance.get();
        if (!nav) return false;
        const DW_NavigationState& s = nav->NavigationState;
        n.ident = s.Ident;
        n.heading = s.Heading;
        n.distance = s.Distance;
        n.hAngle = s.HAngle;
        n.vAngle = s.VAngle;
        const DW_ILS* ils = nav->CurrentILS();
        n.hasIls = ils != nullptr;
        n.ilsPosition = ils ? ils->transform().position() : engine::Vector3(0.0f);
        n.ilsHeading = ils ? ils->Yaw() : 0.0f;
        // The cast yields null both when no target is selected and when the current target is a
        // component of another type, so the two cases look alike to the cockpit.
        const auto* tag = dynamic_cast<const TargetTag*>(nav->CurrentTargetTag());
        n.hasTag = tag != nullptr;
        n.tagPosition = tag ? tag->transform().position() : engine::Vector3(0.0f);
        n.onDistance = tag ? tag->OnDistance : 0.0f;
        n.airTarget = tag && tag->IsAirTarget;
        return true;
    }
    // Returns -1 when the state or input manager is missing; otherwise the numeric value of the
    // LandingAid reading, made from the gear and aircraft states of the input hub and the snapshot
    // position.
    int LandingAidState() const override {
        const StateManager* sm = StateManager::ActiveStateManager.get();
        const InputManager* im = InputManager::ActiveInputManager.get();
        if (!sm || !im) return -1;
        const LandingAidInput in = LandingAid::FromFlight(DW_NavigationManager::instance.get(), im->StatoLandingGear,
                                                          im->StatoAereo, sm->AircraftPosition);
        return static_cast<int>(LandingAid::Read(in));
    }
    bool GuiEnabled() const override {
        const Level* level = Level::ActiveLevel.get();
        // The level picks its control set in InstantiateControls at mission start. Until then the
        // reference is empty and the GUI reports as disabled.
        const engine::GameObject* controls = level ? level->Controls.get() : nullptr;
        return controls && controls->activeSelf();
    }
    std::optional<float> ReconnaissanceTimeLeft() const override {
        const Level* level = Level::ActiveLevel.get();
        // Casting a null step gives null, so no level, no current step and a step of another kind
        // all end in the empty optional. Zero is therefore a real reading: the time is used up.
        const auto* step = level ? dynamic_cast<const LevelStep_Recoinssance*>(level->CurrentStep.get()) : nullptr;
        if (!step) return std::nullopt;
        return step->RecoinssanceTimeLeft;
    }
    engine::Camera* CockpitCamera() const override {
        const Level* level = Level::ActiveLevel.get();
        engine::GameObject* cc = level ? level->CockpitCamera.get() : nullptr;
        return cc ? cc->GetComponentInChildren<engine::Camera>(true) : nullptr;
    }
    int CameraView() const override {
        const Level* level = Level::ActiveLevel.get();
        return level ? level->CameraView : 0;
    }
    int QualityLevel() const override { return QualitySet::GlobalLevel; }
    std::string WeatherIcon() const override {
        const DW_WeatherSet* set = DW_WeatherSet::instance.get();
        return set && set->currentWeather ? set->currentWeather->getMeteoIcon() : std::string();
    }
    // Empty without a level, so that a score of 0 can be told from no score at all.
    std::optional<float> LevelScore() const override {
        const Level* level = Level::ActiveLevel.get();
        if (!level) return std::nullopt;
        return level->Score;
    }
    const engine::Culture& AppCulture() const override { return Master::AppCulture; }
};

}  // namespace

void InstallFlightCockpitHost() {
    // Constructed on the first call and kept until the process ends, so the pointer handed to
    // CockpitHost never dangles. A second call installs the same object again.
    static FlightCockpitHost host;
    CockpitHost::Install(&host);
}
