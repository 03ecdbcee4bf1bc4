// What the aircraft and carrier components ask of the running flight as a whole: the player's
// aircraft and its catalogue settings, the replay flag, the pause, the level's reactions, and the
// path follower that sails a carrier. The flight installs an implementation bound to its global
// state and level; the default describes no flight running (no player, nothing sails), so the
// components also run on their own.
#pragma once

#include <functional>
#include <memory>

class Aircraft;
namespace engine { class GameObject; }

class RunningFlight {
public:
    virtual ~RunningFlight() = default;

    // The player's aircraft in the running level; null when none.
    virtual Aircraft* PlayerAircraft() const { return nullptr; }
    // The player's aircraft may be put on a catapult (its catalogue entry allows the carrier).
    virtual bool PlayerMayUseCarrier() const { return false; }
    virtual bool IsReplay() const { return false; }

    // A new flight starts: it is no replay.
    virtual void StartNewFlight() {}
    // The aircraft is flown with the on-screen controls only.
    virtual void ForceMobileInput() {}
    // The start fuel and external tanks the play box gives the aircraft.
    virtual void LoadFromPlayBox(Aircraft& /*aircraft*/) const {}

    // Called with the new pause state; the token removes the handler (-1: never called).
    virtual int AddPausedChanged(std::function<void(bool paused)> /*handler*/) { return -1; }
    virtual void RemovePausedChanged(int /*token*/) {}

    // ---- the running level ----
    virtual void Shake() {}
    virtual void SetLandingFigures(float /*speed*/, float /*verticalSpeed*/) {}
    // The player's probe touched a tanker's refuelling trigger (a contact that counts): the
    // level's refuelling step and the tanker carrying the trigger start the hold.
    virtual void RefuelContact(engine::GameObject& /*trigger*/) {}
    // The level's shadow of the player aircraft: hidden at an explosion, back at a replay start.
    virtual void ShowShadow(bool /*shown*/) {}

    // Gives a carrier built from its template the follower that sails it along the level's path.
    virtual void SailCarrier(engine::GameObject& /*carrier*/, float /*cruiseSpeed*/) {}

    static RunningFlight& Current() { return *slot(); }
    // Null puts the default back.
    static void Install(std::unique_ptr<RunningFlight> flight) {
        slot() = flight ? std::move(flight) : std::make_unique<RunningFlight>();
    }

private:
    static std::unique_ptr<RunningFlight>& slot() {
        static std::unique_ptr<RunningFlight> flight = std::make_unique<RunningFlight>();
        return flight;
    }
};
