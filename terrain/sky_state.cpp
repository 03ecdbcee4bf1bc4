/*
 * Keeps one static record that Publish and Reset overwrite, so references from Current show the
 * new values.
 */
#include "terrain/sky_state.h"

namespace {
SkyState& Published() {
    static SkyState state;
    return state;
}
}  // namespace

const SkyState& SkyState::Current() { return Published(); }
void SkyState::Publish(const SkyState& state) { Published() = state; }
void SkyState::Reset() { Published() = SkyState{}; }
