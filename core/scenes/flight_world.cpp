#include "core/scenes/flight_world.h"

#include "engine/scene/engine.h"

struct FlightWorld::Impl {};

FlightWorld::FlightWorld(engine::Engine&) : impl_(std::make_unique<Impl>()) {}
FlightWorld::~FlightWorld() = default;

void FlightWorld::RegisterAircraftTemplates() {}
