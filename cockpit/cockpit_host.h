// What the cockpit (the input hub, its input bridge and the message panel) asks of the running
// flight: the game state, the player's settings, the player aircraft, pause and the camera
// views. The game core installs the implementation; without one there is no flight: nothing is
// playing, no aircraft is active and the operations do nothing.
#pragma once

class Aircraft;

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
    // The player aircraft of the running level, null without one.
    virtual Aircraft* ActiveAircraft() const { return nullptr; }

    // The running level's pause and resume (the first resume starts the mission).
    virtual void Pause() {}
    virtual void Resume() {}
    // Only the pause flag, with or without a level.
    virtual void ClientResume() {}
    // Back to the chase view, remembered as the player's choice.
    virtual void ViewBase() {}
    // The player's view button.
    virtual void NextView() {}

    static CockpitHost& Current();
    // Null goes back to the default (no flight).
    static void Install(CockpitHost* host);
};
