// A navigation manager in a running engine with a host of its own: plain tag components in a
// registry, an aircraft position the test sets, no world.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/game_object.h"
#include "world/dw_navigation.h"

// Carries just the fields the host reads or writes. The default `Distance` is the radius in metres
// within which the aircraft makes the tag a waypoint, so a tag 9000 m away qualifies and one at
// 12000 m does not.
struct TestTag : engine::Component {
    std::string Name;
    bool IsWaypoint = false;
    float Distance = 10000;
};

// Answers the manager's queries from fields a test may change at any moment. `RegisteredTags`
// keeps the order in which `Tag` added the entries.
struct TestNavHost : NavigationHost {
    std::vector<engine::Ref<TestTag>> tags;
    // Resetting this to empty makes both `AircraftPosition` and `GuidanceAircraft` report no
    // aircraft.
    std::optional<engine::Vector3> aircraft = engine::Vector3(0.0f);
    engine::Vector3 forward{0.0f, 0.0f, 1.0f};

    // Gives null for a component of another type, so each caller has its own fallback: an empty
    // name, false, no change or 0. The const is cast away because `TagSetIsWaypoint` writes
    // through the result.
    static TestTag* As(const engine::Component& c) { return dynamic_cast<TestTag*>(const_cast<engine::Component*>(&c)); }
    std::vector<engine::Component*> RegisteredTags() const override {
        std::vector<engine::Component*> v;
        for (const auto& t : tags) v.push_back(t.get());
        return v;
    }
    std::string TagName(const engine::Component& c) const override { return As(c) ? As(c)->Name : ""; }
    bool TagIsWaypoint(const engine::Component& c) const override { return As(c) && As(c)->IsWaypoint; }
    // Const for the host only, since the write lands in the tag. The flag is only ever raised
    // here, so a tag stays a waypoint once marked.
    void TagSetIsWaypoint(engine::Component& c) const override {
        if (As(c)) As(c)->IsWaypoint = true;
    }
    float TagDistance(const engine::Component& c) const override { return As(c) ? As(c)->Distance : 0.0f; }
    std::optional<engine::Vector3> AircraftPosition() const override { return aircraft; }
    std::optional<DW_GuidanceAircraft> GuidanceAircraft() const override {
        if (!aircraft) return std::nullopt;
        DW_GuidanceAircraft a;
        a.position = a.telemetryPosition = *aircraft;
        a.forward = forward;
        a.stallSpeed = 60;
        a.stableFlight = 200;
        return a;
    }
};

class NavFixture : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> engine_;
    TestNavHost* host = nullptr;
    DW_NavigationManager* nav = nullptr;

    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        auto h = std::make_unique<TestNavHost>();
        // The plain pointer has to be taken before the move on the next line empties `h`. It lets
        // tests alter the host after ownership has passed to `Install`.
        host = h.get();
        NavigationHost::Install(std::move(h));
        nav = engine::GameObject::Create("NavigationManager")->AddComponent<DW_NavigationManager>();
    }
    void TearDown() override {
        // The host holds references to components living in the engine, so it is taken out while
        // the engine still exists.
        NavigationHost::Install(nullptr);
        engine_.reset();
        engine::log::setStderr(true);
    }

    // A tag object at `at` turned to `yaw`, registered as the scene's registry would.
    TestTag* Tag(const std::string& name, const engine::Vector3& at = engine::Vector3(0.0f), float yaw = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().setPosition(at);
        go->transform().setRotation(engine::Quat::Euler(0, yaw, 0));
        TestTag* t = go->AddComponent<TestTag>();
        t->Name = name;
        // From here the host reports the tag, but the manager learns of it only when `UpdateEvery`
        // next runs.
        host->tags.emplace_back(t);
        return t;
    }
    // A runway-end marker under `tag` at a local place and yaw.
    DW_ILS* Marker(TestTag& tag, const std::string& id, int order, const engine::Vector3& local = engine::Vector3(0.0f),
                   float yaw = 0) {
        engine::GameObject* go = engine::GameObject::Create("ILS_" + id, &tag.transform());
        go->transform().setLocalPosition(local);
        go->transform().setLocalRotation(engine::Quat::Euler(0, yaw, 0));
        DW_ILS* m = go->AddComponent<DW_ILS>();
        m->ILS_ID = id;
        m->runwayOrder = order;
        return m;
    }
};
