#include "core/flight_cockpit_host.h"

#include "cockpit/cockpit_host.h"
#include "core/level.h"
#include "core/master.h"
#include "core/state_manager.h"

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
    void Pause() override {
        if (Level* level = Level::ActiveLevel.get()) level->SetPaused();
    }
    void Resume() override {
        if (Level* level = Level::ActiveLevel.get()) level->SetResumed();
    }
    void ClientResume() override { Master::SetPaused(false); }
    void ViewBase() override {
        Level* level = Level::ActiveLevel.get();
        if (!level) return;
        level->CameraView = 0;
        Master::SetCameraView(0);
        level->SetView(0);
        level->SetGUIEnabled(true);
    }
    void NextView() override {
        if (Level* level = Level::ActiveLevel.get()) level->NextCameraView();
    }
};

}  // namespace

void InstallFlightCockpitHost() {
    static FlightCockpitHost host;
    CockpitHost::Install(&host);
}
