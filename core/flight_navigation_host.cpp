/*
 * Lets the navigation manager work with the flight's target tags and aircraft without knowing
 * their types. Tags leave as engine components and come back the same way, and AsTag turns them
 * into TargetTag again. A component that is no tag gets a neutral answer: an empty name, false, or
 * a fixed distance.
 */
#include "core/flight_navigation_host.h"

#include "core/level.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "world/dw_navigation.h"

namespace {

// The const_cast lets one helper serve the reading calls and TagSetIsWaypoint, which changes the
// tag. The result is null for a component of another type.
TargetTag* AsTag(const engine::Component& c) { return dynamic_cast<TargetTag*>(const_cast<engine::Component*>(&c)); }

class FlightNavigationHost : public NavigationHost {
public:
    std::vector<engine::Component*> RegisteredTags() const override {
        std::vector<engine::Component*> tags;
        for (const engine::Ref<TargetTag>& t : TargetTag::AllTargetTags()) tags.push_back(t.get());
        return tags;
    }
    std::string TagName(const engine::Component& c) const override {
        const TargetTag* t = AsTag(c);
        return t ? t->Name : std::string();
    }
    bool TagIsWaypoint(const engine::Component& c) const override {
        const TargetTag* t = AsTag(c);
        return t && t->IsWaypoint;
    }
    void TagSetIsWaypoint(engine::Component& c) const override {
        if (TargetTag* t = AsTag(c)) t->SetIsWaypoint();
    }
    float TagDistance(const engine::Component& c) const override {
        const TargetTag* t = AsTag(c);
        // A component that is no tag reports 10000 rather than 0, which would make it look as if
        // it had been reached.
        return t ? t->Distance : 10000.0f;
    }
    std::optional<engine::Vector3> AircraftPosition() const override {
        StateManager* sm = StateManager::ActiveStateManager.get();
        // before the first snapshot the position is no aircraft's
        if (!sm || sm->lastYPosition == -999.0f) return std::nullopt;
        return sm->AircraftPosition;
    }
    std::optional<DW_GuidanceAircraft> GuidanceAircraft() const override {
        Level* level = Level::ActiveLevel.get();
        ::Aircraft* aircraft = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
        StateManager* sm = StateManager::ActiveStateManager.get();
        // Aircraft, game object and snapshot are needed together, since the result carries both
        // the live transform position and the snapshot's position and altitude.
        if (!aircraft || !go || !sm) return std::nullopt;
        DW_GuidanceAircraft a;
        a.position = go->transform().position();
        a.forward = go->transform().forward();
        a.stallSpeed = aircraft->StallSpeed;
        a.stableFlight = aircraft->StableFlight;
        a.telemetryPosition = sm->AircraftPosition;
        a.telemetryAltitude = sm->Altitude;
        return a;
    }
};

}  // namespace

void InstallFlightNavigationHost() {
    // Ownership passes to NavigationHost, and each call hands over a new object.
    NavigationHost::Install(std::make_unique<FlightNavigationHost>());
}
