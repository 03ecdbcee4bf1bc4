// The running flight as the aircraft and carrier components see it: the player and the catalogue
// entry of the active Level, Master's replay, pause and input flags, the selected play box's load,
// and the carrier's path follower.
#pragma once

#include "aircraft/running_flight.h"

class LevelRunningFlight : public RunningFlight {
public:
    Aircraft* PlayerAircraft() const override;
    bool PlayerMayUseCarrier() const override;
    bool IsReplay() const override;
    void StartNewFlight() override;
    void ForceMobileInput() override;
    void LoadFromPlayBox(Aircraft& aircraft) const override;
    int AddPausedChanged(std::function<void(bool paused)> handler) override;
    void RemovePausedChanged(int token) override;
    void Shake() override;
    void SetLandingFigures(float speed, float verticalSpeed) override;
    void RefuelContact(engine::GameObject& trigger) override;
    void ShowShadow(bool shown) override;
    void SailCarrier(engine::GameObject& carrier, float cruiseSpeed) override;
};
