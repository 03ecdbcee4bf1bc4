// An engine of its own with the streamed world's objects and a flight host holding a bare
// aircraft object (a transform the floating origin moves), its camera group and one air object.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/flight_world_host.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_manager.h"
#include "terrain/dw_terrain_part.h"
#include "terrain/dw_world_host.h"

struct Progress : DW_TerrainProgress {
    std::vector<std::string> calls;  // "p<fraction>" and "done", in order
    std::vector<int> frames;         // the frame of each call
    int frame = 0;
    void UpdateProgress(float f) override {
        calls.push_back("p" + std::to_string(int(std::lround(f * 9))));
        frames.push_back(frame);
    }
    void Completed() override {
        calls.push_back("done");
        frames.push_back(frame);
    }
};

struct WorldHost : DW_WorldFlightHost {
    engine::GameObject* aircraft = nullptr;
    engine::GameObject* cameraGroup = nullptr;
    Progress progress;
    engine::Vector3 moved{0.0f};
    int resets = 0, loadingScreens = 0;
    std::vector<std::string> tagged;
    engine::Transform* Aircraft() override { return aircraft ? &aircraft->transform() : nullptr; }
    engine::Transform* CameraGroup() override { return cameraGroup ? &cameraGroup->transform() : nullptr; }
    void AircraftMoved(const engine::Vector3& d) override { moved += d; }
    void ResetReplay() override { ++resets; }
    std::vector<float> turns;
    void TurnAircraft(float degrees) override { turns.push_back(degrees); }
    DW_TerrainProgress* OpenLoadingScreen() override {
        ++loadingScreens;
        return &progress;
    }
    void TagTarget(engine::GameObject&, const std::string& name, bool) override { tagged.push_back(name); }
    std::vector<std::string> placedAirports;
    void AirportPlaced(const std::string& ident, engine::Transform&) override { placedAirports.push_back(ident); }
    // As in a flight: the reference points re-attach.
    void WorldReloaded() override { FlightWorldHost().WorldReloaded(); }
};

class StreamedWorldTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> engine_;
    WorldHost host;
    DW_StreamedWorld* world = nullptr;
    engine::GameObject* airObject = nullptr;

    void SetUp() override {
        engine::log::setStderr(getenv("WORLD_LOG") != nullptr);
        engine_ = std::make_unique<engine::Engine>();
        DW_WorldFlightHost::Install(&host);
        world = BuildStreamedWorld();
        host.aircraft = engine::GameObject::Create("Aircraft");
        host.cameraGroup = engine::GameObject::Create("CameraGroup");
        airObject = engine::GameObject::Create("Tanker", &world->Airs->transform());
        engine_->Tick();
    }
    void TearDown() override {
        engine_.reset();
        DW_WorldFlightHost::Install(nullptr);
        DW_WorldManager::Install(nullptr);
        engine::log::setStderr(true);
    }
    DW_TerrainManager& terrain() { return *world->TerrainManager; }
    // Loads the world at a coordinate and runs frames until the window is ready.
    void Load(float lat, float lon) {
        world->LoadWorld(lat, lon);
        for (int i = 0; i < 20 && world->IsLoading(); ++i) {
            ++host.progress.frame;
            engine_->Tick();
        }
        ASSERT_TRUE(terrain().Loaded);
    }
    void Step() {
        ++host.progress.frame;
        engine_->Tick();
    }
    // Two frames of 1/60 s: at least one physics step (0.02 s), where the coordinate is read.
    void PhysicsStep() {
        Step();
        Step();
    }
    // Ground height straight below a scene point; NaN without a hit.
    static float Ground(float x, float z) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(engine::Vector3(x, 12000, z), engine::Vector3(0, -1, 0), 24000,
                                      1u << DW_StreamedWorld::TerrainLayer, hit))
            return std::nanf("");
        return hit.point.y;
    }
};
