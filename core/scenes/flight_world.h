// The physics and aircraft content a flight needs around an engine: the physics layer stepping
// with the frame loop, and the aircraft templates.
#pragma once

#include <memory>

namespace engine {
class Engine;
}

class FlightWorld {
public:
    explicit FlightWorld(engine::Engine& engine);
    ~FlightWorld();
    FlightWorld(const FlightWorld&) = delete;
    FlightWorld& operator=(const FlightWorld&) = delete;

    static void RegisterAircraftTemplates();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
