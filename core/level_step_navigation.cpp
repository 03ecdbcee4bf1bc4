#include "core/level_step_navigation.h"

#include "core/level.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "world/dw_main.h"

// --- fly to a scene target ----------------------------------------------------------------------

void LevelStep_FlyTo::Init() {
    LevelStep::Init();
    timeLeft = 6.0f;
}

void LevelStep_FlyTo::UpdateStep() {
    LevelStep::UpdateStep();
    engine::GameObject* target = TargetGO.get();
    if (!target) return;  // a target the scene lacks leaves the step inert
    if (DistanceToAircraft(target) < Distance) {
        StopEvidence();
        Complete();
    }
    // The ceiling is tested in the same step, even right after completing.
    TestCeiling(timeLeft, AircraftAltitude(), 6.0f);
}

void LevelStep_FlyToAbs::Init() {
    LevelStep::Init();
    timeLeft = 6.0f;
}

void LevelStep_FlyToAbs::UpdateStep() {
    engine::GameObject* target = TargetGO.get();
    if (!target) {
        if (!warned_) LOG_WARN("LevelStep_FlyToAbs: no target object; the step cannot complete");
        warned_ = true;
    } else if (DistanceToAircraft(target) < Distance) {
        Complete();
    }
    TestCeiling(timeLeft, AircraftWorldHeight(), 6.0f);
}

// --- fly to a coordinate of the world flight simulator -----------------------------------------

void LevelStep_FlyToCoordinate::Init() {
    LevelStep::Init();
    timeLeft = 6.0f;
}

void LevelStep_FlyToCoordinate::UpdateStep() {
    LevelStep::UpdateStep();
    float lat = 0.0f, lon = 0.0f;
    if (WorldPosition && WorldPosition(lat, lon) && DW_Main::Distance(Latitude, Longitude, lat, lon) < Distance) {
        OnReached();
        StopEvidence();
        Complete();
    }
    TestCeiling(timeLeft, AircraftAltitude(), 6.0f);
}

void LevelStep_FlyToFlightPlanePoint::OnReached() {
    if (PlayerPrefsSavePointName.empty()) {
        LOG_ERROR("LevelStep_FlyToFlightPlanePoint: no preference key; point " << FlyPlaneIndex << " not stored");
        return;
    }
    engine::Prefs::SetInt(PlayerPrefsSavePointName, FlyPlaneIndex);
}

// --- heights ------------------------------------------------------------------------------------

void LevelStep_FlyUnder::UpdateStep() {
    timeLeft -= StepTime();
    if (timeLeft >= 0.0f) return;
    // One test when the timer has run out: under the limit completes, anything else fails.
    if (AircraftAltitude() < AltLimit) Complete();
    else GameOverWith("msg_radarfailed");
}

void LevelStep_FlyUpTo::UpdateStep() {
    if (AircraftAltitude() > AltLimit * 0.3048f) Complete();
}

// --- follow, gate, reconnaissance ---------------------------------------------------------------

void LevelStep_Follow::UpdateStep() {
    // Falling back beyond Distance fails at once; the ceiling's failure in the same step finds
    // the flight already ended.
    if (DistanceToAircraft(TargetGO.get()) > Distance) GameOverWith("msg_followfailed");
    TestCeiling(timeLeft, AircraftAltitude(), 5.0f);
}

void LevelStep_Gate::Init() {
    LevelStep::Init();
    timeLeft = 7.0f;
}

void LevelStep_Gate::UpdateStep() { TestCeiling(timeLeft, AircraftWorldHeight(), 7.0f); }

void LevelStep_Recoinssance::Init() {
    LevelStep::Init();
    RecoinssanceTimeLeft = 10.0f;
    timeLeft = 10.0f;
}

void LevelStep_Recoinssance::UpdateStep() {
    Level* level = ActiveLevel();
    if (RecoinssanceTimeLeft <= 0.0f) {
        Accomplished = true;
        if (level) level->SetRecording(false);
        RadioMessage("recordingcomplete");
        if (level) level->NextStep();
    } else if (DistanceToAircraft(TargetGO.get()) < Distance) {
        if (level) level->SetRecording(true);
        RecoinssanceTimeLeft -= StepTime();
    } else if (level) {
        level->SetRecording(false);
    }
    TestCeiling(timeLeft, AircraftAltitude(), 10.0f);
}
